// A sensor monitor's settings dialog (dialog 107 on Windows 9x), which
// edits the live model and through it the engine's sensor, and the painting
// of a sensor monitor as a meter or as a history of columns.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AlarmPopups.h"
#include "AlarmText.h"
#include "BarState.h"
#include "CounterSettingsDialog.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "SensorSettings.h"
#include "ZTDlgSup.h"

namespace quillet {

namespace {

// The help topic that ShowHelp opens for the Help button.
constexpr DWORD kHelpSensorSettings = 1021;
// The most text taken from the program box. ReadAlarm copies that text into alarm.program without
// a length check of its own, so the two sizes must be changed together.
constexpr int kProgramLimit = 259;

// The row number is the stored unit: 0 seconds, 1 minutes, 2 hours, 3 days. InitDialog and Store
// pass rows and units across unchanged, so the box must keep this order.
const UINT kUnits[] = {IDS_UNIT_SECONDS, IDS_UNIT_MINUTES, IDS_UNIT_HOURS, IDS_UNIT_DAYS};
// Indexed by model.style: 0 is the meter, 1 the columns.
const UINT kStyles[] = {IDS_STYLE_METER, IDS_STYLE_AVERAGE};
// Indexed by thresholdType: 0 is over, 1 is under.
const UINT kThresholds[] = {IDS_THRESHOLD_OVER, IDS_THRESHOLD_UNDER};
// Indexed by an alarm's priority, from 0 for low to 2 for high.
const UINT kPriorities[] = {IDS_LIST_PRIORITY_LOW, IDS_LIST_PRIORITY_MEDIUM, IDS_LIST_PRIORITY_HIGH};
// Rows of the action list (sorted): 0 diode only, 1 launch, 2 pop-up.
const UINT kActionRows[] = {IDS_ACTION_DIODE, IDS_ACTION_LAUNCH, IDS_ACTION_POPUP};

// The longest result, a 64-bit minimum, takes 20 characters, so 32 bytes hold any value with its
// terminator.
std::string Decimal(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Rounds instead of cutting: 71.6 gives "72". The largest double has 309 digits before the point,
// which is why the buffer is 400 bytes long.
std::string NoDecimals(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Null until WM_INITDIALOG has stored the model, and again once the monitor has been deleted or
// the dialog destroyed. Callers must check it, since messages arrive in all of these states.
SensorSettings* ModelOf(HWND dialog)
{
    return reinterpret_cast<SensorSettings*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int SelectedLine(HWND dialog)
{
    const LRESULT line = SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0);
    return line == LB_ERR ? -1 : static_cast<int>(line);
}

// The alarm slot that line `line` of the list carries, or -1.
int SlotOfLine(HWND dialog, int line)
{
    if (line < 0)
        return -1;
    const LRESULT data = SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    return data == LB_ERR || data < 0 || data >= sensorlayout::kAlarmSlots ? -1 : static_cast<int>(data);
}

void ShowValue(HWND dialog, const SensorSettings& model)
{
    SetDlgItemTextA(dialog, IDC_SS_VALUE, Decimal(CutToInt32(model.value)).c_str());
}

void ShowRate(HWND dialog, SensorSettings& model)
{
    // Starts at 0 so that a call that leaves it untouched shows "0" and not a random number.
    uint32_t rate = 0;
    model.GetUpdateRate(&rate);
    SetDlgItemTextA(dialog, IDC_SS_RATE, Decimal(rate).c_str());
}

int ProductMessage(HWND owner, UINT textId, UINT flags)
{
    const std::string text = DialogWord(textId, 255);
    const std::string caption = ProductName();
    return ZTMessageBox(owner, text.c_str(), caption.c_str(), flags);
}

void InitDialog(HWND dialog, SensorSettings* model)
{
    // Stored before the controls are filled, because the notifications they send come back to
    // SensorSettingsDlgProc, which looks the model up here.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(model));
    SetFocus(dialog);
    // Done even without a model: WM_DESTROY calls ResumeAutoHide in either case, and the two must
    // stay paired.
    PauseAutoHide();
    ZTSubclassDialog(dialog);
    SetSettingsTooltips(dialog);
    if (!model)
        return;
    CBSTR title;
    model->GetTitle(&title);
    const char* caption = model->title.GetAnsi();
    SetWindowTextA(dialog, caption ? caption : "");

    CBSTR label;
    const std::string format = DialogWord(IDS_VALUE_FORMAT);
    const std::string exact = DialogWord(IDS_EXACT_VALUE);
    CBSTR::FormatPositional(label, format.c_str(), exact.c_str(), caption ? caption : "");
    const char* labelText = label.GetAnsi();
    SetDlgItemTextA(dialog, IDC_SS_VALUE_LABEL, labelText ? labelText : "");
    ShowValue(dialog, *model);
    ShowRate(dialog, *model);

    AddDialogWords(dialog, IDC_SS_UNIT, false, kUnits, 4);
    // A unit above 3 has no row and is shown as seconds.
    SendDlgItemMessageA(dialog, IDC_SS_UNIT, CB_SETCURSEL, model->unit <= 3 ? model->unit : 0, 0);
    AddDialogWords(dialog, IDC_SS_STYLE, false, kStyles, 2);
    // Any style but 1 counts as the meter, the same rule that DrawSensorMonitor paints by.
    SelectDialogWord(dialog, IDC_SS_STYLE, false, kStyles[model->style == 1 ? 1 : 0]);
    AddDialogWords(dialog, IDC_SS_THRESHOLD, false, kThresholds, 2);
    AddDialogWords(dialog, IDC_SS_PRIORITY, false, kPriorities, 3);
    AddDialogWords(dialog, IDC_SS_ACTION, true, kActionRows, 3);
    model->FillAlarmList(dialog);
    UpdateAlarmButtons(dialog);
}

void OnAlarmSelected(HWND dialog, SensorSettings& model)
{
    const int line = SelectedLine(dialog);
    if (line < 0)
        return;
    if (model.alarmShown)
        model.ReadAlarm(model.shownAlarm, dialog);
    else
        model.alarmShown = 1;
    // This is a list line, not a slot; ReadAlarm turns it into a slot when it is needed.
    model.shownAlarm = line;
    EnableAlarmControls(dialog, true);
    model.ShowAlarm(line, dialog);
}

// Opens the program box and its Browse button for the launch row only, then proposes a command.
// The alarm's own program comes first, then the global one, both through FillDefaultProgram; if
// the box is still empty, a default is derived from the monitor's title.
void OnActionChange(HWND dialog, SensorSettings& model)
{
    const LRESULT row = SendDlgItemMessageA(dialog, IDC_SS_ACTION, LB_GETCURSEL, 0, 0);
    // Row 1 of the sorted list is launch, although the action is stored as 2.
    const bool launch = row == 1;
    EnableWindow(GetDlgItem(dialog, IDC_SS_PROGRAM), launch);
    EnableWindow(GetDlgItem(dialog, IDC_SS_BROWSE), launch);
    if (!launch)
        return;
    const int line = SelectedLine(dialog);
    if (line < 0)
        return;
    model.FillDefaultProgram(line, dialog);
    if (GetWindowTextLengthA(GetDlgItem(dialog, IDC_SS_PROGRAM)) == 0) {
        const char* title = model.title.GetAnsi();
        SetDlgItemTextA(dialog, IDC_SS_PROGRAM, DefaultCorrectiveMeasure(title ? title : "").c_str());
    }
}

void OnNewAlarm(HWND dialog, SensorSettings& model)
{
    // A negative slot means that none is free; the user is told and nothing changes.
    const int slot = model.FindFreeAlarm();
    if (slot < 0) {
        QuilletMessageBox(dialog, IDS_MAX_ALARMS, false, MB_OK);
        return;
    }
    // The controls are about to show the new alarm, so the edits to the current one are saved
    // first.
    if (model.alarmShown)
        model.ReadAlarm(model.shownAlarm, dialog);
    // The engine makes its alarm from the slot's values: the defaults.
    model.DefaultAlarm(slot);
    // An id of 0 marks a free slot, so a creation that reports success but leaves the id at 0 is
    // treated as refused too.
    if (!model.CreateAlarm(&model.alarms[slot]) || model.alarms[slot].id == 0) {
        // Refused by the engine: the slot stays free and nothing is listed.
        model.alarms[slot].id = 0;
        return;
    }
    // A fixed text stands in the line for now; FillAlarmList writes the real description when
    // Apply rebuilds the list.
    const std::string text = DialogWord(IDS_NEW_ALARM);
    const LRESULT line =
        SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (line < 0)
        return;
    // Ties the line to its slot. Without this, SlotOfLine would take the line for whatever slot
    // its default item data names.
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_SETITEMDATA, static_cast<WPARAM>(line), slot);
    // Selecting a line by message sends no LBN_SELCHANGE, so OnAlarmSelected does not run. The
    // steps below do its work: show the alarm, note its line and enable the controls.
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    model.DefaultAlarm(slot);
    model.ShowAlarm(static_cast<int>(line), dialog);
    model.shownAlarm = static_cast<int32_t>(line);
    model.alarmShown = 1;
    EnableAlarmControls(dialog, true);
    UpdateAlarmButtons(dialog);
}

// Deletes the selected alarm in the engine, frees its slot, removes its line and moves the
// selection to a neighbour. Without a usable selection it only disables the alarm controls.
void OnDeleteAlarm(HWND dialog, SensorSettings& model)
{
    const int line = SelectedLine(dialog);
    const int slot = SlotOfLine(dialog, line);
    if (slot < 0) {
        EnableAlarmControls(dialog, false);
        return;
    }
    // Copied out first, because the loop below sets the slot's own id to 0 while it still compares
    // against this one.
    const uint32_t id = model.alarms[slot].id;
    if (model.sensor)
        model.sensor->DeleteAlarm(id);
    // Each slot with this id is freed, so no second slot can keep pointing at the deleted alarm.
    for (SensorAlarm& alarm : model.alarms) {
        if (alarm.id == id)
            alarm.id = 0;
    }
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    const LRESULT count = SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0);
    const int again = line < count ? line : static_cast<int>(count) - 1;
    if (again >= 0)
        SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_SETCURSEL, static_cast<WPARAM>(again), 0);
    // Lines after the deleted one have moved up, so shownAlarm may now name another alarm.
    // Lowering the flag keeps OnAlarmSelected from reading the controls into the wrong slot.
    model.alarmShown = 0;
    // With an empty list this passes -1, which ShowAlarm turns away; the controls are then cleared
    // below.
    model.ShowAlarm(SelectedLine(dialog), dialog);
    SetFocus(GetDlgItem(dialog, IDC_SS_ALARMS));
    if (SelectedLine(dialog) < 0) {
        EnableAlarmControls(dialog, false);
        ClearAlarmControls(dialog);
    }
    UpdateAlarmButtons(dialog);
}

void OnDeleteAll(HWND dialog, SensorSettings& model)
{
    // An empty list, or an error from the list box, ends here before the question is asked.
    if (SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0) <= 0)
        return;
    if (QuilletMessageBox(dialog, IDS_DELETE_ALL_ALARMS, false, MB_YESNO) != IDYES)
        return;
    if (model.sensor)
        model.sensor->DeleteAllAlarms();
    // Goes over all slots and not over the lines, so a slot in use that has no line is freed as
    // well.
    for (SensorAlarm& alarm : model.alarms)
        alarm.id = 0;
    EnableAlarmControls(dialog, false);
    ClearAlarmControls(dialog);
    SendDlgItemMessageA(dialog, IDC_SS_ALARMS, LB_RESETCONTENT, 0, 0);
    model.alarmShown = 0;
    UpdateAlarmButtons(dialog);
    SetFocus(dialog);
}

