// The wizard pane and its model dialog.
#include "Wizard.h"

#include <commctrl.h>

#include "MainWindow.h"
#include "ModulePaths.h"
#include "ModuleValue.h"
#include "PropertySet.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "VdkPackage.h"
#include "resource.h"

namespace {

// The result is not an ordinary RECT: a client area of 776 by 532 gives left 21, top 18, width 733
// and height 443. Computing right minus left from it would make the page too small.
RECT PageRect(HWND host)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(host, &client);
    // Left and top, then width and height, as the page's placement uses them.
    RECT rect = {kWizardPageLeft, kWizardPageTop, client.right - kWizardPageWidthInset,
                 client.bottom - kWizardPageHeightInset};
    return rect;
}

// Paints `root` under `child` into `dc`, which is in the child's coordinates.
void PaintRootUnder(HWND window, HWND child, HDC dc, CVdkObject& root)
{
    const RECT rect = ChildRectIn(window, child);
    POINT old;
    // Shifts the origin so that the root's drawing lines up with the child. For a child at (21,
    // 18), the window's pixel (21, 18) falls on the child's (0, 0). The old origin is restored
    // because the context is the child's.
    OffsetViewportOrgEx(dc, -rect.left, -rect.top, &old);
    root.Paint(window, dc);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void PaintRootBuffered(HWND window, CVdkObject& root, HWND backgroundFrom)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // An empty client area skips the drawing but still reaches EndPaint(), which must match every
    // BeginPaint().
    if (dc && client.right > client.left && client.bottom > client.top) {
        // Visible children are cut out of the target, so the buffered picture does not cover them.
        // The other window then paints the background into the buffer before the root goes on top,
        // using the WM_PAINT form with a context in wParam and a window in lParam.
        ExcludeVisibleChildren(window, dc);
        win::MemoryDC memory(dc, client);
        if (backgroundFrom)
            SendMessageA(backgroundFrom, WM_PAINT, reinterpret_cast<WPARAM>(memory.Get()),
                         reinterpret_cast<LPARAM>(window));
        root.Paint(window, memory);
    }
    EndPaint(window, &ps);
}

bool IsPassedBarCommand(UINT id)
{
    return (id >= ID_WIZ_OK && id <= ID_WIZ_NEXT) || (id >= ID_WIZ_STOP && id <= ID_WIZ_UNDO);
}

} // namespace

// --- CModelDialog -----------------------------------------------------------------------------

void CModelDialog::Fill(CWizard* wizard, const char* moduleName, HWND page, CWizBar* bar)
{
    wizard_ = wizard;
    char title[256] = {};
    CTranslations translations;
    translations.GetTranslatedText(moduleName ? moduleName : "", title, 1, sizeof title);
    title_ = title;
    page_ = page;
    bar_ = bar;
    // The wizard uses one dialog object for all its openings, so the layout is loaded only while
    // the root is still empty.
    if (root_.GetChildCount() == 0)
        VdkLoadLayout(&root_, VdkGetPackageName().c_str(), "/ModelDlg.txt", nullptr);
}

void CModelDialog::Close(HWND owner)
{
    // The page has to leave before DestroyWindow(), which destroys all children: without this step
    // the module's page would be lost with the dialog.
    if (page_ && IsWindow(page_))
        SetParent(page_, owner);
    if (Hwnd())
        DestroyWindow(Hwnd());
}

HWND CModelDialog::MainWindow() const
{
    // The dialog's owner comes first. Without one, the top-level window that contains the wizard
    // is used, and the result may be null.
    HWND owner = Hwnd() ? GetWindow(Hwnd(), GW_OWNER) : nullptr;
    if (!owner && wizard_ && wizard_->GetHwnd())
        owner = GetAncestor(wizard_->GetHwnd(), GA_ROOT);
    return owner;
}

