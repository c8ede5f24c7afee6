// The properties window and its settings pages.
#include "Properties.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "CategoryPane.h"
#include "Fennic.h"
#include "MainWindow.h"
#include "ModuleList.h"
#include "ModulePaths.h"
#include "ShellMessages.h"
#include "ShellTrust.h"
#include "VdkControl.h"
#include "VdkMessages.h"
#include "VdkPackage.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

constexpr char kLayoutStream[] = "/PropertiesTW.txt";
constexpr char kTabSkinFile[] = "PropertiesTab.inf";
constexpr char kDialogSkinFile[] = "dialog.inf";
constexpr char kTabText[] = "ZTAnselWasHere";
constexpr int kTabLeft = 183;
constexpr int kTabTop = 13;
// The insets are taken from the client size to give the tab's size when it is made. A client of
// 800 by 600 gives 608 by 528, so the tab ends at 183 + 608 = 791 and 13 + 528 = 541.
constexpr int kTabWidthInset = 192;
constexpr int kTabHeightInset = 72;
constexpr int kBarLeft = 183;
constexpr int kBarWidthInset = 188;
constexpr UINT kPreviousContextCommand = 40077;
constexpr UINT kNextContextCommand = 40078;
constexpr UINT kFirstContextCommand = 40069;
constexpr DWORD kPropertiesButtons = WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL;
constexpr int kTabTextLimit = 400;

bool SameNoCase(const std::string& a, const char* b)
{
    // A null b equals nothing, not even an empty string. The comparison ignores case by the rules
    // of the user's locale.
    return b && lstrcmpiA(a.c_str(), b) == 0;
}

std::string TabText(HWND tab, int index)
{
    // One byte longer than the limit told to the control, so the text stays zero-terminated even
    // at full length. An index without a tab gives an empty string.
    char text[kTabTextLimit + 1] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kTabTextLimit;
    if (!SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return std::string();
    return text;
}

std::string TranslateTitle(const char* item, void* context)
{
    auto* translations = static_cast<CTranslations*>(context);
    char title[kConfigTitleLimit] = {};
    // Without translations the item's own name serves as the title. With them the title is held to
    // 64 bytes including the ending zero.
    if (!translations)
        return item ? item : "";
    translations->GetTranslatedText(item ? item : "", title, 2, kConfigTitleLimit);
    return title;
}

// The parameter list of a settings page: the parameter, then the extra
// text, each ended by a zero byte, empty ones left out; one more zero byte
// ends the list.
std::string PageList(const char* parameter, const std::string& extra)
{
    // Parameter "x" and extra text "yz" give the bytes x, 0, y, z, 0, 0. Without a parameter the
    // extra text moves to the front, and with neither the list is a single zero.
    std::string list;
    if (parameter && *parameter) {
        list += parameter;
        list.push_back('\0');
    }
    if (!extra.empty()) {
        list += extra;
        list.push_back('\0');
    }
    list.push_back('\0');
    return list;
}

} // namespace

// --- CConfigPage ------------------------------------------------------------------------------

CConfigPage::~CConfigPage()
{
    // The 1 marks the final call, whose answer is ignored, while Unload passes 0 and lets the page
    // refuse. The window has to go before the library, because its code lives there.
    if (destroy && componentWindow)
        destroy(componentWindow, 1);
    if (library)
        FreeLibrary(library);
}

int CConfigPage::Load(HWND parent, const RECT& area, const char* parameter, CProperties* host)
{
    // A page that is already open announces itself again through its parent, so that OnPageCreated
    // makes it the current page window and hides the one before. No library is loaded and
    // `parameter` is not used.
    if (pageWindow) {
        SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(pageWindow));
        ShowWindow(pageWindow, SW_SHOW);
        return 0;
    }
    DWORD error = 0;
    // The result is the loader's error code, or -1 when it gave none. A failure here leaves the
    // page's earlier library and fields as they were.
    HMODULE loaded = LoadToolLibrary(info.libraryPath.c_str(), false, &error);
    if (!loaded)
        return error ? static_cast<int>(error) : -1;
    // A page that never announced itself is loaded afresh; the module keeps
    // one reference for it, not one per attempt.
    if (library)
        FreeLibrary(library);
    // The new reference is taken before the old one is dropped, so the same module is not unloaded
    // and loaded again in between.
    library = loaded;
    ToolEntryPoints entries;
    if (!LookUpConfigEntryPoints(library, &entries))
        return -1;
    destroy = entries.destroy;
    // A writable copy, since the module gets a pointer to the rectangle. Its right and bottom hold
    // a width and a height, as PageArea makes them.
    RECT rect = area;
    const std::string list = PageList(parameter, info.extraText);
    // Returns the module's component window, which is kept for `destroy`. pageWindow is not set
    // here: it arrives with WM_SHELL_SHOWPAGE and is stored by OnPageCreated.
    componentWindow = CreateToolConfigPage(entries, parent, &rect, list.c_str(), info.pageIndex);
    if (!componentWindow)
        return -1;
    // Waiting messages are run before Load returns, so other handlers may run in between. The
    // host's own loop also holds back a close of the properties window, which would otherwise
    // delete it under this call.
    if (host)
        host->PumpWaitingMessages(parent);
    else
        PumpAfterPageCreation(parent);
    return 0;
}

