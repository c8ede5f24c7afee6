// Windows that skin layouts place among their elements through "windowproc"
// handlers: a tab control whose pages are skinned layout windows
// (KXCreateVdkTabCtrl) and a vertically scrolling column of rows, each a
// skinned layout or a window made by another handler (KXCreateScrollView).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <commctrl.h>

#include "ShellMessages.h"
#include "VdkCallArgs.h"
#include "VdkHostWindow.h"
#include "WindowTemplates.h"

// One page of a tabbed layout: a layout stream of a skin package ("VDKFile";
// empty: the default package), loaded when its window is made on first
// display.
class CVdkTabCtrlWindow final : public CVdkWindow {
public:
    CVdkTabCtrlWindow(const char* package, const char* layoutStream) : CVdkWindow(package, layoutStream) {}

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
};

// Subclasses a tab control and shows the page of the selected tab; deletes
// itself and its pages when the tab control's window ends.
class CVdkTabCtrl final : public win::WindowImpl<CVdkTabCtrl> {
public:
    CVdkTabCtrl() = default;
    ~CVdkTabCtrl();

    TW_MESSAGE_MAP_BEGIN(CVdkTabCtrl)
        TW_ON_MESSAGE(WM_SIZE, OnSize)
        TW_ON_REFLECTED_NOTIFY_CODE(TCN_SELCHANGE, OnSelChange)
        TW_ON_MESSAGE(WM_VDK_LINKCLICKED, OnLinkClicked)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND) override { delete this; }

    void AddPage(CVdkTabCtrlWindow* page) { pages_.push_back(page); }
    // Shows the page of the selected tab (made on first display) over the
    // tab control's display area; nothing for a selection outside the pages.
    void ShowCurrentPage();

    const std::vector<CVdkTabCtrlWindow*>& Pages() const { return pages_; }
    CVdkTabCtrlWindow* Shown() const { return shown_; }

private:
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSelChange(int id, NMHDR* header, BOOL& handled);
    LRESULT OnLinkClicked(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    std::vector<CVdkTabCtrlWindow*> pages_;
    CVdkTabCtrlWindow* shown_ = nullptr;
};

// One layout row of a scrolling list.
class CVDKHolder final : public VDKWindowImpl<CVDKHolder, win::WindowImpl<CVDKHolder>> {
public:
    TW_WINDOW_CLASS_EX("ZTHWND_VDKHolder", CS_DBLCLKS, nullptr)

    CVDKHolder(const char* package, const char* layoutStream)
        : package_(package ? package : ""), layoutStream_(layoutStream ? layoutStream : "")
    {
    }

    void PaintLayout(HDC dc) { PaintStandard(Hwnd(), dc); }
    const std::string& Package() const { return package_; }
    const std::string& LayoutStream() const { return layoutStream_; }

    using HostBase = VDKWindowImpl<CVDKHolder, win::WindowImpl<CVDKHolder>>;
    TW_MESSAGE_MAP_BEGIN(CVDKHolder)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_VDK_LINKCLICKED, OnLinkClicked)
        TW_CHAIN_MESSAGE_MAP(HostBase)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLinkClicked(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    std::string package_;
    std::string layoutStream_;
};

// The scrolling list: rows stacked from the top, a vertical scroll bar when
// they do not fit, keys and the wheel scroll it. A message filter of its
// thread's loop while its window exists; it deletes itself and the holders
// it made when its window ends.
class CWndList final : public win::WindowImpl<CWndList>, public win::MessageFilter {
public:
    TW_WINDOW_CLASS_EX("ZTHWND_WndList", CS_DBLCLKS, nullptr)

    CWndList() = default;
    ~CWndList();

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnFinalMessage(HWND) override { delete this; }

    void AddRowWindow(HWND window);
    void AddHolderRow(const char* package, const char* stream, int height);
    // Shows or hides the scroll bar by the rows' total height; `shown`
    // (optional) tells which.
    void UpdateScrollRange(bool* shown);
    // Stacks the visible rows from the top, shifted up by `position` (-1:
    // the scroll bar's position).
    void PlaceRows(int position, bool invalidateOnly);
    int TotalHeight() const;

    const std::vector<HWND>& Rows() const { return rows_; }
    const std::vector<CVDKHolder*>& Holders() const { return holders_; }
    int PageSize() const { return pageSize_; }

    TW_MESSAGE_MAP_BEGIN(CWndList)
        TW_ON_MESSAGE(WM_CREATE, OnCreate)
        TW_ON_MESSAGE(WM_DESTROY, OnDestroy)
        TW_ON_MESSAGE(WM_SIZE, OnSize)
        TW_ON_MESSAGE(WM_SHELL_LISTRELAYOUT, OnRelayout)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
        TW_ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
        TW_ON_MESSAGE(WM_VSCROLL, OnVScroll)
        TW_ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
        TW_ON_MESSAGE(WM_VDK_LINKCLICKED, OnLinkClicked)
    TW_MESSAGE_MAP_END()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnRelayout(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void Relayout(bool invalidateOnly);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnVScroll(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLinkClicked(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    std::vector<HWND> rows_;
    std::vector<CVDKHolder*> holders_;
    int pageSize_ = 0;
    bool filtering_ = false;
};

TW_EXPORT int TW_CALL KXCreateVdkTabCtrl(VdkCallArgs* args);
TW_EXPORT int TW_CALL KXCreateScrollView(VdkCallArgs* args);
