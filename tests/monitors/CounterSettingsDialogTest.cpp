// A counter monitor's settings dialog and its painting under Wine, on a
// counter engine fed by a scripted source.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "BarState.h"
#include "CounterBinding.h"
#include "CounterSettingsDialog.h"
#include "PropertySet.h"
#include "QuilletResource.h"
#include "TestSupport.h"

namespace {

using namespace quillet;

// Checks the counter settings dialog and the monitor's painting with real windows, over a source
// that accepts each counter and reads 0. The fixture starts the global engine on that source, ties
// one record to a plain window, and opens the dialog on that window. Tests then act as the user
// would, through control messages or a real click, and compare the dialog's controls with the
// engine's record and update rate. The source has to be installed before the engine starts and may
// be withdrawn only after it stops.
class QuietCounters final : public CounterSource {
public:
    bool OpenQuery() override { return true; }
    void CloseQuery() override {}
    // Counts up before returning, so the first handle is 1; zero would mean a failed add.
    uintptr_t AddCounter(const char*, uintptr_t) override { return ++next_; }
    void RemoveCounter(uintptr_t) override {}
    bool Collect() override { return true; }
    bool FormattedValue(uintptr_t, double* value) override
    {
        *value = 0;
        return true;
    }
    bool Unload() override { return true; }

private:
    uintptr_t next_ = 0;
};

const char kPath[] = "\\Processor(_Total)\\% Processor Time";

// Answers the Browse button without showing a file dialog: it fills the caller's buffer and
// returns true for a program chosen.
bool ChooseFixed(HWND, char* path)
{
    lstrcpyA(path, "C:\\Tools\\fix.exe");
    return true;
}

// Hands WM_PAINT to the painter alone, with just the window to go by, so a record must carry this
// window's handle for its counter to be drawn.
LRESULT CALLBACK PaintingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintCounterMonitor(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class CounterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetBarState(GetModuleHandleA(nullptr));
        // The dialog offers this program as the default when an alarm's action is set to launch
        // one.
        CPropertySet(1, "GlobalProperties").SetString("MainProgram", "C:\\Suite\\Tidewell.exe");
        SetCounterSourceForTesting(&source_);
        StartCounterEngine();
        engine_ = ActiveCounterEngine();
        ASSERT_NE(engine_, nullptr);
        // The list ends with an empty text. The literal's own closing null comes on top of the two
        // written here, and sizeof counts them all.
        const char paths[] = "\\Processor(_Total)\\% Processor Time\0\0";
        engine_->AddBrowsedCounters(paths, sizeof paths);
        ASSERT_EQ(engine_->Count(), 1);
        monitor_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 150, 20, nullptr, nullptr, nullptr, nullptr);
        CounterMonitor& record = engine_->Record(0);
        // The dialog is opened with a window, not a table position, so this handle is what links
        // it to the record.
        record.window = reinterpret_cast<uintptr_t>(monitor_);
        lstrcpyA(record.name, "% Processor Time");
        record.value = 97.5f;
        // One hour and one minute on purpose: the dialog shows it as 1 hour, and storing that
        // would give 3600. A rate still at 3660 therefore proves that nothing was written.
        engine_->SetUpdateRate(3660);
    }
    void TearDown() override
    {
        // A test may already have closed the dialog or destroyed it with its owner, hence the
        // check. It goes before the monitor window and the engine it works on.
        if (dialog_ != nullptr && IsWindow(dialog_)) {
            DestroyWindow(dialog_);
        }
        DestroyWindow(monitor_);
        StopCounterEngine();
        // Withdrawn after the engine has stopped, since the source is a member of this fixture and
        // is destroyed with it.
        SetCounterSourceForTesting(nullptr);
        SetProgramChooserForTesting(nullptr);
    }
    void Open()
    {
        // Modeless, so the call returns and the test can go on to send commands. The monitor
        // window is passed twice: as the owner and as the parameter that tells the dialog which
        // counter it edits.
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SENSORSETTINGS), monitor_,
                                     CounterSettingsDlgProc, reinterpret_cast<LPARAM>(monitor_));
        ASSERT_NE(dialog_, nullptr) << GetLastError();
    }
    std::string Text(int id) const
    {
        char text[512] = {};
        GetDlgItemTextA(dialog_, id, text, sizeof text);
        return text;
    }
    std::string Selected(int id, bool listBox) const
    {
        const LRESULT at = SendDlgItemMessageA(dialog_, id, listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
        char text[256] = {};
        // With no selection the control answers a negative number, and the result stays empty.
        if (at >= 0) {
            SendDlgItemMessageA(dialog_, id, listBox ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(at),
                                reinterpret_cast<LPARAM>(text));
        }
        return text;
    }
    std::string Line(int index) const
    {
        char text[256] = {};
        SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    LRESULT Lines() const { return SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCOUNT, 0, 0); }
    // Sent directly to the dialog, so it is handled before the call returns. It gets through even
    // when the control is disabled, and it does not move the focus as a real click does.
    void Command(int id, int code = BN_CLICKED)
    {
        SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    }
    void Choose(int id, bool listBox, int index)
    {
        // Setting a selection by message makes the control send no notification of its own, so the
        // change is announced to the dialog separately.
        SendDlgItemMessageA(dialog_, id, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Command(id, listBox ? LBN_SELCHANGE : CBN_SELCHANGE);
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }

    QuietCounters source_;
    CounterEngine* engine_ = nullptr;
    HWND monitor_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(CounterSettingsTest, OpensWithTheRecordAndTheRateInItsUnit)
{
    Open();
    char caption[64] = {};
    GetWindowTextA(dialog_, caption, sizeof caption);
    EXPECT_STREQ(caption, " Processor Time");
    EXPECT_EQ(Text(IDC_SS_VALUE_LABEL), kPath);
    EXPECT_EQ(Text(IDC_SS_VALUE), "97.500000");
    // 3660 seconds come out as 3660 / 3600 = 1 in hours, with the remaining minute dropped.
    EXPECT_EQ(Text(IDC_SS_RATE), "1");
    EXPECT_EQ(Selected(IDC_SS_UNIT, false), "hours");
    EXPECT_EQ(Selected(IDC_SS_STYLE, false), "Meter");
    EXPECT_EQ(Lines(), 0);
    EXPECT_TRUE(Enabled(IDC_SS_NEWALARM));
    EXPECT_FALSE(Enabled(IDC_SS_DELETEALARM));
    EXPECT_FALSE(Enabled(IDC_SS_THRESHOLD));
}

TEST_F(CounterSettingsTest, NewAlarmEditedAndAppliedStaysOpenAndStoresIt)
{
    Open();
    Command(IDC_SS_NEWALARM);
    ASSERT_EQ(Lines(), 1);
    // A new alarm starts with threshold type 0, limit 0 and the action that opens nothing; the
    // program field is of no use to that action and stays disabled.
    EXPECT_EQ(Line(0), "If over 0.000000: Diode alert only");
    EXPECT_TRUE(Enabled(IDC_SS_THRESHOLD));
    EXPECT_FALSE(Enabled(IDC_SS_PROGRAM));

    SetDlgItemTextA(dialog_, IDC_SS_LIMIT, "80.5");
    Choose(IDC_SS_PRIORITY, false, 2);
    Choose(IDC_SS_ACTION, true, 1);
    EXPECT_TRUE(Enabled(IDC_SS_PROGRAM));
    EXPECT_EQ(Text(IDC_SS_PROGRAM), "C:\\Suite\\Tidewell.exe") << "the default corrective measure";
    // Must be in place before Browse is clicked, or the click would go to the normal chooser.
    SetProgramChooserForTesting(ChooseFixed);
    Command(IDC_SS_BROWSE);
    EXPECT_EQ(Text(IDC_SS_PROGRAM), "C:\\Tools\\fix.exe");

    Command(IDC_SS_APPLY);
    // Apply stores the same things as OK but leaves the dialog open, with the list line rewritten
    // from the edited values.
    EXPECT_TRUE(IsWindow(dialog_));
    const CounterMonitor& record = engine_->Record(0);
    ASSERT_EQ(record.alarmCount, 1u);
    EXPECT_FLOAT_EQ(record.alarms[0].limit, 80.5f);
    EXPECT_EQ(record.alarms[0].priority, 2u);
    EXPECT_EQ(record.alarms[0].action, 1u);
    EXPECT_STREQ(record.alarms[0].program, "C:\\Tools\\fix.exe");
    EXPECT_EQ(Line(0), "If over 80.500000: Launch corrective measure");
    EXPECT_FALSE(Enabled(IDC_SS_THRESHOLD)) << "Apply leaves the alarm controls off";
}

// Apply clicked with the mouse: the alarm is stored, its controls go grey
// and no line of the list stays highlighted beside them.
TEST_F(CounterSettingsTest, ApplyClickedLeavesNoAlarmSelected)
{
    Open();
    // A pointer click goes to whatever window lies under it, so the dialog is shown, placed on the
    // screen and kept above others. SWP_NOSIZE makes the two zero sizes ignored.
    SetWindowPos(dialog_, HWND_TOPMOST, 50, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Command(IDC_SS_NEWALARM);
    Command(IDC_SS_NEWALARM);
    // Adding two alarms and choosing the first makes sure that the edited line is not simply the
    // newest one.
    Choose(IDC_SS_ALARMS, true, 0);
    SetDlgItemTextA(dialog_, IDC_SS_LIMIT, "42");
    ASSERT_EQ(SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0), 0);

    RECT apply;
    GetWindowRect(GetDlgItem(dialog_, IDC_SS_APPLY), &apply);
    // GetWindowRect gives screen coordinates, which is what the pointer needs; the click lands in
    // the middle of the button.
    test::ClickPointer({(apply.left + apply.right) / 2, (apply.top + apply.bottom) / 2});
    // Real input arrives through the message queue, so messages have to be pumped until the stored
    // count shows that Apply has run.
    ASSERT_TRUE(test::PumpUntil([&] { return engine_->Record(0).alarmCount == 2u; }));
    EXPECT_FLOAT_EQ(engine_->Record(0).alarms[0].limit, 42.0f);
    EXPECT_EQ(Line(0), "If over 42.000000: Diode alert only");
    // LB_ERR is the list's answer when no line is selected.
    EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_FALSE(Enabled(IDC_SS_THRESHOLD));
    EXPECT_FALSE(Enabled(IDC_SS_LIMIT));
    EXPECT_TRUE(IsWindow(dialog_));
}

TEST_F(CounterSettingsTest, RateAndStyleStoredOnOkAndNothingOnCancel)
{
    Open();
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "1");
    // Unit 3 is days, so a rate of 1 is worth 86400 seconds once it is stored.
    Choose(IDC_SS_UNIT, false, 3);
    Choose(IDC_SS_STYLE, false, 1);
    // Cancel must drop both edits: the rate remains 3660 and the style 0.
    Command(IDCANCEL);
    EXPECT_EQ(engine_->UpdateRate(), 3660);
    EXPECT_EQ(engine_->Record(0).style, 0u);

    // Destroyed here because Open overwrites dialog_, and TearDown would then no longer reach the
    // earlier window.
    DestroyWindow(dialog_);
    Open();
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "1");
    Choose(IDC_SS_UNIT, false, 3);
    Choose(IDC_SS_STYLE, false, 1);
    Command(IDOK);
    EXPECT_EQ(engine_->UpdateRate(), 86400);
    EXPECT_EQ(engine_->Record(0).style, 1u);

    DestroyWindow(dialog_);
    Open();
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "0");
    Command(IDOK);
    // A rate of 0 is not stored as such; it becomes 5 ticks.
    EXPECT_EQ(engine_->UpdateRate(), 5);
}

