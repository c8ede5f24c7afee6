/*
 * Tests the search for Windows compatibility layers set on the program, their removal from the
 * registry and the start-up question that offers it. The tests write real registry values under a
 * made-up program path, and a guard object deletes them again. Message boxes are answered from a
 * script through the start-up seams, so no user is needed. The checks build up from the plain text
 * function through both registry hives and the dialog flow to a full RunShell call.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "BootwardenEngine.h"
#include "CompatLayers.h"
#include "ShellStartup.h"
#include "StartupTestSupport.h"
#include "TestSupport.h"
#include "resource.h"

namespace {

// A layers value of a program path of this run only, in one hive; removed
// again at the end.
class LayersValue {
public:
    LayersValue(HKEY hive, const std::string& path) : hive_(hive), path_(path) {}
    // Also runs when an ASSERT leaves the test early, so no value outlives it. The result is
    // ignored, as the value may never have been written.
    ~LayersValue() { RegDeleteKeyValueA(hive_, kCompatLayersKey, path_.c_str()); }
    LayersValue(const LayersValue&) = delete;
    LayersValue& operator=(const LayersValue&) = delete;

    bool Write(const char* text) const
    {
        // The size of a REG_SZ value includes the terminating zero.
        return RegSetKeyValueA(hive_, kCompatLayersKey, path_.c_str(), REG_SZ, text,
                               static_cast<DWORD>(strlen(text) + 1)) == ERROR_SUCCESS;
    }
    std::string Read() const
    {
        char text[512] = {};
        DWORD size = sizeof text - 1;
        // A missing value reads as a marker text, which keeps it apart from a value that exists
        // but is blank or empty.
        if (RegGetValueA(hive_, kCompatLayersKey, path_.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
            ERROR_SUCCESS)
            return "(missing)";
        return text;
    }

private:
    HKEY hive_;
    std::string path_;
};

std::string FakeProgramPath()
{
    // The process id keeps test runs going on at the same time from sharing a registry value.
    return "C:\\TidewellLayersTest" + std::to_string(GetCurrentProcessId()) + "\\Tidewell.exe";
}

std::string LoadString(UINT id)
{
    // The zeroed buffer makes an unknown id come back as an empty string.
    char text[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

// Names are overwritten with blanks of the same length, so the text never grows or shrinks:
// "WIN2000WIN2000" becomes 14 blanks. The match is case-sensitive, as "win98" shows.
TEST(CompatLayers, EveryOccurrenceOfEveryNameIsBlanked)
{
    struct Case {
        const char* text;
        bool found;
        const char* removed;
    };
    const Case cases[] = {
        {"WIN98", true, "     "},
        {"~ WIN98 WIN98 HIGHDPIAWARE", true, "~             HIGHDPIAWARE"},
        {"WIN95 RUNASADMIN WINSRV03SP1", true, "      RUNASADMIN            "},
        {"WIN2000WIN2000", true, "              "},
        {"RUNASADMIN HIGHDPIAWARE", false, "RUNASADMIN HIGHDPIAWARE"},
        {"win98", false, "win98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string probe = c.text;
        // With false the function only looks, so the text must be unchanged; with true it blanks
        // the names in place.
        EXPECT_EQ(c.found, FindCompatLayers(&probe[0], false));
        EXPECT_EQ(c.text, probe);
        std::string text = c.text;
        EXPECT_EQ(c.found, FindCompatLayers(&text[0], true));
        EXPECT_EQ(c.removed, text);
    }
}

TEST(CompatLayers, RemovalClearsBothHivesAndSaysSo)
{
    const std::string path = FakeProgramPath();
    LayersValue user(HKEY_CURRENT_USER, path);
    // Writing to this hive normally needs administrator rights; without them the ASSERT on the
    // machine's value ends the test.
    LayersValue machine(HKEY_LOCAL_MACHINE, path);
    EXPECT_TRUE(IsCompatLayerFree(path.c_str()));
    EXPECT_FALSE(RemoveCompatLayers(path.c_str())); // nothing to remove is no success

    ASSERT_TRUE(user.Write("~ WIN98 WIN98 HIGHDPIAWARE"));
    ASSERT_TRUE(machine.Write("XPSP2"));
    EXPECT_FALSE(IsCompatLayerFree(path.c_str()));
    EXPECT_TRUE(RemoveCompatLayers(path.c_str()));
    EXPECT_EQ("~             HIGHDPIAWARE", user.Read());
    EXPECT_EQ("     ", machine.Read());
    // The values still exist, but blanks and names such as HIGHDPIAWARE do not count as layers.
    EXPECT_TRUE(IsCompatLayerFree(path.c_str()));

    // Only the machine's value lists one.
    ASSERT_TRUE(machine.Write("WIN2000"));
    // The user's value was blanked above, so this result comes from the machine's value alone.
    EXPECT_FALSE(IsCompatLayerFree(path.c_str()));
    EXPECT_TRUE(RemoveCompatLayers(path.c_str()));
    EXPECT_TRUE(IsCompatLayerFree(path.c_str()));
}

TEST(CompatLayers, OfferFlowWithScriptedAnswers)
{
    const std::string path = FakeProgramPath();
    LayersValue user(HKEY_CURRENT_USER, path);
    StartupSeams seams = test::ScriptedSeams();
    // The seams keep a bare pointer, so path has to outlive them.
    seams.programPath = path.c_str();
    const std::string title = LoadString(IDS_APP_TITLE);
    // An empty title would let the caption and text checks below pass without proving anything.
    ASSERT_FALSE(title.empty());

    // No layer: no question.
    test::MessageScript::Reset();
    EXPECT_FALSE(OfferCompatLayerRemoval(title.c_str(), seams));
    EXPECT_TRUE(test::MessageScript::Get().shown.empty());

    // Declined: start-up goes on with the layers in place.
    ASSERT_TRUE(user.Write("WIN95 WIN95"));
    test::MessageScript::Reset({IDNO});
    // False means that start-up continues, both without a layer and after a "no"; true, further
    // down, tells the caller to end the program.
    EXPECT_FALSE(OfferCompatLayerRemoval(title.c_str(), seams));
    ASSERT_EQ(1u, test::MessageScript::Get().shown.size());
    const test::ShownMessage& offer = test::MessageScript::Get().shown[0];
    EXPECT_NE(std::string::npos, offer.text.find("In order for " + title + " to run properly"));
    EXPECT_NE(std::string::npos, offer.text.find("\nWould you like to disable the setting?"));
    EXPECT_EQ(title, offer.caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION), offer.flags);
    EXPECT_EQ("WIN95 WIN95", user.Read());

    // Accepted: every occurrence goes, one message says so, the program ends.
    test::MessageScript::Reset({IDYES});
    EXPECT_TRUE(OfferCompatLayerRemoval(title.c_str(), seams));
    // The question and the outcome message; only the question needs a scripted answer.
    ASSERT_EQ(2u, test::MessageScript::Get().shown.size());
    const test::ShownMessage& outcome = test::MessageScript::Get().shown[1];
    EXPECT_EQ(LoadString(IDS_COMPAT_MODE_REMOVED), outcome.text);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), outcome.flags);
    // Eleven blanks: five for each name and the one that stood between them.
    EXPECT_EQ("           ", user.Read());
}

TEST(CompatLayers, AcceptedRemovalEndsStartupBeforeAnyWindow)
{
    const std::string path = FakeProgramPath();
    LayersValue user(HKEY_CURRENT_USER, path);
    ASSERT_TRUE(user.Write("NT4SP5"));
    test::TempDir dir;
    const std::string log = dir.Path() + "\\startup.log";
    // Has to be set before RunShell, since the empty log is the proof that start-up stopped early.
    test::ScopedEnv logEnv("TW_BOOTWARDEN_LOG", log.c_str());

    StartupSeams seams = test::ScriptedSeams();
    seams.programPath = path.c_str();
    // Supplies a recording window instead of a real one, in case start-up wrongly gets that far.
    seams.makeMainWindow = [] { return std::unique_ptr<IShellMainWindow>(new test::RecordingMainWindow); };
    test::MessageScript::Reset({IDYES});
    // Ending after an accepted removal counts as a normal exit, hence 0.
    EXPECT_EQ(0, RunShell(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL, seams));
    EXPECT_EQ(2u, test::MessageScript::Get().shown.size());
    EXPECT_TRUE(test::ReadLines(log).empty()); // no engine, no main window
    EXPECT_TRUE(IsCompatLayerFree(path.c_str()));
}

} // namespace
