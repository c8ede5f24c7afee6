// One cycle through Tidewell's windows, driven from the soak driver's own
// process the way a user would: with the mouse on the real windows. A
// cycle visits every category of the category pane (on the Reports page it
// opens the newest entry's report in the file viewer), opens a tool's
// wizard and cancels it, opens the properties window, shows some of its
// pages (all of them over a few cycles) and cancels it, and ends on the
// first category again.
#pragma once

#include <windows.h>

#include <string>

// The parts of a cycle, to narrow a leak down to one of them: the
// categories (with a report in the viewer), the wizard, the properties
// window.
enum TidewellSteps : unsigned { kStepCategories = 1, kStepWizard = 2, kStepProperties = 4, kAllSteps = 7 };

class TidewellDriver {
public:
    explicit TidewellDriver(DWORD processId, unsigned steps = kAllSteps) : processId_(processId), steps_(steps) {}

    // Waits for the main window to be up and painted; false after
    // `timeoutMs`.
    bool WaitForMainWindow(DWORD timeoutMs);
    // Runs a tool to its end once (so the Reports page has an entry with a
    // report); false (with `error`) when it does not finish.
    bool RecordOneRun(std::string* error);
    // One cycle; false (with the failed step in `error`) when a window did
    // not come or go in time. The next cycle starts from whatever is open:
    // a failed cycle cancels what it left behind first.
    bool RunCycle(std::string* error);
    HWND MainWindow() const { return main_; }
    // Lets the window finish what the last cycle started (deferred
    // painting, windows made after a click), so that every minute's figures
    // are taken in the same state.
    void Quiesce();
    // Milliseconds spent in each part over all cycles so far (categories,
    // wizard, properties window).
    const DWORD* PartTimes() const { return partMs_; }

private:
    bool Categories(std::string* error);
    bool OpenReport(HWND reports, std::string* error);
    bool ReportClosedWithItsPage(std::string* error);
    bool ViewerClosed(HWND pane, std::string* error);
    bool Wizard(std::string* error);
    bool OpenToolWizard(std::string* error);
    bool EndWizard(const char* button, std::string* error);
    bool Properties(std::string* error);
    void Recover();

    DWORD processId_;
    unsigned steps_;
    HWND main_ = nullptr;
    DWORD partMs_[3] = {};
    // A report was opened from the Reports page, which is still shown.
    bool reportOpen_ = false;
    // The next group of the properties window to show.
    size_t nextGroup_ = 0;
};
