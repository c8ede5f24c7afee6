// The status pages of the home page, shown inside the category pane: the
// overview ("Home" of "/config.txt") with its quick-status items, the top
// status area (status icon and text, problem count, health bars) and the
// reports area. Loaded pages are kept until the pane goes away.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "VdkCallArgs.h"
#include "VdkObject.h"

class CVdkHyperLinkWnd;
struct QSItem;

class CQuickStatus {
public:
    CQuickStatus();
    ~CQuickStatus();
    CQuickStatus(const CQuickStatus&) = delete;
    CQuickStatus& operator=(const CQuickStatus&) = delete;

    // Shows the page named by the package, layout and section names (the
    // overview with `home`) on `pane`, evaluates the items and redraws.
    int LoadPage(HWND pane, bool home);
    void ShowPage();
    // Drops the cached page of `section` (the shown page for an empty or
    // null name); nothing when no page matches.
    void RemovePage(const char* section);
    // Hides the shown page (another category took the pane's area).
    void Hide();
    // The items are evaluated again before the next page is shown.
    void InvalidateItems() { itemFlags_ &= ~3u; }
    int UpdateItemIcons(bool show);
    // Lays the shown page out to the pane's client size.
    void OnSize(SIZE size);
    // Paints the shown page into `dc`.
    void PaintBackground(HDC dc);
    // The problem count text of the status library ("!" counts as 1) and its
    // info text; repaints the top area only when either changed.
    void SetProblemCount(const char* count, const char* info);
    // Keeps the count and info for the page about to be shown, which fills
    // its top area from them; the page shown now is left as it is. True
    // when either changed.
    bool NoteProblemCount(const char* count, const char* info);

    // A skinned link of the page was clicked (WM_VDK_LINKCLICKED: the link
    // object, its section name); honoured only as an in-process send.
    bool OnLinkClicked(WPARAM wParam, LPARAM lParam);
    // An item's link opens the item's "More info..." dialog; the status
    // monitor's link its settings page, "Reports.Reset" resets the reports
    // and "Top.Problems.Link" shows the problems page. `link` is the
    // clicking link's window object, or null.
    void OnItemClick(const char* name, CVdkHyperLinkWnd* link);
    // A button of an item's dialog (posted WM_SHELL_ITEMBUTTON): honoured
    // only for buttons 1005 and 1008 of an item of the working table.
    bool OnPostedItemButton(WPARAM button, LPARAM item);
    // Opens the module of the item's first (1005) or second (1008) action.
    int OnItemButton(UINT button, QSItem* item);
    // Sends a control notification back to the control that sent it while
    // a page is shown (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR* ...).
    bool ReflectNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Fills the reports area of the shown page again.
    void OnReportsReset();

    CVdkObject* ShownPage() const;
    CVdkObject& Root() { return root_; }
    bool IsShown() const { return root_.IsVisible(); }
    HWND Window() const { return window_; }
    HINSTANCE Instance() const { return instance_; }
    // The item dialogs' title font, or null before the first page.
    HFONT Font() const { return font_; }
    size_t PageCount() const { return pages_.size(); }

    std::string package;
    std::string layout = "/config.txt";
    std::string section = "Home";

private:
    struct Page {
        std::unique_ptr<CVdkObject> element;
        std::string package, layout, section;
    };
    Page* FindPage();
    void RefreshAreas(CVdkObject* page);

    // The link object `link` when it is the window object of a link of the
    // shown page, else null (a forged pointer is never read).
    CVdkHyperLinkWnd* KnownLink(WPARAM link) const;

    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HFONT font_ = nullptr;
    CVdkObject root_{VDK_KIND_CONTAINER};
    std::vector<Page> pages_;
    DWORD itemFlags_ = 0;
    int problemCount_ = 0;
    std::string problemInfo_;
};

// The live panel, or null.
CQuickStatus* GetQuickStatus();

// Fills the top status area of `page` for `count` problems and `info`.
void UpdateTopStatus(CVdkObject* page, int count, const char* info);
// Sets a health bar and its percentage text for `value` percent of
// `fullWidth` pixels; nothing without the bar.
void SetHealthBar(CVdkObject* page, const char* bar, const char* percentage, const char* fill,
                  unsigned value, int fullWidth);
// The status library's rating of group 0 (security) or 1 (maintenance):
// 0 to 100, 0xFFFF for none, 0 when the library cannot answer.
unsigned GetHealthRating(int group);
// Fills the report counters and sums of `page`.
void FillReportsArea(CVdkObject* page);
// Zeroes the report counters, stores now (UTC) as the reset date and fills
// the shown reports area again.
void ResetReports();
// The reset date as stored: "2008-03-07 5:04:09".
std::string FormatTimestamp(const SYSTEMTIME& time);
// A "QuickStatus" counter in the user's number format, "0" when missing.
std::string FormatQuickStatusCounterText(const char* name);
struct QSItem;
// The item of an element name: the name, else the part after its first
// ".", else the part before it.
QSItem* FindQuickStatusItem(const char* name);
// The overall and small bars' full widths (process-wide, measured once).
void ResetHealthBarWidths();
// Puts `text` into a text element and places it again in its outer
// rectangle; nothing for null or an element that is not a text element.
void SetElementText(CVdkObject* element, const char* text);
// Lays an element out again with the size of its current rectangle.
void RelayoutElement(CVdkObject* element);
// The "More info..." dialog of a quick-status item (the item in lParam of
// WM_INITDIALOG).
INT_PTR CALLBACK QuickStatusItemDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the status monitor's problems page for the category `section`; 0
// without a category pane or status library. `args` may be null.
int LoadProblemsLayout(const char* section, VdkCallArgs* args);