TEST_F(CounterSettingsTest, DeletingAlarmsKeepsASensibleSelection)
{
    Open();
    for (int i = 0; i < 5; ++i) {
        Command(IDC_SS_NEWALARM);
    }
    EXPECT_EQ(Lines(), 5);
    EXPECT_FALSE(Enabled(IDC_SS_NEWALARM));
    // The button is disabled by now, but a sent command still reaches the dialog, so this tests
    // the limit in the handler itself.
    Command(IDC_SS_NEWALARM);
    EXPECT_EQ(Lines(), 5) << "five is the most";

    // Deleting the last of five lines leaves no line at position 4, so the selection has to fall
    // back to 3.
    Choose(IDC_SS_ALARMS, true, 4);
    Command(IDC_SS_DELETEALARM);
    EXPECT_EQ(Lines(), 4);
    EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_SS_ALARMS, LB_GETCURSEL, 0, 0), 3) << "the new last line";
    EXPECT_TRUE(Enabled(IDC_SS_NEWALARM));

    // Nothing is chosen between these deletions: each one relies on the selection the previous one
    // left, taking the list from 4 lines to 1.
    for (int i = 0; i < 3; ++i) {
        Command(IDC_SS_DELETEALARM);
    }
    EXPECT_EQ(Lines(), 1);
    Command(IDC_SS_DELETEALARM);
    EXPECT_EQ(Lines(), 0);
    EXPECT_FALSE(Enabled(IDC_SS_THRESHOLD));
    // With the last alarm gone its controls are emptied as well as disabled, so no old limit stays
    // on show.
    EXPECT_EQ(Text(IDC_SS_LIMIT), "");
    EXPECT_FALSE(Enabled(IDC_SS_DELETEALL));
}