int CConfigPage::Unload()
{
    // A zero answer means that the page refuses to close. Nothing is changed then, so it remains
    // usable and can be asked again.
    if (destroy && componentWindow) {
        if (!destroy(componentWindow, 0))
            return -1;
    }
    // All pointers into the module are cleared before its library is released, so a later Load
    // starts from nothing.
    destroy = nullptr;
    componentWindow = nullptr;
    pageWindow = nullptr;
    if (library)
        FreeLibrary(library);
    library = nullptr;
    return 0;
}

// --- Tab control ------------------------------------------------------------------------------

LRESULT CTabCtrlLine::OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // The control paints first and validates its area, then the lines go on top through GetDC.
    // Drawn before, they would be painted over.
    const LRESULT result = DefaultProc(message, wParam, lParam);
    HWND tab = Hwnd();
    RECT client = {};
    GetClientRect(tab, &client);
    int lineLeft = client.left;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    if (count > 0) {
        RECT last = {};
        if (SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last)))
            lineLeft = last.right;
        else
            lineLeft = client.right;
    } else {
        // With no tabs the start equals the right edge, which makes the first line empty, and the
        // width test below skips it. The same happens when the last tab's rectangle cannot be
        // read.
        lineLeft = client.right;
    }
    if (HDC dc = GetDC(tab)) {
        HBRUSH brush = CreateSolidBrush(kTabLineColour);
        const int top = client.top + 27;
        // A horizontal line from the last tab to the right edge and a short piece down each side.
        // With the last tab ending at 120 in a client 500 wide, the first is {120, 27, 500, 28}.
        const RECT lines[3] = {
            {lineLeft, top, client.right, top + 1},
            {client.right - 1, top, client.right, top + 10},
            {client.left, top, client.left + 1, top + 10},
        };
        for (const RECT& line : lines)
            if (line.right > line.left)
                FillRect(dc, &line, brush);
        DeleteObject(brush);
        ReleaseDC(tab, dc);
    }
    return result;
}

