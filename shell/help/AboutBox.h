// The About box: dialog 118 with the program's version, three links and the
// credit lines of installed components, skinned by the dialog-support
// library and the product layout "/AboutBoxTW.txt".
#pragma once

#include <windows.h>

#include "UiResources.h"
#include "WindowTemplates.h"

// A link whose background its parent paints (WM_VDK_PAINTBKGND); it never
// erases. Underlined only while hovered, without a tooltip, opened through
// the skin engine's shell open.
class CHyperLinkInVdkWindow : public win::HyperLink {
public:
    CHyperLinkInVdkWindow();
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    void PaintBackground(HDC dc, const RECT& client) override;
};

class CAboutDlg : public win::DialogImpl<CAboutDlg> {
public:
    enum { kDialogId = 118 };

    explicit CAboutDlg(CDialogSupport& support) : support_(support) {}

    TW_MESSAGE_MAP_BEGIN(CAboutDlg)
        TW_ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
        TW_ON_COMMAND_ID(IDOK, OnOk)
        TW_ON_COMMAND_ID(IDCANCEL, OnCancel)
    TW_MESSAGE_MAP_END()

    CHyperLinkInVdkWindow& Link(int index) { return links_[index]; }

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&)
    {
        EndDialog(1);
        return 0;
    }
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&)
    {
        EndDialog(2);
        return 0;
    }
    void AddSkinLayout(HWND dialog);

    CDialogSupport& support_;
    CHyperLinkInVdkWindow links_[3];
};

// Shows the About box over `owner`, the dialog-support library loaded into
// `support`; 0 once it is closed.
int ShowAboutBox(CDialogSupport& support, HWND owner);
