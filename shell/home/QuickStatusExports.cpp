// The skin callbacks of the quick-status pages: layouts ask them whether an
// item's tool is there, for an item's status text and icon, for a group's
// score bitmap and for the "QuickStatus" counters.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "HomeStatusMath.h"
#include "MainWindow.h"
#include "PropertySet.h"
#include "QuickStatus.h"
#include "QuickStatusItems.h"
#include "ShellSeams.h"
#include "StdString.h"
#include "SystemServices.h"
#include "TwExport.h"
#include "VdkCallArgs.h"
#include "VdkImage.h"
#include "VdkPackage.h"
#include "VdkProperties.h"
#include "VdkValues.h"
#include "resource.h"

namespace {

// Ties the element name used by layouts to an item's string id; the same id is the key that
// FindQuickStatusItemById takes.
struct QSItemName {
    const char* name;
    DWORD id;
};

// Sorted by name (case-insensitive) at first use.
QSItemName g_names[kQuickStatusItemCount] = {
    {"QSITEM_AVAUTOFILESCAN", IDS_QS_REALTIME},   {"QSITEM_AVAUTOEMAILSCAN", IDS_QS_EMAIL},
    {"QSITEM_WINDOWSUPDATE", IDS_QS_SYSTEM_UPDATES}, {"QSITEM_DISKSPACE", IDS_QS_DISK_SPACE},
    {"QSITEM_DISKHEALTH", IDS_QS_DISK_HEALTH},    {"QSITEM_MALWARESCAN", IDS_QS_MALWARE_SCAN},
    {"QSITEM_AUTOUPDATE", IDS_QS_AUTO_UPDATE},    {"QSITEM_FILEBACKUP", IDS_QS_FILE_BACKUP},
    {"QSITEM_PATTERNFILES", IDS_QS_PATTERN_FILES}, {"QSITEM_DEFRAGMENTER", IDS_QS_DEFRAGMENTER},
    {"QSITEM_CLEANUP", IDS_QS_CLEANUP},
};
// Set once g_names is in order. The binary search in LookUp relies on that order, so an entry
// changed after the first lookup would need a new sort.
bool g_sorted = false;

// Serves both the sort and the search, which must agree on one order. Case is ignored, so
// "qsitem_cleanup" finds "QSITEM_CLEANUP".
int CompareNames(const void* a, const void* b)
{
    return _stricmp(static_cast<const QSItemName*>(a)->name, static_cast<const QSItemName*>(b)->name);
}

// Returns a pointer into g_names, or null without a match. The pointer stays good because the
// table is sorted just once, before the first search.
const QSItemName* LookUp(const std::string& name)
{
    if (!g_sorted) {
        std::qsort(g_names, kQuickStatusItemCount, sizeof g_names[0], CompareNames);
        g_sorted = true;
    }
    // Only the name is compared, so the id of the search key can be 0.
    const QSItemName key = {name.c_str(), 0};
    return static_cast<const QSItemName*>(
        std::bsearch(&key, g_names, kQuickStatusItemCount, sizeof g_names[0], CompareNames));
}

// A call without argument text reads as "", so the callbacks can parse the result without a null
// check. `args` itself must not be null.
const char* Argument(const VdkCallArgs* args)
{
    return args->args ? reinterpret_cast<const char*>(args->args) : "";
}

// An item takes part in answers and scores only when it exists and has at least one flag set.
bool Counts(const QSItem* item)
{
    return item && item->flags != 0;
}

} // namespace

// Only the first dot splits the name. "QSITEM_CLEANUP.Link" fails as a whole and as "Link", then
// matches as "QSITEM_CLEANUP"; "A.QSITEM_CLEANUP.B" finds nothing, since neither
// "QSITEM_CLEANUP.B" nor "A" is in the table.
QSItem* FindQuickStatusItem(const char* name)
{
    if (!name)
        return nullptr;
    const std::string full = name;
    const QSItemName* found = LookUp(full);
    const size_t dot = full.find('.');
    if (!found && dot != std::string::npos)
        found = LookUp(full.substr(dot + 1));
    if (!found && dot != std::string::npos)
        found = LookUp(full.substr(0, dot));
    return found ? FindQuickStatusItemById(found->id) : nullptr;
}

TW_EXPORT int TW_CALL IsToolEnabled(VdkCallArgs* args)
{
    int answer = 0;
    // The kind passed here states what args->result will hold. On false the handler leaves at once
    // with `answer`, which is passed by reference, and does not touch the result itself. The other
    // exported callbacks begin the same way.
    if (!VdkBeginHandler(args, VDK_CALL_INT, answer))
        return answer;
    const QSItem* item = FindQuickStatusItem(Argument(args));
    // State 3, which GetToolStatusImage draws with the disabled icon, and states outside the range
    // answer 0 even when the item counts.
    args->result = Counts(item) && item->state >= 0 && item->state <= 2 ? 1 : 0;
    return answer;
}

TW_EXPORT int TW_CALL IsToolAvailable(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_INT, answer))
        return answer;
    args->result = Counts(FindQuickStatusItem(Argument(args))) ? 1 : 0;
    return answer;
}