HWND CreatePropertiesTab(HWND parent, bool visible)
{
    RECT client = {};
    GetClientRect(parent, &client);
    // Without WS_VISIBLE the caller decides when the tab appears. KXCreateVdkTabCtrl makes it
    // hidden, the properties window visible.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    if (visible)
        style |= WS_VISIBLE;
    HWND tab = CreateWindowExA(0, WC_TABCONTROLA, kTabText, style, kTabLeft, kTabTop,
                               client.right - kTabWidthInset, client.bottom - kTabHeightInset, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!tab)
        return nullptr;
    SendMessageA(tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const StdString skin = MakeModulePath(kTabSkinFile);
    const DWORD attributes = GetFileAttributesA(skin.c_str());
    // GetFileAttributesA also succeeds for a directory, so that case is excluded. When the skin
    // file is missing or cannot be applied, the tab gets the general dialog subclassing and no
    // extra lines.
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (exists && fenCustomizeTabControl(tab, skin.c_str())) {
        CTabCtrlLine* line = new CTabCtrlLine();
        if (!line->Subclass(tab))
            delete line;
    } else {
        ZTSubclassDialog(tab);
    }
    return tab;
}

// --- CProperties: construction ----------------------------------------------------------------

CProperties::HandlerScope::HandlerScope(CProperties* owner) : owner_(owner)
{
    // Scopes nest when a handler sends messages or pumps the queue. The count tells the outermost
    // one, which alone releases the held closes.
    ++owner_->handlerDepth_;
}

CProperties::HandlerScope::~HandlerScope()
{
    // The closes are posted, not sent, so they are handled from the message queue after the
    // outermost handler has returned and not while its code still uses this object.
    if (--owner_->handlerDepth_ == 0)
        owner_->PostHeldCloses();
}

CProperties::CProperties() : translations_(new CTranslations())
{
    // Makes no window. FindSettingsPage relies on this, as it builds an object only to look up one
    // module.
    for (std::string& name : names_)
        name = kEmptyPropCategory;
}

CProperties::~CProperties()
{
    // The bar is detached while hwnd_ is still valid, then the pages close, and the window is
    // destroyed after them. Otherwise DestroyWindow would take the page windows away before their
    // modules could close them.
    if (bar_) {
        bar_->Detach(hwnd_);
        delete bar_;
        bar_ = nullptr;
    }
    for (auto& page : pages_)
        if (page->pageWindow)
            page->Unload();
    // A page that refused Unload is closed now at the latest: its destructor calls `destroy` with
    // 1 and ignores the answer.
    pages_.clear();
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    accelerators_ = nullptr;
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    root_.DeleteChildren();
}

HWND CProperties::MainHwnd() const
{
    return main_ ? main_->Hwnd() : nullptr;
}

int CProperties::Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources)
{
    HandlerScope scope(this);
    main_ = main;
    resources_ = resources;
    // Category names arrive as pointers; their check needs the thread's
    // posted-message watch.
    WatchPostedShellMessages();
    SetDialog(TRUE);
    SetBackground(NoBackgroundBrush());
    SetStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
             WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // A failure returns before the main window is disabled further down, so the user is not locked
    // out of it.
    const DWORD error = CBaseWindow::Create(instance, nullptr, 0, 0, 0, kMainMinWidth, kMainMinHeight);
    if (error)
        return static_cast<int>(error);
    ShowProgramIcon(hwnd_, IDI_MAIN_WINDOW);
    VdkLoadLayout(&root_, VdkGetPackageName().c_str(), kLayoutStream, hwnd_);
    if (CVdkObject* context = root_.FindByName("Context")) {
        if (ICategoryPane* pane = main_ ? main_->CategoryPane() : nullptr)
            PruneContextButtons(context, pane);
        StackButtons(context, hwnd_);
    }
    if (HWND mainWindow = MainHwnd()) {
        char caption[256] = {};
        GetWindowTextA(mainWindow, caption, sizeof caption);
        SetWindowTextA(hwnd_, caption);
    }
    bar_ = CreateWizBar(hwnd_, resources_);
    // The order matters: LoadCategories looks up the records made here and may change their
    // category, and SortPages needs the final categories. Nothing may be selected before the sort,
    // since pages are addressed by index.
    LoadModules(nullptr, nullptr, nullptr);
    tab_ = CreatePropertiesTab(hwnd_, true);
    LoadCategories();
    SortPages();
    if (!pages_.empty()) {
        // One empty entry per page: it translates no key, but its presence
        // turns on the dialog keys and the page commands.
        std::vector<ACCEL> entries(pages_.size(), ACCEL{0, 0, 0});
        accelerators_ = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
    }
    if (bar_) {
        bar_->SetButtons(kPropertiesButtons);
        bar_->Show();
    }
    // Resized only now that the bar and the tab exist, so that the WM_SIZE it causes can place
    // both.
    SetWindowPos(hwnd_, nullptr, 0, 0, kPropertiesWidth, kPropertiesHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    win::CenterWindow(hwnd_, MainHwnd());
    // Makes the window modal to the main window. Dispatch enables the main window again on
    // WM_DESTROY, so both places must stay paired.
    if (HWND mainWindow = MainHwnd())
        EnableWindow(mainWindow, FALSE);
    ApplySkinFile(hwnd_, kDialogSkinFile);
    return 0;
}

// --- Pages and categories ---------------------------------------------------------------------

int CProperties::LoadModules(const char* module, std::string* title, std::string* parameter)
{
    // With a null `module` the pages of all modules are added to pages_. With a name, only the
    // title and parameter of that module's first page are returned, and both outputs are required.
    if (module && (!title || !parameter))
        return -1;
    CPropertySet modules(1, "Modules");
    char name[256] = {};
    DWORD word = 0, size = 0;
    for (bool more = modules.GetFirstValueName(name, &word, &size, sizeof name); more;
         more = modules.GetNextValueName(name, &word, &size, sizeof name)) {
        // The terminator is forced, so a name that fills the buffer still ends.
        name[sizeof name - 1] = '\0';
        if (module && lstrcmpiA(name, module) != 0)
            continue;
        const StdString text = modules.GetStdString(name);
        ConfigModuleFields fields;
        // Values that give no page are passed over. The result stays 0 even when the named module
        // is not found, so callers tell it by the title remaining empty.
        if (!ReadConfigModuleValue(name, text.c_str(), &fields))
            continue;
        AddPages(fields, module ? title : nullptr, module ? parameter : nullptr);
        if (module)
            break;
    }
    return 0;
}

void CProperties::AddPages(const ConfigModuleFields& fields, std::string* title, std::string* parameter)
{
    std::vector<ConfigPageRecord> records;
    MakeConfigPages(fields, TranslateTitle, translations_.get(), &records);
    if (title || parameter) {
        if (!records.empty()) {
            if (title)
                *title = records.front().title;
            if (parameter)
                *parameter = records.front().extraText;
        }
        // A lookup ends here whether or not there was a record, so it leaves pages_ unchanged.
        return;
    }
    for (ConfigPageRecord& record : records) {
        // Each page lives behind its own pointer, so sorting pages_ moves only the pointers and a
        // page keeps its address.
        std::unique_ptr<CConfigPage> page(new CConfigPage());
        page->info = std::move(record);
        pages_.push_back(std::move(page));
    }
}

void CProperties::LoadCategories()
{
    // Done once per object; a later call keeps the names and marks already found and only adds to
    // them.
    if (!namesFilled_) {
        for (int i = 0; i < kConfigCategorySlots; ++i) {
            slots_[i] = false;
            names_[i] = kEmptyPropCategory;
        }
        namesFilled_ = true;
    }
    CPropertySet modules(1, "Modules");
    char name[256] = {};
    DWORD word = 0, size = 0;
    for (bool more = modules.GetFirstValueName(name, &word, &size, sizeof name); more;
         more = modules.GetNextValueName(name, &word, &size, sizeof name)) {
        name[sizeof name - 1] = '\0';
        const StdString text = modules.GetStdString(name);
        const int32_t category = ConfigValueCategory(name, text.c_str());
        CConfigPage* named = nullptr;
        // Finds the first page whose name is the name of the value itself. Pages named by a page
        // list usually do not match and keep the category from their record.
        for (auto& page : pages_)
            if (SameNoCase(page->info.pageName, name)) {
                named = page.get();
                break;
            }
        // A number of 12 or more marks no slot but is still stored in the page below. A slot can
        // be marked without getting a name, which tells a category that has modules but no
        // matching page.
        if (category < kConfigCategorySlots) {
            slots_[category] = true;
            if (names_[category] == kEmptyPropCategory && named)
                names_[category] = CategoryTable[category];
        }
        if (named)
            named->info.category = category;
    }
    // No category is selected yet, so the first SelectCategory has no old button to release.
    currentCategory_ = -1;
}

void CProperties::SortPages()
{
    // Stable, so pages equal in category and order keep the order in which the values were read. A
    // page of category 2 with order 1001 comes before one of category 3 with order 1000.
    std::stable_sort(pages_.begin(), pages_.end(),
                     [](const std::unique_ptr<CConfigPage>& a, const std::unique_ptr<CConfigPage>& b) {
                         return CompareConfigPages(a->info, b->info);
                     });
}

RECT CProperties::PageArea() const
{
    RECT rect = ChildRectIn(hwnd_, tab_);
    // Right and bottom hold the width and height, not edges, as SetWindowPos takes them. Code that
    // treats this as an ordinary RECT would get the wrong size.
    return RECT{rect.left + kPageInsetLeft, rect.top + kPageInsetTop,
                rect.right - rect.left - kPageInsetWidth, rect.bottom - rect.top - kPageInsetHeight};
}

int CProperties::LoadCurrentPage(const char* parameter)
{
    // Also covers -1, the value for no current page.
    if (currentPage_ < 0 || currentPage_ >= static_cast<int>(pages_.size()))
        return -1;
    return pages_[currentPage_]->Load(hwnd_, PageArea(), parameter, this);
}

void CProperties::UnloadShownPages()
{
    // A page that refuses stays loaded; the window goes on without it.
    for (auto& page : pages_)
        if (page->pageWindow)
            page->Unload();
}

int CProperties::SelectPage(const char* name, const char* argument)
{
    HandlerScope scope(this);
    if (!tab_ || !name)
        return -1;
    int index = -1;
    // Takes the first match in sorted order. Several pages of one module may share its name when
    // it gives only a page count.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (SameNoCase(pages_[i]->info.pageName, name)) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0)
        return -1;
    // Stored before the category is selected, because ShowPage also hands it to the first page of
    // that category.
    pageParameter_ = argument ? argument : "";
    SelectCategory(pages_[index]->info.category);
    // The category's first page may have run the message queue; the list
    // itself does not change while the window exists.
    currentPage_ = index;
    LoadCurrentPage(pageParameter_.c_str());
    const int count = static_cast<int>(SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0));
    // Tabs count only the pages of the shown category, so the page index is no tab index and the
    // tab is found by its title. Page 7 may well be tab 1.
    int selection = count;
    for (int i = 0; i < count; ++i)
        if (SameNoCase(TabText(tab_, i), pages_[index]->info.title.c_str())) {
            selection = i;
            break;
        }
    SendMessageA(tab_, TCM_SETCURSEL, static_cast<WPARAM>(selection), 0);
    // Makes the next Hide(FALSE) keep this page instead of following the main window's category.
    keepSelection_ = 1;
    return 0;
}