// OK and Apply; false when the dialog must stay open.
bool Store(HWND dialog, SensorSettings& model, bool ok)
{
    // Comes before any other change, because a refused launch command must keep the dialog open
    // with the rate and the style untouched. One line is enough: the others were read when the
    // selection left them.
    const int line = SelectedLine(dialog);
    if (line >= 0 && !model.ReadAlarm(line, dialog))
        return false;
    const std::string rateText = DialogItemText(dialog, IDC_SS_RATE, 19);
    long long typed = std::strtoll(rateText.c_str(), nullptr, 10);
    // Keeps the rate within 32 unsigned bits: -5 becomes 0 and 5000000000 becomes 4294967295. Text
    // without a leading number has already come out of strtoll as 0.
    typed = typed < 0 ? 0 : typed > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : typed;
    const uint32_t rate = static_cast<uint32_t>(typed);
    const LRESULT unitRow = SendDlgItemMessageA(dialog, IDC_SS_UNIT, CB_GETCURSEL, 0, 0);
    // CB_ERR, for no selected row, is negative and falls back to seconds.
    const uint32_t unit = unitRow >= 0 && unitRow <= 3 ? static_cast<uint32_t>(unitRow) : 0;
    uint32_t current = 0;
    model.GetUpdateRate(&current);
    // The engine is asked only when something differs. Afterwards both boxes are filled from the
    // model again, whether the call succeeded or not, so they show the rate in force and not the
    // one typed.
    if (rate != current || unit != model.unit) {
        if (!model.SetUpdateRate(rate, unit))
            ProductMessage(nullptr, IDS_RATE_NOT_SET, MB_OK);
        ShowRate(dialog, model);
        SendDlgItemMessageA(dialog, IDC_SS_UNIT, CB_SETCURSEL, model.unit, 0);
    }
    // A negative result means no style is chosen, and the old one stays.
    const int style = SelectedDialogWord(dialog, IDC_SS_STYLE, false, kStyles, 2);
    if (style >= 0)
        model.style = static_cast<uint32_t>(style);
    // Runs after ReadAlarm above, so the alarm still in the controls is pushed along with those
    // read earlier.
    model.PushAlarms();
    // Rebuilding the list drops the selection, so after Apply the controls belong to no alarm
    // until a line is chosen again.
    EnableAlarmControls(dialog, false);
    model.alarmShown = 0;
    // Needed for Apply only; with OK the dialog closes and nobody would see the new lines.
    if (!ok && !model.FillAlarmList(dialog))
        ProductMessage(dialog, IDS_ALARM_LIST_FAILED, MB_OK);
    return true;
}

} // namespace

