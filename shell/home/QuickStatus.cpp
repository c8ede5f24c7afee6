/*
 * Runs the status panel of the home page: it loads skin layouts as pages, keeps them for reuse and
 * hangs one at a time below a root element that is laid out and painted into the pane's window.
 * LoadPage leads the way: ShowPage refreshes the items, attaches and lays out the page and fills
 * its top status and reports, then UpdateItemIcons makes the root visible and sets the item rows.
 * Clicks come back through OnLinkClicked and OnPostedItemButton, which open dialogs, tool settings
 * or the reports reset. The panel registers itself in a global, so that free functions such as
 * ResetReports can reach it.
 */
#include "QuickStatus.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>

#include "HomeStatusMath.h"
#include "LogMaster.h"
#include "MainWindow.h"
#include "VdkMessages.h"
#include "PropertySet.h"
#include "QuickStatusItems.h"
#include "ShellTrust.h"
#include "StartupTimeline.h"
#include "StdString.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "VdkControl.h"
#include "VdkHyperLink.h"
#include "VdkImage.h"
#include "VdkImageElement.h"
#include "VdkCallText.h"
#include "VdkPackage.h"
#include "VdkProperties.h"
#include "VdkTextElement.h"
#include "ShellMessages.h"
#include "ShellSeams.h"
#include "WindowTemplates.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

CQuickStatus* g_panel = nullptr;
// Full pixel widths of the health bars, 0 while not measured. They have to be remembered because
// SetHealthBar narrows the bar elements themselves: measuring again after an update would take the
// shortened bar for the full one, and the bars would shrink with each refresh.
int g_overallWidth = 0;
int g_securityWidth = 0;

// Used when the page has no such bar at the time of measuring; the fallback is then remembered
// like a measured width.
constexpr int kDefaultOverallWidth = 177;
constexpr int kDefaultSecurityWidth = 167;

// The element `name` below `root` when it is of `kind`; a wrong kind is
// treated like a missing element.
CVdkObject* FindOfKind(CVdkObject* root, const char* name, BYTE kind)
{
    CVdkObject* element = root && name ? root->FindByName(name) : nullptr;
    // Callers cast the result with static_cast to the class that belongs to `kind`, so this
    // comparison is what makes those casts valid.
    return element && element->GetKind() == kind ? element : nullptr;
}

HWND ControlWindow(CVdkObject* root, const char* name)
{
    CVdkObject* element = FindOfKind(root, name, VDK_KIND_CONTROL);
    return element ? static_cast<CVdkControl*>(element)->GetWindow() : nullptr;
}

// An item's text: the window text of a control element, or the text of a
// text element (the engine has no skinned static window, so skins draw
// these texts as text elements).
void SetItemText(CVdkObject* page, const char* name, const char* text)
{
    if (HWND window = ControlWindow(page, name)) {
        SetWindowTextA(window, text);
        return;
    }
    SetElementText(FindOfKind(page, name, VDK_KIND_TEXT), text);
}

void SetImageOf(CVdkObject* root, const char* name, const char* image)
{
    CVdkObject* element = FindOfKind(root, name, VDK_KIND_IMAGE);
    if (!element)
        return;
    RECT source = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    const VdkImageHandle loaded = VdkLoadImageFile(VdkGetPackageName().c_str(), image, 0, &source);
    // If the image cannot be loaded, the element keeps the one it has.
    if (!loaded.IsEmpty())
        static_cast<CVdkImage*>(element)->SetImage(loaded, source);
}

void SetNinePart(CVdkObject* element, const char* image)
{
    if (element && element->GetKind() == VDK_KIND_NINEPART)
        static_cast<CVdkDynamicImage*>(element)->SetPart("*", VdkGetPackageName().c_str(), image, false);
}

