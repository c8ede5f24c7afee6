#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "QuickStatusItems.h"
#include "QuickStatusTestSupport.h"
#include "SystemServices.h"
#include "resource.h"

namespace {

constexpr char kQuickStatus[] = "QuickStatus";
constexpr char kModules[] = "Modules";

// Drives with figures that a test chooses, read by the services' own
// fullest-drive search.
struct FakeDrive {
    const char* root;
    UINT type;
    double totalBytes;
    double freeBytes;
};
// The removable and CD-ROM drives are full, so they would win the search if the drive type were
// not checked. Among the fixed ones C: is at 73.6 percent, (1000 - 264) / 1000, and D: at 10.
const FakeDrive kFakeDrives[] = {
    {"A:\\", DRIVE_REMOVABLE, 1000, 0},
    {"C:\\", DRIVE_FIXED, 1000, 264},
    {"D:\\", DRIVE_FIXED, 1000, 900},
    {"E:\\", DRIVE_CDROM, 1000, 0},
};

const FakeDrive* FindFakeDrive(const char* root)
{
    for (const FakeDrive& drive : kFakeDrives) {
        if (lstrcmpiA(drive.root, root) == 0)
            return &drive;
    }
    return nullptr;
}

// Stands in for the system's drive type, drive list and free space calls, so the services' search
// runs unchanged on the table above. An unknown root has no root directory and fails the size
// query.
const DriveQueries kFakeDriveQueries = {
    [](const char* root) -> UINT {
        const FakeDrive* drive = FindFakeDrive(root);
        return drive ? drive->type : DRIVE_NO_ROOT_DIR;
    },
    [](DWORD size, char* buffer) -> DWORD {
        // Each root is followed by a null and the list by one more: four roots of three characters
        // make 16 characters, 17 with the last null. A buffer that is too small gets the needed
        // size including that null; success returns the length without it, as
        // GetLogicalDriveStrings does.
        std::string list;
        for (const FakeDrive& drive : kFakeDrives)
            list.append(drive.root).push_back('\0');
        if (list.size() + 1 > size)
            return static_cast<DWORD>(list.size() + 1);
        list.copy(buffer, list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    },
    [](const char* root, double* total, double* free) -> bool {
        const FakeDrive* drive = FindFakeDrive(root);
        if (!drive)
            return false;
        *total = drive->totalBytes;
        *free = drive->freeBytes;
        return true;
    },
};

// "Today" is 17 March 2008, 10:00; the drives are whatever a test says.
class FakeInputs : public QuickStatusInputs {
public:
    LocalDateTime LocalNow() override
    {
        LocalDateTime now;
        now.year = 2008;
        now.month = 3;
        now.day = 17;
        now.hour = 10;
        return now;
    }
    bool FullestFixedDrive(const char* preferredRoot, double* usedPercent, StdString* root) override
    {
        // Recorded before any return, so a test can check the watched drive even when no drive is
        // found; null becomes a visible word because a string cannot be built from it.
        askedRoot = preferredRoot ? preferredRoot : "(none)";
        if (useDriveFigures) {
            char found[MAX_PATH] = {};
            if (!FindFullestFixedDriveWith(kFakeDriveQueries, usedPercent, found, sizeof found,
                                           preferredRoot))
                return false;
            *root = found;
            return true;
        }
        if (!driveFound)
            return false;
        *usedPercent = used;
        *root = driveRoot;
        return true;
    }

    bool useDriveFigures = false;
    bool driveFound = true;
    double used = 50;
    std::string driveRoot = "C:\\";
    std::string askedRoot;
};

// Builds the date part of the expected texts in the user's own short format, so they hold under
// any regional setting. If formatting fails the result is empty, which the first dated test rules
// out beforehand.
std::string ShortDate(WORD year, WORD month, WORD day)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    char text[32] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, sizeof text);
    return text;
}

// A fresh copy of the static row of item `id`.
QSItem Row(DWORD id)
{
    for (const QSItem& item : QuickStatusTable) {
        if (item.id == id)
            return item;
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and the first row is returned to let the test go on.
    ADD_FAILURE() << "no row " << id;
    return QuickStatusTable[0];
}

// Installs every tool that the items name (values accepted for any user).
void InstallAllTools()
{
    // In these values the second field lists the tool, 1 for yes and 0 for no, and the fifth
    // admits users.
    CPropertySet modules(1, kModules);
    for (const QSItem& item : QuickStatusTable)
        modules.SetString(item.tool, "3,1,1,20,1,tool.dll,");
}

class QuickStatusItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearSets();
        // The tool list outlives a test, so it is emptied along with the sets it was read from.
        ClearInstalledTools();
        SetQuickStatusInputs(&inputs_);
    }
    void TearDown() override
    {
        SetQuickStatusInputs(nullptr);
        ClearInstalledTools();
        ClearSets();
    }
    static void ClearSets()
    {
        for (const char* set : {kQuickStatus, kModules, test::kEngineSet, test::kSchedulerSet})
            test::DeletePropertySet(set);
    }

    FakeInputs inputs_;
};