LRESULT CModelDialog::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // A result of -1 from WM_CREATE cancels the creation, so nothing is moved into the dialog and
    // the main window is not disabled.
    const LRESULT result = DefaultProc(message, wParam, lParam);
    if (result == -1)
        return result;
    HWND window = Hwnd();
    ShowProgramIcon(window, IDI_MAIN_WINDOW);
    ApplySkinFile(window, "dialog.inf");
    if (bar_ && bar_->GetHwnd()) {
        // The bar was created in the wizard's window and moves into the dialog for as long as it
        // is open.
        SetParent(bar_->GetHwnd(), window);
        bar_->Show();
    }
    if (page_ && IsWindow(page_))
        SetParent(page_, window);
    // The caption may still be empty here, as a page need not have a window text.
    // CompleteCaption() then looks for one at painting time.
    char caption[256] = {};
    if (page_)
        GetWindowTextA(page_, caption, sizeof caption);
    SetWindowTextA(window, caption);
    SetWindowPos(window, nullptr, 0, 0, kModelDialogMinWidth, kModelDialogMinHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    root_.Layout({kModelDialogMinWidth, kModelDialogMinHeight});
    Place();
    HWND main = MainWindow();
    win::CenterWindow(window, main);
    // Disabling the main window is what makes the dialog modal. OnDestroy() enables it again.
    if (main)
        EnableWindow(main, FALSE);
    ShowWindow(window, SW_SHOW);
    return result;
}

LRESULT CModelDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The wizard forgets the dialog first, so PreTranslateMessage() no longer sends keys to its
    // page. The bar is only detached, as the wizard owns and deletes it.
    if (wizard_)
        wizard_->ForgetModelDialog(this);
    if (bar_)
        bar_->Detach(Hwnd());
    bar_ = nullptr;
    if (HWND main = MainWindow())
        EnableWindow(main, TRUE);
    handled = FALSE;
    return 0;
}

// The dialog passes the focus on to its page, so that the keys (Tab,
// Enter, Esc) reach the page's controls as soon as the dialog is opened or
// activated again.
LRESULT CModelDialog::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The parent is checked because the page may already have been given back to the wizard, and
    // the focus must not follow it there.
    if (page_ && IsWindow(page_) && GetParent(page_) == Hwnd()) {
        SetFocus(page_);
        return 0;
    }
    handled = FALSE;
    return 0;
}

void CModelDialog::Place()
{
    HWND window = Hwnd();
    RECT client;
    GetClientRect(window, &client);
    // The page keeps 8 pixels free on each side. Without a bar, a client height of 300 gives
    // bottom 292 and a page height of 284. With one, the page ends 12 pixels plus the bar's height
    // above the lower edge.
    int bottom = client.bottom - 8;
    if (bar_ && bar_->GetHwnd()) {
        bar_->SetRect(&client);
        bottom = client.bottom - kWizBarHeight - 12;
    }
    if (page_ && IsWindow(page_))
        SetWindowPos(page_, nullptr, 8, 8, client.right - 8 - 8, bottom - 8, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CModelDialog::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    root_.Layout({LOWORD(lParam), HIWORD(lParam)});
    Place();
    return 0;
}

// Tries the sources in order: the caption already set, the translated module name, the page's own
// text, then the page's heading. It runs at every painting because the page may get its texts
// after the dialog opened, and it stops at once when a caption exists.
void CModelDialog::CompleteCaption()
{
    HWND window = Hwnd();
    if (GetWindowTextLengthA(window) > 0)
        return;
    if (!title_.empty()) {
        SetWindowTextA(window, title_.c_str());
        return;
    }
    char text[256] = {};
    if (page_ && GetWindowTextA(page_, text, sizeof text) > 0) {
        SetWindowTextA(window, text);
        return;
    }
    HWND main = MainWindow();
    HFONT titleFont = main ? reinterpret_cast<HFONT>(SendMessageA(main, WM_SHELL_GETTITLEFONT, 0, 0)) : nullptr;
    if (!titleFont || !page_)
        return;
    for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The heading is recognised by its font handle, so a child matches only if it uses the
        // very font object the main window returned. Only direct children of the page are
        // searched.
        if (reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)) == titleFont) {
            GetWindowTextA(child, text, sizeof text);
            SetWindowTextA(window, text);
            return;
        }
    }
}

LRESULT CModelDialog::OnPaint(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    CompleteCaption();
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND child = reinterpret_cast<HWND>(lParam);
    // No context means an ordinary painting of the dialog. Otherwise a child asks for the
    // background behind itself, and BeginPaint() must not be called.
    if (!dc) {
        PaintRootBuffered(Hwnd(), root_, nullptr);
        return 0;
    }
    if (child && IsWindow(child))
        PaintRootUnder(Hwnd(), child, dc, root_);
    return 0;
}

