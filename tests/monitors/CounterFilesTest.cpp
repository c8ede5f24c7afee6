// "Selvin.ini" and "SelvinAl.ini": their text forms, the readers' limits and
// the alarm lines that must stay with their counter over a save and reload.
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedCounters.h"

using namespace quillet;
using namespace quillet_test;

namespace {

struct Files {
    ScriptedSource source;
    RecordingHost host;
    std::unique_ptr<CounterEngine> engine = std::make_unique<CounterEngine>(source, host);

    Files() { engine->Start(""); }
    void Read(const std::string& counters, const std::string& alarms)
    {
        StringLines counterLines(counters);
        engine->ReadCounterLines(counterLines);
        engine->AttachReadCounters();
        StringLines alarmLines(alarms);
        engine->ReadAlarmLines(alarmLines);
    }
};

} // namespace

TEST(CounterFiles, RoundTripOfCountersAndAlarms)
{
    Files first;
    first.Read("0,\\Processor(_Total)\\% Processor Time\n1,\\System\\System Up Time\n",
               "0,0,2,1,75.500000,C:\\Fix\\fix.exe\n1,1,0,2,3.000000,\n");
    EXPECT_EQ(2, first.engine->Count());
    EXPECT_EQ(2u, first.host.attached.size());
    EXPECT_STREQ("% Processor Time", first.engine->Record(0).name);
    EXPECT_EQ(1, first.engine->Record(1).panel);
    const CounterAlarm& alarm = first.engine->Record(0).alarms[0];
    EXPECT_FLOAT_EQ(75.5f, alarm.limit);
    EXPECT_EQ(2u, alarm.priority);
    EXPECT_EQ(1u, alarm.action);
    EXPECT_STREQ("C:\\Fix\\fix.exe", alarm.program);
    EXPECT_EQ(1u, first.engine->Record(1).alarmCount);
    EXPECT_STREQ("", first.engine->Record(1).alarms[0].program);

    Files second;
    second.Read(first.engine->CounterIniText(), first.engine->AlarmIniText());
    EXPECT_EQ(first.engine->CounterIniText(), second.engine->CounterIniText());
    EXPECT_EQ(first.engine->AlarmIniText(), second.engine->AlarmIniText());
    EXPECT_EQ("0,0,2,1,75.500000,C:\\Fix\\fix.exe\n1,1,0,2,3.000000,\n", second.engine->AlarmIniText());
}

TEST(CounterFiles, NullAndEmptyPathsTakeARecordButNoWindow)
{
    Files files;
    files.Read("0,(null)\n1,\n0,a,b,\\Memory\\Pages/sec\n2\n", "");
    ASSERT_EQ(4, files.engine->Count());
    EXPECT_STREQ("", files.engine->Record(0).path);
    EXPECT_STREQ("", files.engine->Record(1).path);
    EXPECT_STREQ("\\Memory\\Pages/sec", files.engine->Record(2).path); // from the last comma on
    EXPECT_STREQ("", files.engine->Record(3).path);                    // no comma: empty path
    EXPECT_EQ(2, files.engine->Record(3).panel);
    ASSERT_EQ(1u, files.host.attached.size());
    EXPECT_EQ(2, files.host.attached[0].index);
    EXPECT_EQ("0,\\Memory\\Pages/sec\n", files.engine->CounterIniText());
}

TEST(CounterFiles, AlarmsStayWithTheirCounterAfterANullLine)
{
    // The null line takes table position 0; the alarm of the counter at
    // position 1 is written against its line in the new "Selvin.ini" (0).
    Files first;
    first.Read("0,(null)\n0,\\A\\One\n1,\\B\\Two\n", "1,0,0,0,10.000000,one\n2,0,0,0,20.000000,two\n");
    EXPECT_EQ(1u, first.engine->Record(1).alarmCount);
    EXPECT_STREQ("two", first.engine->Record(2).alarms[0].program);
    const std::string counters = first.engine->CounterIniText();
    const std::string alarms = first.engine->AlarmIniText();
    EXPECT_EQ("0,0,0,0,10.000000,one\n1,0,0,0,20.000000,two\n", alarms);
    Files second;
    second.Read(counters, alarms);
    EXPECT_STREQ("One", second.engine->Record(0).name);
    EXPECT_STREQ("one", second.engine->Record(0).alarms[0].program);
    EXPECT_STREQ("two", second.engine->Record(1).alarms[0].program);
}

TEST(CounterFiles, AlarmReaderFillsFreeSlotsAndDropsStrayLines)
{
    Files files;
    files.Read("0,\\A\\One\n0,\\B\\Two\n0,\\C\\Three\n",
               "0,0,0,0,1,a\n0,0,0,0,2,b\n0,0,0,0,3,c\n2,1,2,2,4,d\n"
               "0,0,0,0,5,e\n7,0,0,0,1,stray\n-1,0,0,0,1,neg\n0,0,0,0,6,f\n0,0,0,0,7,sixth\n"
               "1,0,0\n\n1,0,0,0,8.5,prog,more\n");
    const CounterMonitor& zero = files.engine->Record(0);
    ASSERT_EQ(5u, zero.alarmCount);
    const char* programs[] = {"a", "b", "c", "e", "f"};
    for (int s = 0; s < 5; ++s)
        EXPECT_STREQ(programs[s], zero.alarms[s].program) << s;
    EXPECT_EQ(1u, files.engine->Record(2).alarmCount);
    EXPECT_EQ(1u, files.engine->Record(2).alarms[0].thresholdType);
    ASSERT_EQ(1u, files.engine->Record(1).alarmCount);
    EXPECT_STREQ("prog", files.engine->Record(1).alarms[0].program);
    EXPECT_FLOAT_EQ(8.5f, files.engine->Record(1).alarms[0].limit);
}

