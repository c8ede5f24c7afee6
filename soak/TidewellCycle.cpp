#include "TidewellCycle.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "ProcessWindows.h"

namespace {

constexpr DWORD kStepTimeoutMs = 10000;
// How long a click that may change nothing is given to change something.
constexpr DWORD kNoChangeMs = 300;
// Groups of the properties window shown in one cycle besides the first.
constexpr size_t kGroupsPerCycle = 3;
constexpr DWORD kPollMs = 10;
// The label of the Reports category's button, and the title of its page.
constexpr char kReportsLabel[] = "Reports";

std::string ClassOf(HWND window)
{
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    char text[256] = {};
    // A message, not GetWindowTextA: the text of another process's controls.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    text[sizeof text - 1] = '\0';
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The visible children of `parent` (direct ones only), in z order.
std::vector<HWND> VisibleChildren(HWND parent)
{
    std::vector<HWND> children;
    if (!parent)
        return children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child))
            children.push_back(child);
    }
    return children;
}

// The first visible descendant of `parent` that `match` accepts.
HWND FindVisible(HWND parent, const std::function<bool(HWND)>& match)
{
    for (HWND child : VisibleChildren(parent)) {
        if (match(child))
            return child;
        if (HWND inner = FindVisible(child, match))
            return inner;
    }
    return nullptr;
}

HWND FindByClass(HWND parent, const char* className)
{
    return FindVisible(parent, [className](HWND w) { return ClassOf(w) == className; });
}

HWND FindButton(HWND parent, const char* text)
{
    return FindVisible(parent, [text](HWND w) { return ClassOf(w) == "Button" && TextOf(w) == text; });
}

// A visible top-level window of the program.
HWND TopLevel(DWORD processId, const char* className)
{
    return FindProcessTopLevel(processId, className, WindowVisibility::kVisibleOnly);
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = kStepTimeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(kPollMs);
    }
    return true;
}

// Waits until the thread of `window` has handled what was sent before and
// has nothing left to paint in the window's tree.
bool Settle(HWND window)
{
    for (int round = 0; round < 200; ++round) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kStepTimeoutMs, &answer))
            return false;
        const bool pending = GetUpdateRect(window, nullptr, FALSE) ||
                             FindVisible(window, [](HWND w) { return GetUpdateRect(w, nullptr, FALSE) != FALSE; });
        if (!pending)
            return true;
        Sleep(kPollMs);
    }
    return false;
}

bool Contains(HWND outer, HWND inner)
{
    return inner && (inner == outer || IsChild(outer, inner));
}

// A left click on the middle of `target`, as the mouse gives it: the window
// is brought forward and the click goes through the system's input. When
// another window still covers that point, the click is handed to the
// target itself.
void Click(HWND target)
{
    HWND top = GetAncestor(target, GA_ROOT);
    SetForegroundWindow(top);
    RECT rect = {};
    GetWindowRect(target, &rect);
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SetCursorPos(middle.x, middle.y);
    if (Contains(target, WindowFromPoint(middle))) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
        return;
    }
    POINT client = middle;
    ScreenToClient(target, &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(target, WM_LBUTTONUP, 0, at);
}

// The skinned buttons of a left-hand list (the category pane's categories,
// the properties window's groups): skinned windows in the list's column,
// top to bottom. Buttons that the pane has no room for while the viewer
// shows below it are squeezed to nothing and left out.
std::vector<HWND> LeftColumnButtons(HWND parent)
{
    RECT area = {};
    GetWindowRect(parent, &area);
    std::vector<HWND> buttons;
    for (HWND child : VisibleChildren(parent)) {
        RECT rect = {};
        GetWindowRect(child, &rect);
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (StartsWith(ClassOf(child), "TwWindow") && rect.left - area.left < 20 && width < 250 && width > 4 &&
            height > 4)
            buttons.push_back(child);
    }
    std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
        RECT ra = {}, rb = {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return buttons;
}

// What the category pane shows right of its list: its visible children
// other than the list, which change with every category.
std::vector<HWND> PaneContent(HWND pane)
{
    const std::vector<HWND> list = LeftColumnButtons(pane);
    std::vector<HWND> content;
    for (HWND child : VisibleChildren(pane)) {
        if (std::find(list.begin(), list.end(), child) == list.end())
            content.push_back(child);
    }
    return content;
}

} // namespace