// Closing is left to the page: it receives the command of a button that the bar shows, Cancel
// before OK before Done. With OK and Cancel both shown, the page gets ID_WIZ_CANCEL; with none of
// the three, nothing happens.
void CModelDialog::SendCloseCommand()
{
    if (!bar_)
        return;
    const DWORD mask = bar_->ShownMask();
    UINT command = 0;
    if (mask & WIZ_BTN_CANCEL)
        command = ID_WIZ_CANCEL;
    else if (mask & WIZ_BTN_OK)
        command = ID_WIZ_OK;
    else if (mask & WIZ_BTN_DONE)
        command = ID_WIZ_DONE;
    if (command && page_ && IsWindow(page_))
        SendMessageA(page_, WM_COMMAND, command, 0);
}

LRESULT CModelDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    // The default handling is not called, because it would destroy the window without asking the
    // page.
    SendCloseCommand();
    return 0;
}

LRESULT CModelDialog::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // The system uses the low four bits of wParam itself, so they are masked off before comparing.
    if ((wParam & 0xFFF0) != SC_CLOSE) {
        handled = FALSE;
        return 0;
    }
    SendCloseCommand();
    return 0;
}

LRESULT CModelDialog::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    // Reports the background as erased. OnPaint() draws it together with the rest, and erasing
    // first would flicker.
    return 1;
}

LRESULT CModelDialog::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize.x = kModelDialogMinWidth;
    info->ptMinTrackSize.y = kModelDialogMinHeight;
    return 0;
}

LRESULT CModelDialog::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    const UINT id = LOWORD(wParam);
    // The settings command stops here, whereas CWizard::OnCommand() passes it to its page and
    // switches to the settings bar.
    if (IsPassedBarCommand(id) && id != ID_WIZ_SETTINGS && page_ && IsWindow(page_))
        SendMessageA(page_, WM_COMMAND, id, 0);
    return 0;
}

LRESULT CModelDialog::OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND wizard = wizard_ ? wizard_->GetHwnd() : nullptr;
    switch (message) {
    case WM_SHELL_GETBOLDFONT:
    case WM_SHELL_GETTITLEFONT:
    case WM_SHELL_GETTOOLTIPS:
    case WM_SHELL_SETTOOLTIPS:
    case WM_SHELL_HELP:
        // Sent, not posted, because the caller needs the answer. The wizard passes these on to its
        // own parent in turn.
        return wizard ? SendMessageA(wizard, message, wParam, lParam) : 0;
    case WM_SHELL_SHOWPAGE:
        // Posted because showing a page closes this dialog, which would otherwise destroy the
        // window while it is still handling the message. The wizard therefore sees a post, and
        // AcceptsPage() has to recognise the window by where it is.
        if (wizard)
            PostMessageA(wizard, message, wParam, lParam);
        return 0;
    case WM_SHELL_SETBUTTONS:
        if (bar_)
            bar_->SetButtons(static_cast<DWORD>(lParam));
        return 0;
    case WM_SHELL_ENABLEBUTTONS:
        if (bar_)
            bar_->EnableButtons(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return 0;
    default:
        handled = FALSE;
        return 0;
    }
}

// --- CWizard ----------------------------------------------------------------------------------

CWizard::~CWizard()
{
    // The order matters. The dialog goes first, while its page and bar still exist. The module
    // then destroys its page, and only after that may the library be released, since destroy_
    // points into it. The window is last.
    CloseModelDialog();
    if (destroy_ && page_)
        destroy_(page_, 1);
    if (library_)
        ReleaseToolLibrary(library_);
    library_ = nullptr;
    for (CWizBar** bar : {&bar_, &settingsBar_}) {
        if (*bar) {
            (*bar)->Detach(hwnd_);
            delete *bar;
            *bar = nullptr;
        }
    }
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
}

int CWizard::Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources)
{
    return CreateOn(instance, main ? main->Hwnd() : nullptr, resources);
}

int CWizard::CreateOn(HINSTANCE instance, HWND parent, CUiResources* resources)
{
    resources_ = resources;
    // The pointer messages that pass through the wizard are checked by
    // their sender; that check needs the thread's posted-message watch.
    WatchPostedShellMessages();
    SetDialog(TRUE);
    SetBackground(NoBackgroundBrush());
    SetStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const DWORD error = CBaseWindow::Create(instance, parent, 0, 0, 0, 776, 532);
    if (error)
        return static_cast<int>(error);
    VdkLoadLayout(&root_, VdkGetPackageName().c_str(), "/Wizard.txt", hwnd_);
    bar_ = CreateWizBar(hwnd_, resources_);
    // The window had its size before the bar existed, and a host that gives
    // the pane that same size again sends no WM_SIZE: place the bar now.
    RECT client;
    GetClientRect(hwnd_, &client);
    LayOut(client.right, client.bottom);
    return 0;
}

