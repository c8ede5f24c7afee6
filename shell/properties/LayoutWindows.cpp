// The tabbed and scrolling layout windows and their two skin handlers.
#include "LayoutWindows.h"

#include <cstdio>
#include <memory>

#include "Properties.h"
#include "ScrollViewMath.h"
#include "ShellTrust.h"
#include "VdkDocument.h"
#include "VdkHandlers.h"
#include "VdkModule.h"
#include "VdkPackage.h"
#include "VdkValues.h"

namespace {

// A window property used only as a mark: OnCreate stores the dummy handle 1 under this name and
// OnDestroy takes it off again, so its value must not be followed as a pointer.
constexpr char kDestroyMeProperty[] = "DestroyMe";

std::string PackageOrDefault(const std::string& package)
{
    return package.empty() ? VdkGetPackageName() : package;
}

// The common steps of both handlers: the parent window from the block, or
// null when the call ends here (the answer is then in `answer`).
HWND BeginWindowCall(VdkCallArgs* args, int* answer)
{
    // A block whose modes field is already set gets the answer 0 and is left as it came, so a
    // caller must hand in a zeroed block.
    if (!args || args->modes) {
        *answer = 0;
        return nullptr;
    }
    // Written before the arguments are checked, so that a call without args or extra still learns
    // that this is a window handler and gets the answer 1, with no window made.
    args->modes = VDK_CALL_WINDOW;
    *answer = 1;
    if (!args->args || !args->extra)
        return nullptr;
    const auto* record = reinterpret_cast<const VdkWindowRecord*>(args->extra);
    return reinterpret_cast<HWND>(record->parentWindow);
}

int ClientHeight(HWND window)
{
    // Zeroed first, so a dead window gives the height 0 when GetClientRect fails.
    RECT rect = {};
    GetClientRect(window, &rect);
    return rect.bottom - rect.top;
}

// WM_VDK_LINKCLICKED carries a link object and a section name: passed on
// to the parent only when it was sent from this thread, so that a post or
// another program's send cannot reach the parent's check as our own send.
LRESULT PassLinkClickToParent(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND parent = GetParent(window);
    if (!parent || !IsTrustedShellMessage(window, WM_VDK_LINKCLICKED, wParam, lParam))
        return 0;
    return SendMessageA(parent, WM_VDK_LINKCLICKED, wParam, lParam);
}

} // namespace

// --- Tabbed layouts ---------------------------------------------------------------------------