// Copies a line's slot into the controls and changes nothing in the model. Returns false, leaving
// the controls as they were, when the line carries no slot.
bool SensorSettings::ShowAlarm(int line, HWND dialog)
{
    const int slot = SlotOfLine(dialog, line);
    if (slot < 0)
        return false;
    const SensorAlarm& alarm = alarms[slot];
    SelectDialogWord(dialog, IDC_SS_THRESHOLD, false, kThresholds[alarm.thresholdType == 0 ? 0 : 1]);
    SetDlgItemTextA(dialog, IDC_SS_LIMIT, NoDecimals(alarm.threshold.value).c_str());
    // Priorities above 1 are all shown as High, which also keeps the index inside the table.
    SelectDialogWord(dialog, IDC_SS_PRIORITY, false, kPriorities[alarm.priority <= 1 ? alarm.priority : 2]);
    // Starts from the state that fits the diode and the pop-up; only the launch branch opens the
    // program box and fills it again.
    EnableWindow(GetDlgItem(dialog, IDC_SS_PROGRAM), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_SS_BROWSE), FALSE);
    SetDlgItemTextA(dialog, IDC_SS_PROGRAM, "");
    // Stored actions and list rows differ in order: action 0 is row 0, action 2 (launch) is row 1,
    // and anything else, normally 1 (pop-up), is row 2. ReadAlarm maps them back, so the two must
    // change together.
    if (alarm.action == 0) {
        SendDlgItemMessageA(dialog, IDC_SS_ACTION, LB_SETCURSEL, 0, 0);
    } else if (alarm.action == 2) {
        SendDlgItemMessageA(dialog, IDC_SS_ACTION, LB_SETCURSEL, 1, 0);
        EnableWindow(GetDlgItem(dialog, IDC_SS_PROGRAM), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_SS_BROWSE), TRUE);
        // The copy gets a terminator of its own, so a program that fills the whole field still
        // ends inside the buffer.
        char program[sizeof alarm.program];
        std::memcpy(program, alarm.program, sizeof program);
        program[sizeof program - 1] = '\0';
        SetDlgItemTextA(dialog, IDC_SS_PROGRAM, program);
    } else {
        SendDlgItemMessageA(dialog, IDC_SS_ACTION, LB_SETCURSEL, 2, 0);
    }
    return true;
}