bool TidewellDriver::WaitForMainWindow(DWORD timeoutMs)
{
    const bool up = WaitFor([this] { return (main_ = TopLevel(processId_, "ZTHWND_Generic")) != nullptr; }, timeoutMs);
    return up && Settle(main_) && FindByClass(main_, "ZTCATEGORIES");
}

bool TidewellDriver::RunCycle(std::string* error)
{
    using Part = bool (TidewellDriver::*)(std::string*);
    const Part parts[3] = {&TidewellDriver::Categories, &TidewellDriver::Wizard, &TidewellDriver::Properties};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        if (!(steps_ & (1u << i)))
            continue;
        const DWORD start = GetTickCount();
        ok = (this->*parts[i])(error);
        partMs_[i] += GetTickCount() - start;
    }
    if (!ok)
        Recover();
    return ok;
}

// Every category from the top of the list down, each showing something
// else in the pane; on the Reports page the newest entry's report is opened
// in the file viewer, which goes again with the page.
bool TidewellDriver::Categories(std::string* error)
{
    HWND pane = FindByClass(main_, "ZTCATEGORIES");
    if (!pane) {
        *error = "no category pane";
        return false;
    }
    // The list is read with no viewer below the pane: the viewer takes room
    // from the pane, and the buttons at the bottom of the list (Reports
    // among them) are squeezed out of it while it shows.
    if (!ViewerClosed(pane, error))
        return false;
    std::vector<HWND> categories = LeftColumnButtons(pane);
    if (categories.size() < 2) {
        *error = "no categories";
        return false;
    }
    // The Reports category is known by its label, as a user knows it.
    const auto reportsCategory = std::find_if(categories.begin(), categories.end(),
                                              [](HWND button) { return TextOf(button) == kReportsLabel; });
    if (reportsCategory == categories.end()) {
        *error = "no Reports button in the category list:";
        for (HWND button : categories)
            *error += " \"" + TextOf(button) + "\"";
        return false;
    }
    const HWND reportsButton = *reportsCategory;
    // From the last category, so that the first click changes the pane too.
    std::rotate(categories.begin(), categories.end() - 1, categories.end());
    for (size_t i = 0; i < categories.size(); ++i) {
        const std::vector<HWND> before = PaneContent(pane);
        Click(categories[i]);
        if (!WaitFor([&] { return PaneContent(pane) != before; }) || !Settle(main_)) {
            *error = "category " + std::to_string(i) + " did not show";
            return false;
        }
        if (!ReportClosedWithItsPage(error))
            return false;
        if (categories[i] != reportsButton)
            continue;
        // The pane changes in steps (the tools' buttons go, then the page
        // comes): the page is waited for as long as any other step.
        HWND reports = nullptr;
        if (!WaitFor([&] {
                return (reports = FindVisible(pane, [](HWND w) {
                            return ClassOf(w) == "#32770" && TextOf(w) == kReportsLabel;
                        })) != nullptr;
            })) {
            *error = "the Reports category showed no Reports page";
            return false;
        }
        if (!OpenReport(reports, error))
            return false;
    }
    return true;
}

// No file viewer below the category pane. The viewer goes with the Reports
// page that opened it; one still shown (a cycle that failed after opening a
// report, or one that ended on the Reports page) is closed as a user would
// close it: by choosing the first category, which is never squeezed out.
bool TidewellDriver::ViewerClosed(HWND pane, std::string* error)
{
    auto viewerShown = [&] { return FindByClass(main_, "ZTViewerWindow") != nullptr; };
    if (!viewerShown() || WaitFor([&] { return !viewerShown(); }, kNoChangeMs))
        return true;
    const std::vector<HWND> categories = LeftColumnButtons(pane);
    if (categories.empty()) {
        *error = "no categories beside the viewer";
        return false;
    }
    Click(categories.front());
    if (!WaitFor([&] { return !viewerShown(); }) || !Settle(main_)) {
        *error = "the viewer stayed after the first category was chosen";
        return false;
    }
    reportOpen_ = false;
    return true;
}

// After the Reports page made way for another category: its report is no
// longer in view.
bool TidewellDriver::ReportClosedWithItsPage(std::string* error)
{
    if (!reportOpen_)
        return true;
    reportOpen_ = false;
    if (WaitFor([&] { return !FindByClass(main_, "ZTViewerWindow"); }))
        return true;
    *error = "the viewer stayed after the Reports page";
    return false;
}