BOOL CVdkTabCtrlWindow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result, DWORD mapId)
{
    if (mapId != 0)
        return FALSE;
    if (message == WM_CREATE) {
        // The default procedure runs first, and a layout is loaded only when it accepts the
        // creation; -1 makes the creation fail. The message ends here with TRUE, so the base class
        // does not see WM_CREATE as well.
        result = DefaultProc(message, wParam, lParam);
        if (result != -1)
            VdkLoadLayout(&root_, PackageOrDefault(Package()).c_str(), LayoutStream().c_str(), hwnd);
        return TRUE;
    }
    if (message == WM_VDK_LINKCLICKED) {
        result = PassLinkClickToParent(hwnd, wParam, lParam);
        return TRUE;
    }
    return CVdkWindow::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

CVdkTabCtrl::~CVdkTabCtrl()
{
    // The control owns the pages given to AddPage. OnFinalMessage deletes the control, and this
    // loop frees the pages with it, including those that never got a window.
    for (CVdkTabCtrlWindow* page : pages_)
        delete page;
}

void CVdkTabCtrl::ShowCurrentPage()
{
    HWND tab = Hwnd();
    const int selection = static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    // A tab without a page (one inserted by someone else) shows nothing.
    if (selection < 0 || selection >= count || selection >= static_cast<int>(pages_.size()))
        return;
    // The tab index is used directly as the page index, so tabs and pages_ must stay in the same
    // order and only grow together.
    CVdkTabCtrlWindow* selected = pages_[selection];
    if (selected != shown_) {
        // The old page is hidden before the new one appears. A page shown for the first time has
        // no window yet; it is made with a default rectangle and gets its real place from
        // MoveWindow below.
        if (shown_ && shown_->Hwnd())
            ShowWindow(shown_->Hwnd(), SW_HIDE);
        shown_ = selected;
        if (shown_->Hwnd())
            ShowWindow(shown_->Hwnd(), SW_SHOW);
        else
            shown_->CreateHost(tab, win::kDefaultRect);
    }
    if (!shown_->Hwnd())
        return;
    RECT client = {};
    GetClientRect(tab, &client);
    RECT display = client;
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // Only the top comes from TCM_ADJUSTRECT; the other sides stay one pixel inside the client
    // area. With a client of 400 by 300 and display.top 24 the page lies at (1, 24) and is 398
    // wide and 275 high.
    MoveWindow(shown_->Hwnd(), client.left + 1, display.top, client.right - 1 - (client.left + 1),
               client.bottom - 1 - display.top, TRUE);
}

LRESULT CVdkTabCtrl::OnSize(UINT, WPARAM, LPARAM, BOOL& handled)
{
    ShowCurrentPage();
    // Left unhandled so that the tab control's own procedure also gets the size change and
    // rearranges its tabs.
    handled = FALSE;
    return 0;
}

LRESULT CVdkTabCtrl::OnSelChange(int, NMHDR*, BOOL&)
{
    ShowCurrentPage();
    // The parent hears of the change after the page has been shown or made, so the window handle
    // in lParam already exists. Without a page window no message is sent.
    HWND parent = GetParent(Hwnd());
    if (parent && shown_ && shown_->Hwnd())
        SendMessageA(parent, WM_SHELL_TABPAGECHANGED, 0, reinterpret_cast<LPARAM>(shown_->Hwnd()));
    return 0;
}

LRESULT CVdkTabCtrl::OnLinkClicked(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    return PassLinkClickToParent(Hwnd(), wParam, lParam);
}

TW_VDK_HANDLER(KXCreateVdkTabCtrl)
{
    int answer = 0;
    HWND parent = BeginWindowCall(args, &answer);
    if (!parent)
        return answer;
    const char* stream = reinterpret_cast<const char*>(args->args);
    const std::string defaultPackage = VdkGetPackageName();
    std::unique_ptr<CVdkObject> root(new CVdkObject(VDK_KIND_CONTAINER));
    // Loaded with no window, because this tree only serves as a list of sections to read; it is
    // freed when the handler returns.
    VdkLoadLayout(root.get(), defaultPackage.c_str(), stream, nullptr);
    // Tested before the tab control is made, so an empty stream leaves no window behind and
    // args->result untouched.
    if (root->GetChildCount() == 0)
        return 1;
    HWND tab = CreatePropertiesTab(parent, false);
    if (!tab)
        return 1;
    CVdkTabCtrl* control = new CVdkTabCtrl();
    // Once subclassed, the control belongs to the window and is deleted by OnFinalMessage. When
    // subclassing fails no such message comes, so object and window are both ended by hand.
    if (!control->Subclass(tab)) {
        delete control;
        DestroyWindow(tab);
        return 1;
    }
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        const CVdkSection& section = root->GetChild(i)->GetSection();
        const std::string title = section.Get("title");
        const std::string layout = section.Get("vdkinifile");
        if (title.empty() || layout.empty())
            continue;
        const std::string package = PackageOrDefault(section.Get("vdkfile"));
        const char* name = section.GetName().c_str();
        const std::string shownTitle = VdkExpandMacroText(name, title.c_str());
        const std::string shownLayout = VdkExpandMacroText(name, layout.c_str());
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(shownTitle.c_str());
        // A page is added only after its tab was inserted, which keeps both lists in step. Skipped
        // sections leave gaps in i, but an index past the last tab appends: sections 0 and 2
        // become tabs 0 and 1.
        if (SendMessageA(tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)) < 0)
            continue;
        control->AddPage(new CVdkTabCtrlWindow(package.c_str(), shownLayout.c_str()));
    }
    args->result = reinterpret_cast<UINT_PTR>(tab);
    return 1;
}

// --- Scrolling lists --------------------------------------------------------------------------

LRESULT CVDKHolder::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT result = DefaultProc(message, wParam, lParam);
    if (result != -1)
        VdkLoadLayout(&root_, PackageOrDefault(package_).c_str(), layoutStream_.c_str(), Hwnd());
    return result;
}

LRESULT CVDKHolder::OnLinkClicked(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    return PassLinkClickToParent(Hwnd(), wParam, lParam);
}

CWndList::~CWndList()
{
    // Only the holders made by AddHolderRow are owned. Windows from other handlers are known by
    // handle in rows_ and are not deleted here.
    for (CVDKHolder* holder : holders_)
        delete holder;
}

void CWndList::AddRowWindow(HWND window)
{
    if (!window)
        return;
    // The new row only enters the list and the scroll range; its position is set by the next
    // PlaceRows, for example after WM_SIZE or WM_SHELL_LISTRELAYOUT.
    rows_.push_back(window);
    UpdateScrollRange(nullptr);
}

