// Stand-in of a tool module: a page for the shell's wizard that runs a fake
// scan with both progress ranges and both text lines and shows its log in
// the shell's file viewer, a settings window that the page opens in the
// wizard's model dialog, and settings pages for the properties window
// (SampleSettings.cpp). Test builds leave parts out
// (see CMakeLists.txt).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "SampleSettings.h"
#include "ShellMessages.h"
#include "ToolModuleApi.h"
#include "WizBarLogic.h"

#ifdef SAMPLE_DEPENDENCY
// A library that lies only in this module's own folder.
TW_EXTERN_C __declspec(dllimport) int TW_CALL ToolFixtureDependencyValue();
#endif

namespace {

constexpr UINT_PTR kScanTimer = 7;
constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 8;
constexpr int kTitleId = 100;
constexpr int kParametersId = 101;
constexpr int kStatusId = 102;
constexpr int kOptionId = 103;
constexpr int kViewLogId = 105;
// WM_SHELL_VIEWFILE's mode for a text shown as it is.
constexpr WPARAM kViewPlainText = 8;

HINSTANCE g_instance = nullptr;

struct PageState {
    HWND page = nullptr;
    HWND settings = nullptr;
    bool scanning = false;
    bool done = false;
    int folder = 0;
    int file = 0;
    UINT tick = 40;
    std::string parameters;
};
PageState g_state;

// An empty child dialog ("#32770") of `parent`; its controls are made by
// the caller.
HWND CreateEmptyDialog(HWND parent, DLGPROC procedure, DWORD style)
{
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title, pad;
    } dialog = {};
    dialog.header.style = style;
    dialog.header.dwExtendedStyle = WS_EX_CONTROLPARENT;
    return CreateDialogIndirectParamA(g_instance, &dialog.header, parent, procedure, 0);
}

HWND AddControl(HWND dialog, const char* className, const char* text, DWORD style, int id, int x,
                int y, int width, int height, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance,
                                   nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HFONT ShellFont(HWND window, UINT message)
{
    HWND parent = GetParent(window);
    HFONT font = parent ? reinterpret_cast<HFONT>(SendMessageA(parent, message, 0, 0)) : nullptr;
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void SendToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND parent = GetParent(window))
        SendMessageA(parent, message, wParam, lParam);
}

void SetStatus(const char* text)
{
    SetDlgItemTextA(g_state.page, kStatusId, text);
}

void ShowScanProgress()
{
    HWND page = g_state.page;
    char line[128];
    std::snprintf(line, sizeof line, "Scanning folder %d of %d", g_state.folder + 1, kFolders);
    SendToHost(page, WM_SHELL_PROGRESSPOS, 0, g_state.folder * kFilesPerFolder + g_state.file);
    SendToHost(page, WM_SHELL_PROGRESSPOS, 1, g_state.file);
    SendToHost(page, WM_SHELL_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(line));
    std::snprintf(line, sizeof line, "C:\\Users\\Public\\Documents\\Folder %02d\\Report %02d.doc",
                  g_state.folder + 1, g_state.file + 1);
    SendToHost(page, WM_SHELL_PROGRESSTEXT, 1, reinterpret_cast<LPARAM>(line));
}

void StartScan()
{
    HWND page = g_state.page;
    g_state.scanning = true;
    g_state.done = false;
    g_state.folder = 0;
    g_state.file = 0;
    SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_STOP);
    SendToHost(page, WM_SHELL_PROGRESSRANGE, 0, MAKELPARAM(0, kFolders * kFilesPerFolder));
    SendToHost(page, WM_SHELL_PROGRESSRANGE, 1, MAKELPARAM(0, kFilesPerFolder));
    SetStatus("Looking for problems. You can stop the scan at any time.");
    ShowScanProgress();
    SetTimer(page, kScanTimer, g_state.tick, nullptr);
}

void EndScan(bool finished)
{
    HWND page = g_state.page;
    KillTimer(page, kScanTimer);
    g_state.scanning = false;
    g_state.done = finished;
    SendToHost(page, WM_SHELL_PROGRESSRANGE, 0, 0);
    if (finished) {
        SetStatus("The scan is complete. No problems were found.");
        SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_DONE);
    } else {
        SetStatus("The scan was stopped. Click Next to scan again.");
        SendToHost(page, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_SETTINGS | WIZ_BTN_CANCEL | WIZ_BTN_NEXT);
    }
}

void OnScanTick()
{
    if (++g_state.file >= kFilesPerFolder) {
        g_state.file = 0;
        if (++g_state.folder >= kFolders) {
            EndScan(true);
            return;
        }
    }
    ShowScanProgress();
}

// The page's log (its parameters and where the scan stands), shown as a
// text in the shell's file viewer below the page.
void ShowLog(HWND page)
{
    char status[128] = {};
    GetDlgItemTextA(page, kStatusId, status, sizeof status);
    char progress[64];
    std::snprintf(progress, sizeof progress, "%d of %d files looked at", g_state.folder * kFilesPerFolder + g_state.file,
                  kFolders * kFilesPerFolder);
    const std::string log = "Sample Tool log\r\nParameters: " +
                            (g_state.parameters.empty() ? std::string("(none)") : g_state.parameters) + "\r\n" +
                            status + "\r\n" + progress + "\r\n";
    SendToHost(page, WM_SHELL_VIEWFILE, kViewPlainText, reinterpret_cast<LPARAM>(log.c_str()));
}