int CWizard::LoadComponent(const char* module, const char* argument, const char* parameters)
{
    if (!module)
        return -1;
    CPropertySet modules(1, "Modules");
    char text[kMaxModuleValueLength + 1] = {};
    ModuleValue value;
    // Whether the user may open the module was settled by the caller.
    if (!modules.GetString(module, text, sizeof text) || !ParseModuleValue(module, text, false, &value))
        return -1;
    std::string list;
    // Each text is followed by a zero byte: "a" and "b" give a list of four bytes. An empty
    // argument is left out without a gap, so the parameters then become the first text.
    for (const char* item : {argument, parameters}) {
        if (item && *item) {
            list += item;
            list.push_back('\0');
        }
    }
    return LoadLibraryComponent(module, value.target.c_str(), list);
}

int CWizard::LoadLibraryComponent(const char* moduleName, const char* libraryPath, const std::string& list)
{
    // A wizard holds one module at a time and needs its window first. If a step after loading
    // fails, library_ stays set, and Unload() or the destructor releases it.
    if (library_ || !hwnd_)
        return -1;
    moduleName_ = moduleName ? moduleName : "";
    DWORD error = 0;
    library_ = LoadToolLibrary(libraryPath, true, &error);
    if (!library_)
        return error ? static_cast<int>(error) : -1;
    ToolEntryPoints entries;
    if (!LookUpPageEntryPoints(library_, true, &entries))
        return -1;
    // Both pointers lead into the library, so they are valid only until it is released.
    destroy_ = entries.destroy;
    isChildMessage_ = entries.isChildMessage;
    RECT rect = PageRect(hwnd_);
    // The list ends with one more zero byte than its last text.
    std::string parameterList = list;
    parameterList.push_back('\0');
    page_ = CreateToolPage(entries, hwnd_, &rect, parameterList.c_str());
    if (!page_)
        return -1;
    PumpAfterPageCreation(hwnd_);
    return 0;
}

bool CWizard::Unload(BOOL force)
{
    // The module is asked before anything is changed. If it refuses, the library, the page and the
    // pointers all stay as they were. Without a page there is nobody to ask.
    if (destroy_ && page_) {
        // A failure raised inside the module passes on to the caller.
        if (!destroy_(page_, force))
            return false;
    }
    // Cleared before the library is released, so PreTranslateMessage() cannot call into a module
    // that is gone.
    isChildMessage_ = nullptr;
    if (library_)
        ReleaseToolLibrary(library_);
    library_ = nullptr;
    destroy_ = nullptr;
    page_ = nullptr;
    currentPage_ = nullptr;
    return true;
}

int CWizard::UnloadComponent(BOOL force)
{
    return Unload(force) ? 0 : 1;
}