// The reverse of ShowAlarm: it writes the controls into the line's slot. It returns false for a
// line without a slot and, after telling the user, for a launch command that is not valid. The
// engine is not called here; that waits for PushAlarms.
bool SensorSettings::ReadAlarm(int line, HWND dialog)
{
    const int slot = SlotOfLine(dialog, line);
    if (slot < 0)
        return false;
    SensorAlarm& alarm = alarms[slot];
    // With no row selected the result is not 0, so it counts as under.
    alarm.thresholdType = SelectedDialogWord(dialog, IDC_SS_THRESHOLD, false, kThresholds, 2) == 0 ? 0 : 1;
    // The limit is read as a decimal integer: decimals are dropped.
    long long limit = std::strtoll(DialogItemText(dialog, IDC_SS_LIMIT, 64).c_str(), nullptr, 10);
    // Holds the limit within a signed 32-bit value, so 3000000000 becomes 2147483647. Empty text
    // is read as 0.
    limit = limit < INT32_MIN ? INT32_MIN : limit > INT32_MAX ? INT32_MAX : limit;
    // A fresh threshold clears whatever the old one held before the type and the value are set.
    alarm.threshold = SensorThreshold();
    alarm.threshold.type = sensorlayout::kThresholdDouble;
    alarm.threshold.value = static_cast<double>(limit);
    // Low and Medium by their rows; anything else is High.
    const int priority = SelectedDialogWord(dialog, IDC_SS_PRIORITY, false, kPriorities, 3);
    alarm.priority = priority == 0 || priority == 1 ? static_cast<uint32_t>(priority) : 2;
    // Cleared for each action, so a diode or pop-up alarm keeps no old command. The zeros also end
    // the command copied below, which is stored without a terminator.
    std::memset(alarm.program, 0, sizeof alarm.program);
    const LRESULT row = SendDlgItemMessageA(dialog, IDC_SS_ACTION, LB_GETCURSEL, 0, 0);
    if (row == 0) {
        alarm.action = 0;
    } else if (row == 1) {
        const std::string command = DialogItemText(dialog, IDC_SS_PROGRAM, kProgramLimit);
        std::string program, arguments;
        // Serves as a check only: the split program and arguments are dropped, and the command is
        // stored as it was typed.
        if (!SplitCorrectiveCommand(command, FileSystemPaths(), &program, &arguments)) {
            ProductMessage(dialog, IDS_CORRECTIVE_NOT_VALID, MB_OK);
            return false;
        }
        std::memcpy(alarm.program, command.data(), command.size());
        alarm.action = 2;
    } else {
        // Row 2, and also a list with no selection, means the pop-up.
        alarm.action = 1;
    }
    return true;
}