int FullWidth(CVdkObject* page, const char* name, int fallback)
{
    CVdkObject* bar = FindOfKind(page, name, VDK_KIND_NINEPART);
    if (!bar)
        return fallback;
    const RECT& rect = bar->GetRect();
    return rect.right - rect.left;
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t length = std::strlen(tail);
    // The size is compared first because `text.size() - length` is unsigned and would wrap around
    // for a text shorter than the tail.
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// The item rows of a layout may read their icon ("<item>.StatusImage") and
// status text ("<item>.StatusText") through the skin callbacks, which the
// engine calls once, when the page is loaded. A kept page reads them again
// when it is shown, so that its rows tell the items as just evaluated, as
// the count and the header of the same showing do: the items change also
// without a tool run (a last-run date passes its limit).
void RereadItemRows(CVdkObject* element)
{
    const CVdkSection& section = element->GetSection();
    const std::string& name = section.GetName();
    // Only a value written as a call is evaluated again; a row with a fixed image or text in its
    // layout is left alone. The current image and source rectangle go in as starting values, and
    // the element is changed only if the property could be read.
    if (element->GetKind() == VDK_KIND_IMAGE && EndsWith(name, ".StatusImage") &&
        VdkIsCallValue(section.Get("src").c_str())) {
        CVdkImage* image = static_cast<CVdkImage*>(element);
        VdkImageHandle record = image->GetImage();
        RECT source = image->GetSourceRect();
        const int iconSize = image->GetWidth() > 0 ? image->GetWidth() : 0;
        if (VdkGetImageProperty(section, "src", &record, nullptr, &source, SIZE{iconSize, iconSize}))
            image->SetImage(record, source);
    } else if (element->GetKind() == VDK_KIND_TEXT && EndsWith(name, ".StatusText") &&
               VdkIsCallValue(section.Get("text").c_str())) {
        std::string text;
        if (VdkGetStringProperty(section, "text", &text))
            SetElementText(element, text.c_str());
    }
    for (size_t i = 0; i < element->GetChildCount(); ++i)
        RereadItemRows(element->GetChild(i));
}

// The number in the user's number format with no decimals.
std::string FormatLocaleNumber(DWORD value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(value));
    char grouping[16] = {}, decimal[8] = {}, thousand[8] = {}, buffer[8] = {};
    // GetNumberFormatA takes all its settings from this structure once one is passed, so each
    // field is filled from the user's locale first. With a comma as separator and groups of three,
    // 1234567 becomes "1,234,567".
    NUMBERFMTA format = {};
    format.NumDigits = 0;
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ILZERO, buffer, sizeof buffer);
    format.LeadingZero = static_cast<UINT>(std::atoi(buffer));
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, sizeof grouping);
    // The locale gives the grouping as text such as "3;0"; atol stops at the semicolon and yields
    // 3.
    format.Grouping = static_cast<UINT>(std::atol(grouping));
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, sizeof thousand);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER, buffer, sizeof buffer);
    format.NegativeOrder = static_cast<UINT>(std::atoi(buffer));
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    char out[100] = {};
    // The plain digits are still a correct number if the formatting fails.
    if (!GetNumberFormatA(LOCALE_USER_DEFAULT, 0, digits, &format, out, sizeof out))
        return digits;
    return out;
}

} // namespace

void SetElementText(CVdkObject* element, const char* text)
{
    // A null element or one of another kind is ignored, so callers can pass the result of
    // FindOfKind unchecked. Null text empties the element.
    if (!element || element->GetKind() != VDK_KIND_TEXT)
        return;
    CVdkText* textElement = static_cast<CVdkText*>(element);
    textElement->SetText(nullptr, text ? text : "", true);
    const RECT outer = textElement->GetOuterRect();
    textElement->SetRect(outer);
}

void RelayoutElement(CVdkObject* element)
{
    if (!element)
        return;
    // The element is laid out again in the size it already has, which brings its contents in line
    // after a change such as a new width.
    const RECT& rect = element->GetRect();
    element->Layout(SIZE{rect.right - rect.left, rect.bottom - rect.top});
}

std::string FormatQuickStatusCounterText(const char* name)
{
    DWORD value = 0;
    CPropertySet set("QuickStatus");
    // A missing name, an unopened set and a value that was never stored all show as "0", so a
    // report field does not stay blank.
    if (!name || !*name || !set.GetDword(name, &value))
        return "0";
    return FormatLocaleNumber(value);
}