int CWizard::SetRect(const RECT* rect)
{
    if (!hwnd_ || !rect)
        return -1;
    return SetWindowPos(hwnd_, nullptr, rect->left, rect->top, rect->right - rect->left,
                        rect->bottom - rect->top, SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : -1;
}

int CWizard::Hide(BOOL hide)
{
    if (!hwnd_ || !IsWindow(hwnd_))
        return -1;
    EnableWindow(hwnd_, hide ? FALSE : TRUE);
    // The result is what ShowWindow() returns: nonzero if the window was visible before, not
    // whether the call worked. Only a missing window gives -1.
    const int result = ShowWindow(hwnd_, hide ? SW_HIDE : SW_SHOW);
    if (bar_) {
        if (hide)
            bar_->Detach(hwnd_);
        else
            bar_->Show();
    }
    return result;
}

BOOL CWizard::PreTranslateMessage(MSG* msg)
{
    // An open dialog takes all messages for its page, so neither the module's own filter nor the
    // wizard's keys are tried meanwhile.
    if (openDialog_ && openDialog_->Page() && IsWindow(openDialog_->Page()))
        return IsDialogMessageA(openDialog_->Page(), msg);
    if (isChildMessage_ && isChildMessage_(msg))
        return TRUE;
    if (!hwnd_ || !IsWindow(hwnd_))
        return FALSE;
    return IsDialogMessageA(hwnd_, msg);
}

void CWizard::ForgetModelDialog(CModelDialog* dialog)
{
    // The comparison keeps a dialog from clearing the entry of another one.
    if (openDialog_ == dialog)
        openDialog_ = nullptr;
}

void CWizard::CloseModelDialog()
{
    if (!openDialog_)
        return;
    // Kept in a local because Close() destroys the window, and its OnDestroy() already clears
    // openDialog_ through ForgetModelDialog().
    CModelDialog* dialog = openDialog_;
    dialog->Close(hwnd_);
    openDialog_ = nullptr;
}

void CWizard::EnsureSettingsBar()
{
    if (!settingsBar_ && hwnd_)
        settingsBar_ = CreateWizBar(hwnd_, resources_);
}

void CWizard::PlaceCurrentPage()
{
    if (!currentPage_ || !IsWindow(currentPage_))
        return;
    const RECT rect = PageRect(hwnd_);
    // The rectangle from PageRect() holds width and height, so its last two values go in
    // unchanged. The repaint is requested separately because a move to the same place causes none.
    SetWindowPos(currentPage_, nullptr, rect.left, rect.top, rect.right, rect.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(currentPage_, nullptr, TRUE);
}

bool CWizard::AcceptsPage(WPARAM mode, HWND window) const
{
    // The module's page announces itself with a send from this thread.
    if (IsTrustedShellMessage(hwnd_, WM_SHELL_SHOWPAGE, mode, reinterpret_cast<LPARAM>(window)))
        return true;
    // For a post, the window must exist and belong to this thread before its place in the wizard
    // is looked at.
    if (IsSentFromAnotherThread() || !window || !IsWindow(window) ||
        GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return false;
    // A post: the model dialog passes a page back this way, and so could any
    // other program. Only a window that the wizard holds now, inside itself
    // or inside its open model dialog, is taken.
    if (window == page_ || window == currentPage_ || IsChild(hwnd_, window))
        return true;
    // The dialog is a popup, so IsChild() on the wizard's window does not find what is inside it.
    // It needs a test of its own.
    HWND dialog = openDialog_ ? openDialog_->Hwnd() : nullptr;
    return dialog && IsChild(dialog, window);
}

void CWizard::ShowPage(WPARAM mode, HWND window)
{
    if (!window || !IsWindow(window))
        return;
    settingsMode_ = 0;
    // The old dialog closes before Fill() overwrites its page and bar, otherwise its page could
    // not be given back. Only then may the same object open again.
    CloseModelDialog();
    if (mode) {
        EnsureSettingsBar();
        modelDialog_.Fill(this, moduleName_.c_str(), window, settingsBar_);
        if (modelDialog_.Create(hwnd_, win::kDefaultRect, nullptr,
                                WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                                    WS_THICKFRAME))
            openDialog_ = &modelDialog_;
    } else {
        // The new page is raised above the previous one, which is neither hidden nor destroyed
        // here. From now on currentPage_ gets the bar's commands and follows the wizard's size.
        if (currentPage_ && IsWindow(currentPage_))
            EnableWindow(currentPage_, TRUE);
        if (window != currentPage_)
            EnableWindow(window, TRUE);
        currentPage_ = window;
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        InvalidateRect(window, nullptr, TRUE);
    }
    PlaceCurrentPage();
}

LRESULT CWizard::OnCommand(WPARAM wParam)
{
    const UINT id = LOWORD(wParam);
    if (!IsPassedBarCommand(id) || !currentPage_ || !IsWindow(currentPage_))
        return 0;
    if (id == ID_WIZ_SETTINGS) {
        EnsureSettingsBar();
        // Switched before the command is sent: buttons that the page sets while handling it then
        // go to the settings bar, which ActiveBar() now returns. ShowPage() switches back.
        if (settingsBar_)
            settingsMode_ = 1;
    }
    SendMessageA(currentPage_, WM_COMMAND, id, 0);
    return 0;
}

void CWizard::LayOut(int width, int height)
{
    root_.Layout({width, height});
    if (bar_) {
        RECT client;
        GetClientRect(hwnd_, &client);
        // Lifts the bar 9 pixels off the lower edge of the wizard.
        client.bottom -= 9;
        bar_->SetRect(&client);
    }
    PlaceCurrentPage();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void CWizard::OnPaint(HDC dc, HWND child)
{
    HWND parent = GetParent(hwnd_);
    if (!dc) {
        PaintRootBuffered(hwnd_, root_, parent);
        return;
    }
    // The parent paints first and the wizard's root goes over it. The parent is given the child,
    // not the wizard, because the context is in the child's coordinates.
    if (parent)
        SendMessageA(parent, WM_PAINT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    if (child && IsWindow(child))
        PaintRootUnder(hwnd_, child, dc, root_);
}

LRESULT CWizard::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    // The active bar sees every message first, and what it uses up never reaches the switch. The
    // pointer is read once, so a page change during the message does not affect the bar chosen
    // here.
    CWizBar* active = ActiveBar();
    if (active && active->FilterMessage(message, wParam, lParam)) {
        handled = 1;
        return 0;
    }
    HWND parent = GetParent(hwnd_);
    switch (message) {
    case WM_SIZE:
        LayOut(LOWORD(lParam), HIWORD(lParam));
        handled = 1;
        return 0;
    case WM_SETFOCUS:
        // While a dialog is open, the focus belongs to its page even if the wizard's window
        // receives it.
        if (openDialog_ && openDialog_->Page())
            SetFocus(openDialog_->Page());
        handled = 1;
        return 0;
    case WM_PAINT:
        OnPaint(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        handled = 1;
        return 0;
    case WM_ERASEBKGND:
        handled = 1;
        return 1;
    case WM_NCHITTEST:
        handled = 1;
        // The parent decides what was hit. The position needs no conversion, since WM_NCHITTEST
        // carries screen coordinates.
        return parent ? SendMessageA(parent, message, wParam, lParam) : HTCLIENT;
    case WM_COMMAND:
        handled = 1;
        return OnCommand(wParam);
    // If the module refuses to unload, the parent hears nothing. Otherwise it is told by a post,
    // because the page is still waiting in its own send, and lParam goes along unchanged.
    case WM_SHELL_CLOSEPAGE:
        handled = 1;
        // Pages send it from this thread. From anyone else it would close
        // the tool and, with the follow-up flag, start the uninstaller.
        if (!IsTrustedShellMessage(hwnd_, message, wParam, lParam))
            return 0;
        // The main window knows the wizard by its pane interface.
        if (Unload(FALSE) && parent)
            PostMessageA(parent, WM_SHELL_WIZARDCLOSED,
                         reinterpret_cast<WPARAM>(static_cast<IWizardPane*>(this)), lParam);
        return 0;
    case WM_SHELL_SHOWPAGE:
        handled = 1;
        if (AcceptsPage(wParam, reinterpret_cast<HWND>(lParam)))
            ShowPage(wParam, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_SHELL_SETBUTTONS:
        handled = 1;
        if (active)
            active->SetButtons(static_cast<DWORD>(lParam));
        return 0;
    case WM_SHELL_ENABLEBUTTONS:
        handled = 1;
        if (active)
            active->EnableButtons(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        return 0;
    case WM_SHELL_VIEWFILE:
    case WM_SHELL_GETVIEWER:
    case WM_SHELL_SHOWSETTINGS:
        // They carry pointers: passed on only when sent from this thread,
        // so that the main window's own check cannot be bypassed through us.
        handled = 1;
        if (!IsTrustedShellMessage(hwnd_, message, wParam, lParam))
            return 0;
        return parent ? SendMessageA(parent, message, wParam, lParam) : 0;
    case WM_SHELL_GETBOLDFONT:
    case WM_SHELL_GETTITLEFONT:
    case WM_SHELL_NAVSTATE:
    case WM_SHELL_GETTOOLTIPS:
    case WM_SHELL_SETTOOLTIPS:
    case WM_SHELL_HELP:
    case WM_SHELL_CLOSEVIEWER:
    case WM_SHELL_HIDEVIEWER:
        handled = 1;
        return parent ? SendMessageA(parent, message, wParam, lParam) : 0;
    default:
        return NotHandled(handled);
    }
}

// --- Factory ----------------------------------------------------------------------------------

namespace {

// The caller owns the new pane. It has no window until Create() or CreateOn() is called.
std::unique_ptr<IWizardPane> MakeWizard()
{
    return std::unique_ptr<IWizardPane>(new CWizard());
}

} // namespace

void RegisterWizardPane()
{
    // Keeps what other modules registered.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.makeWizard = MakeWizard;
    SetShellPaneFactory(factory);
}