// A line that ends after its limit, without the comma the writer puts
// there, is an alarm without a program; it is written back in the writer's
// form. Fewer than four commas still make no alarm.
TEST(CounterFiles, AlarmLineWithoutTheCommaAfterItsLimitHasNoProgram)
{
    struct Case {
        const char* line;
        bool alarm;
        float limit;
        const char* written;
    };
    const Case cases[] = {
        {"0,0,1,0,10.0", true, 10.0f, "0,0,1,0,10.000000,\n"},
        {"0,1,2,2,0.25\r", true, 0.25f, "0,1,2,2,0.250000,\n"},
        {"0,0,1,0,", true, 0.0f, "0,0,1,0,0.000000,\n"},
        {"0,0,1,0,7.5,", true, 7.5f, "0,0,1,0,7.500000,\n"},
        {"0,0,1,0", false, 0.0f, ""},
    };
    for (const Case& c : cases) {
        Files files;
        files.Read("0,\\A\\One\n", std::string(c.line) + "\n");
        const CounterMonitor& record = files.engine->Record(0);
        ASSERT_EQ(c.alarm ? 1u : 0u, record.alarmCount) << c.line;
        if (c.alarm) {
            EXPECT_FLOAT_EQ(c.limit, record.alarms[0].limit) << c.line;
            EXPECT_STREQ("", record.alarms[0].program) << c.line;
        }
        EXPECT_EQ(c.written, files.engine->AlarmIniText()) << c.line;
    }
}

TEST(CounterFiles, ReaderLimitsOnLinesAndRecords)
{
    std::string counters;
    for (int i = 0; i < 101; ++i)
        counters += "1,\\Obj\\C" + std::to_string(i) + "\n";
    Files many;
    many.Read(counters, "");
    EXPECT_EQ(100, many.engine->Count());
    EXPECT_STREQ("C99", many.engine->Record(99).name);

    // An over-long alarm line is one line: its program is cut to its field,
    // the next line is the next alarm.
    Files longAlarm;
    longAlarm.Read("0,\\A\\One\n1,\\B\\Two\n", "0,0,0,0,1," + std::string(600, 'p') + "\n1,0,0,0,2,q\n");
    EXPECT_EQ(259u, std::string(longAlarm.engine->Record(0).alarms[0].program).size());
    EXPECT_STREQ("q", longAlarm.engine->Record(1).alarms[0].program);
    // Huge limits are held to the float's range.
    Files huge;
    huge.Read("0,\\A\\B\n", "0,0,0,0,1e300,\n");
    EXPECT_GT(huge.engine->Record(0).alarms[0].limit, 3e38f);
}

TEST(CounterFiles, PathsAsLongAsTheRecordReadBackWholeAndLongerOnesAreRefusedWhole)
{
    // 300 characters, and the longest path the record holds (511), with a
    // carriage return as the file's text form may leave it.
    const std::string medium = "\\Obj\\" + std::string(295, 'm');
    const std::string longest = "\\Obj\\" + std::string(kCounterPathSize - 1 - 5, 'x');
    // Paths the record cannot hold: one line just too long, one far longer.
    const std::string over = "\\Obj\\" + std::string(kCounterPathSize - 5, 'y');
    const std::string huge = "\\Obj\\" + std::string(5000, 'z');
    ASSERT_EQ(kCounterPathSize - 1, longest.size());
    Files first;
    first.Read("0," + medium + "\n-2147483648," + longest + "\r\n1," + over + "\n1," + huge + "\n1,\\B\\Two\n",
               "0,0,0,0,1,a\n1,0,0,0,2,b\n2,0,0,0,3,c\n3,0,0,0,4,d\n4,0,0,0,5,e\n");
    ASSERT_EQ(5, first.engine->Count());
    EXPECT_EQ(medium, first.engine->Record(0).path);
    EXPECT_EQ(longest, first.engine->Record(1).path);
    EXPECT_STREQ("", first.engine->Record(2).path) << "never cut";
    EXPECT_STREQ("", first.engine->Record(3).path) << "never cut";
    EXPECT_STREQ("Two", first.engine->Record(4).name);
    // The refused lines keep their places: the last counter's alarm is its
    // own, not a neighbour's.
    EXPECT_STREQ("e", first.engine->Record(4).alarms[0].program);
    EXPECT_EQ(2u, first.host.attached.size()) << "no window for a panel that does not exist";

    // Saved and read again, the kept counters and alarms come back whole.
    Files second;
    second.Read(first.engine->CounterIniText(), first.engine->AlarmIniText());
    ASSERT_EQ(3, second.engine->Count());
    EXPECT_EQ(medium, second.engine->Record(0).path);
    EXPECT_EQ(longest, second.engine->Record(1).path);
    EXPECT_STREQ("Two", second.engine->Record(2).name);
    const char* programs[] = {"a", "b", "e"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(programs[i], second.engine->Record(i).alarms[0].program) << i;
    EXPECT_EQ(first.engine->CounterIniText(), second.engine->CounterIniText());
}