TW_EXPORT int TW_CALL GetToolStatusText(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_STRING, answer))
        return answer;
    const QSItem* item = FindQuickStatusItem(Argument(args));
    std::string text;
    // An unknown item, an empty status text and the "not installed" text all lead to the "not
    // enabled" wording below.
    if (item && *item->statusText && lstrcmpiA(item->statusText, LoadStdString(IDS_QS_NOT_INSTALLED).c_str()) != 0)
        text = item->statusText;
    else {
        text = LoadStdString(IDS_QS_NOT_ENABLED);
        if (text.empty())
            text = "Not Enabled";
    }
    // `text` ends with this function, so the result must be a heap copy; it is not freed here.
    args->result = reinterpret_cast<UINT_PTR>(_strdup(text.c_str()));
    return answer;
}

TW_EXPORT int TW_CALL GetToolStatusImage(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_ICON, answer))
        return answer;
    const char* cursor = Argument(args);
    std::string name;
    VdkNextToken(cursor, name);
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    // The size is optional: "QSITEM_CLEANUP 32" asks for 32, while a missing, signed or
    // non-numeric size gives 0.
    const int size = *cursor >= '0' && *cursor <= '9' ? std::atoi(cursor) : 0;
    const QSItem* item = FindQuickStatusItem(name.c_str());
    args->result = 0;
    // The state indexes the four icons directly, so this range check must grow or shrink with the
    // array. Without a usable state the result stays 0.
    if (item && item->state >= 0 && item->state <= 3) {
        static const char* const icons[] = {"/bad.ico", "/warning.ico", "/good.ico", "/disabled.ico"};
        RECT rect = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
        const VdkImageHandle icon = VdkLoadImageFile(VdkGetPackageName().c_str(), icons[item->state], size, &rect);
        args->result = reinterpret_cast<UINT_PTR>(icon.handle);
    }
    return answer;
}

// The score of a group of items (0 to 8) stored for the status monitor, and
// the bitmap "ProgressBar<score + 1>.bmp".
HBITMAP GetSatusValueImage(const DWORD* ids, int count, int group)
{
    // `most` is the best possible sum, 2 for each counting item. With scores 2 and 1 and a third
    // item without flags, sum is 3 and most is 4: an item that doesn't count does not lower the
    // score. An empty group passes 0 and 0.
    int sum = 0, most = 0;
    for (int i = 0; i < count; ++i) {
        const QSItem* item = FindQuickStatusItemById(ids[i]);
        if (!Counts(item))
            continue;
        sum += item->score;
        most += 2;
    }
    const int value = HealthGroupScore(sum, most);
    // Asking for the bitmap also stores the score and the current time under the group's number,
    // for example "update.1.value" and "update.1.time".
    CPropertySet gauge("Gaugewell");
    char name[64];
    std::snprintf(name, sizeof name, "update.%d.value", group);
    gauge.SetDword(name, static_cast<DWORD>(value));
    std::snprintf(name, sizeof name, "update.%d.time", group);
    gauge.SetDword(name, static_cast<DWORD>(std::time(nullptr)));
    char debug[96];
    std::snprintf(debug, sizeof debug, "GetSatusValueImage: QSGroup %d, value %d\n", group, value);
    OutputDebugStringA(debug);
    char bitmap[32];
    // Bitmap numbers start at 1, so score 0 loads "/ProgressBar1.bmp" and score 8
    // "/ProgressBar9.bmp".
    std::snprintf(bitmap, sizeof bitmap, "/ProgressBar%d.bmp", value + 1);
    RECT rect = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    return static_cast<HBITMAP>(VdkLoadImageFile(VdkGetPackageName().c_str(), bitmap, 0, &rect).handle);
}

TW_EXPORT int TW_CALL GetProgressBarValueImage(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_BITMAP, answer))
        return answer;
    const char* cursor = Argument(args);
    int group = 0;
    args->result = 0;
    // Text that does not start with a number leaves the result 0 and stores no score.
    if (!VdkParseInt(cursor, group))
        return answer;
    int count = 0;
    const DWORD* ids = QuickStatusGroupItems(group, &count);
    args->result = reinterpret_cast<UINT_PTR>(GetSatusValueImage(ids, count, group));
    return answer;
}

TW_EXPORT int TW_CALL IsWizardEnabled(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_INT, answer))
        return answer;
    const char* name = Argument(args);
    // "Wizard4" and "wizard5" are guarded, "Wizard2" and "Wizard14" are not. The length test comes
    // first because strchr would also match the terminator of a shorter name.
    const bool guarded = std::strlen(name) == 7 && _strnicmp(name, "Wizard", 6) == 0 && std::strchr("1456", name[6]);
    args->result = !guarded || GetShellSeams().isUserAdmin() ? 1 : 0;
    return answer;
}

TW_EXPORT int TW_CALL GetEventStatusValue(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_STRING, answer))
        return answer;
    args->result = reinterpret_cast<UINT_PTR>(_strdup(FormatQuickStatusCounterText(Argument(args)).c_str()));
    return answer;
}

