/*
 * Fills and skins the About dialog while it opens. ShowAboutBox runs the dialog modally, and
 * WM_INITDIALOG brings control to OnInitDialog, which skins and centres the window, binds the
 * links, writes the version line and hides the rows of absent components. AddSkinLayout comes last
 * and moves a separately loaded layout into the element tree the dialog already has. The links
 * leave their background to the parent, so they blend with the skin behind them.
 */
#include "AboutBox.h"

#include <string>

#include "HelpAbout.h"
#include "HelpText.h"
#include "ModulePaths.h"
#include "SystemServices.h"
#include "VdkHyperLink.h"
#include "VdkMessages.h"
#include "VdkObject.h"
#include "VdkPackage.h"

namespace {

// {56C67BA1-5941-11D2-AA02-006008C1C093}: the security component.
const CLSID kSecurityComponent = {0x56C67BA1, 0x5941, 0x11D2, {0xAA, 0x02, 0x00, 0x60, 0x08, 0xC1, 0xC0, 0x93}};
// {3AE33F8E-6D6D-11D2-8B2E-006008C1C073}: the hardware-diagnostics component.
const CLSID kHardwareComponent = {0x3AE33F8E, 0x6D6D, 0x11D2, {0x8B, 0x2E, 0x00, 0x60, 0x08, 0xC1, 0xC0, 0x73}};

struct LinkRow {
    int control;
    const char* target;
};
const LinkRow kLinks[3] = {
    {IDC_ABOUT_PRODUCT_LINK, "product.url"},
    {IDC_ABOUT_MAKER_LINK, "website.url"},
    {IDC_ABOUT_SUPPORT_LINK, "support.url"},
};

} // namespace

CHyperLinkInVdkWindow::CHyperLinkInVdkWindow()
{
    SetExtendedStyle(kUnderlineHover | kNoToolTip);
    SetShellOpen(VdkOpenWithShell);
}

BOOL CHyperLinkInVdkWindow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result, DWORD mapId)
{
    // Answering 1 reports the background as done, so the system erases nothing and PaintBackground
    // alone supplies it.
    if (mapId == 0 && message == WM_ERASEBKGND) {
        result = 1;
        return TRUE;
    }
    return HyperLink::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void CHyperLinkInVdkWindow::PaintBackground(HDC dc, const RECT& client)
{
    if (!VdkAskParentForBackground(GetParent(Hwnd()), dc, Hwnd()))
        HyperLink::PaintBackground(dc, client);
}

LRESULT CAboutDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND dialog = Hwnd();
    ApplySkinFile(dialog, "dialog.inf");
    // The library's function is called only after Load has answered 0.
    if (support_.Load() == 0)
        support_.subclassDialog(dialog);
    win::CenterWindow(dialog, GetWindow(dialog, GW_OWNER));

    for (int i = 0; i < 3; ++i) {
        links_[i].SetTarget(MakeModulePath(kLinks[i].target).c_str());
        links_[i].SubclassStatic(GetDlgItem(dialog, kLinks[i].control));
    }

    const StdString program = GetModulePath(nullptr);
    const ULONGLONG version = GetModuleVersion(program.c_str());
    std::string number;
    // The low half goes first, then the high half: 0x0000000100020003 is passed as 0x00020003 and
    // 1.
    FormatVersionText(static_cast<uint32_t>(version & 0xFFFFFFFFu), static_cast<uint32_t>(version >> 32), &number);
    char format[256] = {};
    // The control's own text is the pattern, and the finished line then replaces it.
    GetDlgItemTextA(dialog, IDC_ABOUT_VERSION, format, sizeof format);
    std::string line;
    FillVersionLine(format, number, &line);
    SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, line.c_str());

    if (!IsComponentInstalled(kSecurityComponent))
        ShowWindow(GetDlgItem(dialog, IDC_ABOUT_SECURITY), SW_HIDE);
    if (!IsComponentInstalled(kHardwareComponent))
        ShowWindow(GetDlgItem(dialog, IDC_ABOUT_HARDWARE), SW_HIDE);

    AddSkinLayout(dialog);
    return TRUE;
}

void CAboutDlg::AddSkinLayout(HWND dialog)
{
    // The answer is 0 when the dialog has no root element; the box then stays without the extra
    // layout.
    auto* root = reinterpret_cast<CVdkObject*>(SendMessageA(dialog, WM_VDK_GETROOT, 0, 0));
    if (!root)
        return;
    CVdkObject loaded(VDK_KIND_CONTAINER);
    if (!VdkLoadLayout(&loaded, VdkGetPackageName().c_str(), "/AboutBoxTW.txt", dialog))
        return;
    // Index 0 is right each time because SetParent takes the child out of `loaded`; the loop ends
    // only through that. The children must move before `loaded` is destroyed on return.
    while (loaded.GetChildCount() > 0)
        loaded.GetChild(0)->SetParent(root);
    RECT client;
    GetClientRect(dialog, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    root->Layout(SIZE{client.right, client.bottom});
    InvalidateRect(dialog, nullptr, TRUE);
}

int ShowAboutBox(CDialogSupport& support, HWND owner)
{
    CAboutDlg dialog(support);
    dialog.DoModal(owner, 0, reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)));
    return 0;
}
