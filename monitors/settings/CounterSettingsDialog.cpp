/*
 * Runs the modal dialog that edits one counter monitor's record, and paints that monitor's meter,
 * value and label. InitDialog copies the record's alarms into a CounterDialogState kept in the
 * dialog's DWLP_USER slot; the alarm handlers change only that copy, and Store writes it back to
 * the engine on OK or Apply. The word helpers fill lists from string ids and read choices back by
 * text. Painting goes through DrawCounterMonitor, which composes off screen and uses the caller's
 * MonitorLook to skip or narrow later repaints.
 */
#include "CounterSettingsDialog.h"

#include <commdlg.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AlarmPopups.h"
#include "BarState.h"
#include "CounterBinding.h"
#include "CounterSettingsText.h"
#include "QuilletResource.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

constexpr DWORD kHelpMonitorSettings = 1021;
constexpr int kCaptionLimit = 19;
constexpr int kNumberInputLimit = 19;
// With its ending zero byte, a text of this length fills exactly the 260 bytes that ChooseProgram
// may write.
constexpr int kProgramLimit = 259;

// Null means the real open-file dialog; see ChooseProgram.
ProgramChooserFn g_chooser = nullptr;

// The dialog's working state: the monitor window whose record it edits and
// a copy of that record's alarms, which OK and Apply store back. The record
// is looked up by its window each time, so a counter removed while the
// dialog is open, or another dialog editing another monitor, can never make
// this one write a different record.
struct CounterDialogState {
    HWND monitor = nullptr;
    // Slots 0 to count - 1 of `alarms` are in use. It stays between 0 and kMaxCounterAlarms:
    // InitDialog clamps it, NewAlarm stops at the top and DeleteAlarm lowers it only for a valid
    // selection.
    int count = 0;
    CounterAlarm alarms[kMaxCounterAlarms];
};

// The record shown by `monitor`, or null when no counter has that window.
CounterMonitor* RecordOf(HWND monitor)
{
    CounterEngine* engine = ActiveCounterEngine();
    const int index = engine != nullptr ? engine->FindByWindow(reinterpret_cast<uintptr_t>(monitor)) : -1;
    return index >= 0 ? &engine->Record(index) : nullptr;
}

// Null before WM_INITDIALOG has run, after WM_DESTROY, and for the whole life of a dialog whose
// monitor has no record, so callers must test it.
CounterDialogState* StateOf(HWND dialog)
{
    return reinterpret_cast<CounterDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

struct Tip {
    UINT control;
    UINT text;
};
// A control and the label beside it share one tip text, so pointing at either shows the same help.
const Tip kTips[] = {
    {IDC_SS_UPDATENOW, IDS_TIP_UPDATENOW}, {IDC_SS_RATE, IDS_TIP_RATE},         {IDC_SS_UNIT, IDS_TIP_RATE},
    {IDC_SS_RATE_LABEL, IDS_TIP_RATE},     {IDC_SS_STYLE, IDS_TIP_STYLE},       {IDC_SS_STYLE_LABEL, IDS_TIP_STYLE},
    {IDC_SS_ALARMS, IDS_TIP_ALARMS},       {IDC_SS_THRESHOLD_LABEL, IDS_TIP_THRESHOLD},
    {IDC_SS_LIMIT, IDS_TIP_THRESHOLD},     {IDC_SS_THRESHOLD, IDS_TIP_THRESHOLD},
    {IDC_SS_SPARE, IDS_TIP_THRESHOLD},     {IDC_SS_PRIORITY_LABEL, IDS_TIP_PRIORITY},
    {IDC_SS_PRIORITY, IDS_TIP_PRIORITY},   {IDC_SS_ACTION_LABEL, IDS_TIP_ACTION},
    {IDC_SS_ACTION, IDS_TIP_ACTION},       {IDC_SS_NEWALARM, IDS_TIP_NEWALARM},
    {IDC_SS_DELETEALARM, IDS_TIP_DELETEALARM}, {IDC_SS_DELETEALL, IDS_TIP_DELETEALL},
    {IDC_SS_DELETEMONITOR, IDS_TIP_DELETEMONITOR}, {IDC_SS_APPLY, IDS_TIP_APPLY},
    {IDOK, IDS_TIP_OK},                    {IDCANCEL, IDS_TIP_CANCEL},
};

} // namespace