namespace {

std::string FormatQuickStatusCounter(const char* name)
{
    return FormatQuickStatusCounterText(name);
}

} // namespace

CQuickStatus* GetQuickStatus()
{
    return g_panel;
}

CQuickStatus::CQuickStatus()
{
    // The root starts hidden, so PaintBackground and ReflectNotification do nothing until
    // UpdateItemIcons(true) shows it.
    root_.SetVisible(FALSE);
    g_panel = this;
}

CQuickStatus::~CQuickStatus()
{
    // Each page detaches itself from the root when deleted.
    pages_.clear();
    if (font_)
        DeleteObject(font_);
    // Another panel may have registered itself since this one was created; its registration must
    // survive this destructor.
    if (g_panel == this)
        g_panel = nullptr;
}

CQuickStatus::Page* CQuickStatus::FindPage()
{
    // Pages are told apart by package and layout, ignoring case. The section is not compared:
    // asking for the same layout under another section finds the existing page, which keeps the
    // section it was first loaded with.
    for (Page& page : pages_)
        if (lstrcmpiA(page.package.c_str(), package.c_str()) == 0 &&
            lstrcmpiA(page.layout.c_str(), layout.c_str()) == 0)
            return &page;
    return nullptr;
}

CVdkObject* CQuickStatus::ShownPage() const
{
    // ShowPage empties the root before it attaches a page, so the first child is the page on show.
    return root_.GetChildCount() ? root_.GetChild(0) : nullptr;
}

int CQuickStatus::LoadPage(HWND pane, bool home)
{
    // Without `home` the page is chosen by the values already in `package`, `layout` and
    // `section`, so the caller has to set them before this call.
    if (home) {
        package = VdkGetPackageName();
        layout = "/config.txt";
        section = "Home";
    }
    window_ = pane;
    if (pane)
        instance_ = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(pane, GWLP_HINSTANCE));
    if (!instance_)
        instance_ = GetModuleHandleA(nullptr);
    // The order matters: UpdateItemIcons writes into the page that ShowPage has attached, and the
    // immediate redraw comes last so that the window is painted with the finished contents.
    ShowPage();
    UpdateItemIcons(true);
    TimelineMark("quick status icons updated");
    if (window_)
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
}

void CQuickStatus::ShowPage()
{
    if (!font_) {
        HDC screen = CreateCompatibleDC(nullptr);
        // Converts 14 points to pixels: at 96 dots per inch 96 * 14 / 72 gives 18. The negative
        // sign tells CreateFontA to match the character height instead of the cell height.
        const int height = -(GetDeviceCaps(screen, LOGPIXELSY) * 14 / 72);
        DeleteDC(screen);
        font_ = CreateFontA(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    }
    // The items are evaluated only while both low bits are clear; bit 0 is then set, so later
    // showings skip this step. It has to come before the page is loaded or its rows reread,
    // because the skin callbacks run there take their icons and texts from the items.
    if (!(itemFlags_ & 3)) {
        RefreshQuickStatusItems();
        itemFlags_ = (itemFlags_ | 1) & ~2u;
        TimelineMark("quick status items refreshed");
    }
    Page* page = FindPage();
    if (!page) {
        std::unique_ptr<CVdkObject> element(new CVdkObject(VDK_KIND_CONTAINER));
        // A layout that fails to load leaves here before the root is touched, so the previous page
        // stays attached and no page record is added.
        if (!VdkLoadLayout(element.get(), package.c_str(), layout.c_str(), window_))
            return;
        pages_.push_back(Page{std::move(element), package, layout, section});
        page = &pages_.back();
    } else {
        RereadItemRows(page->element.get());
    }
    while (root_.GetChildCount()) {
        CVdkObject* child = root_.GetChild(0);
        child->SetVisible(FALSE);
        root_.RemoveChild(child); // owned by its page record
    }
    page->element->SetParent(&root_);
    page->element->SetVisible(TRUE);
    // The layout has to run before RefreshAreas, which may measure the health bars for the first
    // time and needs the widths they have in this window.
    if (window_) {
        RECT client = {};
        GetClientRect(window_, &client);
        root_.Layout(SIZE{client.right, client.bottom});
    }
    RefreshAreas(page->element.get());
    TimelineMark("quick status areas refreshed");
}

void CQuickStatus::RemovePage(const char* section)
{
    CVdkObject* shown = ShownPage();
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        // With a section name the first page recorded under it goes; with null or an empty name it
        // is the page on show. At most one page is removed per call, and the loop must end there
        // because erasing invalidates the iterator.
        const bool match = section && *section ? lstrcmpiA(it->section.c_str(), section) == 0
                                               : it->element.get() == shown;
        if (!match)
            continue;
        // The page's element detaches itself from the root when deleted.
        pages_.erase(it);
        if (window_)
            InvalidateRect(window_, nullptr, FALSE);
        return;
    }
}