void CProperties::SetPageParam(int category, const char* parameter)
{
    HandlerScope scope(this);
    // Null clears the parameter, so that none from an earlier call reaches the pages of this
    // category.
    pageParameter_ = parameter ? parameter : "";
    if (tab_)
        SelectCategory(category);
}

void CProperties::SetCategoryButton(int index, WPARAM state)
{
    // Only the twelve slots have names; any other index has no button.
    if (index < 0 || index >= kConfigCategorySlots || names_[index].empty())
        return;
    if (HWND button = FindButtonWindow(&root_, names_[index].c_str()))
        SendMessageA(button, WM_VDK_SETSTATE, state, static_cast<LPARAM>(state));
}

int CProperties::SelectCategory(int index)
{
    // A slot without a name changes nothing, not even the buttons. An index of 12 or more has no
    // button but still shows the pages stored under that number, while -1 only releases the old
    // button and leaves the tabs.
    HandlerScope scope(this);
    if (index >= 0 && index < kConfigCategorySlots && names_[index] == kEmptyPropCategory)
        return 0;
    SetCategoryButton(currentCategory_, 0);
    SetCategoryButton(index, 1);
    currentCategory_ = index;
    if (hwnd_)
        UpdateWindow(hwnd_);
    if (index < 0)
        return 0;
    RECT window = {};
    GetWindowRect(hwnd_, &window);
    // OnSize reads the client area itself, so the message only serves as a trigger. Being posted,
    // it is handled when the queue is next read.
    PostMessageA(hwnd_, WM_SIZE, 0, MAKELPARAM(window.right - window.left, window.bottom - window.top));
    ShowPage(index);
    return 0;
}