// An age below the yellow limit is good, from there on a warning, and from the red limit on bad. A
// limit ends at 00:00 of its last day: 2007-12-18 plus 90 days is 17 March 00:00, already past at
// 10:00, whereas 2007-12-19 reaches 18 March and stays a warning.
TEST_F(QuickStatusItemsTest, DatedItemStateFollowsTheAgeOfItsLastRun)
{
    ASSERT_NE(ShortDate(2008, 3, 7), "") << "the dates below must show in the texts";
    struct Case {
        const char* lastRun; // null: missing
        DWORD yellow;        // 0: default (30)
        LONG state;
        LONG score;
        std::string text;
    };
    const Case cases[] = {
        {"2008-03-07", 0, QS_STATE_GOOD, 2, "Last Time Run " + ShortDate(2008, 3, 7)},      // 10 days
        {"2008-02-01", 0, QS_STATE_WARNING, 1, "Out of Date " + ShortDate(2008, 2, 1)},     // 45 days
        {"2007-12-08", 0, QS_STATE_BAD, 0, "Out of Date " + ShortDate(2007, 12, 8)},        // 100 days
        {"2008-03-07", 5, QS_STATE_WARNING, 1, "Out of Date " + ShortDate(2008, 3, 7)},     // own limit
        {"2007-12-18", 0, QS_STATE_BAD, 0, "Out of Date " + ShortDate(2007, 12, 18)},       // 90 days: 00:00 today
        {"2007-12-19", 0, QS_STATE_WARNING, 1, "Out of Date " + ShortDate(2007, 12, 19)},   // 89 days
        {nullptr, 0, QS_STATE_BAD, 0, "Never Been Run"},
        {"", 0, QS_STATE_BAD, 0, "Never Been Run"}, // a stored 0 is no date
    };
    for (const Case& c : cases) {
        // Evaluation writes missing limits back, so without this the stored limit of 5 or the last
        // run would carry over into later rows.
        test::DeletePropertySet(kQuickStatus);
        if (c.lastRun)
            test::WriteDword(kQuickStatus, "System Updates Last Run", PackedDateFromText(c.lastRun));
        // With 5 stored, a run on 7 March expires on 12 March, so the date that is good under the
        // default of 30 turns into a warning.
        if (c.yellow)
            test::WriteDword(kQuickStatus, "System Updates Yellow", c.yellow);
        QSItem item = Row(IDS_QS_SYSTEM_UPDATES);
        // 7 is no score the table expects, so the checks show that evaluation sets the score
        // itself, also when it is 0.
        item.score = 7;
        EvaluateQuickStatusItem(item);
        const char* label = c.lastRun ? c.lastRun : "(missing)";
        EXPECT_EQ(item.state, c.state) << label;
        EXPECT_EQ(item.score, c.score) << label;
        EXPECT_EQ(item.statusText, c.text) << label;
    }
}