void CQuickStatus::Hide()
{
    // The page stays loaded and attached; only the root's visibility changes, so showing it again
    // needs no new load.
    UpdateItemIcons(false);
    if (window_)
        InvalidateRect(window_, nullptr, FALSE);
}

void CQuickStatus::OnSize(SIZE size)
{
    if (!window_)
        return;
    root_.Layout(size);
    InvalidateRect(window_, nullptr, FALSE);
}

void CQuickStatus::PaintBackground(HDC dc)
{
    const RECT& rect = root_.GetRect();
    if (root_.IsVisible() && !IsRectEmpty(&rect))
        root_.Paint(window_, dc);
}

int CQuickStatus::UpdateItemIcons(bool show)
{
    root_.SetVisible(show ? TRUE : FALSE);
    // Hiding leaves the rows as they are, since they are set anew when the panel is shown.
    if (!show)
        return 1;
    CVdkObject* page = ShownPage();
    struct Key {
        const char* name;
        DWORD id;
    };
    // The firewall and the status monitor have no quick-status item.
    static const Key keys[] = {{"AVAUTOFILESCAN", IDS_QS_REALTIME}, {"FIREWALL", 0},
                               {"AVAUTOEMAILSCAN", IDS_QS_EMAIL}, {"BRIGHTMESH", 0},
                               {"WINDOWSUPDATE", IDS_QS_SYSTEM_UPDATES}};
    // Each key names a row of the layout: "AVAUTOFILESCAN" leads to the elements
    // "QSITEM_AVAUTOFILESCAN.StatusImage" and "QSITEM_AVAUTOFILESCAN.StatusText". A key with id 0
    // has no item to look up; unless it is handled by name below, its row gets the block icon and
    // an empty text.
    for (const Key& key : keys) {
        const std::string name = std::string("QSITEM_") + key.name;
        QSItem* item = key.id ? FindQuickStatusItemById(key.id) : nullptr;
        std::string text;
        const char* image = "/blockIcon_small.png";
        if (item) {
            // A row in the warning state is skipped altogether and keeps the icon and text that it
            // got from the layout or from RereadItemRows.
            if (item->state == QS_STATE_WARNING)
                continue;
            if (item->state == QS_STATE_GOOD) {
                // An item's own status text takes precedence; the general "enabled" string only
                // fills in for an empty one.
                text = *item->statusText ? item->statusText : LoadStdString(IDS_QS_ENABLED);
                image = "/checkIcon_small.png";
            } else if (item->state == QS_STATE_UNDETERMINED) {
                text = LoadStdString(IDS_QS_DISABLED);
            } else {
                text = item->statusText;
            }
        } else if (std::strcmp(key.name, "BRIGHTMESH") == 0) {
            // Preset to active scan for a missing value; a set that cannot
            // be opened reads as 0 (scan and fix), as every read of a set
            // that is not open does.
            DWORD mode = 1;
            CPropertySet set("Gaugewell");
            if (!set.GetBinary("Mode", &mode, sizeof mode))
                mode = set.IsOpen() ? 1 : 0;
            // Modes other than 0, 1 and 2 have no text here, so the row is left as it is. Modes 0
            // and 1 get the check icon, mode 2 the block icon.
            if (mode > 2)
                continue;
            text = LoadStdString(mode == 0 ? IDS_GW_MODE_SCAN_FIX : mode == 1 ? IDS_GW_MODE_ACTIVE : IDS_GW_MODE_MONITOR);
            image = mode == 2 ? "/blockIcon_small.png" : "/checkIcon_small.png";
            const std::string fixedName = name + ".ProblemsFixedText";
            // The log is summed only if the page has a place for the result, which spares other
            // layouts the query.
            if (page && page->FindByName(fixedName.c_str())) {
                StdString amount;
                CLogMasterGeneric().SumEventAmount(nullptr, nullptr, 0x0B420000, 7, amount);
                const int fixed = std::atoi(amount.c_str());
                StdString fixedText;
                if (fixed == 1)
                    fixedText = LoadStdString(IDS_ONE_PROBLEM_FIXED).c_str();
                else
                    FormatResourceString(fixedText, IDS_PROBLEMS_FIXED, fixed);
                SetItemText(page, fixedName.c_str(), fixedText.c_str());
            }
        }
        SetImageOf(page, (name + ".StatusImage").c_str(), image);
        SetItemText(page, (name + ".StatusText").c_str(), text.c_str());
    }
    return 1;
}