void CProperties::ShowPage(int category)
{
    if (!tab_)
        return;
    HCURSOR old = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SendMessageA(tab_, TCM_DELETEALLITEMS, 0, 0);
    int inserted = 0;
    int first = -1;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->info.category != category)
            continue;
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(pages_[i]->info.title.c_str());
        // The page index serves as the insert position. A position past the end appends, so pages
        // 4 and 5 become tabs 0 and 1 in the sorted order.
        if (SendMessageA(tab_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item)) >= 0) {
            ++inserted;
            if (first < 0)
                first = static_cast<int>(i);
        }
    }
    // Without any page in the category the tabs stay empty, and currentPage_ keeps its old value.
    if (inserted > 0) {
        currentPage_ = first;
        LoadCurrentPage(pageParameter_.c_str());
        // TCM_SETCURSEL sends no TCN_SELCHANGE, so OnTabChange does not load the page a second
        // time.
        SendMessageA(tab_, TCM_SETCURSEL, 0, 0);
    }
    ::SetCursor(old);
}

void CProperties::SelectMainCategory()
{
    const int shown = main_ ? main_->GetCurrentCategory() : -1;
    // The category shown in the main window is matched by name. A slot without pages still has the
    // placeholder name and cannot match, so the window then falls back to category 0.
    if (shown >= 0 && shown < kCategoryCount) {
        for (int i = 0; i < kConfigCategorySlots; ++i)
            if (names_[i] == CategoryTable[shown]) {
                SetPageParam(i, nullptr);
                return;
            }
    }
    SetPageParam(0, nullptr);
}

// --- Pane interface ---------------------------------------------------------------------------

int CProperties::Hide(BOOL hide)
{
    HandlerScope scope(this);
    if (!hwnd_ || !IsWindow(hwnd_))
        return -1;
    if (hide) {
        // The result is ShowWindow's answer, which tells whether the window was visible before; -1
        // means there is no window.
        const int result = ShowWindow(hwnd_, SW_HIDE);
        if (tab_)
            ShowWindow(tab_, SW_HIDE);
        // Hiding closes the open pages, so showing the window again loads them afresh. With
        // currentPage_ at -1 the next call then starts with category 0.
        UnloadShownPages();
        currentPage_ = -1;
        if (bar_)
            bar_->Detach(hwnd_);
        return result;
    }
    // Three cases: no page yet gives category 0, a page chosen by SelectPage stays, and otherwise
    // the main window's category is taken. The keep mark serves for one showing and is cleared
    // right after.
    if (currentPage_ == -1)
        SetPageParam(0, nullptr);
    else if (!keepSelection_)
        SelectMainCategory();
    keepSelection_ = 0;
    PlacePage();
    if (tab_)
        ShowWindow(tab_, SW_SHOW);
    // The bar was hidden with the window; it comes back with it.
    if (bar_)
        bar_->Show();
    if (currentPageWindow_ && IsWindow(currentPageWindow_))
        ShowWindow(currentPageWindow_, SW_SHOW);
    // Comes last, after the page, the tab and the bar are in place, so the window does not appear
    // half arranged.
    return ShowWindow(hwnd_, SW_SHOW);
}

BOOL CProperties::PreTranslateMessage(MSG* msg)
{
    if (!accelerators_)
        return FALSE;
    if (TranslateAcceleratorA(hwnd_, accelerators_, msg))
        return TRUE;
    // IsDialogMessageA supplies the Tab and Esc keys. It reports Esc as WM_COMMAND with IDCANCEL,
    // which Dispatch turns into a press of the Cancel button.
    return hwnd_ && IsWindow(hwnd_) ? IsDialogMessageA(hwnd_, msg) : FALSE;
}

// --- Messages ---------------------------------------------------------------------------------