// The newest entry of the Reports page opened in the file viewer: a click
// on its row, then Open report.
bool TidewellDriver::OpenReport(HWND reports, std::string* error)
{
    HWND list = FindByClass(reports, "SysListView32");
    HWND open = FindButton(reports, "Open report");
    if (!list || !open) {
        *error = "the Reports page has no list or no Open report";
        return false;
    }
    if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) <= 0) {
        *error = "the Reports page lists nothing to open";
        return false;
    }
    // A click on the first row, which lies below the column headings; the
    // Home key selects it when the click fell between rows.
    RECT rect = {};
    GetWindowRect(list, &rect);
    RECT headings = rect;
    if (HWND header = FindByClass(list, "SysHeader32"))
        GetWindowRect(header, &headings);
    SetForegroundWindow(main_);
    SetCursorPos(rect.left + 30, headings.bottom + 6);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
    auto selected = [&] { return SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0; };
    if (!WaitFor(selected, kNoChangeMs)) {
        INPUT key[2] = {};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = VK_HOME;
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, key, sizeof(INPUT));
    }
    if (!WaitFor(selected) || !Settle(main_)) {
        *error = "no entry of the Reports page could be selected";
        return false;
    }
    Click(open);
    HWND viewer = nullptr;
    if (!WaitFor([&] { return (viewer = FindByClass(main_, "ZTViewerWindow")) != nullptr; })) {
        // What the page and the screen looked like then, to tell a lost
        // click from a lost selection or a page that went.
        const HWND foreground = GetForegroundWindow();
        *error = "the viewer did not show the report (page " +
                 std::string(IsWindow(reports) && IsWindowVisible(reports) ? "shown" : "gone") + ", " +
                 std::to_string(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0)) + " of " +
                 std::to_string(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) + " entries selected, foreground " +
                 (foreground ? ClassOf(foreground) + " \"" + TextOf(foreground) + "\"" : std::string("none")) + ")";
        return false;
    }
    if (!Settle(main_)) {
        *error = "the viewer showed, but the main window did not settle";
        return false;
    }
    if (!FindVisible(viewer, [](HWND w) { return !TextOf(w).empty(); })) {
        *error = "the viewer shows an empty report";
        return false;
    }
    reportOpen_ = true;
    return true;
}

// The wizard of a tool: the first tool of the second category (Security)
// opened, then cancelled.
bool TidewellDriver::Wizard(std::string* error)
{
    return OpenToolWizard(error) && EndWizard("Cancel", error);
}

bool TidewellDriver::OpenToolWizard(std::string* error)
{
    HWND pane = FindByClass(main_, "ZTCATEGORIES");
    const std::vector<HWND> categories = pane ? LeftColumnButtons(pane) : std::vector<HWND>();
    if (categories.size() < 2) {
        *error = "no tool category";
        return false;
    }
    const std::vector<HWND> before = PaneContent(pane);
    Click(categories[1]);
    auto toolButton = [&]() -> HWND {
        for (HWND child : PaneContent(pane)) {
            if (StartsWith(ClassOf(child), "TwWindow") && GetWindowLongPtrA(child, GWLP_ID) != 0)
                return child;
        }
        return nullptr;
    };
    if (!WaitFor([&] { return PaneContent(pane) != before && toolButton(); }) || !Settle(main_)) {
        *error = "no tool buttons";
        return false;
    }
    if (!ReportClosedWithItsPage(error))
        return false;
    Click(toolButton());
    if (!WaitFor([&] { return FindByClass(main_, "ZTWizBar") && FindByClass(main_, "#32770"); }) ||
        !Settle(main_)) {
        *error = "the wizard did not open";
        return false;
    }
    return true;
}

// Clicks `button` of the wizard bar and waits for the category pane to be
// back.
bool TidewellDriver::EndWizard(const char* button, std::string* error)
{
    HWND wizardBar = FindByClass(main_, "ZTWizBar");
    HWND end = wizardBar ? FindButton(wizardBar, button) : nullptr;
    if (!end) {
        *error = std::string("no ") + button + " in the wizard bar";
        return false;
    }
    Click(end);
    if (!WaitFor([&] { return !FindByClass(main_, "ZTWizBar") && FindByClass(main_, "ZTCATEGORIES"); }) ||
        !Settle(main_)) {
        *error = "the wizard did not close";
        return false;
    }
    return true;
}

