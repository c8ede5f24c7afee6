// Stand-in of the suite's tool modules: one library serves every tool of
// the demo installation, each "Modules" value naming the tool it stands for
// in its parameter text ("module=<value name>"). The wizard page presents
// that tool as the home page presents its items (heading, icon and
// description from the tool's button texts, what the tool does, a
// progress area with labels, a result summary), runs a simulated run whose
// progress the page shows in that area alone (the wizard bar's own display
// stays off, so the run is not told twice), records the finished run as a
// real tool would (ToolRecords.cpp) and opens its report in the shell's
// file viewer. What a run goes through and finds follows the tool's
// settings and the simulated computer (ToolRuns.cpp). A tool with settings
// offers them in the wizard's model dialog, the same pages as in the
// properties window (SampleSettings.cpp).
// Test builds leave parts out (see tests/wizard/CMakeLists.txt).
#include <windows.h>
#include <commctrl.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "HelpContexts.h"
#include "ModuleWindows.h"
#include "SampleSettings.h"
#include "ShellMessages.h"
#include "StandInServer.h"
#include "ToolModuleApi.h"
#include "ToolProfiles.h"
#include "ToolRecords.h"
#include "ToolSkin.h"
#include "VdkGdiScope.h"
#include "WizBarLogic.h"
#include "ZTDlgSup.h"

#ifdef SAMPLE_DEPENDENCY
// A library that lies only in this module's own folder.
TW_EXTERN_C __declspec(dllimport) int TW_CALL ToolFixtureDependencyValue();
#endif

namespace {

constexpr UINT_PTR kRunTimer = 7;
// Posted when a run is done: what the finished run does after the page
// shows its result (a message, the report in the viewer).
constexpr UINT WM_SAMPLE_RUNDONE = WM_APP + 41;
constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 8;
constexpr int kSteps = kFolders * kFilesPerFolder;

// Controls of the page; the texts a user reads are these windows' texts.
enum PageControl {
    kHeadingId = 100,
    kDescriptionId = 101,
    kExplanationId = 102,
    kProgressHeadingId = 103,
    kStatusLabelId = 104,
    kStatusId = 105,
    kCheckedLabelId = 106,
    kCheckedId = 107,
    kCurrentLabelId = 108,
    kCurrentId = 109,
    kResultTitleId = 110,
    kResultTextId = 111,
    kReportLinkId = 112,
};

// Where the parts of the page go, in page coordinates.
constexpr int kPad = 24;
constexpr int kLogoSize = 32;
constexpr int kProgressTop = 140;
constexpr int kProgressHeight = 116;
constexpr int kResultTop = kProgressTop + kProgressHeight + 16;
constexpr int kResultHeight = 96;

struct PageState {
    HWND page = nullptr;
    HWND settings = nullptr;
    std::string module;
    ToolTexts texts;
    const ToolProfile* profile = nullptr;
    RunPlan plan; // what the next or the current run goes through
    bool running = false;
    bool finished = false;
    bool stopped = false;
    bool attention = false; // the finished run left something as it was
    int step = 0;
    UINT tickMs = 40;
    std::string report;
    bool linkHot = false;
};
PageState g_state;

const ToolKind& Kind()
{
    return *g_state.profile->kind;
}

// The wizard page's controls are laid out by the page's size handler.
HWND AddControl(HWND dialog, const char* className, const char* text, DWORD style, int id, HFONT font)
{
    return ::AddControl(dialog, className, text, style, id, 0, 0, 0, 0, font);
}

void SendToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND parent = GetParent(window))
        SendMessageA(parent, message, wParam, lParam);
}

void SetText(int id, const std::string& text)
{
    SetDlgItemTextA(g_state.page, id, text.c_str());
}

