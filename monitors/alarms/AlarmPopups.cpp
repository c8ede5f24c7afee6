/*
 * Opens, runs and closes three modeless alarm dialogs. For a launch prompt or a warning the opener
 * fills a heap PopupState, CreatePopup passes it as the dialog's creation parameter, OpenPopup
 * keeps it in DWLP_USER, and ClosePopup frees it on WM_DESTROY. The alarm list carries no such
 * state and is filled from the active counter engine as it opens. All three register in
 * g_openPopups, which the keyboard handling, the final close and ForgetAlarmPopupModel walk. A
 * sensor model that dies before its pop-up has to be reported to ForgetAlarmPopupModel first.
 */
#include "AlarmPopups.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "BarState.h"
#include "CounterBinding.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "ScopedWin.h"
#include "ZTDlgSup.h"
#include "ZtpmLoader.h"

namespace quillet {

namespace {

// Null means ShellExecuteA; the choice is made when OK is pressed, not when the prompt opens.
RunProgramFn g_runProgram = nullptr;
// The pop-ups open now, for the bar's message loop.
std::vector<HWND> g_openPopups;

void Opened(HWND dialog)
{
    g_openPopups.push_back(dialog);
}

void Closed(HWND dialog)
{
    for (size_t i = 0; i < g_openPopups.size(); ++i) {
        if (g_openPopups[i] == dialog) {
            // The erase shifts the later elements, so the loop must end here rather than go on
            // indexing.
            g_openPopups.erase(g_openPopups.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Sizes of the escaped texts handed to the formatter.
constexpr size_t kPriorityWordSize = 32;
constexpr size_t kTitleSize = 512;
constexpr size_t kProgramSize = 260;
constexpr size_t kArgumentsSize = 260;

// The pop-up's own context: the opener's AlarmPopupContext plus whether
// the model was made for this pop-up alone.
struct PopupState : AlarmPopupContext {
    // False means the model belongs to someone else: ClosePopup must not delete it, and
    // ForgetAlarmPopupModel may clear the pointer while the pop-up is open.
    bool ownsModel = false;
};

// Falls back to the executable's own module while the bar has no instance recorded, so the dialog
// templates can still be looked up.
HINSTANCE Instance()
{
    return Bar().instance != nullptr ? Bar().instance : GetModuleHandleA(nullptr);
}

// `size` counts the terminator and the doubled characters, so a text with many backslashes is cut
// sooner than its own length suggests. Only the displayed copy is cut; the program that runs comes
// from PopupState unescaped.
std::string Escaped(const char* text, size_t size)
{
    std::vector<char> buffer(size, '\0');
    EscapeMarkup(text != nullptr ? text : "", buffer.data(), buffer.size());
    return buffer.data();
}

std::string PriorityWord(int priority)
{
    // Any value other than 2 or 1, negative ones included, reads as low.
    const UINT id = priority == 2 ? IDS_PRIORITY_HIGH : priority == 1 ? IDS_PRIORITY_MEDIUM : IDS_PRIORITY_LOW;
    return LoadQuilletString(id, kPriorityWordSize - 1);
}

// Sets up the renderer on control 1057 and shows the alarm text in it. A
// renderer that cannot be made leaves the text area empty.
void ShowAlarmText(HWND dialog, PopupState& state, bool launch)
{
    HWND text = GetDlgItem(dialog, IDC_ALARM_TEXT);
    // The renderer goes straight into the state, so ClosePopup releases it however the pop-up
    // ends.
    if (FAILED(CreateManagedObject(CLSID_MarkupRenderer, nullptr, ZTPM_CONTEXT_SERVICE,
                                   IID_IMarkupRenderer, reinterpret_cast<void**>(&state.renderer))) ||
        state.renderer == nullptr) {
        state.renderer = nullptr;
        return;
    }
    IMarkupRenderer* renderer = state.renderer;
    renderer->Attach(text, Instance());
    // The text reads as part of the dialog: no border, no sunken edge.
    SetWindowLongA(text, GWL_STYLE, GetWindowLongA(text, GWL_STYLE) & ~WS_BORDER);
    SetWindowLongA(text, GWL_EXSTYLE, GetWindowLongA(text, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    // Windows caches the frame, so the style changes above show only after a SetWindowPos with
    // SWP_FRAMECHANGED; the other flags leave place, size, order and activation alone.
    SetWindowPos(text, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    renderer->SetBackColor(0, ZTGetBackgroundColor());
    renderer->Reset();
    renderer->SetFontName("");

    // The inserted texts are escaped before formatting, because a "%" or backslash in a title or
    // path would otherwise be read as mark-up: "C:\Tools" goes in with its backslash doubled. The
    // format string itself is not escaped, so its own mark-up keeps working.
    const std::string word = Escaped(PriorityWord(state.priority).c_str(), kPriorityWordSize);
    const std::string title =
        Escaped(state.model != nullptr ? state.model->Title().GetAnsi() : "", kTitleSize);
    const std::string format = LoadQuilletString(launch ? IDS_ALARM_LAUNCH_TEXT : IDS_ALARM_WARNING_TEXT, 1023);
    CBSTR markup;
    if (launch) {
        const std::string program = Escaped(state.program.GetAnsi(), kProgramSize);
        const std::string arguments = Escaped(state.arguments.GetAnsi(), kArgumentsSize);
        // The arguments follow the positions the string resources refer to: priority word, title,
        // then program and arguments for the launch text only.
        CBSTR::FormatPositional(markup, format.c_str(), word.c_str(), title.c_str(), program.c_str(),
                                arguments.c_str());
    } else {
        CBSTR::FormatPositional(markup, format.c_str(), word.c_str(), title.c_str());
    }
    const char* ansi = markup.GetAnsi();
    renderer->SetText(ansi != nullptr ? ansi : "");
    renderer->Render();
}

// Shared WM_INITDIALOG work of the launch prompt and the warning. `context` is the PopupState
// given to CreatePopup; from here on the dialog owns it, and WM_DESTROY is what frees it.
INT_PTR OpenPopup(HWND dialog, LPARAM context, bool launch)
{
    // Stored before anything else, so that ClosePopup finds the state even if the window is
    // destroyed during the steps below.
    SetWindowLongPtrA(dialog, DWLP_USER, context);
    Opened(dialog);
    PopupState& state = *reinterpret_cast<PopupState*>(context);
    ZTSubclassDialog(dialog);
    ShowAlarmText(dialog, state, launch);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, IDOK));
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Returning TRUE would let the dialog manager move the focus to its own default control.
    return FALSE; // the focus is set
}

// Undoes OpenPopup and frees the state, in an order that matters: off the open list first, then
// the renderer, its control, the library, the model and last the state. It runs from WM_DESTROY,
// when the child controls still exist, so the text control can be destroyed explicitly.
void ClosePopup(HWND dialog)
{
    Closed(dialog);
    auto* state = reinterpret_cast<PopupState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Cleared before the state is freed, so that any later message reads null instead of a
    // dangling pointer.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    if (state == nullptr) {
        return;
    }
    if (state->renderer != nullptr) {
        state->renderer->Release();
        state->renderer = nullptr;
    }
    // The control goes before its library is freed: its window procedure
    // lives there.
    DestroyWindow(GetDlgItem(dialog, IDC_ALARM_TEXT));
    if (state->richEdit != nullptr) {
        FreeLibrary(state->richEdit);
    }
    // The model is null here when ForgetAlarmPopupModel has run. The shown flag was set by
    // OpenSensorAlarmPopup and is taken back only for a model that has an engine sensor.
    if (state->model != nullptr && state->model->HasEngineSensor()) {
        state->model->SetPopupShown(0);
    }
    state->FreeTexts();
    if (state->ownsModel) {
        delete state->model;
    }
    delete state;
}

void ClearEnginePopupFlag()
{
    if (CounterEngine* engine = ActiveCounterEngine()) {
        engine->PopupClosed();
    }
}

// Opens dialog 130 or 131 for `state`, which the dialog then owns; on
// failure the state is freed here.
bool CreatePopup(PopupState* state, bool launch)
{
    // Loaded before the dialog is created, because the template's controls are made during
    // creation and need their window class registered by then. The handle is kept so that the
    // library stays loaded as long as the pop-up.
    state->richEdit = LoadLibraryA("RICHED20.DLL");
    HWND dialog = CreateDialogParamA(Instance(), MAKEINTRESOURCEA(launch ? IDD_ALARM_LAUNCH : IDD_ALARM_WARNING),
                                     GetDesktopWindow(), launch ? LaunchAlarmDlgProc : WarningAlarmDlgProc,
                                     reinterpret_cast<LPARAM>(state));
    if (dialog != nullptr) {
        return true;
    }
    // The dialog fails before WM_INITDIALOG (a missing template or control
    // class), so no WM_DESTROY freed the state: it is still ours.
    if (state->renderer != nullptr) {
        state->renderer->Release();
    }
    if (state->richEdit != nullptr) {
        FreeLibrary(state->richEdit);
    }
    if (state->ownsModel) {
        delete state->model;
    }
    delete state;
    return false;
}

std::string ListWord(UINT id)
{
    return LoadQuilletString(id, 99);
}

// Lists each counter that has a triggered alarm: one heading line, then one line per triggered
// alarm. Without an active engine the list stays empty.
void FillAlarmList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_ALARM_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const std::string priorities[3] = {ListWord(IDS_LIST_PRIORITY_LOW), ListWord(IDS_LIST_PRIORITY_MEDIUM),
                                       ListWord(IDS_LIST_PRIORITY_HIGH)};
    const std::string over = ListWord(IDS_THRESHOLD_OVER);
    const std::string under = ListWord(IDS_THRESHOLD_UNDER);
    CounterEngine* engine = ActiveCounterEngine();
    if (engine == nullptr) {
        return;
    }
    for (int i = 0; i < engine->Count(); ++i) {
        const CounterMonitor& record = engine->Record(i);
        // The count is clamped to the array's capacity, so a larger value cannot make the loops
        // read past `alarms`.
        const uint32_t slots = record.alarmCount < kMaxCounterAlarms ? record.alarmCount : kMaxCounterAlarms;
        // A first pass looks for a triggered alarm, so that a counter without one gets no heading.
        bool any = false;
        for (uint32_t s = 0; s < slots; ++s) {
            any = any || record.alarms[s].triggered != 0;
        }
        if (!any) {
            continue;
        }
        // Style 1 shows the average, other styles the latest value.
        const double tested = record.style == 1 ? record.average : record.value;
        const std::string heading = AlarmListHeading(record.path, tested);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(heading.c_str()));
        for (uint32_t s = 0; s < slots; ++s) {
            const CounterAlarm& alarm = record.alarms[s];
            if (!alarm.triggered) {
                continue;
            }
            // A priority above 2 falls back to index 0, low, which keeps the index inside the
            // three words. A threshold type of 0 reads as over, any other as under.
            const std::string& priority = priorities[alarm.priority <= 2 ? alarm.priority : 0];
            const std::string line = AlarmListLine(alarm.thresholdType == 0 ? over.c_str() : under.c_str(),
                                                   alarm.limit, priority.c_str());
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
    }
}

class FileSystemProbe final : public PathProbe {
public:
    bool Exists(const std::string& path) override
    {
        // Folders count as well as files; SplitCorrectiveCommand relies on that when it probes the
        // command's folder.
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

} // namespace

INT_PTR CALLBACK LaunchAlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OpenPopup(dialog, lParam, true);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* state = reinterpret_cast<PopupState*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (state != nullptr) {
                // The program must be started before DestroyWindow, since WM_DESTROY frees the
                // state that holds both texts.
                RunProgramFn run = g_runProgram != nullptr ? g_runProgram : ShellExecuteA;
                run(nullptr, "open", state->program.GetAnsi(), state->arguments.GetAnsi(), nullptr,
                    SW_SHOWNORMAL);
            }
            DestroyWindow(dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        ClosePopup(dialog);
        // Tells the counter engine that its pop-up is gone. The warning procedure has no such
        // call, as warnings are opened only for sensor monitors.
        ClearEnginePopupFlag();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK WarningAlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OpenPopup(dialog, lParam, false);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        ClosePopup(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK AlarmListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // No PopupState is attached to this dialog, so DWLP_USER stays 0 and ForgetAlarmPopupModel
        // passes over it.
        Opened(dialog);
        FillAlarmList(dialog);
        ShowWindow(dialog, SW_SHOW);
        // Like the other two pop-ups, above every window.
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        Closed(dialog);
        ClearEnginePopupFlag();
        return TRUE;
    default:
        return FALSE;
    }
}

bool HandleAlarmPopupMessage(MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr || g_openPopups.empty()) {
        return false;
    }
    // The message usually targets a control such as a button, so its top-level window is what gets
    // compared with the list.
    HWND root = GetAncestor(message->hwnd, GA_ROOT);
    for (HWND popup : g_openPopups) {
        if (popup == root) {
            // Handling a key such as Esc may destroy the pop-up and change g_openPopups, so the
            // function returns at once instead of continuing the loop.
            return IsDialogMessageA(popup, message) != FALSE;
        }
    }
    return false;
}

size_t OpenAlarmPopupCount()
{
    return g_openPopups.size();
}

void CloseAlarmPopups()
{
    // A copy: each pop-up takes itself off the list as it closes.
    const std::vector<HWND> open = g_openPopups;
    for (HWND popup : open) {
        // Closing one pop-up may have taken another with it, so each copied handle is checked
        // first.
        if (IsWindow(popup)) {
            DestroyWindow(popup);
        }
    }
    g_openPopups.clear();
}

bool OpenCounterAlarmList()
{
    return CreateDialogParamA(Instance(), MAKEINTRESOURCEA(IDD_ALARM_LIST), GetDesktopWindow(),
                              AlarmListDlgProc, 0) != nullptr;
}

// The program is taken whole, without SplitCorrectiveCommand, and the arguments stay empty. A
// private SensorSettings is made only to carry the counter's name as the title; ownsModel has it
// deleted with the pop-up.
bool OpenCounterLaunchPrompt(const char* program, int priority, const char* counterName)
{
    auto* state = new PopupState();
    state->program.AssignAnsi(program != nullptr ? program : "");
    state->arguments.AssignAnsi("");
    state->priority = priority;
    state->model = new SensorSettings(GetDesktopWindow());
    state->model->Title().AssignAnsi(counterName != nullptr ? counterName : "");
    state->ownsModel = true;
    return CreatePopup(state, true);
}

void InstallAlarmPopups()
{
    AlarmPopupHooks hooks;
    hooks.alarmList = [] { return OpenCounterAlarmList(); };
    hooks.launchPrompt = [](const char* program, int priority, const char* title) {
        return OpenCounterLaunchPrompt(program, priority, title);
    };
    SetAlarmPopupHooks(hooks);
}

bool OpenSensorAlarmPopup(HWND monitorWindow, SensorSettings* model, int action, const char* command,
                          int level, PathProbe& probe)
{
    if (action != 1 && action != 2) {
        return false;
    }
    std::string program, arguments;
    // The command is checked before the shown flag is set, so a rejected one leaves the model
    // untouched. A warning skips the split and keeps both texts empty.
    if (action == 2 &&
        !SplitCorrectiveCommand(command != nullptr ? command : "", probe, &program, &arguments)) {
        const std::string text = LoadQuilletString(IDS_CORRECTIVE_NOT_VALID, 255);
        const std::string caption = ProductName();
        ZTMessageBox(monitorWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (model != nullptr) {
        model->SetPopupShown(1);
    }
    auto* state = new PopupState();
    state->program.AssignAnsi(program.c_str());
    state->arguments.AssignAnsi(arguments.c_str());
    // ownsModel stays false: the model remains the monitor's, and the pop-up only refers to it.
    state->model = model;
    state->priority = level;
    return CreatePopup(state, action == 2);
}

std::string DefaultCorrectiveMeasure(const char* monitorName, size_t size)
{
    char mainProgram[256] = {};
    CPropertySet global(1, "GlobalProperties");
    if (!global.GetString("MainProgram", mainProgram, sizeof mainProgram)) {
        mainProgram[0] = '\0';
    }
    // Ends the text within the buffer whatever the property lookup wrote, leaving at most 255
    // characters.
    mainProgram[sizeof mainProgram - 1] = '\0';
    return CorrectiveMeasureFor(mainProgram, monitorName, size);
}

PathProbe& FileSystemPaths()
{
    static FileSystemProbe probe;
    return probe;
}

void ForgetAlarmPopupModel(SensorSettings* model)
{
    if (model == nullptr) {
        return;
    }
    for (HWND dialog : g_openPopups) {
        auto* state = reinterpret_cast<PopupState*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // Only borrowed models are forgotten; a model the pop-up owns must stay set, or ClosePopup
        // could not delete it. Afterwards closing skips the shown flag.
        if (state != nullptr && !state->ownsModel && state->model == model) {
            state->model = nullptr;
        }
    }
}

void SetRunProgramForTesting(RunProgramFn run)
{
    g_runProgram = run;
}

} // namespace quillet