std::string DialogWord(UINT id, int limit)
{
    return LoadQuilletString(id, limit);
}

std::string DialogItemText(HWND dialog, int control, int limit)
{
    // One byte more than the limit, because GetDlgItemTextA counts the ending zero in its size.
    // With a limit of 19, a text of 25 characters comes back as its first 19, and the resize then
    // drops the unused tail.
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, control, &text[0], limit + 1);
    text.resize(length);
    return text;
}

void AddDialogWords(HWND dialog, int control, bool listBox, const UINT* ids, size_t count)
{
    const UINT add = listBox ? LB_ADDSTRING : CB_ADDSTRING;
    for (size_t i = 0; i < count; ++i) {
        const std::string word = DialogWord(ids[i]);
        SendDlgItemMessageA(dialog, control, add, 0, reinterpret_cast<LPARAM>(word.c_str()));
    }
}

void SelectDialogWord(HWND dialog, int control, bool listBox, UINT id)
{
    const std::string word = DialogWord(id);
    // The start index -1 makes the search cover the list from its first item. When the word is
    // missing the answer is -1 too, and passing that on to SETCURSEL clears the selection instead
    // of leaving an old one.
    const LRESULT at = SendDlgItemMessageA(dialog, control, listBox ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(word.c_str()));
    SendDlgItemMessageA(dialog, control, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void SetSettingsTooltips(HWND dialog)
{
    for (const Tip& tip : kTips) {
        // The tip text is passed as a string resource id packed into a pointer, not as a text.
        ZTSetTooltip(Bar().instance, dialog, tip.control, MAKEINTRESOURCEA(tip.text));
    }
}

int DrawMonitorValue(HDC dc, const RECT& client, const std::string& value)
{
    SIZE extent = {};
    GetTextExtentPoint32A(dc, value.c_str(), static_cast<int>(value.size()), &extent);
    // Centres the text 25 pixels left of the client's right edge. In a client 150 pixels wide, a
    // text 30 wide starts at 150 - 15 - 25 = 110 and ends at 140, around the middle of the meter
    // that DrawCounterMonitor puts at 100 to 150.
    const int x = client.right - extent.cx / 2 - 25;
    const int y = client.top + 1;
    SetTextColor(dc, RGB(0, 0, 0));
    // Four black copies, one pixel off along the diagonals, make an outline. They must be drawn
    // before the light text, which would otherwise be covered by them.
    const POINT shadows[] = {{x + 1, y + 1}, {x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y - 1}};
    for (const POINT& at : shadows) {
        TextOutA(dc, at.x, at.y, value.c_str(), static_cast<int>(value.size()));
    }
    SetTextColor(dc, RGB(0xFA, 0xFA, 0xFA));
    TextOutA(dc, x, y, value.c_str(), static_cast<int>(value.size()));
    return x;
}

// Maps the selection back to an index of `ids` by comparing texts, so the answer does not depend
// on how the control orders its items: if the item at position 0 carries the word of ids[1], the
// result is 1. No selection, a text too long for the buffer and an unknown word all give -1.
int SelectedDialogWord(HWND dialog, int control, bool listBox, const UINT* ids, size_t count)
{
    const LRESULT selected = SendDlgItemMessageA(dialog, control, listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    if (selected < 0) {
        return -1;
    }
    char text[128] = {};
    // The length is asked first because the message that fetches the text takes no buffer size.
    // Words come from DialogWord with at most 99 characters, so they fit the 128 bytes.
    const LRESULT length = SendDlgItemMessageA(dialog, control, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN,
                                               static_cast<WPARAM>(selected), 0);
    if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) {
        return -1;
    }
    SendDlgItemMessageA(dialog, control, listBox ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(selected),
                        reinterpret_cast<LPARAM>(text));
    for (size_t i = 0; i < count; ++i) {
        if (DialogWord(ids[i]) == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

const UINT kUnits[] = {IDS_UNIT_SECONDS, IDS_UNIT_MINUTES, IDS_UNIT_HOURS, IDS_UNIT_DAYS};
// The index in this table and in the three below is the number stored in the record: style,
// thresholdType, priority and action. Reordering an entry changes the meaning of values already
// stored, and the tests for 1 as average style or launch action would pick the wrong word.
const UINT kStyles[] = {IDS_STYLE_METER, IDS_STYLE_AVERAGE};
const UINT kThresholds[] = {IDS_THRESHOLD_OVER, IDS_THRESHOLD_UNDER};
const UINT kPriorities[] = {IDS_LIST_PRIORITY_LOW, IDS_LIST_PRIORITY_MEDIUM, IDS_LIST_PRIORITY_HIGH};
const UINT kActions[] = {IDS_ACTION_DIODE, IDS_ACTION_LAUNCH, IDS_ACTION_POPUP};

// The list position is used directly as an index into the alarm array, so the alarm list must keep
// its lines in the order in which FillCounterAlarmList adds them.
int SelectedAlarm(HWND dialog)
{
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

// Style 1 shows the average, any other style the latest value. The dialog's value field and the
// painted meter both go through here, so they follow the same choice.
double TestedValue(const CounterMonitor& record)
{
    return record.style == 1 ? record.average : record.value;
}

void ShowTestedValue(HWND dialog, const CounterMonitor& record)
{
    char text[64] = {};
    // Six decimals are written, so 12.5 appears as 12.500000.
    std::snprintf(text, sizeof text, "%f", TestedValue(record));
    SetDlgItemTextA(dialog, IDC_SS_VALUE, text);
}

void InitDialog(HWND dialog, HWND monitor)
{
    CounterEngine* engine = ActiveCounterEngine();
    const int index = engine != nullptr ? engine->FindByWindow(reinterpret_cast<uintptr_t>(monitor)) : -1;
    if (index < 0) {
        // Leaving before the state is allocated keeps DWLP_USER null. The dialog procedure then
        // only lets the dialog close, and WM_DESTROY does not resume an auto-hide that was never
        // paused.
        return;
    }
    // The dialog owns this object through DWLP_USER; WM_DESTROY deletes it.
    auto* state = new CounterDialogState();
    state->monitor = monitor;
    CounterMonitor& record = engine->Record(index);
    state->count = static_cast<int>(record.alarmCount < kMaxCounterAlarms ? record.alarmCount : kMaxCounterAlarms);
    // Copies the unused slots as well, since Store later writes the whole array back.
    std::memcpy(state->alarms, record.alarms, sizeof state->alarms);
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));

    SetFocus(dialog);
    // Matched by ResumeAutoHide in WM_DESTROY, which runs it only when the state exists.
    PauseAutoHide();
    ZTSubclassDialog(dialog);
    SetSettingsTooltips(dialog);

    std::string label;
    SplitCounterName(&label, record.name);
    SetWindowTextA(dialog, label.substr(0, kCaptionLimit).c_str());
    SetDlgItemTextA(dialog, IDC_SS_VALUE_LABEL, record.path);
    ShowTestedValue(dialog, record);

    int number = 0, unit = 0;
    RateToDisplay(engine->UpdateRate(), &number, &unit);
    char rate[16] = {};
    std::snprintf(rate, sizeof rate, "%d", number);
    SetDlgItemTextA(dialog, IDC_SS_RATE, rate);

    AddDialogWords(dialog, IDC_SS_UNIT, false, kUnits, 4);
    SendDlgItemMessageA(dialog, IDC_SS_UNIT, CB_SETCURSEL, static_cast<WPARAM>(unit), 0);
    AddDialogWords(dialog, IDC_SS_STYLE, false, kStyles, 2);
    SelectDialogWord(dialog, IDC_SS_STYLE, false, kStyles[record.style == 1 ? 1 : 0]);
    AddDialogWords(dialog, IDC_SS_THRESHOLD, false, kThresholds, 2);
    AddDialogWords(dialog, IDC_SS_PRIORITY, false, kPriorities, 3);
    AddDialogWords(dialog, IDC_SS_ACTION, true, kActions, 3);

    FillCounterAlarmList(dialog, state->count, state->alarms);
    // Must follow the filling of the list, because the buttons are set from its line count.
    UpdateAlarmButtons(dialog);
}

void ShowSelectedAlarm(HWND dialog, CounterDialogState& state)
{
    const int selected = SelectedAlarm(dialog);
    if (selected >= 0 && selected < state.count) {
        ShowCounterAlarm(dialog, state.alarms[selected]);
    }
}

void OnActionChange(HWND dialog)
{
    // Index 1 in kActions is the launch action, the only one that uses a program path.
    const bool launch = SelectedDialogWord(dialog, IDC_SS_ACTION, true, kActions, 3) == 1;
    EnableWindow(GetDlgItem(dialog, IDC_SS_PROGRAM), launch);
    EnableWindow(GetDlgItem(dialog, IDC_SS_BROWSE), launch);
    // Offers the default program only for a selected alarm whose path box is still empty, so a
    // path already entered is kept.
    if (launch && SelectedAlarm(dialog) >= 0 && GetWindowTextLengthA(GetDlgItem(dialog, IDC_SS_PROGRAM)) == 0) {
        SetDlgItemTextA(dialog, IDC_SS_PROGRAM, DefaultCorrectiveMeasure(nullptr).c_str());
    }
}

void NewAlarm(HWND dialog, CounterDialogState& state)
{
    if (state.count >= kMaxCounterAlarms) {
        return;
    }
    // The next slot becomes the new alarm with whatever values it holds: going from 2 alarms to 3
    // brings slot 2 into use. The engine's record stays as it was until Store.
    ++state.count;
    FillCounterAlarmList(dialog, state.count, state.alarms);
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_SETCURSEL, static_cast<WPARAM>(state.count - 1), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the fields have to be filled here by hand.
    ShowCounterAlarm(dialog, state.alarms[state.count - 1]);
    EnableAlarmControls(dialog, true);
    UpdateAlarmButtons(dialog);
}

void DeleteAlarm(HWND dialog, CounterDialogState& state)
{
    const int selected = SelectedAlarm(dialog);
    if (selected < 0 || selected >= state.count) {
        EnableAlarmControls(dialog, false);
        return;
    }
    for (int i = selected; i + 1 < state.count; ++i) {
        state.alarms[i] = state.alarms[i + 1];
    }
    --state.count;
    FillCounterAlarmList(dialog, state.count, state.alarms);
    const int again = selected < state.count ? selected : state.count - 1;
    if (again >= 0) {
        SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_SETCURSEL, static_cast<WPARAM>(again), 0);
    }
    // The Delete button may be disabled a few lines below, and a disabled window that still had
    // the focus would leave the keyboard without a target.
    SetFocus(GetDlgItem(dialog, IDC_SS_ALARMS));
    if (again < 0) {
        EnableAlarmControls(dialog, false);
        ClearAlarmControls(dialog);
    } else {
        ShowCounterAlarm(dialog, state.alarms[again]);
    }
    UpdateAlarmButtons(dialog);
}

void DeleteAllAlarms(HWND dialog, CounterDialogState& state)
{
    if (SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0) <= 0) {
        return;
    }
    if (QuilletMessageBox(dialog, IDS_DELETE_ALL_ALARMS, false, MB_YESNO) != IDYES) {
        return;
    }
    for (CounterAlarm& alarm : state.alarms) {
        // Resets the unused slots too, so an alarm added afterwards starts from default values.
        alarm = CounterAlarm();
    }
    state.count = 0;
    EnableAlarmControls(dialog, false);
    ClearAlarmControls(dialog);
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_RESETCONTENT, 0, 0);
    UpdateAlarmButtons(dialog);
    SetFocus(dialog);
}

// OK and Apply: the edited alarm into the working copy, then the copy, the
// update rate and the style into the engine.
void Store(HWND dialog, CounterDialogState& state)
{
    CounterEngine* engine = ActiveCounterEngine();
    CounterMonitor* stored = RecordOf(state.monitor);
    if (engine == nullptr || stored == nullptr) {
        return; // the counter went while the dialog was open
    }
    // The controls show one alarm at a time, so only the selected line is read back from them. The
    // other alarms are already up to date in the working copy.
    const int selected = SelectedAlarm(dialog);
    if (selected >= 0 && selected < state.count) {
        CounterAlarm& alarm = state.alarms[selected];
        const std::string limit = DialogItemText(dialog, IDC_SS_LIMIT, kNumberInputLimit);
        // Text that does not start with a number gives a limit of 0.
        alarm.limit = static_cast<float>(std::strtod(limit.c_str(), nullptr));
        const int threshold = SelectedDialogWord(dialog, IDC_SS_THRESHOLD, false, kThresholds, 2);
        const int priority = SelectedDialogWord(dialog, IDC_SS_PRIORITY, false, kPriorities, 3);
        // A box without a choice answers -1, which must not reach the unsigned field; it is stored
        // as 0, the first entry of its table.
        alarm.thresholdType = static_cast<uint32_t>(threshold < 0 ? 0 : threshold);
        alarm.priority = static_cast<uint32_t>(priority < 0 ? 0 : priority);
        const int action = SelectedDialogWord(dialog, IDC_SS_ACTION, true, kActions, 3);
        // Without a selected action, the alarm keeps its former action and program. The path is
        // also left alone for actions other than launch.
        if (action >= 0) {
            alarm.action = static_cast<uint32_t>(action);
            if (action == 1) {
                const std::string program = DialogItemText(dialog, IDC_SS_PROGRAM, kProgramLimit);
                // Clears the whole field first, so a shorter path does not keep the tail of a
                // longer earlier one.
                std::memset(alarm.program, 0, sizeof alarm.program);
                std::memcpy(alarm.program, program.data(), program.size());
            }
        }
    }
    CounterMonitor& record = *stored;
    std::memcpy(record.alarms, state.alarms, sizeof record.alarms);
    record.alarmCount = static_cast<uint32_t>(state.count);

    const std::string rate = DialogItemText(dialog, IDC_SS_RATE, kNumberInputLimit);
    const int unit = static_cast<int>(SendDlgItemMessageA(dialog, IDC_SS_UNIT, CB_GETCURSEL, 0, 0));
    // The rate goes to the engine as a whole, not into this monitor's record.
    engine->SetUpdateRate(RateFromDisplay(std::strtoll(rate.c_str(), nullptr, 10), unit));

    const int style = SelectedDialogWord(dialog, IDC_SS_STYLE, false, kStyles, 2);
    if (style >= 0) {
        record.style = static_cast<uint32_t>(style);
    }
    // The list shows the stored values. No line stays selected: Apply turns
    // the alarm controls off, and a highlighted line beside greyed fields
    // would look editable.
    if (selected >= 0) {
        FillCounterAlarmList(dialog, state.count, state.alarms);
    }
}

bool OpenFileChooser(HWND owner, char* path)
{
    const std::string allFiles = DialogWord(IDS_FILTER_ALL_FILES);
    std::string filter = allFiles;
    // The filter is a list of description and pattern pairs, each text ended by a zero byte and
    // the list by one more. The last of these is the terminator that c_str adds, so `filter` must
    // stay alive until the dialog returns.
    filter.push_back('\0');
    filter += "*.*";
    filter.push_back('\0');
    const std::string title = DialogWord(IDS_SELECT_EXECUTABLE);
    char file[MAX_PATH] = {};
    OPENFILENAMEA open = {};
    open.lStructSize = sizeof open;
    open.hwndOwner = owner;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    open.lpstrTitle = title.c_str();
    open.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameA(&open)) {
        return false;
    }
    // A multiple choice holds a folder, then the names after its zero byte.
    if (open.nFileOffset > 0 && file[open.nFileOffset - 1] == '\0') {
        return false;
    }
    // Reached only after a successful choice, so `path` is untouched when the user cancels. The
    // caller's buffer must hold MAX_PATH bytes.
    lstrcpynA(path, file, MAX_PATH);
    return true;
}

} // namespace