// Rebuilds the list from the slots in use, asking FetchAlarm for each of them, and stores the slot
// in every line. Returns false as soon as a line can't be added or tagged; slots after that one
// are then not listed. The selection is lost, so callers must reset what depends on it.
bool SensorSettings::FillAlarmList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SS_ALARMS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const std::string format = DialogWord(IDS_ALARM_LINE_FORMAT);
    const std::string over = DialogWord(IDS_THRESHOLD_OVER), under = DialogWord(IDS_THRESHOLD_UNDER);
    // Ordered by the stored action (0 diode, 1 pop-up, 2 launch) and not by the rows of the action
    // list.
    const std::string phrases[3] = {DialogWord(IDS_PHRASE_DIODE, 100), DialogWord(IDS_PHRASE_POPUP, 100),
                                    DialogWord(IDS_PHRASE_LAUNCH, 100)};
    const std::string priorities[3] = {DialogWord(IDS_LIST_PRIORITY_LOW), DialogWord(IDS_LIST_PRIORITY_MEDIUM),
                                       DialogWord(IDS_LIST_PRIORITY_HIGH)};
    HDC dc = GetDC(dialog);
    // Text is measured in the dialog's font; the DC's default font would give other widths.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    int widest = 0;
    bool ok = true;
    for (int k = 0; k < sensorlayout::kAlarmSlots; ++k) {
        if (alarms[k].id == 0)
            continue;
        // An alarm that can't be fetched gives up its slot, which a new alarm can then take.
        if (!FetchAlarm(alarms[k].id, k)) {
            alarms[k].id = 0;
            continue;
        }
        const SensorAlarm& alarm = alarms[k];
        const std::string threshold = NoDecimals(alarm.threshold.value);
        CBSTR line;
        CBSTR::FormatPositional(line, format.c_str(), (alarm.thresholdType == 0 ? over : under).c_str(),
                                threshold.c_str(), phrases[alarm.action <= 1 ? alarm.action : 2].c_str(),
                                priorities[alarm.priority <= 1 ? alarm.priority : 2].c_str());
        const char* text = line.GetAnsi();
        const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
        // A line without its slot would lead SlotOfLine astray, so a failure here counts like a
        // failed add.
        if (at < 0 || SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), k) == LB_ERR) {
            ok = false;
            break;
        }
        SIZE extent = {};
        // A list box does not work out its own scroll width, so the widest line in pixels is kept
        // for LB_SETHORIZONTALEXTENT.
        if (text && GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent) && extent.cx > widest)
            widest = extent.cx;
    }
    // The font belongs to the dialog and must be out of the DC before the DC is released.
    SelectObject(dc, oldFont);
    ReleaseDC(dialog, dc);
    if (ok && widest > 0)
        SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    return ok;
}