void CWndList::AddHolderRow(const char* package, const char* stream, int height)
{
    RECT client = {};
    GetClientRect(Hwnd(), &client);
    CVDKHolder* holder = new CVDKHolder(package, stream);
    // The height given here lasts, because PlaceRows reads it back from the window; the width is
    // replaced by the client width at each placing.
    const RECT rect = {0, 0, client.right, height};
    if (!holder->Create(Hwnd(), rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
        delete holder;
        return;
    }
    rows_.push_back(holder->Hwnd());
    UpdateScrollRange(nullptr);
    holders_.push_back(holder);
}

int CWndList::TotalHeight() const
{
    int total = 0;
    // Handles are not taken out of rows_ when their windows end, so dead and hidden rows are
    // skipped here. Visible rows of 50 and 70 with a hidden one of 80 give 120.
    for (HWND row : rows_)
        if (IsWindow(row) && IsWindowVisible(row))
            total += ClientHeight(row);
    return total;
}

void CWndList::UpdateScrollRange(bool* shown)
{
    HWND list = Hwnd();
    const int height = ClientHeight(list);
    const int total = TotalHeight();
    const bool needed = ScrollBarNeeded(height, total);
    if (needed) {
        pageSize_ = height;
        // The position is not set, but Windows keeps it within the new range. With a total of 500
        // and a page of 200 the highest position is 500 - 199 = 301.
        SCROLLINFO info = {sizeof info};
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = total;
        info.nPage = static_cast<UINT>(height);
        SetScrollInfo(list, SB_VERT, &info, TRUE);
    }
    // Showing or hiding the bar changes the client width and can send WM_SIZE, which leads back
    // here through OnSize. The height stays the same, so the nested call reaches the same decision
    // and the recursion ends.
    ShowScrollBar(list, SB_VERT, needed ? TRUE : FALSE);
    if (shown)
        *shown = needed;
}

void CWndList::PlaceRows(int position, bool invalidateOnly)
{
    HWND list = Hwnd();
    if (position == -1)
        position = GetScrollPos(list, SB_VERT);
    RECT client = {};
    GetClientRect(list, &client);
    // Rows above the view get negative positions: at position 30, rows of 50 and 70 start at -30
    // and 20.
    int y = -position;
    for (HWND row : rows_) {
        if (!IsWindow(row) || !IsWindowVisible(row))
            continue;
        RECT rect = {};
        GetWindowRect(row, &rect);
        const int height = rect.bottom - rect.top;
        // SWP_NOREDRAW suppresses the repainting of the move, so the rows and the list must be
        // invalidated explicitly afterwards.
        SetWindowPos(row, nullptr, 0, y, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        if (RowEdgeInside(y, y + height, client.bottom))
            InvalidateRect(row, nullptr, TRUE);
        y += height;
    }
    if (invalidateOnly)
        InvalidateRect(list, nullptr, TRUE);
    else
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CWndList::Relayout(bool invalidateOnly)
{
    bool shown = false;
    UpdateScrollRange(&shown);
    // The range is updated first because it may move the scroll position that -1 makes PlaceRows
    // read. Without a bar the rows start at 0, whatever position was left over.
    PlaceRows(shown ? -1 : 0, invalidateOnly);
}

LRESULT CWndList::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT result = DefaultProc(message, wParam, lParam);
    if (result == -1)
        return result;
    HWND list = Hwnd();
    SetScrollPos(list, SB_VERT, 0, FALSE);
    ShowScrollBar(list, SB_VERT, TRUE);
    // The loop keeps a plain pointer to this object. filtering_ remembers whether it was added,
    // and OnDestroy takes it out before OnFinalMessage deletes the object.
    if (win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop())
        filtering_ = loop->AddMessageFilter(this) != FALSE;
    SetPropA(list, kDestroyMeProperty, reinterpret_cast<HANDLE>(1));
    return result;
}

LRESULT CWndList::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    RemovePropA(Hwnd(), kDestroyMeProperty);
    if (filtering_)
        if (win::MessageLoop* loop = win::AppModule::Instance().GetMessageLoop())
            loop->RemoveMessageFilter(this);
    filtering_ = false;
    handled = FALSE;
    return 0;
}

LRESULT CWndList::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    Relayout(true);
    return 0;
}

LRESULT CWndList::OnRelayout(UINT, WPARAM, LPARAM, BOOL&)
{
    Relayout(false);
    return 0;
}