TW_EXPORT int TW_CALL ShowTools(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer))
        return answer;
    CVdkObject* element = reinterpret_cast<CVdkObject*>(args->element);
    if (!element)
        return 0;
    const char* word = Argument(args);
    const bool show = lstrcmpiA(word, "true") == 0;
    // Any word other than "true" or "false", in either case, leaves the children as they are.
    if (!show && lstrcmpiA(word, "false") != 0)
        return 0;
    for (size_t i = 0; i < element->GetChildCount(); ++i) {
        CVdkObject* tool = element->GetChild(i);
        int always = 0;
        // tools.alwaysShown replaces only the test of the item; with "false" such a child is
        // hidden too.
        const bool visible = show && ((VdkGetIntProperty(tool->GetSection(), "tools.alwaysShown", &always) && always) ||
                                      Counts(FindQuickStatusItem(tool->GetSection().GetName().c_str())));
        tool->SetVisible(visible ? TRUE : FALSE);
    }
    return 1;
}

namespace {

// Elements without an item come first, then items by rising state, so bad ones precede good ones,
// then by their title in the user's language. Two elements without an item compare equal, and
// qsort promises no order between them.
int CompareToolElements(const void* a, const void* b)
{
    // The sorted array holds pointers, so each argument points to a pointer.
    const CVdkObject* left = *static_cast<CVdkObject* const*>(a);
    const CVdkObject* right = *static_cast<CVdkObject* const*>(b);
    const QSItem* l = FindQuickStatusItem(left->GetSection().GetName().c_str());
    const QSItem* r = FindQuickStatusItem(right->GetSection().GetName().c_str());
    if (!l || !r)
        return (l ? 1 : 0) - (r ? 1 : 0);
    if (l->state != r->state)
        return l->state < r->state ? -1 : 1;
    return lstrcmpiA(LoadStdString(l->id).c_str(), LoadStdString(r->id).c_str());
}

} // namespace

TW_EXPORT int TW_CALL SortTools(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer))
        return answer;
    CVdkObject* element = reinterpret_cast<CVdkObject*>(args->element);
    if (!element)
        return answer;
    std::vector<CVdkObject*> children;
    // The children are copied out first because removing them changes the list being walked.
    for (size_t i = 0; i < element->GetChildCount(); ++i)
        children.push_back(element->GetChild(i));
    if (children.empty())
        return answer;
    std::qsort(children.data(), children.size(), sizeof children[0], CompareToolElements);
    // Detach and append again in the sorted order; the children stay owned.
    for (CVdkObject* child : children)
        element->RemoveChild(child);
    // Starts only after every child is detached, so the order of appending becomes the final
    // order.
    for (CVdkObject* child : children)
        child->SetParent(element);
    return answer;
}

TW_EXPORT int TW_CALL QSLoadWizard(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_EVENT, answer))
        return answer;
    if (!args->element)
        return 0;
    CMainWindow* main = GetMainWindow();
    if (!GetQuickStatus() || !main)
        return 0;
    main->OpenToolSettings(Argument(args), FALSE, nullptr);
    return 1;
}

namespace {

// False when the text does not parse as a class id. The buffer has room for the 38 characters of a
// braced id and its terminator.
bool ClassInstalled(const char* text)
{
    CLSID clsid = {};
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
    return SUCCEEDED(CLSIDFromString(wide, &clsid)) && IsComponentInstalled(clsid);
}

} // namespace

TW_EXPORT int TW_CALL IsToolInstalled(VdkCallArgs* args)
{
    int answer = 0;
    if (!VdkBeginHandler(args, VDK_CALL_INT, answer))
        return answer;
    static const char kEngine[] = "{56C67BA1-5941-11D2-AA02-006008C1C093}";
    const char* a = Argument(args);
    // A name that matches none of the tests below counts as installed.
    UINT_PTR result = 1;
    if (std::strstr(a, "Reports.Threats"))
        result = ClassInstalled(kEngine);
    else if (std::strstr(a, "Reports.Intrusions"))
        result = CMainWindow::IsModuleRegistered("Firewall Status");
    else if (std::strstr(a, "Reports.StartupApp"))
        result = ClassInstalled("{DC74F321-ECFE-472D-B888-FF56D0A800C2}");
    else if (std::strstr(a, "Reports.RegistryRepairs"))
        result = ClassInstalled("{FA808FD0-4CBD-11D2-B549-00600839BC35}");
    // Runs after the report tests and overrides them: a name holding both "Reports.StartupApp" and
    // "Firewall" gets the firewall's answer. The matching is case-sensitive and finds the word
    // anywhere in the name.
    if (std::strstr(a, "Anti-Virus"))
        result = ClassInstalled(kEngine);
    else if (std::strstr(a, "Firewall"))
        result = CMainWindow::IsModuleRegistered("Firewall Status");
    // Can only lower the answer: a "Security" name becomes 0 when both the engine and the firewall
    // module are absent, and one of them is enough to keep the earlier result.
    if (std::strstr(a, "Security") && !ClassInstalled(kEngine) && !CMainWindow::IsModuleRegistered("Firewall Status"))
        result = 0;
    args->result = result;
    return answer;
}
