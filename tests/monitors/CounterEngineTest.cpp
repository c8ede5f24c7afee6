// The counter engine over a scripted source: averages, alarm tests, the
// panel alarm flag, repaints, pop-ups, removal and the browser callback.
#include <gtest/gtest.h>

#include <memory>

#include "CounterPath.h"
#include "ScriptedCounters.h"

using namespace quillet;
using namespace quillet_test;

namespace {

// Drives a CounterEngine tick by tick against a scripted source and a recording host. A test adds
// counters through Browse, sets numbers in source.values under the handle the engine keeps in each
// record, and calls SampleCounters once per tick. Results are read back from the engine's records
// and from what the host noted: panel flags, repaints and pop-ups. Order matters: a record must
// exist before SetAlarm can fill its slots, and its handle must be known before a value can be
// set. The last test needs no engine and checks how a counter path is split.
struct EngineFixture : ::testing::Test {
    ScriptedSource source;
    RecordingHost host;
    // Declared after source and host, which its constructor takes: members are destroyed in
    // reverse order, so the engine goes while both still exist.
    std::unique_ptr<CounterEngine> engine = std::make_unique<CounterEngine>(source, host);

    void SetUp() override { engine->Start(""); }

    // Adds counters on `panel` as the browser would.
    void Browse(int panel, const std::vector<std::string>& paths)
    {
        // AddBrowsedCounters takes no panel, so the target has to be set before the call; it
        // decides the panel of each record the call adds.
        engine->SetTargetPanel(panel);
        const std::string buffer = BrowseBuffer(paths);
        engine->AddBrowsedCounters(buffer.data(), buffer.size());
    }
    // Writes the slot straight into the record, past the dialog and the alarm file. The slot's
    // priority is left as it was.
    void SetAlarm(int record, int slot, float limit, uint32_t type, uint32_t action, const char* program = "")
    {
        CounterAlarm& alarm = engine->Record(record).alarms[slot];
        alarm.limit = limit;
        alarm.thresholdType = type;
        alarm.action = action;
        std::snprintf(alarm.program, sizeof alarm.program, "%s", program);
        // The count is raised but never lowered, so filling slot 1 alone gives a count of 2 and
        // slot 0 is tested as well. Rewriting slot 0 later keeps the slots above it.
        if (engine->Record(record).alarmCount < static_cast<uint32_t>(slot + 1))
            engine->Record(record).alarmCount = slot + 1;
    }
};

} // namespace

// The values 0 to 19 sum to 190, so the full block averages 190 / 20 = 9.5. The 21st value, 20,
// opens a new block and is its own average; a running average over 21 values would give 10.
TEST_F(EngineFixture, AverageRestartsWithEachBlockOfTwenty)
{
    Browse(0, {"\\Processor(_Total)\\% Processor Time"});
    const uintptr_t counter = engine->Record(0).counter;
    for (int t = 0; t < 21; ++t) {
        source.values[counter] = t;
        engine->SampleCounters();
        if (t == 19) {
            EXPECT_FLOAT_EQ(9.5f, engine->Record(0).average);
        }
    }
    EXPECT_FLOAT_EQ(20.0f, engine->Record(0).average);
    EXPECT_FLOAT_EQ(20.0f, engine->Record(0).value);
    // The delta spans the block boundary: 20 minus the 19 of the tick before.
    EXPECT_FLOAT_EQ(1.0f, engine->Record(0).delta);
}