// Puts the slot's program in the box. A slot without one first takes the global MainProgram into
// the model, so the proposal is there before OK or Apply. Returns false only when the line carries
// no slot.
bool SensorSettings::FillDefaultProgram(int line, HWND dialog)
{
    const int slot = SlotOfLine(dialog, line);
    if (slot < 0)
        return false;
    SensorAlarm& alarm = alarms[slot];
    if (alarm.program[0] == '\0') {
        char mainProgram[256] = {};
        CPropertySet global(1, "GlobalProperties");
        if (!global.GetString("MainProgram", mainProgram, sizeof mainProgram))
            mainProgram[0] = '\0';
        // Makes sure that strlen below stops inside the buffer, whatever the property set wrote.
        mainProgram[sizeof mainProgram - 1] = '\0';
        std::memset(alarm.program, 0, sizeof alarm.program);
        std::memcpy(alarm.program, mainProgram, std::strlen(mainProgram));
        ZTMessageBox(dialog, mainProgram, "", MB_OK);
    }
    char program[sizeof alarm.program];
    std::memcpy(program, alarm.program, sizeof program);
    program[sizeof program - 1] = '\0';
    SetDlgItemTextA(dialog, IDC_SS_PROGRAM, program);
    return true;
}

INT_PTR CALLBACK SensorSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SensorSettings* model = ModelOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, reinterpret_cast<SensorSettings*>(lParam));
        return FALSE; // the focus is set
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Without a model only OK and Cancel do anything, so the dialog can still be closed.
        if (!model) {
            if (id == IDOK || id == IDCANCEL)
                EndDialog(dialog, id);
            return TRUE;
        }
        switch (id) {
        case IDC_SS_ALARMS:
            if (code == LBN_SELCHANGE)
                OnAlarmSelected(dialog, *model);
            return TRUE;
        case IDC_SS_ACTION:
            // Runs for each notification of the list, not just a changed selection, so
            // OnActionChange works from the current row alone.
            OnActionChange(dialog, *model);
            return TRUE;
        case IDC_SS_NEWALARM:
            OnNewAlarm(dialog, *model);
            return TRUE;
        case IDC_SS_DELETEALARM:
            OnDeleteAlarm(dialog, *model);
            return TRUE;
        case IDC_SS_DELETEALL:
            OnDeleteAll(dialog, *model);
            return TRUE;
        case IDC_SS_UPDATENOW:
            model->UpdateNow();
            ShowValue(dialog, *model);
            return TRUE;
        case IDC_SS_BROWSE: {
            char path[MAX_PATH] = {};
            // Only the box changes; the path reaches the alarm when ReadAlarm next runs. A
            // cancelled choice leaves the box alone.
            if (ChooseProgram(dialog, path))
                SetDlgItemTextA(dialog, IDC_SS_PROGRAM, path);
            return TRUE;
        }
        case IDC_SS_DELETEMONITOR: {
            // Fetched while the model still exists, since the model must not be touched after the
            // removal.
            HWND monitor = model->window;
            // The monitor and its model go now: the dialog keeps no
            // reference to either.
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            // The removal message carries no parameters; the monitor it is meant for is passed
            // through the bar's state, which must therefore be set before sending.
            Bar().currentMonitor = monitor;
            SendMessageA(GetParent(monitor), SBM_REMOVEMONITOR, 0, 0);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        case IDC_SS_HELP:
            ShowHelp(dialog, kHelpSensorSettings);
            return TRUE;
        case IDCANCEL:
            // The model outlives the dialog. With the flag left up, the first selection in the
            // next dialog would read its unfilled controls into an alarm.
            model->alarmShown = 0;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDOK:
            if (Store(dialog, *model, true))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDC_SS_APPLY:
            // The result is not needed, because Apply leaves the dialog open either way.
            Store(dialog, *model, false);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // Messages that come after this find no model and do nothing with it.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        ResumeAutoHide();
        return FALSE;
    default:
        return FALSE;
    }
}