void CQuickStatus::RefreshAreas(CVdkObject* page)
{
    UpdateTopStatus(page, problemCount_, problemInfo_.c_str());
    FillReportsArea(page);
}

void CQuickStatus::OnReportsReset()
{
    // FindPage goes by the current `package` and `layout`. If that page was never loaded there is
    // nothing to update, and it will read the new values when it is first shown.
    if (Page* page = FindPage()) {
        FillReportsArea(page->element.get());
        if (window_)
            InvalidateRect(window_, nullptr, FALSE);
    }
}

CVdkHyperLinkWnd* CQuickStatus::KnownLink(WPARAM link) const
{
    if (!link)
        return nullptr;
    // Only a link window of the shown page answers with this object.
    struct Search {
        // Searches the page's elements depth first. The number from the message is only compared
        // with what each control window reports, and is turned into a pointer once a hyperlink
        // control of this page has given the same value. A link that has gone with its page
        // therefore yields null and is not dereferenced.
        static CVdkHyperLinkWnd* In(const CVdkObject* element, WPARAM link)
        {
            for (size_t i = 0; i < element->GetChildCount(); ++i) {
                const CVdkObject* child = element->GetChild(i);
                if (child->GetKind() == VDK_KIND_CONTROL) {
                    HWND window = static_cast<const CVdkControl*>(child)->GetWindow();
                    if (window && static_cast<WPARAM>(SendMessageA(window, WM_VDK_GETOBJECT, 0, 0)) == link &&
                        static_cast<const CVdkControl*>(child)->GetControlKind() == VDK_CONTROL_HYPERLINK)
                        return reinterpret_cast<CVdkHyperLinkWnd*>(link);
                }
                if (CVdkHyperLinkWnd* found = In(child, link))
                    return found;
            }
            return nullptr;
        }
    };
    const CVdkObject* page = ShownPage();
    return page ? Search::In(page, link) : nullptr;
}

bool CQuickStatus::OnLinkClicked(WPARAM wParam, LPARAM lParam)
{
    // `lParam` is used as a string pointer below, so the message has to pass this check first.
    // False tells the caller that the click was not taken.
    if (!window_ || !lParam || !IsTrustedShellMessage(window_, WM_VDK_LINKCLICKED, wParam, lParam))
        return false;
    OnItemClick(reinterpret_cast<const char*>(lParam), KnownLink(wParam));
    return true;
}