INT_PTR WhiteBackground(UINT message, WPARAM wParam);

INT_PTR CALLBACK SettingsProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (INT_PTR brush = WhiteBackground(message, wParam))
        return brush;
    if (message != WM_COMMAND)
        return FALSE;
    const UINT id = LOWORD(wParam);
    if (id == ID_WIZ_OK || id == ID_WIZ_CANCEL) {
        // Back to the page: the host closes the dialog and gives this
        // window back; it stays hidden until the next opening.
        ShowWindow(window, SW_HIDE);
        SendToHost(window, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(g_state.page));
        return TRUE;
    }
    return FALSE;
}

void ShowSettings(HWND page)
{
    HWND host = GetParent(page);
    if (!g_state.settings) {
        g_state.settings = CreateEmptyDialog(host, SettingsProc, WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS);
        if (!g_state.settings)
            return;
        SetWindowTextA(g_state.settings, "Sample Tool Settings");
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        AddControl(g_state.settings, "STATIC", "Choose what the scan looks at.", 0, kTitleId, 0, 0, 400, 20, font);
        AddControl(g_state.settings, "BUTTON", "Scan documents", BS_AUTOCHECKBOX | WS_TABSTOP, kOptionId, 0, 30,
                   300, 20, font);
        AddControl(g_state.settings, "BUTTON", "Scan pictures", BS_AUTOCHECKBOX | WS_TABSTOP, kOptionId + 1, 0,
                   56, 300, 20, font);
        CheckDlgButton(g_state.settings, kOptionId, BST_CHECKED);
    }
    ShowWindow(g_state.settings, SW_SHOW);
    SendMessageA(host, WM_SHELL_SHOWPAGE, 1, reinterpret_cast<LPARAM>(g_state.settings));
    SendToHost(g_state.settings, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_OK | WIZ_BTN_CANCEL);
}

// Pages are white, like the frame the shell draws around them.
INT_PTR WhiteBackground(UINT message, WPARAM wParam)
{
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN)
        return 0;
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (INT_PTR brush = WhiteBackground(message, wParam))
        return brush;
    switch (message) {
    case WM_TIMER:
        if (wParam == kScanTimer && g_state.scanning)
            OnScanTick();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_WIZ_NEXT:
            if (!g_state.scanning)
                StartScan();
            return TRUE;
        case ID_WIZ_STOP:
            if (g_state.scanning)
                EndScan(false);
            return TRUE;
        case ID_WIZ_CANCEL:
        case ID_WIZ_DONE:
            SendToHost(window, WM_SHELL_CLOSEPAGE, 0, 0);
            return TRUE;
        case ID_WIZ_SETTINGS:
            ShowSettings(window);
            return TRUE;
        case kViewLogId:
            ShowLog(window);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The parameter list as one line: texts joined by ", ".
std::string JoinList(const char* list)
{
    std::string joined;
    for (const char* item = list; item && *item; item += std::strlen(item) + 1) {
        if (!joined.empty())
            joined += ", ";
        joined += item;
        if (std::strncmp(item, "tick=", 5) == 0)
            g_state.tick = static_cast<UINT>(std::strtoul(item + 5, nullptr, 10));
    }
    return joined;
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
    g_state.parameters = JoinList(list);
#ifdef SAMPLE_DEPENDENCY
    g_state.parameters += " dependency " + std::to_string(ToolFixtureDependencyValue());
#endif
    HWND page = CreateEmptyDialog(parent, PageProc, WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS);
    if (!page)
        return nullptr;
    g_state.page = page;
    SetWindowTextA(page, "Sample Tool");
    // The page sits where the host asked; the host places it again once it
    // is shown as the current page.
    SetWindowPos(page, nullptr, rect->left, rect->top, rect->right, rect->bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    AddControl(page, "STATIC", "Sample Tool", 0, kTitleId, 0, 0, 500, 26, ShellFont(page, WM_SHELL_GETTITLEFONT));
    const std::string parameters = "Parameters: " + (g_state.parameters.empty() ? std::string("(none)") : g_state.parameters);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    AddControl(page, "STATIC", parameters.c_str(), 0, kParametersId, 0, 36, 500, 20, font);
    AddControl(page, "STATIC", "Click Next to look for problems on this computer.", 0, kStatusId, 0, 64, 500,
               20, font);
    AddControl(page, "BUTTON", "View log", BS_PUSHBUTTON | WS_TABSTOP, kViewLogId, 0, 96, 90, 24, font);
#ifndef SAMPLE_NO_SHOW
    SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(page));
#endif
    SendMessageA(parent, WM_SHELL_SETBUTTONS, 0,
                 WIZ_BTN_HELP | WIZ_BTN_SETTINGS | WIZ_BTN_CANCEL | WIZ_BTN_NEXT);
    return page;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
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
    if (g_state.scanning && force == 0)
        return FALSE;
    KillTimer(page, kScanTimer);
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