TEST_F(EngineFixture, AlarmThresholdsNeverFireOnEquality)
{
    Browse(0, {"\\Memory\\Available Bytes"});
    const uintptr_t counter = engine->Record(0).counter;
    struct Case {
        uint32_t type;
        uint32_t style;
        double value;
        int fires;
    };
    // The limit is 50 in each case and style 0 tests the current value. Type 0 fires above the
    // limit, type 1 below it, and the unlisted type 7 acts like type 1 here, firing at 49.
    const Case cases[] = {
        {0, 0, 50.0, 0}, {0, 0, 50.0001, 1}, {1, 0, 49.99, 1}, {1, 0, 50.0, 0}, {7, 0, 49.0, 1},
    };
    for (const Case& c : cases) {
        SetAlarm(0, 0, 50.0f, c.type, 3);
        engine->Record(0).style = c.style;
        source.values[counter] = c.value;
        engine->SampleCounters();
        EXPECT_EQ(c.fires, static_cast<int>(engine->Record(0).anyTriggered)) << c.type << " " << c.value;
        EXPECT_EQ(c.fires, host.alarms[0]);
    }
    // Style 1 tests the average: a block of 10 then 90 averages 50.
    engine->Record(0).style = 1;
    // The limit of 60 lies between the coming average of 50 and the last value of 90, so an engine
    // that still tested the value would raise the alarm.
    SetAlarm(0, 0, 60.0f, 0, 3);
    // Runs the current block out. The five cases above left five samples in it, and these would
    // distort the average; the sample number returns to 0 when a block of twenty is full.
    while (engine->SampleNumber(0) != 0)
        engine->SampleCounters();
    source.values[counter] = 10;
    engine->SampleCounters();
    source.values[counter] = 90;
    engine->SampleCounters();
    EXPECT_FLOAT_EQ(50.0f, engine->Record(0).average);
    EXPECT_EQ(0u, engine->Record(0).anyTriggered);
    EXPECT_TRUE(host.popups.empty()); // action 3 only lights the diode
}

TEST_F(EngineFixture, DiodeOnlyAndUnknownActionsOpenNothing)
{
    Browse(0, {"\\Memory\\Available Bytes"});
    source.values[engine->Record(0).counter] = 100;
    // Action 0 and the unknown action 5 must still mark the record and light the panel flag. What
    // they leave out is the pop-up.
    for (uint32_t action : {0u, 5u}) {
        SetAlarm(0, 0, 10.0f, 0, action);
        engine->SampleCounters();
        EXPECT_EQ(1u, engine->Record(0).anyTriggered) << action;
        EXPECT_EQ(1, host.alarms[0]) << action;
        EXPECT_TRUE(host.popups.empty()) << action;
    }
}

// A panel's flag is on while any of its counters is in alarm, whichever of
// them is sampled last.
TEST_F(EngineFixture, PanelFlagIsOnWhileAnyOfItsCountersIsInAlarm)
{
    Browse(0, {"\\A\\One", "\\B\\Two", "\\C\\Three"});
    // All three counters were browsed onto panel 0; moving the third by hand gives panel 1 a
    // counter that is sampled after those of panel 0.
    engine->Record(2).panel = 1;
    for (int i = 0; i < 3; ++i)
        SetAlarm(i, 0, 50.0f, 0, 3);
    // Each case: the three values of a tick, then the flags of panels 0 and
    // 1 after it.
    struct Case {
        double one, two, three;
        int panel0, panel1;
    };
    const Case cases[] = {
        {75, 25, 25, 1, 0}, // the first of the panel in alarm, the last not
        {25, 75, 25, 1, 0}, // the last in alarm, the first not
        {75, 75, 25, 1, 0}, // both
        {25, 25, 75, 0, 1}, // only the other panel's
        {25, 25, 25, 0, 0}, // the alarmed values fall back
    };
    for (const Case& c : cases) {
        source.values[engine->Record(0).counter] = c.one;
        source.values[engine->Record(1).counter] = c.two;
        source.values[engine->Record(2).counter] = c.three;
        const int repaints = host.barRepaints;
        // The flags before the tick are needed to predict the repaints, because each case starts
        // from the state the previous one left.
        const int before0 = host.alarms[0], before1 = host.alarms[1];
        engine->SampleCounters();
        EXPECT_EQ(c.panel0, host.alarms[0]) << c.one << " " << c.two << " " << c.three;
        EXPECT_EQ(c.panel1, host.alarms[1]) << c.one << " " << c.two << " " << c.three;
        // Each comparison adds 1 for a flag that changed. Going from the third case to the fourth,
        // panel 0 turns off and panel 1 turns on, which makes two repaints; the second case
        // changes neither flag and makes none.
        EXPECT_EQ(repaints + (c.panel0 != before0) + (c.panel1 != before1), host.barRepaints)
            << "the bar is repainted for a changed flag only";
    }
    // A counter that cannot be read keeps its last alarm state, and the
    // panel its diode.
    source.values[engine->Record(1).counter] = 75;
    // This tick puts the second counter in alarm while it can still be read, so there is a state
    // to keep when the next read fails.
    engine->SampleCounters();
    source.invalid[engine->Record(1).counter] = true;
    // The first counter stays below its limit of 50, so the flag expected below can come only from
    // the state kept by the second.
    source.values[engine->Record(0).counter] = 10;
    engine->SampleCounters();
    EXPECT_EQ(1, host.alarms[0]);
}