void CQuickStatus::OnItemClick(const char* name, CVdkHyperLinkWnd* link)
{
    if (!name)
        return;
    QSItem* item = FindQuickStatusItem(name);
    std::string prefix;
    bool formed = false;
    if (!item && link && link->GetElement()) {
        const std::string& section = link->GetElement()->GetSection().GetName();
        // The part before the dot names the row: a link in section
        // "QSITEM_AVAUTOFILESCAN.StatusText" gives "QSITEM_AVAUTOFILESCAN", which is looked up as
        // an item. The search starts at index 1, so a leading dot cannot produce an empty prefix.
        const size_t dot = section.empty() ? std::string::npos : section.find('.', 1);
        if (dot != std::string::npos) {
            prefix = section.substr(0, dot);
            formed = true;
            item = FindQuickStatusItem(prefix.c_str());
        }
    }
    if (item) {
        // The dialog is modal: this call returns only after it is closed, and the item reaches the
        // dialog procedure as its creation parameter.
        DialogBoxParamA(instance_ ? instance_ : GetModuleHandleA(nullptr), MAKEINTRESOURCEA(item->dialogId),
                        window_, QuickStatusItemDlgProc, reinterpret_cast<LPARAM>(item));
        return;
    }
    // The fixed names below count only if a known link with a dotted section was clicked; a bare
    // name that matches no item ends here.
    if (!formed)
        return;
    if (prefix == "QSITEM_BRIGHTMESH") {
        if (CMainWindow* main = GetMainWindow())
            main->OpenToolSettings("GaugewellUI", TRUE, "");
    } else if (std::strcmp(name, "Reports.Reset") == 0) {
        ResetReports();
    } else if (std::strcmp(name, "Top.Problems.Link") == 0) {
        LoadProblemsLayout("Problems", nullptr);
    }
}

bool CQuickStatus::OnPostedItemButton(WPARAM button, LPARAM item)
{
    // The posted number is looked up among the working items before it is used as one. The button
    // is checked as well, because OnItemButton takes anything but the first action for the second.
    QSItem* known = WorkingQuickStatusItem(static_cast<UINT_PTR>(item));
    if (!known || (button != IDC_QS_FIRST_ACTION && button != IDC_QS_SECOND_ACTION))
        return false;
    OnItemButton(static_cast<UINT>(button), known);
    return true;
}

int CQuickStatus::OnItemButton(UINT button, QSItem* item)
{
    CMainWindow* main = GetMainWindow();
    if (!item || !main)
        return 0;
    const QSAction& action = button == IDC_QS_FIRST_ACTION ? item->firstAction : item->secondAction;
    // An action without a module opens nothing, but the system updates item still switches the
    // category pane to its overview below.
    if (action.module && *action.module)
        main->OpenToolSettings(action.module, action.settingsFlag ? TRUE : FALSE, action.argument);
    if (item->id == IDS_QS_SYSTEM_UPDATES && main->CategoryPane())
        main->CategoryPane()->ShowOverview();
    return 0;
}

bool CQuickStatus::ReflectNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!window_ || !root_.IsVisible())
        return false;
    // The qualifier is needed: inside this method the bare name would find the method itself and
    // hide the free function.
    return win::ReflectNotification(window_, message, wParam, lParam, result) != FALSE;
}

bool CQuickStatus::NoteProblemCount(const char* count, const char* info)
{
    const int c = ProblemCountFromText(count);
    const std::string i = info ? info : "";
    // Both parts are compared, since the text can change while the count stays the same. False
    // lets SetProblemCount skip the update.
    if (c == problemCount_ && i == problemInfo_)
        return false;
    problemCount_ = c;
    problemInfo_ = i;
    return true;
}

void CQuickStatus::SetProblemCount(const char* count, const char* info)
{
    // NoteProblemCount stands first so that the values are stored even while the panel is hidden;
    // RefreshAreas then uses them at the next showing.
    if (!NoteProblemCount(count, info) || !root_.IsVisible())
        return;
    if (Page* page = FindPage()) {
        UpdateTopStatus(page->element.get(), problemCount_, problemInfo_.c_str());
        if (window_)
            InvalidateRect(window_, nullptr, FALSE);
    }
}

// --- Top status and reports --------------------------------------------------------------------

unsigned GetHealthRating(int group)
{
    // The library is loaded and released within each call. A missing library, a missing function
    // or a failed call all give 0, which CombineHealthRatings counts as a real rating, unlike
    // kNoHealthRating. `number` is passed by address and has to live until the call returns.
    HMODULE library = LoadLibraryA("Gaugewell.dll");
    if (!library)
        return 0;
    unsigned rating = 0;
    typedef int(TW_CALL * Call)(VdkCallArgs*);
    if (Call call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, "GetSystemHealthRating")))) {
        VdkCallArgs args = {};
        DWORD number = static_cast<DWORD>(group);
        args.args = reinterpret_cast<UINT_PTR>("");
        args.extra = reinterpret_cast<UINT_PTR>(&number);
        if (call(&args))
            rating = static_cast<unsigned>(args.result);
    }
    FreeLibrary(library);
    return rating;
}