void CProperties::PumpWaitingMessages(HWND parent)
{
    InvalidateRect(parent, nullptr, TRUE);
    HWND mainWindow = MainHwnd();
    MSG message;
    // Takes the messages of all windows of this thread, and dispatches them without going through
    // PreTranslateMessage.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is put back for the outer message loop; swallowed here, it would leave
        // the program running.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // The main window would delete this window under the handler that
        // is running; the close waits until that handler has returned.
        if (mainWindow && message.hwnd == mainWindow && message.message == WM_COMMAND &&
            LOWORD(message.wParam) == IDM_CLOSE_PROPERTIES) {
            heldCloses_.emplace_back(message.wParam, message.lParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void CProperties::PostHeldCloses()
{
    if (heldCloses_.empty())
        return;
    std::vector<std::pair<WPARAM, LPARAM>> held;
    // The list is emptied before posting, so each held close is posted once. Without a main window
    // the closes are dropped.
    held.swap(heldCloses_);
    if (HWND mainWindow = MainHwnd())
        for (const auto& close : held)
            PostMessageA(mainWindow, WM_COMMAND, close.first, close.second);
}

void CProperties::PlacePage()
{
    RECT client = {};
    GetClientRect(hwnd_, &client);
    // The skin elements are laid out first, then the page is fitted to the tab, whose rectangle
    // PageArea reads at this moment.
    root_.Layout(SIZE{client.right, client.bottom});
    if (currentPageWindow_ && IsWindow(currentPageWindow_) && tab_) {
        const RECT area = PageArea();
        SetWindowPos(currentPageWindow_, nullptr, area.left, area.top, area.right, area.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CProperties::OnSize()
{
    RECT client = {};
    GetClientRect(hwnd_, &client);
    if (bar_) {
        RECT barRect = {kBarLeft, 1, client.right - kBarWidthInset, client.bottom + 1};
        bar_->SetRect(&barRect);
    }
    if (tab_) {
        RECT display = {kTabLeft, kTabTop, client.right - kTabWidthInset, client.bottom - kTabHeightInset};
        SendMessageA(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        SetWindowPos(tab_, nullptr, 0, 0, display.right + 5, display.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Must follow the resizing of the tab, since the page's area is derived from the tab's new
    // size.
    PlacePage();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void CProperties::Paint(HDC dc, HWND child)
{
    // Without a device context this answers the window's own WM_PAINT. With one, it draws the
    // window's background into `child`, as WM_VDK_PAINTBKGND asks.
    if (!dc) {
        PAINTSTRUCT ps;
        HDC target = BeginPaint(hwnd_, &ps);
        RECT client = {};
        GetClientRect(hwnd_, &client);
        if (target && client.right > 0 && client.bottom > 0) {
            // Visible children are cut out of the target, and the layout is drawn in memory first,
            // so neither the children nor the background flicker. EndPaint follows even when
            // nothing was drawn, as BeginPaint requires.
            ExcludeVisibleChildren(hwnd_, target);
            win::MemoryDC memory(target, client);
            root_.Paint(hwnd_, memory);
        }
        EndPaint(hwnd_, &ps);
        return;
    }
    if (!child || !IsWindow(child))
        return;
    const RECT rect = ChildRectIn(hwnd_, child);
    POINT old;
    // Shifts the drawing so that the part of the layout under the child lands at the child's
    // origin. For a child at (183, 13) the offset is (-183, -13). The old origin is restored for
    // the caller.
    OffsetViewportOrgEx(dc, -rect.left, -rect.top, &old);
    root_.Paint(hwnd_, dc);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void CProperties::OnTabChange()
{
    if (pages_.empty() || !tab_)
        return;
    HCURSOR old = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int selected = static_cast<int>(SendMessageA(tab_, TCM_GETCURSEL, 0, 0));
    // The tab index counts only the shown category's tabs, so the page is found by the tab's text.
    // When no title matches, currentPage_ stays and that page is loaded again.
    const std::string text = TabText(tab_, selected);
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (!SameNoCase(pages_[i]->info.title, text.c_str()))
            continue;
        currentPage_ = static_cast<int>(i);
        SendMessageA(tab_, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
        break;
    }
    LoadCurrentPage(pageParameter_.c_str());
    // The parameter goes only to the page loaded just now; pages chosen by later tab clicks get
    // none.
    pageParameter_.clear();
    ::SetCursor(old);
}

void CProperties::OnPageCreated(LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(lParam);
    if (window && IsWindow(window)) {
        // The announced window is credited to the current page, so currentPage_ must be set before
        // a load. A page that already has a window keeps it when Load announces it again.
        if (currentPage_ >= 0 && currentPage_ < static_cast<int>(pages_.size()) &&
            !pages_[currentPage_]->pageWindow)
            pages_[currentPage_]->pageWindow = window;
        // Only one page window is visible at a time: the former one is hidden, not closed, so it
        // keeps its state and still gets OK or Cancel.
        if (currentPageWindow_ && currentPageWindow_ != window && IsWindow(currentPageWindow_))
            ShowWindow(currentPageWindow_, SW_HIDE);
        currentPageWindow_ = window;
        if (tab_) {
            const RECT area = PageArea();
            SetWindowPos(window, nullptr, area.left, area.top, area.right, area.bottom,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Raised above its siblings without taking the focus. This also happens when the announced
    // window is not valid and the former page remains.
    if (currentPageWindow_ && IsWindow(currentPageWindow_))
        SetWindowPos(currentPageWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CProperties::OnContextCommand(UINT command)
{
    HandlerScope scope(this);
    CVdkObject* context = root_.FindByName("Context");
    // Without a selected category there is no button to start from, and null is passed on.
    const HWND current = currentCategory_ >= 0 && currentCategory_ < kConfigCategorySlots
                             ? FindButtonWindow(&root_, names_[currentCategory_].c_str())
                             : nullptr;
    if (command == kPreviousContextCommand || command == kNextContextCommand) {
        ClickContextButton(false, command == kNextContextCommand, context, current);
    } else if (command == kFirstContextCommand) {
        ClickContextButton(true, false, context, current);
    } else {
        for (int i = 0; i < kConfigCategorySlots; ++i)
            if (CategoryCommandTable[i] && CategoryCommandTable[i] == command) {
                if (slots_[i])
                    SelectCategory(i);
                break;
            }
    }
    // Page commands: only pages of the list, and only of the category shown.
    if (accelerators_ && command > kFirstPageCommand) {
        // The index refers to the sorted pages_: kFirstPageCommand + 3 means pages_[3], and it is
        // taken only if that page belongs to the shown category.
        const size_t index = command - kFirstPageCommand;
        if (index < pages_.size() && pages_[index]->info.category == currentCategory_) {
            const std::string name = pages_[index]->info.pageName;
            SelectPage(name.c_str(), "");
        }
    }
}

void CProperties::OnCommand(WPARAM wParam)
{
    const UINT id = LOWORD(wParam);
    // Each command goes to the category and page commands first; the button commands below follow.
    OnContextCommand(id);
    switch (id) {
    case ID_WIZ_OK:
    case ID_WIZ_CANCEL:
    case ID_WIZ_APPLY: {
        bool kept = false;
        // OK, Cancel and Apply go to every page that has been opened, including hidden ones, and
        // not just to the current one.
        for (size_t i = 0; i < pages_.size(); ++i) {
            HWND page = pages_[i]->pageWindow;
            if (!page || !IsWindow(page))
                continue;
            SendMessageA(page, WM_COMMAND, id, 0);
            // A page objects to closing by setting this property while it handles the command. It
            // is removed at once, so an objection counts for this press only, and the remaining
            // pages still get the command.
            if (GetPropA(page, kKeepPropertiesWindowProperty)) {
                RemovePropA(page, kKeepPropertiesWindowProperty);
                kept = true;
            }
        }
        if (!kept && MainHwnd()) {
            // Posted, so the main window closes this one after the handler has returned. All three
            // buttons come here unless a page objected.
            PostMessageA(MainHwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, reinterpret_cast<LPARAM>(hwnd_));
            if (ICategoryPane* pane = main_->CategoryPane())
                pane->UpdateProblemsButton();
        }
        break;
    }
    case ID_WIZ_BACK:
    case ID_WIZ_NEXT:
    case ID_WIZ_STOP:
    case ID_WIZ_DONE:
    case ID_WIZ_SETTINGS:
    case ID_WIZ_HELP:
    case ID_WIZ_PRINT:
    case ID_WIZ_SAVE:
    case ID_WIZ_UNDO:
        // These buttons concern only the page being shown and do not close the window.
        if (currentPageWindow_ && IsWindow(currentPageWindow_))
            SendMessageA(currentPageWindow_, WM_COMMAND, id, 0);
        break;
    default: // ID_WIZ_FINISH reaches no page
        break;
    }
}

void CProperties::OnSelectCategory(WPARAM wParam, LPARAM lParam)
{
    int index = -1;
    if (wParam == 1) {
        // A name is a pointer: read only from a send within this thread.
        if (!lParam || !IsTrustedShellMessage(hwnd_, WM_SHELL_SELECTCATEGORY, wParam, lParam))
            return;
        const char* name = reinterpret_cast<const char*>(lParam);
        // The lengths must agree too, because a comparison by locale may call strings of different
        // lengths equal.
        const size_t length = std::strlen(name);
        for (int i = 0; i < kConfigCategorySlots; ++i)
            if (names_[i].size() == length && lstrcmpiA(names_[i].c_str(), name) == 0) {
                index = i;
                break;
            }
        // The button of a category whose modules have no settings pages
        // (its slot is marked but keeps the empty name): that category
        // cannot be selected, so its click leaves the selection, the
        // buttons and the tabs as they are.
        for (int i = 0; index < 0 && i < kConfigCategorySlots; ++i)
            if (slots_[i] && names_[i] == kEmptyPropCategory && CategoryTable[i] && *CategoryTable[i] &&
                lstrcmpiA(CategoryTable[i], name) == 0)
                return;
    } else {
        // Read as a signed number, so that -1 arrives as -1 and clears the selection. A name that
        // matches nothing ends with the same value.
        index = static_cast<int>(static_cast<INT_PTR>(lParam));
    }
    SelectCategory(index);
}

LRESULT CProperties::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    // Each message counts as a running handler, so a close that arrives in a nested pump waits
    // until the outermost message is done.
    HandlerScope scope(this);
    return Dispatch(message, wParam, lParam, handled);
}

LRESULT CProperties::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    // The bar sees each message first, and what it takes does not reach the cases below.
    if (bar_ && bar_->FilterMessage(message, wParam, lParam)) {
        handled = 1;
        return 0;
    }
    HWND forwardTo = GetParent(hwnd_) ? GetParent(hwnd_) : MainHwnd();
    switch (message) {
    case WM_DESTROY:
        // Undoes the disabling done in Create. The message stays unhandled, so the normal
        // destruction goes on.
        if (HWND mainWindow = MainHwnd())
            EnableWindow(mainWindow, TRUE);
        return NotHandled(handled);
    case WM_SIZE:
        OnSize();
        handled = 1;
        return 0;
    case WM_PAINT:
        Paint(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        handled = 1;
        return 0;
    case WM_VDK_PAINTBKGND:
        handled = 1;
        if (wParam && lParam)
            Paint(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        return 1;
    case WM_ERASEBKGND:
        handled = 1;
        // Claims the background as erased: Paint covers the whole client area outside the
        // children, and erasing first would flicker.
        return 1;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        MONITORINFO monitor = {sizeof monitor};
        RECT work = {};
        // Gives null when the window lies on no monitor; the primary monitor's work area is then
        // used. A work area of 1920 by 1040 becomes the maximized size, so the taskbar stays free.
        HMONITOR where = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONULL);
        if (where && GetMonitorInfoA(where, &monitor))
            work = monitor.rcWork;
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
        info->ptMaxPosition = {work.left, work.top};
        info->ptMinTrackSize = {kPropertiesWidth, kPropertiesHeight};
        handled = 1;
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == tab_ && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
            OnTabChange();
            handled = 1;
            return 0;
        }
        return NotHandled(handled);
    }
    case WM_COMMAND:
        // Esc, as the dialog manager reports it (IDCANCEL with no control),
        // means Cancel while the bar shows it.
        if (wParam == IDCANCEL && !lParam) {
            if (bar_)
                bar_->PressButton(WIZ_BTN_CANCEL);
            handled = 1;
            return 0;
        }
        OnCommand(wParam);
        handled = 1;
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by Windows and must be masked off before comparing.
        // Without a main window the close takes the default way.
        if ((wParam & 0xFFF0) == SC_CLOSE && MainHwnd()) {
            PostMessageA(MainHwnd(), WM_COMMAND, IDM_CLOSE_PROPERTIES, reinterpret_cast<LPARAM>(hwnd_));
            handled = 1;
            return 0;
        }
        return NotHandled(handled);
    case WM_SHELL_SHOWPAGE:
        // A settings page announces itself with a send from this thread; a
        // post (which anybody can make) is taken only for a window of this
        // thread that is already inside the properties window.
        if (IsTrustedShellMessage(hwnd_, message, wParam, lParam) ||
            (!IsSentFromAnotherThread() && IsChild(hwnd_, reinterpret_cast<HWND>(lParam)) &&
             GetWindowThreadProcessId(reinterpret_cast<HWND>(lParam), nullptr) == GetCurrentThreadId()))
            OnPageCreated(lParam);
        handled = 1;
        return 0;
    case WM_SHELL_SETBUTTONS:
        if (bar_)
            bar_->SetButtons(static_cast<DWORD>(lParam));
        handled = 1;
        return 0;
    case WM_SHELL_ENABLEBUTTONS:
        if (bar_)
            bar_->EnableButtons(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        handled = 1;
        return 0;
    case WM_SHELL_GETBOLDFONT:
    case WM_SHELL_GETTITLEFONT:
    case WM_SHELL_GETTOOLTIPS:
    case WM_SHELL_SETTOOLTIPS:
        handled = 1;
        return forwardTo ? SendMessageA(forwardTo, message, wParam, lParam) : 0;
    case WM_SHELL_HELP: {
        handled = 1;
        // Help goes to the main window first and to the parent only without one, the reverse of
        // the order in forwardTo.
        HWND target = MainHwnd() ? MainHwnd() : GetParent(hwnd_);
        return target ? SendMessageA(target, message, wParam, lParam) : 0;
    }
    case WM_SHELL_SELECTCATEGORY:
        OnSelectCategory(wParam, lParam);
        handled = 1;
        return 0;
    default:
        return NotHandled(handled);
    }
}

// --- Skin callback and factory ----------------------------------------------------------------

TW_VDK_HANDLER(KXOnClickSettingsButton)
{
    // A block with its modes already set is refused with 0. Otherwise the handler reports itself
    // as an event handler, and a call with neither element nor args ends with that answer.
    if (!args || args->modes)
        return 0;
    args->modes = VDK_CALL_EVENT;
    if (!args->element && !args->args)
        return 1;
    CMainWindow* main = GetMainWindow();
    IPropertiesWindow* properties = main ? main->Properties() : nullptr;
    HWND window = properties ? properties->GetHwnd() : nullptr;
    // Sent and not posted: args holds a pointer to the category's name, which OnSelectCategory
    // reads only from a send within this thread. The 1 in wParam says that lParam is a name.
    if (args->args && window && IsWindow(window))
        SendMessageA(window, WM_SHELL_SELECTCATEGORY, 1, static_cast<LPARAM>(args->args));
    return 1;
}

namespace {

std::unique_ptr<IPropertiesWindow> MakePropertiesWindow()
{
    return std::unique_ptr<IPropertiesWindow>(new CProperties());
}

bool FindSettingsPage(const char* module, std::string* page, std::string* argument)
{
    if (!module || !page || !argument)
        return false;
    // A temporary object without a window, used only for its reading of the modules. The outputs
    // are written only when a title was found, so they keep their values on failure.
    CProperties lookup;
    std::string title, parameter;
    lookup.LoadModules(module, &title, &parameter);
    if (title.empty())
        return false;
    *page = title;
    *argument = parameter;
    return true;
}

} // namespace

// LayoutWindows.h does not declare this function, so the declaration stands here and must match
// the definition.
void LinkLayoutWindows();

void RegisterPropertiesWindow()
{
    // Keeps what other modules registered.
    ShellPaneFactory factory = GetShellPaneFactory();
    factory.makePropertiesWindow = MakePropertiesWindow;
    factory.findSettingsPage = FindSettingsPage;
    SetShellPaneFactory(factory);
    // The tabbed and scrolling layout handlers live beside the properties
    // window; this keeps their exports in the program.
    LinkLayoutWindows();
}