// The flags stored with the panels are those of the last run's end: each
// starts off, and the first tick lights it again only for a counter of the
// panel still in alarm.
TEST_F(EngineFixture, StoredPanelFlagsStartOffUntilATickFindsAnAlarm)
{
    host.panelCount = 3;
    // Set after SetUp has already started the engine, as if loaded with the panels; the second
    // Start below has to clear them.
    host.alarms[0] = host.alarms[1] = host.alarms[2] = 1;
    engine->Start("");
    EXPECT_EQ(0, host.alarms[0]);
    EXPECT_EQ(0, host.alarms[1]);
    EXPECT_EQ(0, host.alarms[2]);
    const std::string counterText = "0,\\A\\One\n1,\\Gone\\Missing\n";
    // The fields are the counter's table position, threshold type, priority, action, limit and
    // program. Both alarms fire above 50, with action 0.
    const std::string alarmText = "0,0,0,0,50,\n1,0,0,0,50,\n";
    StringLines counters(counterText), alarms(alarmText);
    // Order matters: alarm lines name counters by table position, so the counters have to be read
    // first. AttachReadCounters comes before the first tick, which needs the counter handles.
    engine->ReadCounterLines(counters);
    engine->AttachReadCounters();
    engine->ReadAlarmLines(alarms);
    source.values[engine->Record(0).counter] = 75;
    engine->SampleCounters();
    EXPECT_EQ(1, host.alarms[0]) << "still in alarm";
    EXPECT_EQ(0, host.alarms[1]) << "a counter that is never read";
    EXPECT_EQ(0, host.alarms[2]) << "no counters";
}

TEST_F(EngineFixture, FailedReadsKeepValuesAndOnlyMoveCounters)
{
    Browse(1, {"\\System\\System Up Time"});
    const uintptr_t counter = engine->Record(0).counter;
    source.values[counter] = 42;
    engine->SampleCounters();
    // The kept value of 42 is above this limit of 10. The flag still being 0 at the end shows that
    // a failed read does not test alarms against the old value.
    SetAlarm(0, 0, 10.0f, 0, 3);
    source.collectOk = false;
    source.values[counter] = 1;
    engine->SampleCounters();
    EXPECT_FLOAT_EQ(42.0f, engine->Record(0).value);
    EXPECT_EQ(1u, engine->SampleNumber(0)); // a failed collection moves no sample number
    // Unlike the sample number, the repaint counter moves on a failed collection too, so it stands
    // at 2 after two ticks.
    EXPECT_EQ(2, engine->RepaintCounter());
    source.collectOk = true;
    source.invalid[counter] = true;
    engine->SampleCounters();
    EXPECT_FLOAT_EQ(42.0f, engine->Record(0).value);
    EXPECT_EQ(0, host.alarms[1]);
    EXPECT_EQ(2u, engine->SampleNumber(0)); // an invalid value still moves it
}

TEST_F(EngineFixture, MonitorsRepaintEveryUpdateRateTicks)
{
    Browse(0, {"\\Processor(_Total)\\% Processor Time"});
    source.values[engine->Record(0).counter] = 5;
    std::vector<int> ticks;
    for (int tick = 1; tick <= 12; ++tick) {
        const size_t before = host.monitorRepaints.size();
        engine->SampleCounters();
        if (host.monitorRepaints.size() > before)
            ticks.push_back(tick);
    }
    // The first tick repaints at once, then each fifth one after it, which is the rate in force
    // when no other has been set.
    EXPECT_EQ((std::vector<int>{1, 6, 11}), ticks);
    // No counters: a tick only moves the repaint counter.
    CounterEngine empty(source, host);
    empty.Start("");
    empty.SampleCounters();
    EXPECT_EQ(1, empty.RepaintCounter());
}