TEST_F(QuickStatusItemsTest, RefreshWritesDefaultsBackToAFreshStore)
{
    InstallAllTools();
    RefreshQuickStatusItems();

    CPropertySet store(1, kQuickStatus);
    for (const QSItem& row : QuickStatusTable) {
        // Differs from the expected 0, so a switch value that was never read cannot pass.
        DWORD value = 99;
        EXPECT_TRUE(store.GetDword(row.switchValueName, &value)) << row.switchValueName;
        EXPECT_EQ(value, 0u) << row.switchValueName;
        // Items that are just a switch have no limit names. The yellow name is used whenever the
        // red one is present, so a table row must supply both or neither.
        if (row.redValueName) {
            value = 0;
            EXPECT_TRUE(store.GetDword(row.redValueName, &value)) << row.redValueName;
            EXPECT_EQ(value, row.redDefault) << row.redValueName;
            EXPECT_TRUE(store.GetDword(row.yellowValueName, &value)) << row.yellowValueName;
            EXPECT_EQ(value, row.yellowDefault) << row.yellowValueName;
        }
        const QSItem* item = FindQuickStatusItemById(row.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->flags, static_cast<DWORD>(QS_FLAG_TOOL_INSTALLED)) << row.id;
        EXPECT_STRNE(item->title, "") << row.id;
        EXPECT_STRNE(item->statusText, "") << row.id;
    }
    // The table's own defaults, as the tools expect them.
    struct Limit {
        const char* name;
        DWORD value;
    };
    // Spelled out as literals, because the loop above compares the store with the table itself and
    // would pass with wrong defaults.
    const Limit limits[] = {
        {"MalwareScan Red", 90},     {"MalwareScan Yellow", 30},   {"AV Pattern File Red", 30},
        {"AV Pattern File Yellow", 7}, {"Disk Space Red", 95},     {"Disk Space Yellow", 85},
        {"Spindal Red", 90},         {"Spindal Yellow", 30},       {"Platewatch Red", 120},
        {"Platewatch Yellow", 60},   {"Vaultmere Red", 90},        {"Vaultmere Yellow", 30},
        {"System Updates Red", 90},  {"System Updates Yellow", 30}, {"Cleanup Red", 120},
        {"Cleanup Yellow", 60},
    };
    for (const Limit& limit : limits)
        EXPECT_EQ(test::ReadDword(kQuickStatus, limit.name), limit.value) << limit.name;
    EXPECT_EQ(FindQuickStatusItemById(999), nullptr);
    EXPECT_EQ(FindQuickStatusItemById(IDS_QS_EMAIL), &QuickStatusItems()[0]);
}

TEST_F(QuickStatusItemsTest, ItemSwitchedOffOrNotInstalledStaysUndetermined)
{
    CPropertySet modules(1, kModules);
    modules.SetString("Wizard2", "3,1,1,20,1,wiz.dll,");
    modules.SetString("spindal", "3,1,1,20,1,spindal.dll,"); // names compare without case
    modules.SetString("Vaultmere", "3,0,1,20,1,vault.dll,"); // not listed: not installed
    test::WriteDword(kQuickStatus, "Cleanup Disable", 1);
    // Cleanup gets the same recent last run as Spindal, so its blank result cannot come from a
    // missing date.
    test::WriteDword(kQuickStatus, "Cleanup Last Run", PackedDateFromText("2008-03-07"));
    test::WriteDword(kQuickStatus, "Spindal Last Run", PackedDateFromText("2008-03-07"));
    RefreshQuickStatusItems();

    const QSItem* cleanup = FindQuickStatusItemById(IDS_QS_CLEANUP);
    ASSERT_NE(cleanup, nullptr);
    EXPECT_EQ(cleanup->state, QS_STATE_UNDETERMINED);
    EXPECT_STREQ(cleanup->title, "");
    EXPECT_STREQ(cleanup->statusText, "");
    EXPECT_EQ(cleanup->flags, 0u);
    // 0xDEADBEEF is what ReadDword returns for a missing value: a switched-off item is not
    // evaluated, and evaluation is what writes the limits.
    EXPECT_EQ(test::ReadDword(kQuickStatus, "Cleanup Red"), 0xDEADBEEFu) << "not evaluated";
    EXPECT_EQ(test::ReadDword(kQuickStatus, "Cleanup Disable"), 1u);

    const QSItem* backup = FindQuickStatusItemById(IDS_QS_FILE_BACKUP);
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->state, QS_STATE_UNDETERMINED);
    EXPECT_EQ(backup->flags, 0u);
    EXPECT_EQ(test::ReadDword(kQuickStatus, "Vaultmere Disable"), 0u) << "switch written anyway";

    const QSItem* defrag = FindQuickStatusItemById(IDS_QS_DEFRAGMENTER);
    ASSERT_NE(defrag, nullptr);
    EXPECT_EQ(defrag->state, QS_STATE_GOOD);
    EXPECT_STREQ(defrag->title, "Defragmenter");
    EXPECT_TRUE(IsToolListed("SPINDAL"));
    EXPECT_FALSE(IsToolListed("Vaultmere"));

    // The list is filled once: a tool installed later counts only after the
    // list is emptied.
    modules.SetString("Vaultmere", "3,1,1,20,1,vault.dll,");
    RefreshQuickStatusItems();
    EXPECT_FALSE(IsToolListed("Vaultmere"));
    ClearInstalledTools();
    RefreshQuickStatusItems();
    EXPECT_TRUE(IsToolListed("Vaultmere"));
    EXPECT_EQ(FindQuickStatusItemById(IDS_QS_FILE_BACKUP)->flags,
              static_cast<DWORD>(QS_FLAG_TOOL_INSTALLED));
}