TEST_F(CounterSettingsTest, CounterRemovedWhileOpenIsNotWrittenAnother)
{
    const char more[] = "\\Memory\\Pages/sec\0\0";
    engine_->AddBrowsedCounters(more, sizeof more);
    ASSERT_EQ(engine_->Count(), 2);
    Open();
    // Leaves an unsaved alarm in the dialog, something that Apply and OK could write into the
    // wrong record.
    Command(IDC_SS_NEWALARM);
    // The edited counter goes; the other one moves to its place in the table.
    engine_->RemoveCounter(reinterpret_cast<uintptr_t>(monitor_));
    ASSERT_EQ(engine_->Count(), 1);
    // Position 0 now holds the other counter. The dialog has to look for its counter by window
    // again when it stores; a remembered position would hand the alarm to that neighbour.
    Command(IDC_SS_APPLY);
    Command(IDOK);
    EXPECT_EQ(engine_->Record(0).alarmCount, 0u) << "the other counter keeps its alarms";
    EXPECT_EQ(engine_->UpdateRate(), 3660);
}

TEST_F(CounterSettingsTest, WindowWithoutACounterStoresNothing)
{
    // No record carries this window's handle, so the dialog finds nothing to load or to store.
    HWND stranger = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SENSORSETTINGS), stranger,
                                 CounterSettingsDlgProc, reinterpret_cast<LPARAM>(stranger));
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(Text(IDC_SS_VALUE), "Loading") << "the template's text";
    SetDlgItemTextA(dialog_, IDC_SS_RATE, "9");
    Command(IDOK);
    EXPECT_EQ(engine_->UpdateRate(), 3660);
    // Takes the dialog with it if that still exists, since Windows destroys the windows a window
    // owns; TearDown's check allows for this.
    DestroyWindow(stranger);
}