// Both counters read 100. In the first, slot 0 has a limit of 200 and stays quiet, so slot 1
// supplies the pop-up; the second counter is also in alarm but has to wait.
TEST_F(EngineFixture, OnePopupAtATimeInTableAndSlotOrder)
{
    Browse(0, {"\\A\\One", "\\B\\Two"});
    for (int i = 0; i < 2; ++i)
        source.values[engine->Record(i).counter] = 100;
    SetAlarm(0, 0, 200.0f, 0, 2);           // not triggered
    SetAlarm(0, 1, 10.0f, 0, 1, "fix.exe"); // first triggered
    SetAlarm(1, 0, 10.0f, 0, 2);
    engine->SampleCounters();
    ASSERT_EQ(1u, host.popups.size());
    EXPECT_EQ("launch fix.exe 0 One", host.popups[0]);
    // Both alarms still hold, yet the open pop-up blocks another. PopupClosed lifts the block, and
    // the tick after it opens the next one.
    engine->SampleCounters();
    EXPECT_EQ(1u, host.popups.size());
    engine->PopupClosed();
    engine->SampleCounters();
    EXPECT_EQ(2u, host.popups.size());
}

TEST_F(EngineFixture, RemovingTheFirstOfThreeKeepsTheOthersRunning)
{
    Browse(0, {"\\A\\One", "\\B\\Two", "\\C\\Three"});
    for (int t = 0; t < 3; ++t) {
        // Gives each counter its own range (10 to 12, 20 to 22, 30 to 32), so a sum left with the
        // wrong record after the removal would show in the averages.
        for (int i = 0; i < 3; ++i)
            source.values[engine->Record(i).counter] = (i + 1) * 10 + t;
        engine->SampleCounters();
    }
    // The handle is saved before the removal, because record 0 belongs to another counter
    // afterwards.
    const uintptr_t first = engine->Record(0).counter;
    engine->RemoveCounter(engine->Record(0).window);
    ASSERT_EQ(2, engine->Count());
    EXPECT_EQ((std::vector<uintptr_t>{first}), source.removed);
    EXPECT_STREQ("Two", engine->Record(0).name);
    EXPECT_STREQ("Three", engine->Record(1).name);
    // The later records move down one place and the vacated last one is cleared.
    EXPECT_EQ(0, engine->Record(2).path[0]);
    EXPECT_EQ(3u, engine->SampleNumber(0));
    source.values[engine->Record(0).counter] = 23;
    source.values[engine->Record(1).counter] = 33;
    engine->SampleCounters();
    // The block carries on after the move: the three earlier samples count together with the new
    // one, giving 86 / 4 = 21.5 here and 126 / 4 = 31.5 for the other counter.
    EXPECT_FLOAT_EQ((20 + 21 + 22 + 23) / 4.0f, engine->Record(0).average);
    EXPECT_FLOAT_EQ((30 + 31 + 32 + 33) / 4.0f, engine->Record(1).average);
    engine->RemoveCounter(0); // no window: nothing
    EXPECT_EQ(2, engine->Count());
}

TEST_F(EngineFixture, RemovedPanelTakesItsCountersAndRenumbersLaterOnes)
{
    host.panelCount = 3;
    Browse(0, {"\\A\\One"});
    Browse(1, {"\\B\\Two"});
    Browse(2, {"\\C\\Three"});
    // The counter of panel 1 goes, and the one on panel 2 is renumbered to 1, so that it stays
    // with its panel once the panels close up.
    engine->RemovePanelCounters(1);
    ASSERT_EQ(2, engine->Count());
    EXPECT_EQ(0, engine->Record(0).panel);
    EXPECT_EQ(1, engine->Record(1).panel);
    EXPECT_STREQ("Three", engine->Record(1).name);
}