LRESULT CWndList::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    // The rows paint themselves. The update region must still be validated, or Windows would keep
    // sending WM_PAINT.
    ValidateRect(Hwnd(), nullptr);
    return 0;
}

LRESULT CWndList::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

LRESULT CWndList::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    HWND list = Hwnd();
    int low = 0, total = 0;
    GetScrollRange(list, SB_VERT, &low, &total);
    const int position = GetScrollPos(list, SB_VERT);
    // HIWORD(wParam) is a thumb position only for the thumb codes; the keys and the wheel send 0
    // there.
    const int next = NextScrollPosition(LOWORD(wParam), position, total, pageSize_, HIWORD(wParam));
    SetScrollPos(list, SB_VERT, next, TRUE);
    PlaceRows(next, false);
    return 0;
}

LRESULT CWndList::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // The cast to short keeps the sign: a turn of -120 would otherwise read as 65416. A positive
    // count scrolls up, with one WM_VSCROLL sent per line.
    const int lines = WheelLines(static_cast<short>(HIWORD(wParam)));
    const WPARAM code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < (lines > 0 ? lines : -lines); ++i)
        SendMessageA(Hwnd(), WM_VSCROLL, code, 0);
    return 0;
}

LRESULT CWndList::OnLinkClicked(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    return PassLinkClickToParent(Hwnd(), wParam, lParam);
}

BOOL CWndList::PreTranslateMessage(MSG* msg)
{
    HWND list = Hwnd();
    if (!msg || msg->message != WM_KEYDOWN || !list || msg->hwnd != list || !IsWindowVisible(list))
        return FALSE;
    // -1 stands for no scroll code, since SB_LINEUP itself is 0. Any key press for the visible
    // list is consumed, including keys that scroll nothing.
    int code = -1;
    switch (msg->wParam) {
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_END: code = SB_BOTTOM; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_UP: code = SB_LINEUP; break;
    case VK_DOWN: code = SB_LINEDOWN; break;
    default: break;
    }
    if (code >= 0)
        SendMessageA(list, WM_VSCROLL, static_cast<WPARAM>(code), 0);
    return TRUE;
}

TW_VDK_HANDLER(KXCreateScrollView)
{
    int answer = 0;
    HWND parent = BeginWindowCall(args, &answer);
    if (!parent)
        return answer;
    const char* stream = reinterpret_cast<const char*>(args->args);
    CWndList* list = new CWndList();
    if (!list->Create(parent, win::kDefaultRect, nullptr,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP)) {
        delete list;
        return 1;
    }
    const std::string defaultPackage = VdkGetPackageName();
    std::unique_ptr<CVdkDocument> document = VdkLoadDocument(defaultPackage.c_str(), stream);
    // Rows are numbered without gaps: with ROW0, ROW1 and ROW3 the loop stops after two. If the
    // document does not load, the empty list is still returned.
    for (int n = 0; document; ++n) {
        char sectionName[32];
        std::snprintf(sectionName, sizeof sectionName, "ROW%d", n);
        const CVdkSection* row = document->FindSection(sectionName);
        if (!row)
            break;
        // A handler named in "hwnd" takes precedence; "vdkinifile" is read only when that value is
        // empty.
        const std::string windowValue = row->Get("hwnd");
        if (windowValue.empty()) {
            const std::string layout = row->Get("vdkinifile");
            if (layout.empty())
                continue;
            const std::string package = PackageOrDefault(row->Get("vdkfile"));
            list->AddHolderRow(package.c_str(), layout.c_str(), ParseIntValue(row->Get("height").c_str()));
            continue;
        }
        std::string ignored;
        VdkHandler handler = VdkResolveHandler(VDK_CALL_WINDOW, windowValue.c_str(), &ignored, row);
        if (!handler)
            continue;
        // The handler gets the list's window as decimal text, its only hint of the parent because
        // extra stays zero. A 64-bit handle needs at most 20 digits, so 32 bytes suffice.
        char listText[32];
        std::snprintf(listText, sizeof listText, "%llu",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(list->Hwnd())));
        VdkCallArgs block = {};
        block.args = reinterpret_cast<UINT_PTR>(listText);
        handler(&block);
        if (block.result)
            list->AddRowWindow(reinterpret_cast<HWND>(block.result));
    }
    args->result = reinterpret_cast<UINT_PTR>(list->Hwnd());
    return 1;
}

// Referenced by the properties window's registration, so that the program
// keeps this file's exports.
void LinkLayoutWindows() {}