TEST_F(QuickStatusItemsTest, DiskSpaceStateAndUsageText)
{
    struct Case {
        bool found;
        double used;
        const char* root;
        LONG state;
        const char* text;
    };
    // The limits are compared with the unrounded percentage and include their own value, while the
    // text drops the fraction: 84.99 is still good and shows 84%, whereas 85.0 is a warning.
    const Case cases[] = {
        {true, 73.6, "C:\\", QS_STATE_GOOD, "C:\\ 73% Used"},
        {true, 84.99, "D:\\", QS_STATE_GOOD, "D:\\ 84% Used"},
        {true, 85.0, "C:\\", QS_STATE_WARNING, "C:\\ 85% Used"}, // at the yellow limit
        {true, 94.99, "C:\\", QS_STATE_WARNING, "C:\\ 94% Used"},
        {true, 95.0, "C:\\", QS_STATE_BAD, "C:\\ 95% Used"},     // at the red limit
        {true, 100.0, "E:\\", QS_STATE_BAD, "E:\\ 100% Used"},
        {false, 0, "", QS_STATE_UNDETERMINED, "Unknown"},
    };
    for (const Case& c : cases) {
        inputs_.driveFound = c.found;
        inputs_.used = c.used;
        inputs_.driveRoot = c.root;
        QSItem item = Row(IDS_QS_DISK_SPACE);
        EvaluateQuickStatusItem(item);
        EXPECT_EQ(item.state, c.state) << c.used;
        // For a determined state the score equals the state's own number; undetermined has to be
        // mapped to 0.
        EXPECT_EQ(item.score, c.state == QS_STATE_UNDETERMINED ? 0 : c.state) << c.used;
        EXPECT_STREQ(item.statusText, c.text) << c.used;
    }
    EXPECT_EQ(inputs_.askedRoot, "(none)");
    test::WriteString(kQuickStatus, "Disk Space Drive", "D:\\");
    QSItem item = Row(IDS_QS_DISK_SPACE);
    EvaluateQuickStatusItem(item);
    EXPECT_EQ(inputs_.askedRoot, "D:\\") << "the drive to watch";
}

TEST_F(QuickStatusItemsTest, DiskUsageTextFromDriveFigures)
{
    // Sends the evaluation through the drive search instead of the ready-made figures, so type
    // filter, fallback and percentage are tested together: 736 used of 1000 bytes gives 73.6,
    // shown as 73%.
    inputs_.useDriveFigures = true;
    struct Case {
        const char* watched; // "Disk Space Drive"; null: missing
        const char* text;
        LONG state;
    };
    const Case cases[] = {
        {nullptr, "C:\\ 73% Used", QS_STATE_GOOD},  // the fullest fixed drive: 736 of 1000 bytes
        {"D:\\", "D:\\ 10% Used", QS_STATE_GOOD},   // the watched fixed drive
        {"E:\\", "C:\\ 73% Used", QS_STATE_GOOD},   // not a fixed drive: the fullest instead
    };
    for (const Case& c : cases) {
        test::DeletePropertySet(kQuickStatus);
        if (c.watched)
            test::WriteString(kQuickStatus, "Disk Space Drive", c.watched);
        QSItem item = Row(IDS_QS_DISK_SPACE);
        EvaluateQuickStatusItem(item);
        EXPECT_STREQ(item.statusText, c.text) << (c.watched ? c.watched : "(none)");
        EXPECT_EQ(item.state, c.state);
    }
}