bool TidewellDriver::RecordOneRun(std::string* error)
{
    if (!OpenToolWizard(error))
        return false;
    HWND wizardBar = FindByClass(main_, "ZTWizBar");
    HWND next = wizardBar ? FindButton(wizardBar, "Next") : nullptr;
    if (!next) {
        *error = "no Next in the wizard bar";
        return false;
    }
    Click(next);
    auto done = [&] {
        HWND bar = FindByClass(main_, "ZTWizBar");
        return bar && FindButton(bar, "Done");
    };
    if (!WaitFor(done, 120000)) {
        *error = "the tool's run did not finish";
        return false;
    }
    return EndWizard("Done", error);
}

// The properties window from the Settings link: some groups of its list,
// then Cancel; the cycle ends back on the first category.
bool TidewellDriver::Properties(std::string* error)
{
    HWND settings = FindVisible(main_, [](HWND w) {
        return ClassOf(w) == "WTL_HyperLinkEx" && TextOf(w) == "Settings";
    });
    if (!settings) {
        *error = "no Settings link";
        return false;
    }
    Click(settings);
    HWND properties = nullptr;
    if (!WaitFor([&] { return (properties = TopLevel(processId_, "ZTHWND_GenericDialog")) != nullptr; }) ||
        !Settle(properties)) {
        *error = "the properties window did not open";
        return false;
    }
    auto page = [&]() -> HWND { return FindByClass(properties, "#32770"); };
    const std::vector<HWND> groups = LeftColumnButtons(properties);
    // The first group's page shows on opening; of the others a few are
    // clicked each time, in turn, so that every group has been shown after
    // a few cycles. A group without pages of its own (Reports) leaves the
    // page shown.
    for (size_t n = 0; n < kGroupsPerCycle && groups.size() > 1; ++n) {
        const size_t i = 1 + (nextGroup_++ % (groups.size() - 1));
        const HWND before = page();
        Click(groups[i]);
        WaitFor([&] { return page() && page() != before; }, kNoChangeMs);
        // A busy machine may still be between the old page and the new one:
        // neither is shown for a moment.
        if (!WaitFor([&] { return page() != nullptr; }) || !Settle(properties)) {
            *error = "a properties page did not show";
            return false;
        }
    }
    HWND cancel = FindButton(properties, "Cancel");
    if (!cancel) {
        *error = "no Cancel in the properties window";
        return false;
    }
    Click(cancel);
    if (!WaitFor([&] { return !IsWindow(properties) || !IsWindowVisible(properties); }) || !Settle(main_)) {
        *error = "the properties window did not close";
        return false;
    }
    HWND pane = FindByClass(main_, "ZTCATEGORIES");
    const std::vector<HWND> categories = pane ? LeftColumnButtons(pane) : std::vector<HWND>();
    if (categories.empty()) {
        *error = "no categories after the properties window";
        return false;
    }
    const std::vector<HWND> before = PaneContent(pane);
    Click(categories.front());
    if (!WaitFor([&] { return PaneContent(pane) != before; }) || !Settle(main_)) {
        *error = "the first category did not show";
        return false;
    }
    return true;
}

void TidewellDriver::Quiesce()
{
    if (!main_)
        return;
    Settle(main_);
    Sleep(500);
    Settle(main_);
}

// After a failed step: cancels the properties window and the wizard when
// one is open and shows the first category, so that the next cycle (and
// the next minute's figures) start from where a cycle ends.
void TidewellDriver::Recover()
{
    if (HWND properties = TopLevel(processId_, "ZTHWND_GenericDialog")) {
        if (HWND cancel = FindButton(properties, "Cancel"))
            Click(cancel);
        WaitFor([&] { return !IsWindowVisible(properties); });
    }
    if (HWND wizardBar = main_ ? FindByClass(main_, "ZTWizBar") : nullptr) {
        if (HWND cancel = FindButton(wizardBar, "Cancel"))
            Click(cancel);
        WaitFor([&] { return !FindByClass(main_, "ZTWizBar"); });
    }
    if (!main_)
        return;
    Settle(main_);
    HWND pane = FindByClass(main_, "ZTCATEGORIES");
    const std::vector<HWND> categories = pane ? LeftColumnButtons(pane) : std::vector<HWND>();
    if (!categories.empty()) {
        const std::vector<HWND> before = PaneContent(pane);
        Click(categories.front());
        WaitFor([&] { return PaneContent(pane) != before; }, kNoChangeMs);
        Settle(main_);
    }
    reportOpen_ = false;
}