void EnableAlarmControls(HWND dialog, bool on)
{
    const int controls[] = {IDC_SS_THRESHOLD, IDC_SS_LIMIT, IDC_SS_SPARE, IDC_SS_PRIORITY, IDC_SS_ACTION};
    for (int control : controls) {
        EnableWindow(GetDlgItem(dialog, control), on);
    }
    // Both start disabled even when `on` is true; OnActionChange enables them when the launch
    // action is selected.
    EnableWindow(GetDlgItem(dialog, IDC_SS_PROGRAM), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_SS_BROWSE), FALSE);
}

void ClearAlarmControls(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_SS_THRESHOLD, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemTextA(dialog, IDC_SS_LIMIT, "");
    SendDlgItemMessageA(dialog, IDC_SS_PRIORITY, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int UpdateAlarmButtons(HWND dialog)
{
    // Counts the lines in the list, not the alarms in the state, so callers refill or reset the
    // list first. An error answer is negative and counts as an empty list.
    const LRESULT lines = SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0);
    const bool none = lines <= 0;
    const bool full = lines >= kMaxCounterAlarms;
    EnableWindow(GetDlgItem(dialog, IDC_SS_NEWALARM), !full);
    EnableWindow(GetDlgItem(dialog, IDC_SS_DELETEALARM), !none);
    EnableWindow(GetDlgItem(dialog, IDC_SS_DELETEALL), !none);
    return 1;
}

int FillCounterAlarmList(HWND dialog, int count, const CounterAlarm* alarms)
{
    // Resetting the content also drops the selection; callers that want a line highlighted must
    // select it again afterwards.
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_RESETCONTENT, 0, 0);
    const std::string over = DialogWord(IDS_THRESHOLD_OVER);
    const std::string under = DialogWord(IDS_THRESHOLD_UNDER);
    const std::string actions[3] = {DialogWord(IDS_ACTION_DIODE), DialogWord(IDS_ACTION_LAUNCH),
                                    DialogWord(IDS_ACTION_POPUP)};
    for (int i = 0; i < count && i < kMaxCounterAlarms; ++i) {
        const CounterAlarm& alarm = alarms[i];
        // Any threshold type other than 0 reads as under, and an action above 2 gets an empty word
        // instead of an index past the table.
        const std::string line = CounterAlarmLine(alarm.thresholdType == 0 ? over.c_str() : under.c_str(),
                                                  alarm.limit, alarm.action <= 2 ? actions[alarm.action].c_str() : "");
        SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    return 1;
}

void ShowCounterAlarm(HWND dialog, const CounterAlarm& alarm)
{
    SelectDialogWord(dialog, IDC_SS_THRESHOLD, false, kThresholds[alarm.thresholdType == 0 ? 0 : 1]);
    SelectDialogWord(dialog, IDC_SS_PRIORITY, false, kPriorities[alarm.priority <= 2 ? alarm.priority : 0]);
    SelectDialogWord(dialog, IDC_SS_ACTION, true, kActions[alarm.action <= 2 ? alarm.action : 0]);
    if (alarm.action == 1) {
        // The stored path may fill its field with no zero byte; the extra zeroed byte here ends it
        // in any case.
        char program[kAlarmProgramSize + 1] = {};
        std::memcpy(program, alarm.program, kAlarmProgramSize);
        SetDlgItemTextA(dialog, IDC_SS_PROGRAM, program);
    }
    char limit[64] = {};
    std::snprintf(limit, sizeof limit, "%f", static_cast<double>(alarm.limit));
    SetDlgItemTextA(dialog, IDC_SS_LIMIT, limit);
}

INT_PTR CALLBACK CounterSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    CounterDialogState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, reinterpret_cast<HWND>(lParam));
        // FALSE tells the dialog manager that the focus is already set, TRUE lets it choose the
        // first control.
        return StateOf(dialog) == nullptr; // the focus is set when the record was found
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Handled before the state test, so Cancel and Esc also close a dialog that found no
        // record.
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (state == nullptr) {
            // No counter has this window: nothing is stored.
            if (id == IDOK) {
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        }
        switch (id) {
        case IDC_SS_ALARMS:
            if (code == LBN_SELCHANGE) {
                ShowSelectedAlarm(dialog, *state);
                EnableAlarmControls(dialog, true);
            }
            return TRUE;
        case IDC_SS_ACTION:
            OnActionChange(dialog);
            return TRUE;
        case IDC_SS_NEWALARM:
            NewAlarm(dialog, *state);
            return TRUE;
        case IDC_SS_DELETEALARM:
            DeleteAlarm(dialog, *state);
            return TRUE;
        case IDC_SS_DELETEALL:
            DeleteAllAlarms(dialog, *state);
            return TRUE;
        case IDC_SS_UPDATENOW:
            // Reads what the engine holds at this moment. The record is looked up afresh, and
            // nothing is shown if the counter has gone.
            if (const CounterMonitor* record = RecordOf(state->monitor)) {
                ShowTestedValue(dialog, *record);
            }
            return TRUE;
        case IDC_SS_BROWSE: {
            char path[MAX_PATH] = {};
            if (ChooseProgram(dialog, path)) {
                SetDlgItemTextA(dialog, IDC_SS_PROGRAM, path);
            }
            return TRUE;
        }
        case IDC_SS_DELETEMONITOR: {
            // The monitor the dialog was opened for, not its owner: a child
            // window given as owner is replaced by its top-level window (the
            // panel), which has no such command.
            HWND monitor = state->monitor;
            if (IsWindow(monitor)) {
                SendMessageA(monitor, WM_COMMAND, IDM_REMOVEMONITOR, 0);
            }
            // SendMessageA returns only after the monitor has handled the command, and by then
            // this dialog may already be destroyed along with it.
            if (IsWindow(dialog)) {
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        }
        case IDC_SS_HELP:
            ShowHelp(dialog, kHelpMonitorSettings);
            return TRUE;
        case IDOK:
            Store(dialog, *state);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDC_SS_APPLY:
            // Unlike OK, the dialog stays open with its working copy. Store has just cleared the
            // list's selection, so the alarm fields are disabled until a line is picked again.
            Store(dialog, *state);
            EnableAlarmControls(dialog, false);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        if (state != nullptr) {
            // Cleared before the delete, so that messages arriving during the rest of the
            // destruction find null and not a freed object.
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            delete state;
            ResumeAutoHide();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool ChooseProgram(HWND owner, char* path)
{
    return g_chooser != nullptr ? g_chooser(owner, path) : OpenFileChooser(owner, path);
}

void SetProgramChooserForTesting(ProgramChooserFn chooser)
{
    g_chooser = chooser;
}

std::string PaintCounterMonitor(HWND monitor, MonitorLook* look)
{
    PAINTSTRUCT paint;
    HDC windowDc = BeginPaint(monitor, &paint);
    std::string label = windowDc ? DrawCounterMonitor(monitor, windowDc, look) : std::string();
    // Has to run whatever the drawing did, because each BeginPaint needs its EndPaint.
    EndPaint(monitor, &paint);
    return label;
}

namespace {

// The first pixel column right of the label's ink, drawn alone as `dc`
// draws it (its font); the window's width when that cannot be told. Glyphs
// may reach past the text's advance, so the ink is looked at.
int LabelInkRight(HDC dc, const std::string& label, const RECT& client, int y)
{
    if (label.empty())
        return 0;
    ScopedMemoryDC alone(dc);
    // The bitmap's pixels are read directly through this pointer, so the label is drawn in white
    // on an otherwise empty cell and the ink can be found by its colour.
    void* bits = nullptr;
    ScopedBitmap cell(MakeTopDownDib(alone, client.right, client.bottom, &bits));
    if (!alone || !cell)
        return client.right;
    ScopedSelect selectCell(alone, cell);
    ScopedSelect selectFont(alone, GetCurrentObject(dc, OBJ_FONT));
    SetBkMode(alone, TRANSPARENT);
    SetTextColor(alone, RGB(0xFF, 0xFF, 0xFF));
    TextOutA(alone, client.left, y, label.c_str(), static_cast<int>(label.size()));
    // GDI may batch drawing calls; the text must have reached the bitmap before its bits are read.
    GdiFlush();
    const InkColumns ink = FindInk(static_cast<const uint32_t*>(bits), client.right, client.bottom);
    // Ink clipped at the right edge may go on beyond it.
    return ink.right < 0 ? 0 : ink.right + 1 >= client.right ? client.right : ink.right + 1;
}

} // namespace

// Answers the full label, or an empty string when the monitor has no record or a bitmap or font is
// missing. With onlyChanges, an unchanged look paints nothing and a changed value copies just the
// right-hand part when the label is clear of it. `look` is updated only after the window was
// painted, so a failed attempt is not taken for a finished one.
std::string DrawCounterMonitor(HWND monitor, HDC windowDc, MonitorLook* look, bool onlyChanges)
{
    const BarResources& res = Bar().res;
    CounterEngine* engine = ActiveCounterEngine();
    const int index = engine != nullptr ? engine->FindByWindow(reinterpret_cast<uintptr_t>(monitor)) : -1;
    if (index < 0 || !res.meterFrame || !res.meterFill || !res.alarmFill || !res.valueFont || !res.labelFont)
        return std::string();
    const CounterMonitor& record = engine->Record(index);
    std::string label;
    const int kind = SplitCounterName(&label, record.name);
    const double tested = TestedValue(record);
    const int fill = MeterFillWidth(kind, tested);
    const std::string value = MeterValueText(kind, tested);
    const std::string shown = label.substr(0, 20);
    // Everything the meter's and the value's pixels depend on besides the
    // fixed bitmaps and fonts.
    const std::string drawn = std::to_string(fill) + (record.anyTriggered ? "!" : ".") + value;
    const bool sameLabel = look && look->drawn && look->label == shown;
    if (onlyChanges && sameLabel && look->value == drawn)
        return label;

    RECT client;
    GetClientRect(monitor, &client);
    // The meter and the value on the canvas that holds the value font, the
    // label over them on the one that holds the label font: no font is
    // selected at a paint.
    BarResources& canvases = Bar().res;
    HDC dc = canvases.monitorCanvas.Prepare(windowDc, client.right, client.bottom, res.valueFont);
    if (dc == nullptr)
        return label;
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PaintCanvas& canvas = canvases.monitorCanvas;
    BitBlt(dc, 100, 1, 50, 18, canvas.Source(res.meterFrame), 0, 0, SRCCOPY);
    // Copies the leftmost `fill` columns of the coloured bar over the frame, so a fill of 30
    // covers columns 100 to 129.
    if (fill > 0)
        BitBlt(dc, 100, 1, fill, 18, canvas.Source(record.anyTriggered ? res.alarmFill : res.meterFill), 0, 0,
               SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    // The value's shadow begins a pixel left of the text, and its glyphs'
    // ink may reach further (a pixel more is kept clear).
    const int valueLeft = std::min(100, DrawMonitorValue(dc, client, value) - 2 + res.valueInkBefore);

    // The label stays and lies clear of both the old and the new meter and
    // value: only they are copied to the window, the label left as it is.
    if (onlyChanges && sameLabel && res.valueInkKnown) {
        // The older left edge counts as well, since a wider former value must be wiped where the
        // new one no longer reaches. Starting the copy at 0 or later keeps it inside the window.
        const int from = std::max(0, std::min(valueLeft, look->valueLeft));
        // labelRight is the first column free of label ink, so equality still leaves the label
        // whole. A label reaching further needs the full repaint below.
        if (look->labelRight <= from) {
            BitBlt(windowDc, from, 0, client.right - from, client.bottom, dc, from, 0, SRCCOPY);
            look->value = drawn;
            look->valueLeft = valueLeft;
            return label;
        }
    }

    HDC top = canvases.labelCanvas.Prepare(windowDc, client.right, client.bottom, res.labelFont);
    if (top == nullptr)
        return label;
    // The label goes over a copy of the finished meter, and the window receives the result in one
    // transfer, so no half-drawn state shows.
    BitBlt(top, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SetBkMode(top, TRANSPARENT);
    SetTextColor(top, RGB(0xFA, 0xFA, 0xFA));
    // Centres the label and lifts it by one pixel: a client height of 20 and a label height of 14
    // give (20 - 14) / 2 - 1 = 2.
    const int labelY = (client.bottom - client.top - res.labelHeight) / 2 - 1;
    TextOutA(top, client.left, labelY, shown.c_str(), static_cast<int>(shown.size()));
    BitBlt(windowDc, 0, 0, client.right, client.bottom, top, 0, 0, SRCCOPY);
    if (look) {
        // Measuring draws the label a second time off screen, so it is done only when the label
        // differs from the one last measured.
        if (!sameLabel) {
            look->labelRight = LabelInkRight(top, shown, client, labelY);
            look->label = shown;
        }
        look->drawn = true;
        look->value = drawn;
        look->valueLeft = valueLeft;
    }
    return label;
}

} // namespace quillet