TEST_F(QuickStatusItemsTest, EngineAndSchedulerItems)
{
    test::WriteDword(test::kEngineSet, "Realtime Protection", 1);
    test::WriteDword(test::kEngineSet, "Email Protection", 0);
    test::WriteString(test::kEngineSet, "Definitions Date", "2008-03-14");
    test::WriteDword(test::kSchedulerSet, "Task AutoUpdate", 1);
    struct Case {
        DWORD id;
        LONG state;
        LONG score;
        std::string text;
    };
    // A protection that is off counts as undetermined with score 0, not as bad. The definitions of
    // 14 March are 3 days old, inside the yellow limit of 7.
    const Case working[] = {
        {IDS_QS_REALTIME, QS_STATE_GOOD, 2, "Enabled"},
        {IDS_QS_EMAIL, QS_STATE_UNDETERMINED, 0, "Disabled"},
        {IDS_QS_AUTO_UPDATE, QS_STATE_GOOD, 2, "Enabled"},
        {IDS_QS_PATTERN_FILES, QS_STATE_GOOD, 2, "Updated " + ShortDate(2008, 3, 14)},
    };
    for (const Case& c : working) {
        QSItem item = Row(c.id);
        EvaluateQuickStatusItem(item);
        EXPECT_EQ(item.state, c.state) << c.id;
        EXPECT_EQ(item.score, c.score) << c.id;
        EXPECT_EQ(item.statusText, c.text) << c.id;
    }
    CPropertySet scheduler(1, test::kSchedulerSet);
    EXPECT_EQ(scheduler.GetStdString("Last Task"), "AutoUpdate");

    // Pattern files 20 days old with the limits 7 and 30: a warning.
    test::WriteString(test::kEngineSet, "Definitions Date", "2008-02-26");
    QSItem pattern = Row(IDS_QS_PATTERN_FILES);
    EvaluateQuickStatusItem(pattern);
    EXPECT_EQ(pattern.state, QS_STATE_WARNING);
    EXPECT_EQ(pattern.statusText, "Out of Date " + ShortDate(2008, 2, 26));

    // Neither engine nor scheduler can be created: the documented fallbacks.
    test::WriteDword(test::kEngineSet, "Factory Result", static_cast<DWORD>(REGDB_E_CLASSNOTREG));
    test::WriteDword(test::kSchedulerSet, "Factory Result", static_cast<DWORD>(E_FAIL));
    // The switches and the date stay stored, so these results come from the failed creation alone.
    // Definitions are the strict case: the item turns bad instead of undetermined, and its text
    // has no date to show.
    const Case unavailable[] = {
        {IDS_QS_REALTIME, QS_STATE_UNDETERMINED, 0, "Disabled"},
        {IDS_QS_EMAIL, QS_STATE_UNDETERMINED, 0, "Disabled"},
        {IDS_QS_AUTO_UPDATE, QS_STATE_UNDETERMINED, 0, "Disabled"},
        {IDS_QS_PATTERN_FILES, QS_STATE_BAD, 0, "Out of Date"},
    };
    for (const Case& c : unavailable) {
        QSItem item = Row(c.id);
        // Starts from the score of a good item, so the expected zeros prove that a fallback resets
        // it.
        item.score = 2;
        EvaluateQuickStatusItem(item);
        EXPECT_EQ(item.state, c.state) << c.id;
        EXPECT_EQ(item.score, c.score) << c.id;
        EXPECT_EQ(item.statusText, c.text) << c.id;
    }
    EXPECT_EQ(test::ReadDword(kQuickStatus, "AV Pattern File Red"), 30u) << "limits written anyway";
}

TEST_F(QuickStatusItemsTest, HugeStoredLimitIsEvaluatedAtOnce)
{
    test::WriteDword(kQuickStatus, "Spindal Last Run", PackedDateFromText("2008-03-07"));
    struct Case {
        DWORD yellow;
        DWORD red;
        LONG state;
    };
    // Ten million days still ends in a year that a file time holds; the
    // widest limit ends beyond it and, like a failed conversion, not later.
    const Case cases[] = {
        {10000000u, 0xFFFFFFFFu, QS_STATE_GOOD},
        {0xFFFFFFFFu, 10000000u, QS_STATE_WARNING},
        {0xFFFFFFFFu, 0xFFFFFFFFu, QS_STATE_BAD},
    };
    // The first row is still inside its yellow limit, so red does not matter. In the second the
    // yellow limit is out of range and counts as passed, leaving the red one of ten million days
    // to give a warning; in the third both are out of range, so the item is bad.
    for (const Case& c : cases) {
        test::WriteDword(kQuickStatus, "Spindal Yellow", c.yellow);
        test::WriteDword(kQuickStatus, "Spindal Red", c.red);
        const DWORD start = GetTickCount();
        QSItem item = Row(IDS_QS_DEFRAGMENTER);
        EvaluateQuickStatusItem(item);
        // Stepping day by day through four thousand million days would take
        // minutes; one evaluation takes milliseconds, and the bound leaves
        // room for a loaded machine that runs this seconds late.
        EXPECT_LT(GetTickCount() - start, 30000u) << "no day-by-day stepping";
        EXPECT_EQ(item.state, c.state) << c.yellow << " " << c.red;
    }
}

} // namespace