TEST_F(EngineFixture, BrowserCallbackSkipsNullPathsAndStopsAtTheTable)
{
    // Four texts make three records: "(NULL)" is skipped, the path that cannot be added keeps a
    // record with a zero handle, and "no counter" does not split, so its name is empty.
    Browse(1, {"\\A\\One", "(NULL)", "\\Gone\\Missing", "no counter"});
    ASSERT_EQ(3, engine->Count());
    EXPECT_EQ(1, engine->Record(0).panel);
    EXPECT_EQ(0u, engine->Record(1).counter); // failed add: zero handle, window made
    EXPECT_NE(0u, engine->Record(1).window);
    EXPECT_STREQ("", engine->Record(2).name);
    ASSERT_EQ(3u, host.attached.size());
    // Twenty texts per call at most; beyond 100 records nothing is added.
    std::vector<std::string> many(30, "\\X\\Y");
    // Of these 30 texts 20 are taken, so 3 + 20 = 23. The fourth call of the loop below reaches
    // the limit of 100 partway through, and the fifth adds nothing.
    Browse(0, many);
    EXPECT_EQ(23, engine->Count());
    for (int i = 0; i < 5; ++i)
        Browse(0, many);
    EXPECT_EQ(100, engine->Count());
    // A buffer without its final empty text stays inside its size.
    const char unterminated[4] = {'\\', 'A', '\\', 'B'};
    // The braces leave the array without a closing null, so the size is the one thing that tells
    // the engine where the buffer ends.
    engine->AddBrowsedCounters(unterminated, sizeof unterminated);
    EXPECT_EQ(100, engine->Count());
}

TEST_F(EngineFixture, CountersOnMissingPanelsGetNoWindowOrFlag)
{
    host.panelCount = 1;
    // With one panel, index 3 has no bar panel behind it. The counter is still recorded, sampled
    // and tested for alarms, but nothing is asked of the host for it.
    Browse(3, {"\\A\\One"});
    ASSERT_EQ(1, engine->Count());
    EXPECT_EQ(0u, engine->Record(0).window);
    SetAlarm(0, 0, 1.0f, 0, 3);
    source.values[engine->Record(0).counter] = 5;
    engine->SampleCounters();
    EXPECT_EQ(1u, engine->Record(0).anyTriggered);
    EXPECT_EQ(0, host.barRepaints);
    EXPECT_TRUE(host.monitorRepaints.empty());
    EXPECT_EQ(0, host.alarms[3]);
}

TEST(CounterPath, SplitsMachineObjectInstanceAndCounter)
{
    struct Case {
        const char* path;
        bool ok;
        const char* machine;
        const char* object;
        const char* instance;
        const char* counter;
    };
    // An instance may itself hold backslashes and brackets, so "a\b(1)" has to come out whole. The
    // refused paths have an empty counter, no leading backslash, a machine with nothing after it,
    // an unclosed bracket, or no text.
    const Case cases[] = {
        {"\\Processor(_Total)\\% Processor Time", true, "", "Processor", "_Total", "% Processor Time"},
        {"\\\\HOST\\System\\System Up Time", true, "HOST", "System", "", "System Up Time"},
        {"\\Process(a\\b(1))\\ID Process", true, "", "Process", "a\\b(1)", "ID Process"},
        {"\\Thread(app/0#1)\\Context Switches/sec", true, "", "Thread", "app/0#1", "Context Switches/sec"},
        {"\\System\\", false, "", "", "", ""},
        {"System\\Threads", false, "", "", "", ""},
        {"\\\\HOST", false, "", "", "", ""},
        {"\\Processor(_Total\\x", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        CounterPathParts parts;
        EXPECT_EQ(c.ok, SplitCounterPath(c.path, parts)) << c.path;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.machine, parts.machine);
        EXPECT_EQ(c.object, parts.object);
        EXPECT_EQ(c.instance, parts.instance);
        EXPECT_EQ(c.counter, parts.counter);
    }
    CounterPathParts parts;
    // A null path is refused like a malformed one.
    EXPECT_FALSE(SplitCounterPath(nullptr, parts));
}
