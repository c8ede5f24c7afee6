// Stand-in of the status-monitor library "Gaugewell.dll". Its monitor
// judges the home page's eleven items from what they read (HealthWatch.cpp)
// when the shell asks (CurrentHealth), so that its answers follow the
// tools' results and the user's settings at once, whatever page the shell
// showed last:
//   GetSystemHealthRating  group 0 (security) or 1 (maintenance): the
//                          group's score (0 to 8, as the home page's meter
//                          of the group shows it) * 100 / 8.
//   GetProblemTotal        how many items need attention: the rows of the
//                          problems page that are not good.
//   GetSmartProblemInfo    names the groups with such an item; no text when
//                          none has one.
//   IsActivelyFixing       the 4-byte block "Mode" is 0 (scan and fix).
//   GetProblemVdkFileName  the problems page of the default skin package.
// The settings page of the module "GaugewellUI" chooses "Mode" (0 scan and
// fix, 1 active scan, 2 monitor) and saves it on OK or Apply; Help opens
// its topic of the help file.
// Texts are handed out with the shared C runtime's malloc; the caller frees
// them with free.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HealthWatch.h"
#include "HelpContexts.h"
#include "ShellMessages.h"
#include "StandInServer.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "WizBarLogic.h"

namespace {

constexpr char kSetName[] = "Gaugewell";
constexpr DWORD kDefaultMode = 1;

HINSTANCE g_instance = nullptr;

DWORD Mode()
{
    DWORD mode = kDefaultMode;
    standin::Answers(kSetName).Bytes("Mode", &mode, sizeof mode);
    return mode;
}

// The shell loads the library for each request, and keeps it loaded
// through its start-up, whose four requests all come before the user can
// change anything. Within one loading the items are judged again only once
// the last judgement is a second old: the start-up is spared three of its
// four judgements (about 5 ms each under Wine).
constexpr DWORD kJudgementLifeMs = 1000;
HealthReport g_health;
DWORD g_judgedAt = 0;
bool g_judged = false;

const HealthReport& CurrentHealth()
{
    const DWORD now = GetTickCount();
    if (!g_judged || now - g_judgedAt >= kJudgementLifeMs) {
        g_health = WatchHealth();
        g_judgedAt = now;
        g_judged = true;
    }
    return g_health;
}

int AnswerText(VdkCallArgs* args, const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    args->result = reinterpret_cast<UINT_PTR>(copy);
    return 1;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

// Extra word: pointer to the 32-bit group number. Result word: the rating.
TW_EXPORT int TW_CALL GetSystemHealthRating(VdkCallArgs* args)
{
    if (!args || !args->extra)
        return 0;
    const DWORD group = *reinterpret_cast<const DWORD*>(args->extra);
    if (group > 1)
        return 0;
    args->result = GroupRating(CurrentHealth(), static_cast<int>(group) + 1);
    return 1;
}

// Result word: 1 while active fixing ("Mode" 0) is on, else 0.
TW_EXPORT int TW_CALL IsActivelyFixing(VdkCallArgs* args)
{
    if (!args)
        return 0;
    args->result = Mode() == 0 ? 1 : 0;
    return 1;
}

// Result word: the problem count as text.
TW_EXPORT int TW_CALL GetProblemTotal(VdkCallArgs* args)
{
    if (!args)
        return 0;
    return AnswerText(args, std::to_string(ItemsNeedingAttention(CurrentHealth())));
}

// Result word: which groups need attention; no answer when none does.
TW_EXPORT int TW_CALL GetSmartProblemInfo(VdkCallArgs* args)
{
    if (!args)
        return 0;
    const HealthReport& report = CurrentHealth();
    const bool security = GroupNeedsAttention(report, 1);
    const bool upkeep = GroupNeedsAttention(report, 2);
    if (security && upkeep)
        return AnswerText(args, "Security and upkeep need attention");
    if (security)
        return AnswerText(args, "Security needs attention");
    if (upkeep)
        return AnswerText(args, "Upkeep needs attention");
    return 0;
}

// Result word: the problems page's layout stream (a static text; callers
// copy it before they free the library).
TW_EXPORT int TW_CALL GetProblemVdkFileName(VdkCallArgs* args)
{
    if (!args)
        return 0;
    static const char kLayout[] = "/Problems.txt";
    args->result = reinterpret_cast<UINT_PTR>(kLayout);
    return 1;
}

// --- Settings page of "GaugewellUI" --------------------------------------------------------------

namespace {

constexpr int kTitleId = 100;
constexpr int kFirstModeId = 110; // 110 + mode
constexpr int kModeCount = 3;

const char* const kModeTexts[kModeCount] = {
    "Scan && Fix: repair the problems as soon as they are found",
    "Active Scan: look for problems and report them",
    "Monitor: only show the health ratings",
};

HWND g_page = nullptr;

void SaveMode(HWND page)
{
    for (int mode = 0; mode < kModeCount; ++mode) {
        if (IsDlgButtonChecked(page, kFirstModeId + mode) == BST_CHECKED) {
            const DWORD value = static_cast<DWORD>(mode);
            standin::Answers(kSetName).SetBytes("Mode", &value, sizeof value);
            return;
        }
    }
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // White like the tab page the page sits on.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_WIZ_HELP) {
            // The properties window passes the topic on to the main window.
            if (HWND parent = GetParent(page))
                SendMessageA(parent, WM_SHELL_HELP, 0, static_cast<LPARAM>(kHelpHealthSettings));
            return TRUE;
        }
        if (LOWORD(wParam) != ID_WIZ_OK && LOWORD(wParam) != ID_WIZ_APPLY)
            return FALSE;
        SaveMode(page);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND AddControl(HWND page, const char* className, const char* text, DWORD style, int id, int x, int y,
                int width, int height, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, page,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
    if (control)
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

} // namespace

TW_EXPORT HWND TW_CALL CreateConfigUIEx(HWND parent, RECT* rect, const char*, int)
{
    if (!parent || !rect)
        return nullptr;
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title, pad;
    } dialog = {};
    dialog.header.style = WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CLIPSIBLINGS;
    dialog.header.dwExtendedStyle = WS_EX_CONTROLPARENT;
    HWND page = CreateDialogIndirectParamA(g_instance, &dialog.header, parent, PageProc, 0);
    if (!page)
        return nullptr;
    SetWindowPos(page, nullptr, rect->left, rect->top, rect->right, rect->bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextA(page, "System Health");
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The heading takes the host's bold font when it offers one.
    HFONT bold = reinterpret_cast<HFONT>(SendMessageA(parent, WM_SHELL_GETBOLDFONT, 0, 0));
    AddControl(page, "STATIC", "System health", SS_NOPREFIX, kTitleId, 16, 12, 400, 20, bold ? bold : font);
    AddControl(page, "STATIC", "How the health monitor deals with the problems it finds:", SS_NOPREFIX,
               kTitleId + 1, 16, 36, 440, 18, font);
    // One group; only the chosen mode is a tab stop, so the keyboard enters
    // the group at the checked button, as in a standard dialog.
    const DWORD mode = Mode();
    const DWORD stopAt = mode < static_cast<DWORD>(kModeCount) ? mode : 0;
    for (int i = 0; i < kModeCount; ++i) {
        const DWORD stop = static_cast<DWORD>(i) == stopAt ? WS_TABSTOP : 0;
        HWND button = AddControl(page, "BUTTON", kModeTexts[i],
                                 BS_AUTORADIOBUTTON | stop | (i == 0 ? WS_GROUP : 0), kFirstModeId + i, 16,
                                 66 + i * 26, 440, 20, font);
        if (button && static_cast<DWORD>(i) == mode)
            SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    // The host shows the page and its buttons once the page announces itself.
    SendMessageA(parent, WM_SHELL_SHOWPAGE, 0, reinterpret_cast<LPARAM>(page));
    SendMessageA(parent, WM_SHELL_SETBUTTONS, 0, WIZ_BTN_HELP | WIZ_BTN_OK | WIZ_BTN_CANCEL | WIZ_BTN_APPLY);
    g_page = page;
    return page;
}

TW_EXPORT BOOL TW_CALL DestroyComponentUI(HWND page, int)
{
    if (page && page == g_page) {
        DestroyWindow(page);
        g_page = nullptr;
    }
    return TRUE;
}