void ResetHealthBarWidths()
{
    // Zero makes the next UpdateTopStatus measure again, so the bars must have their full layout
    // width at that point and not one already shortened by SetHealthBar.
    g_overallWidth = 0;
    g_securityWidth = 0;
}

void SetHealthBar(CVdkObject* page, const char* bar, const char* percentage, const char* fill,
                  unsigned value, int fullWidth)
{
    CVdkObject* element = FindOfKind(page, bar, VDK_KIND_NINEPART);
    if (!element)
        return;
    // A value of 50 on a full width of 177 gives 88 pixels. A value above 100 stops at the full
    // width, while the text below still shows the number as it came. At width 0 the bar is hidden
    // instead of being drawn without room.
    const int width = HealthBarWidth(value, fullWidth);
    if (width > 0) {
        element->SetVisible(TRUE);
        SetNinePart(element, fill);
        element->SetWidth(width);
        // This reads the element's rectangle and therefore has to follow SetWidth.
        RelayoutElement(element);
    } else {
        element->SetVisible(FALSE);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%u%%", value);
    SetElementText(FindOfKind(page, percentage, VDK_KIND_TEXT), text);
}

void UpdateTopStatus(CVdkObject* page, int count, const char* info)
{
    // The background marks a page that has a top status area. Without it the function ends before
    // the rating library is loaded.
    CVdkObject* background = FindOfKind(page, "Top.Bg", VDK_KIND_NINEPART);
    if (!background)
        return;
    // The count alone decides between the warning and the good look; `info` replaces only the
    // wording, even when the count is 0.
    const bool warn = count > 0;
    SetNinePart(background, warn ? "/statusAreaBG_yellow.png" : "/statusAreaBG_green.png");
    SetImageOf(page, "Top.Status.Logo", warn ? "/warnIcon.png" : "/checkIcon.png");
    std::string text;
    if (info && *info) {
        text = info;
    } else if (count < 1) {
        text = LoadStdString(IDS_STATUS_EXCELLENT);
    } else {
        char buffer[600];
        std::snprintf(buffer, sizeof buffer, "%d %s", count,
                      LoadStdString(count < 2 ? IDS_PROBLEM_DETECTED : IDS_PROBLEMS_DETECTED).c_str());
        text = buffer;
    }
    SetElementText(FindOfKind(page, "Top.Status.Text", VDK_KIND_TEXT), text.c_str());
    // Must stay ahead of the SetHealthBar calls, which change the widths measured here.
    if (!g_overallWidth)
        g_overallWidth = FullWidth(page, "Top.Overall.Status.Bar", kDefaultOverallWidth);
    if (!g_securityWidth)
        g_securityWidth = FullWidth(page, "Top.Security.Status.Bar", kDefaultSecurityWidth);

    // With a security rating of 90 and no maintenance rating the overall is 90 and maintenance 0:
    // the first two bars are filled in yellow, the third is hidden and its text reads "0%".
    const HealthRatings r = CombineHealthRatings(GetHealthRating(0), GetHealthRating(1));
    std::string large = std::string("/statusFill_large_") + HealthFillColour(r.overall) + ".png";
    std::string security = std::string("/statusFill_small_") + HealthFillColour(r.security) + ".png";
    std::string maintenance = std::string("/statusFill_small_") + HealthFillColour(r.maintenance) + ".png";
    SetHealthBar(page, "Top.Overall.Status.Bar", "Top.Overall.Status.Percentage", large.c_str(), r.overall,
                 g_overallWidth);
    SetHealthBar(page, "Top.Security.Status.Bar", "Top.Security.Status.Percentage", security.c_str(),
                 r.security, g_securityWidth);
    // The maintenance bar is not measured; it is drawn against the full width of the security bar.
    SetHealthBar(page, "Top.Maintenance.Status.Bar", "Top.Maintenance.Status.Percentage", maintenance.c_str(),
                 r.maintenance, g_securityWidth);

    for (const char* name : {"Top.Problems.Link", "Top.Problems.Button"}) {
        CVdkObject* element = FindOfKind(page, name, VDK_KIND_CONTROL);
        if (!element)
            continue;
        CVdkControl* control = static_cast<CVdkControl*>(element);
        const DWORD flags = control->GetControlFlags();
        // The flag and the visibility are switched as a pair, flag first, so that they agree for
        // as long as the count stays the same.
        control->SetControlFlags(warn ? flags & ~DWORD(VDK_CONTROL_KEEP_HIDDEN) : flags | VDK_CONTROL_KEEP_HIDDEN);
        control->SetVisible(warn ? TRUE : FALSE);
    }
}

std::string FormatTimestamp(const SYSTEMTIME& time)
{
    return FormatResetDate(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

void ResetReports()
{
    CPropertySet counters("QuickStatus");
    counters.SetDword("Traffic Blocked", 0);
    counters.SetDword("Malware Treated", 0);
    SYSTEMTIME local = {}, utc = {};
    GetLocalTime(&local);
    FILETIME localFile = {}, utcFile = {};
    // The start date is stored in UTC, converted from local time by way of file times. If a
    // conversion fails, the old date stays in place, although the counters are already 0.
    if (SystemTimeToFileTime(&local, &localFile) && LocalFileTimeToFileTime(&localFile, &utcFile) &&
        FileTimeToSystemTime(&utcFile, &utc))
        CPropertySet("Virus Scanner").SetString("ScanHistoryQueryStart", FormatTimestamp(utc).c_str());
    // Comes last because the panel reads the counters and the date back from the property sets
    // written above.
    if (CQuickStatus* panel = GetQuickStatus())
        panel->OnReportsReset();
}

void FillReportsArea(CVdkObject* page)
{
    if (!page)
        return;
    SetElementText(FindOfKind(page, "Reports.Threats.Data", VDK_KIND_TEXT),
                   FormatQuickStatusCounter("Malware Treated").c_str());
    SetElementText(FindOfKind(page, "Reports.Intrusions.Data", VDK_KIND_TEXT),
                   FormatQuickStatusCounter("Traffic Blocked").c_str());
    struct Sum {
        const char* name;
        int event;
    };
    static const Sum sums[] = {{"Reports.StartupApp.Data", 0x0B020000},
                               {"Reports.RegistryRepairs.Data", 0x0B050000},
                               {"Reports.DiskSpace.Data", 0x0B0B0000},
                               {"Reports.FilesDeleted.Data", 0x0B0E0000}};
    // The log is opened only if the page shows at least one of the sums.
    bool any = false;
    for (const Sum& sum : sums)
        any = any || FindOfKind(page, sum.name, VDK_KIND_TEXT);
    if (!any)
        return;
    SYSTEMTIME from = {};
    CPropertySet scanner("Virus Scanner");
    const StdString start = scanner.GetStdString("ScanHistoryQueryStart");
    const ResetDate date = ParseResetDate(start.c_str());
    // The casts lose nothing for a valid date, whose year is at most 30827. Fields of an invalid
    // date may be cut, but they are not used: the query then gets a null start and counts from the
    // first row.
    from.wYear = static_cast<WORD>(date.year);
    from.wMonth = static_cast<WORD>(date.month);
    from.wDay = static_cast<WORD>(date.day);
    from.wHour = static_cast<WORD>(date.hour);
    from.wMinute = static_cast<WORD>(date.minute);
    from.wSecond = static_cast<WORD>(date.second);
    CLogMasterGeneric master;
    for (const Sum& sum : sums) {
        CVdkObject* element = FindOfKind(page, sum.name, VDK_KIND_TEXT);
        if (!element)
            continue;
        StdString amount;
        master.SumEventAmount(date.valid ? &from : nullptr, nullptr, sum.event, 5, amount);
        SetElementText(element, amount.c_str());
    }
}