void Place(int id, int x, int y, int width, int height)
{
    HWND control = GetDlgItem(g_state.page, id);
    if (!control)
        return;
    SetWindowPos(control, nullptr, x, y, width > 0 ? width : 0, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // A label made wider or narrower repaints only the part it gained; its
    // lines break anew only when it is drawn whole.
    InvalidateRect(control, nullptr, TRUE);
}

void LayOut(int width)
{
    const int text = kPad + kLogoSize + 12;
    Place(kHeadingId, text, 18, width - text - kPad, 20);
    Place(kDescriptionId, text, 40, width - text - kPad, 18);
    Place(kExplanationId, kPad, 80, width - 2 * kPad, 48);
    const int inner = kPad + 12;
    Place(kProgressHeadingId, inner, kProgressTop + 10, 200, 18);
    const int labelWidth = 110;
    for (int row = 0; row < 3; ++row) {
        const int y = kProgressTop + 34 + row * 20;
        Place(kStatusLabelId + row * 2, inner, y, labelWidth, 18);
        Place(kStatusId + row * 2, inner + labelWidth, y, width - inner - labelWidth - inner, 18);
    }
    const int resultText = inner + kLogoSize + 12;
    Place(kResultTitleId, resultText, kResultTop + 12, width - resultText - inner, 20);
    Place(kResultTextId, resultText, kResultTop + 34, width - resultText - inner, 34);
    Place(kReportLinkId, resultText, kResultTop + 68, 160, 18);
}

RECT ProgressBarRect(int width)
{
    return RECT{kPad + 12, kProgressTop + kProgressHeight - 22, width - kPad - 12, kProgressTop + kProgressHeight - 14};
}

// Fills with a colour through the DC brush: nothing to create or delete.
void FillColour(HDC dc, const RECT& rect, COLORREF colour)
{
    SetDCBrushColor(dc, colour);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FrameCard(HDC dc, const RECT& card, COLORREF fill, COLORREF border)
{
    FillColour(dc, card, fill);
    SetDCBrushColor(dc, border);
    FrameRect(dc, &card, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    const ToolColours& colours = GetToolColours();
    FillColour(dc, client, colours.background);

    const VdkImageHandle logo = LoadToolImage(g_state.texts.image.c_str());
    if (logo.handle)
        logo.AlphaBlend(dc, kPad, 18, logo.width, logo.height, 0, 0);
    FillColour(dc, RECT{kPad, 68, client.right - kPad, 69}, colours.border);

    FrameCard(dc, RECT{kPad, kProgressTop, client.right - kPad, kProgressTop + kProgressHeight}, colours.background,
              colours.border);
    const RECT track = ProgressBarRect(client.right);
    FillColour(dc, track, colours.track);
    const int done = g_state.finished ? kSteps : g_state.step;
    RECT fill = track;
    fill.right = track.left + static_cast<int>((track.right - track.left) * static_cast<long long>(done) / kSteps);
    if (fill.right > fill.left)
        FillColour(dc, fill, colours.accent);

    if (g_state.finished || g_state.stopped) {
        FrameCard(dc, RECT{kPad, kResultTop, client.right - kPad, kResultTop + kResultHeight}, colours.tint,
                  colours.border);
        const VdkImageHandle icon =
            LoadToolImage(g_state.finished && !g_state.attention ? "checkIcon.png" : "warnIcon.png");
        if (icon.handle)
            icon.AlphaBlend(dc, kPad + 12, kResultTop + 12, icon.width, icon.height, 0, 0);
    }
    EndPaint(window, &ps);
}

void ShowResult(bool show)
{
    for (int id : {kResultTitleId, kResultTextId})
        ShowWindow(GetDlgItem(g_state.page, id), show ? SW_SHOWNA : SW_HIDE);
    ShowWindow(GetDlgItem(g_state.page, kReportLinkId), show && !g_state.report.empty() ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(g_state.page, nullptr, TRUE);
}

std::string CurrentItem()
{
    char line[160];
    std::snprintf(line, sizeof line, "C:\\Users\\Public\\Documents\\Folder %02d\\Report %02d.doc",
                  g_state.step / kFilesPerFolder + 1, g_state.step % kFilesPerFolder + 1);
    return line;
}

std::string Items(long long count)
{
    return ItemCount(Kind(), count);
}

std::string CheckedText(int step)
{
    const long long checked = static_cast<long long>(g_state.plan.items) * step / kSteps;
    return std::to_string(checked) + " of " + Items(g_state.plan.items);
}

// The Settings button of a tool that offers settings: only a tool whose
// "Modules" value gives it pages, so that its wizard shows the same pages as
// the properties window, and only with options of its own.
DWORD SettingsButton()
{
    if (!HasToolOptions(*g_state.profile))
        return 0;
    const std::string value = standin::Answers("Modules").String(g_state.module.c_str());
    return ModulePageNames(g_state.module, value).empty() ? 0 : static_cast<DWORD>(WIZ_BTN_SETTINGS);
}

// The run as the settings now stand, shown before it starts.
void PlanNextRun()
{
    g_state.plan = PlanRunNow(g_state.module);
    SetText(kCheckedId, CheckedText(0));
}

void ShowProgress()
{
    SetText(kCheckedId, CheckedText(g_state.step));
    SetText(kCurrentId, CurrentItem());
    const RECT bar = ProgressBarRect(0x7FFF);
    RECT dirty = {0, bar.top, 0x7FFF, bar.bottom};
    InvalidateRect(g_state.page, &dirty, FALSE);
}

void StartRun()
{
    HWND page = g_state.page;
    g_state.running = true;
    g_state.finished = false;
    g_state.stopped = false;
    g_state.step = 0;
    g_state.attention = false;
    g_state.report.clear();
    g_state.plan = PlanRunNow(g_state.module);
    ShowResult(false);
    // While the run goes the bar offers Stop alone.
    SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_STOP);
    SetText(kStatusId, std::string(Kind().runningStatus) + "... You can stop at any time.");
    ShowProgress();
    SetTimer(page, kRunTimer, g_state.tickMs, nullptr);
}

// The finished run's summary: how much it went through, and what it found
// and did.
std::string ResultText()
{
    return Items(g_state.plan.items) + " " + Kind().itemVerb + ". " + g_state.plan.result;
}

void EndRun(bool finished)
{
    HWND page = g_state.page;
    KillTimer(page, kRunTimer);
    g_state.running = false;
    g_state.finished = finished;
    g_state.stopped = !finished;
    // Nothing is being checked any more, whether the run ended or stopped.
    SetText(kCurrentId, "-");
    const ToolProfile& profile = *g_state.profile;
    if (finished) {
        RunSummary run;
        run.module = g_state.module;
        run.title = g_state.texts.title;
        run.profile = &profile;
        GetLocalTime(&run.finished);
        // Planned again for the moment it ends, so that what it writes is
        // what it reports.
        run.plan = PlanRun(g_state.module, AnswersRunState(), RunDayOf(run.finished));
        g_state.plan = run.plan;
        g_state.attention = run.plan.attention;
        g_state.report = RecordFinishedRun(run);
        SetText(kStatusId, "Finished");
        SetText(kCheckedId, CheckedText(kSteps));
        SetText(kResultTitleId, "The " + std::string(Kind().runNoun) + " is complete");
        SetText(kResultTextId, ResultText());
        SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_DONE);
        PostMessageA(page, WM_SAMPLE_RUNDONE, 0, 0);
    } else {
        SetText(kStatusId, "Stopped");
        SetText(kResultTitleId, "The " + std::string(Kind().runNoun) + " was stopped");
        SetText(kResultTextId, CheckedText(g_state.step) + " were checked before it stopped. Nothing was changed. "
                               "Click Next to start again.");
        SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | SettingsButton() | WIZ_BTN_CANCEL | WIZ_BTN_NEXT);
    }
    ShowResult(true);
}

// After the page shows the finished run: the message that its settings ask
// for, and its report in the viewer.
void OnRunDone(HWND page)
{
    if (!g_state.finished)
        return;
    if (g_state.plan.notify) {
        const std::string text = "The " + std::string(Kind().runNoun) + " is complete.\n\n" + ResultText();
        ZTMessageBox(GetAncestor(page, GA_ROOT), text.c_str(), g_state.texts.title.c_str(),
                     MB_OK | (g_state.attention ? MB_ICONWARNING : MB_ICONINFORMATION));
    }
    if (g_state.plan.openReport && !g_state.report.empty())
        SendToHost(page, WM_SHELL_VIEWFILE, 0, reinterpret_cast<LPARAM>(g_state.report.c_str()));
}

void OnRunTick()
{
    if (++g_state.step >= kSteps) {
        EndRun(true);
        return;
    }
    ShowProgress();
}

// The report of the finished run in the shell's file viewer, beside the
// wizard.
void ViewReport(HWND page)
{
    if (!g_state.report.empty())
        SendToHost(page, WM_SHELL_VIEWFILE, 0, reinterpret_cast<LPARAM>(g_state.report.c_str()));
}

void DrawLink(const DRAWITEMSTRUCT& item)
{
    const ToolColours& colours = GetToolColours();
    FillColour(item.hDC, item.rcItem, colours.tint);
    char text[64] = {};
    GetWindowTextA(item.hwndItem, text, sizeof text);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, g_state.linkHot ? colours.hover : colours.accent);
    const VdkSelectObject font(item.hDC, ToolFont(9, false));
    RECT r = item.rcItem;
    DrawTextA(item.hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SIZE size = {};
    GetTextExtentPoint32A(item.hDC, text, static_cast<int>(std::strlen(text)), &size);
    if (g_state.linkHot || (item.itemState & ODS_FOCUS)) {
        const int baseline = (r.top + r.bottom + size.cy) / 2;
        FillColour(item.hDC, RECT{r.left, baseline - 1, r.left + size.cx, baseline},
                   g_state.linkHot ? colours.hover : colours.accent);
    }
}

// The link is hot while the pointer is over it; it tracks the pointer's
// leaving so that the hover look ends with it.
LRESULT CALLBACK LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    switch (message) {
    // The subclass goes with the link: left in place, its records stay in
    // the process heap after the window has gone (64 bytes at every page).
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, LinkProc, id);
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
        return TRUE;
    case WM_MOUSEMOVE:
        if (!g_state.linkHot) {
            g_state.linkHot = true;
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            InvalidateRect(window, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        g_state.linkHot = false;
        InvalidateRect(window, nullptr, FALSE);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

COLORREF TextColour(int id)
{
    const ToolColours& colours = GetToolColours();
    const bool secondary = id == kDescriptionId || id == kStatusLabelId || id == kCheckedLabelId ||
                           id == kCurrentLabelId;
    return secondary ? colours.text2 : colours.text;
}

COLORREF BackgroundColour(int id)
{
    const ToolColours& colours = GetToolColours();
    return id == kResultTitleId || id == kResultTextId ? colours.tint : colours.background;
}

INT_PTR OnColour(HWND control, HDC dc)
{
    const int id = GetDlgCtrlID(control);
    SetTextColor(dc, TextColour(id));
    SetBkColor(dc, BackgroundColour(id));
    SetDCBrushColor(dc, BackgroundColour(id));
    return reinterpret_cast<INT_PTR>(GetStockObject(DC_BRUSH));
}

// The labels that can reach the page's right edge (the description and the
// texts over several lines) are drawn by the page, so that no word runs
// past that edge (see DrawFittedText).
bool IsFittedLabel(UINT id)
{
    return id == kDescriptionId || id == kExplanationId || id == kResultTextId;
}

void DrawFittedLabel(const DRAWITEMSTRUCT& item)
{
    const int id = static_cast<int>(item.CtlID);
    FillColour(item.hDC, item.rcItem, BackgroundColour(id));
    const int length = GetWindowTextLengthA(item.hwndItem);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(item.hwndItem, &text[0], length + 1)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, TextColour(id));
    const VdkSelectObject font(item.hDC, ToolFont(9, false));
    DrawFittedText(item.hDC, text, item.rcItem, id != kDescriptionId);
}

INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        return OnColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND:
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_PAINT:
        Paint(window);
        return TRUE;
    case WM_SIZE:
        LayOut(LOWORD(lParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kReportLinkId) {
            DrawLink(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        if (IsFittedLabel(static_cast<UINT>(wParam))) {
            DrawFittedLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_TIMER:
        if (wParam == kRunTimer && g_state.running)
            OnRunTick();
        return TRUE;
    case WM_SAMPLE_RUNDONE:
        OnRunDone(window);
        return TRUE;
    case WM_SAMPLE_SETTINGSCHANGED:
        if (!g_state.running && !g_state.finished && !g_state.stopped)
            PlanNextRun();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kReportLinkId:
            ViewReport(window);
            return TRUE;
        case ID_WIZ_NEXT:
            if (!g_state.running)
                StartRun();
            return TRUE;
        case ID_WIZ_STOP:
            if (g_state.running)
                EndRun(false);
            return TRUE;
        case ID_WIZ_CANCEL:
        case ID_WIZ_DONE:
            SendToHost(window, WM_SHELL_CLOSEPAGE, 0, 0);
            return TRUE;
        case ID_WIZ_SETTINGS:
            if (SettingsButton())
                g_state.settings =
                    ShowToolSettingsWindow(window, g_state.settings, g_state.module, g_state.texts.title);
            return TRUE;
        case ID_WIZ_HELP:
            SendToHost(window, WM_SHELL_HELP, 0, static_cast<LPARAM>(Kind().helpContext));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

HWND CreatePage(HWND parent, RECT* rect, const char* list)
{
#ifdef SAMPLE_NULL_PAGE
    // This build makes no page at all.
    if (parent)
        return nullptr;
#endif
    if (g_state.page && IsWindow(g_state.page))
        return nullptr;
    g_state = PageState();
    // What the page was given, for the tests: the list's texts joined by
    // ", " in the set "SampleTool".
    std::string joined;
    for (const char* item = list; item && *item; item += std::strlen(item) + 1)
        joined += (joined.empty() ? "" : ", ") + std::string(item);
    standin::Answers("SampleTool").SetString("Last Page List", joined.empty() ? "(none)" : joined.c_str());
    g_state.module = ToolParameter(list, "module");
    const std::string tick = ToolParameter(list, "tick");
    if (!tick.empty())
        g_state.tickMs = static_cast<UINT>(std::strtoul(tick.c_str(), nullptr, 10));
    g_state.profile = &FindToolProfile(g_state.module.c_str());
    g_state.plan = PlanRunNow(g_state.module);
    g_state.texts = LoadToolTexts(g_state.module.empty() ? "System Check" : g_state.module);
    HWND page = CreateEmptyDialog(parent, PageProc, WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS |
                                                        WS_CLIPCHILDREN);
    if (!page)
        return nullptr;
    g_state.page = page;
    SetWindowTextA(page, g_state.texts.title.c_str());
    const HFONT body = ToolFont(9, false);
    const HFONT bold = ToolFont(9, true);
    const HFONT title = ToolFont(11, true);
    const DWORD label = SS_NOPREFIX;
    AddControl(page, "STATIC", g_state.texts.title.c_str(), label, kHeadingId, title);
    AddControl(page, "STATIC", g_state.texts.description.c_str(), SS_OWNERDRAW, kDescriptionId, body);
    AddControl(page, "STATIC", g_state.profile->intro, SS_OWNERDRAW, kExplanationId, body);
    AddControl(page, "STATIC", "Progress", label, kProgressHeadingId, bold);
    AddControl(page, "STATIC", "Status", label, kStatusLabelId, body);
    AddControl(page, "STATIC", ("Ready. Click Next to start the " + std::string(Kind().runNoun) + ".").c_str(), label,
               kStatusId, body);
    AddControl(page, "STATIC", "Checked", label, kCheckedLabelId, body);
    AddControl(page, "STATIC", CheckedText(0).c_str(), label, kCheckedId, body);
    AddControl(page, "STATIC", "Now checking", label, kCurrentLabelId, body);
    AddControl(page, "STATIC", "-", label | SS_PATHELLIPSIS, kCurrentId, body);
    AddControl(page, "STATIC", "", label, kResultTitleId, title);
    AddControl(page, "STATIC", "", SS_OWNERDRAW, kResultTextId, body);
    HWND link = AddControl(page, "BUTTON", "View the report", BS_OWNERDRAW | WS_TABSTOP, kReportLinkId, body);
    SetWindowSubclass(link, LinkProc, 1, 0);
    ShowResult(false);
#ifdef SAMPLE_DEPENDENCY
    SetText(kDescriptionId, g_state.texts.description + " (dependency " + std::to_string(ToolFixtureDependencyValue()) +
                                ")");
#endif
    // The page sits where the host asked; the host places it again once it
    // is shown as the current page.
    SetWindowPos(page, nullptr, rect->left, rect->top, rect->right, rect->bottom, SWP_NOZORDER | SWP_NOACTIVATE);
#ifndef SAMPLE_NO_SHOW
    SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(page));
#endif
    SendMessageA(parent, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | SettingsButton() | WIZ_BTN_CANCEL | WIZ_BTN_NEXT);
    return page;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // A finished run records its events with this library's own copy of
    // SQLite (ToolRecords.cpp), which sets up its locks (critical sections
    // whose bookkeeping the system keeps in the process heap) on the first
    // database opened and keeps them until it is shut down. The shell frees
    // the library once its keep period after the wizard is over, so every
    // freed copy that had recorded a run left one set behind (576 bytes).
    // The run's database is closed by then. At process exit (`reserved`
    // set) other threads may have ended holding a lock: nothing is given
    // back then.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        sqlite3_shutdown();
    return TRUE;
}

#ifndef SAMPLE_PLAIN
TW_EXPORT HWND TW_CALL CreateComponentUIEx(HWND parent, RECT* rect, const char* list)
{
    return CreatePage(parent, rect, list);
}
#endif

TW_EXPORT HWND TW_CALL CreateComponentUI(HWND parent, RECT* rect)
{
    return CreatePage(parent, rect, "\0");
}

#ifndef SAMPLE_NO_DESTROY
TW_EXPORT BOOL TW_CALL DestroyComponentUI(HWND page, int force)
{
    if (IsSampleSettingsPage(page))
        return DestroySampleSettingsPage(page, force);
    if (!page || page != g_state.page)
        return TRUE;
    // A running scan is not dropped on request; only a host that is going
    // away ends it.
    if (g_state.running && force == 0)
        return FALSE;
    KillTimer(page, kRunTimer);
    if (g_state.settings && IsWindow(g_state.settings))
        DestroyWindow(g_state.settings);
    DestroyWindow(page);
    g_state = PageState();
    return TRUE;
}
#endif

#ifndef SAMPLE_PLAIN
TW_EXPORT BOOL TW_CALL IsChildMessage(MSG* message)
{
    HWND page = g_state.page;
    if (!message || !page || !IsWindow(page))
        return FALSE;
    if (message->hwnd != page && !IsChild(page, message->hwnd))
        return FALSE;
    return IsDialogMessageA(page, message);
}
#endif

// The settings pages, CreateConfigUIEx and CreateConfigUI, are in
// SampleSettings.cpp.