void PaintSensorMonitor(SensorSettings* model, MonitorLook* look)
{
    if (!model)
        return;
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint mark the window as painted even when nothing is drawn; without them
    // Windows would keep sending WM_PAINT.
    if (HDC windowDc = BeginPaint(model->window, &paint))
        DrawSensorMonitor(model, windowDc, nullptr, look);
    EndPaint(model->window, &paint);
}

// Composes the monitor off screen and copies it to the window in one step, so no half-drawn state
// shows. A null area means the whole window; an area right of the label limits the work to the
// meter and the value. A look, if given, remembers what the value area last showed, and an equal
// one ends the call early.
void DrawSensorMonitor(SensorSettings* model, HDC windowDc, const RECT* area, MonitorLook* look)
{
    HWND window = model->window;
    const BarResources& res = Bar().res;
    // Until there is a first value, or if a bitmap or font is missing, the window is left as it
    // is.
    if (!model->haveValue || !res.meterFrame || !res.meterFill || !res.alarmFill || !res.valueFont ||
        !res.labelFont)
        return;
    // Kept in the model, so the next paint continues from this scale; the heights below must be
    // measured after it is set.
    model->meterScale = GrowMeterScale(model->meterScale, model->value);
    const bool alarm = model->alarmCount != 0;
    // The meter's fill width, or the columns' heights.
    int heights[kSensorHistory] = {};
    int parts = 1;
    if (model->style == 1) {
        for (int i = 0; i < kSensorHistory; ++i)
            heights[i] = SensorColumnHeight(model->history[i], model->meterScale);
        parts = kSensorHistory;
    } else {
        heights[0] = SensorMeterFill(model->value, model->meterScale);
    }
    const char* valueText = model->valueText.GetAnsi();
    // The label fits left of the meter: when only the value area is shown,
    // it is neither drawn nor copied (a value report shows only that area).
    const bool labelShown = !area || area->left < kSensorMeterLeft;
    // Everything the value area's pixels depend on besides the fixed bitmaps
    // and fonts.
    std::string drawn;
    // The key is an alarm mark, a style mark, the raw bytes of the heights and the text. A meter
    // in alarm, filled 20 wide and reading "40", gives "!m", the bytes of 20, then "40". The scale
    // is left out because the heights already reflect it.
    if (look) {
        drawn.assign(alarm ? "!" : ".");
        drawn.append(model->style == 1 ? "c" : "m");
        drawn.append(reinterpret_cast<const char*>(heights), sizeof(int) * static_cast<size_t>(parts));
        drawn.append(valueText ? valueText : "");
        // Skipping is possible only when the label is not asked for, since the key does not
        // include the title.
        if (!labelShown && look->drawn && drawn == look->value)
            return;
    }

    RECT client;
    GetClientRect(window, &client);
    // The meter and the value on the canvas that holds the value font, the
    // label over them on the one that holds the label font: no font is
    // selected at a paint.
    BarResources& canvases = Bar().res;
    HDC dc = canvases.monitorCanvas.Prepare(windowDc, client.right, client.bottom, res.valueFont);
    if (!dc)
        return;
    // The canvas is reused from paint to paint, so the old picture has to be covered first.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PaintCanvas& canvas = canvases.monitorCanvas;
    BitBlt(dc, 75, 1, 50, 18, canvas.Source(res.meterFrame), 0, 0, SRCCOPY);
    HDC fillSource = canvas.Source(alarm ? res.alarmFill : res.meterFill);
    if (model->style == 1) {
        // Column i is the part (2i, 18 - h, 2, h) of the fill bitmap copied
        // to (75 + 2i, 19 - h): every column keeps its place in the bitmap,
        // shifted by (75, 1). So one copy of the bitmap through a clip made
        // of the columns draws them all, at a twenty-fifth of the calls.
        struct {
            RGNDATAHEADER header;
            RECT rects[kSensorHistory];
        } columns = {};
        DWORD count = 0;
        for (int i = 0; i < kSensorHistory; ++i) {
            const int h = heights[i];
            // Column 3 with height 5 becomes (81, 14, 83, 19): two pixels wide and standing on the
            // meter's bottom edge. Empty columns add no rectangle.
            if (h > 0)
                columns.rects[count++] = {75 + 2 * i, 19 - h, 77 + 2 * i, 19};
        }
        if (count > 0) {
            // ExtCreateRegion expects a header directly followed by its rectangles, which is what
            // the struct lays out. dwSize covers the header alone and nRgnSize the rectangles in
            // use.
            columns.header.dwSize = sizeof columns.header;
            columns.header.iType = RDH_RECTANGLES;
            columns.header.nCount = count;
            columns.header.nRgnSize = count * sizeof(RECT);
            columns.header.rcBound = {75, 1, 125, 19};
            ScopedRegion clip(ExtCreateRegion(nullptr, sizeof columns.header + count * sizeof(RECT),
                                              reinterpret_cast<const RGNDATA*>(&columns)));
            if (clip) {
                // The DC takes a copy of the region, so the clip object can be freed at the end of
                // its scope.
                SelectClipRgn(dc, clip);
                BitBlt(dc, 75, 1, 50, 18, fillSource, 0, 0, SRCCOPY);
                // The canvas is unclipped between paints.
                SelectClipRgn(dc, nullptr);
            }
        }
    } else if (heights[0] > 0) {
        // Uncovers the left part of the fill bitmap: a fill of 20 copies 20 of its 50 columns.
        BitBlt(dc, 75, 1, heights[0], 18, fillSource, 0, 0, SRCCOPY);
    }
    SetBkMode(dc, TRANSPARENT);
    DrawMonitorValue(dc, client, valueText ? valueText : "");
    if (look) {
        // The label lies left of the value area and is not part of its look.
        look->drawn = true;
        look->value = drawn;
    }

    if (!labelShown) {
        // Only the part from the meter rightwards is copied, so the label already on the window
        // stays.
        BitBlt(windowDc, kSensorMeterLeft, 0, client.right - kSensorMeterLeft, client.bottom, dc,
               kSensorMeterLeft, 0, SRCCOPY);
        return;
    }
    HDC top = canvases.labelCanvas.Prepare(windowDc, client.right, client.bottom, res.labelFont);
    if (!top)
        return;
    BitBlt(top, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    const char* title = model->title.GetAnsi();
    if (title && *title) {
        SetBkMode(top, TRANSPARENT);
        SetTextColor(top, RGB(0xFA, 0xFA, 0xFA));
        // Gives the number of characters that fit before the meter; the rest of a long title is
        // not drawn.
        const int fits = FitText(top, title, kSensorMeterLeft);
        // Centred, then raised by one pixel: a window 20 high with a label 14 high puts the text
        // at 2.
        TextOutA(top, client.left, (client.bottom - client.top - res.labelHeight) / 2 - 1, title, fits);
    }
    BitBlt(windowDc, 0, 0, client.right, client.bottom, top, 0, 0, SRCCOPY);
}

} // namespace quillet