TEST_F(CounterSettingsTest, PaintsTheMeterFillForAPercentage)
{
    LoadBarResources();
    WNDCLASSA type = {};
    type.lpfnWndProc = PaintingWndProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "CounterPaintingTest";
    RegisterClassA(&type);
    HWND window = CreateWindowExA(0, "CounterPaintingTest", "", WS_POPUP | WS_VISIBLE, 40, 40, 150, 20, nullptr,
                                  nullptr, type.hInstance, nullptr);
    CounterMonitor& record = engine_->Record(0);
    // SetUp tied the record to the plain window; it is tied to this one instead so that the
    // painter finds the counter here.
    record.window = reinterpret_cast<uintptr_t>(window);
    record.value = 37.6f;

    // The painter keeps its meter bitmaps selected in DCs of its own: the
    // pixels are read from fresh copies of the same resources.
    HDC bitmaps = CreateCompatibleDC(nullptr);
    auto bitmapPixel = [&](UINT id, int x, int y) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
        HGDIOBJ old = SelectObject(bitmaps, bitmap);
        const COLORREF colour = GetPixel(bitmaps, x, y);
        // A bitmap cannot be deleted while it is selected in a device context, so the old one is
        // put back first.
        SelectObject(bitmaps, old);
        DeleteObject(bitmap);
        return colour;
    };
    auto paintedPixel = [&](int x, int y) {
        // RDW_UPDATENOW has the window painted before the call returns, so a change just made to
        // the record is already in the pixel that is read.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    };
    // Row 18 of the window is row 17 of the meter bitmaps, below the figure.
    EXPECT_EQ(paintedPixel(103, 18), bitmapPixel(IDB_METER_FILL, 3, 17));
    // The meter starts at x = 100, so 103 and 147 are its columns 3 and 47. The 18 pixels fit half
    // a pixel per percent: 37.6 / 2 = 18.8, fraction dropped. Column 3 is filled, column 47 shows
    // the bare frame.
    EXPECT_EQ(paintedPixel(147, 18), bitmapPixel(IDB_METER_FRAME, 47, 17)) << "fill ends at 18 pixels";
    // Nothing is sampled here; setting the mark on the record is enough to make the next painting
    // use the alarm fill.
    record.anyTriggered = 1;
    EXPECT_EQ(paintedPixel(103, 18), bitmapPixel(IDB_ALARM_FILL, 3, 17));
    EXPECT_EQ(paintedPixel(5, 0), RGB(0, 0, 0)) << "black face";
    DeleteDC(bitmaps);
    // The window goes before the bar's resources are deleted, so no painting can ask for them
    // afterwards.
    DestroyWindow(window);
    DeleteBarResources();
}

} // namespace
