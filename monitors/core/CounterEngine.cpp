#include "CounterEngine.h"

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CounterPath.h"

namespace quillet {

namespace {

// Copies `text` (at most `length` bytes of it) into a field, cut to fit.
void CopyField(char* field, size_t size, const char* text, size_t length)
{
    const size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(field, text, n);
    std::memset(field + n, 0, size - n);
}

void CopyField(char* field, size_t size, const std::string& text)
{
    CopyField(field, size, text.data(), text.size());
}

// A double as a float, held to the float's range instead of overflowing.
float ToFloat(double value)
{
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// The decimal number at the start of `text`; 0 when there is none, held to
// the int range.
long ToInt(const std::string& text)
{
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 0x7FFFFFFFL)
        value = 0x7FFFFFFFL;
    if (value < -0x7FFFFFFFL - 1)
        value = -0x7FFFFFFFL - 1;
    return value;
}

bool IsNullPath(const char* text)
{
    static const char kNull[] = "(null)";
    for (size_t i = 0; i < sizeof kNull; ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != kNull[i])
            return false;
    }
    return true;
}

void CounterNameOf(const char* path, char* name)
{
    CounterPathParts parts;
    if (SplitCounterPath(path, parts))
        CopyField(name, kCounterNameSize, parts.counter);
    else
        std::memset(name, 0, kCounterNameSize);
}

class FileLines : public LineSource {
public:
    explicit FileLines(std::FILE* file) : file_(file) {}
    bool NextLine(std::string& line, size_t limit, bool& cut) override
    {
        line.clear();
        cut = false;
        int c = std::fgetc(file_);
        if (c == EOF)
            return false;
        for (; c != EOF; c = std::fgetc(file_)) {
            if (c == '\n')
                return true;
            if (line.size() + 1 < limit)
                line += static_cast<char>(c);
            else
                cut = true;
        }
        return true;
    }

private:
    std::FILE* file_;
};

const char kCounterFile[] = "\\Selvin.ini";
const char kAlarmFile[] = "\\SelvinAl.ini";

} // namespace

bool StringLines::NextLine(std::string& line, size_t limit, bool& cut)
{
    line.clear();
    cut = false;
    if (at_ >= text_.size())
        return false;
    size_t end = text_.find('\n', at_);
    const size_t next = end == std::string::npos ? text_.size() : end + 1;
    if (end == std::string::npos)
        end = text_.size();
    const size_t keep = limit > 0 ? limit - 1 : 0;
    cut = end - at_ > keep;
    line.assign(text_, at_, cut ? keep : end - at_);
    at_ = next;
    return true;
}

void CounterEngine::ClearTable()
{
    for (int i = 0; i < kMaxCounters; ++i) {
        records_[i] = CounterMonitor();
        previousValue_[i] = 0;
        previousAverage_[i] = 0;
        sampleNumber_[i] = 0;
    }
    count_ = 0;
}

void CounterEngine::Start(const std::string& installDir)
{
    ClearTable();
    updateRate_ = kDefaultUpdateRate;
    repaintCounter_ = 0;
    popupOpen_ = false;
    // The panels' stored alarm flags are those of the last run's end: a
    // counter since removed or no longer readable could never clear them.
    // Every diode starts off; the first tick lights those whose counters
    // are still in alarm.
    for (int panel = 0; panel < host_.PanelCount(); ++panel) {
        if (host_.PanelAlarm(panel) != 0) {
            host_.SetPanelAlarm(panel, 0);
            host_.RepaintBar();
        }
    }
    queryOpen_ = source_.OpenQuery();
    if (installDir.empty())
        return;
    if (ReadCounterIni(CounterIniPath(installDir)))
        AttachReadCounters();
    ReadAlarmIni(AlarmIniPath(installDir));
}

void CounterEngine::Stop()
{
    if (queryOpen_)
        source_.CloseQuery();
    queryOpen_ = false;
    source_.Unload();
}

bool CounterEngine::PanelExists(int panel)
{
    return panel >= 0 && panel < host_.PanelCount();
}

void CounterEngine::AddCounterToRecord(int index)
{
    CounterMonitor& record = records_[index];
    record.counter = source_.AddCounter(record.path, static_cast<uintptr_t>(index));
    CounterNameOf(record.path, record.name);
    // A record naming a panel that does not exist keeps its path and alarms
    // (they are written back) but gets no window.
    if (PanelExists(record.panel))
        record.window = host_.AttachCounterWindow(record.panel, index);
}

void CounterEngine::AddBrowsedCounters(const char* buffer, size_t size)
{
    size_t at = 0;
    for (int taken = 0; buffer && taken < kBrowsedPerCall && at < size; ++taken) {
        const char* text = buffer + at;
        const size_t length = strnlen(text, size - at);
        if (length == 0)
            break;
        at += length + 1;
        if (IsNullPath(std::string(text, length).c_str()))
            continue;
        // The table is full: further choices are ignored.
        if (count_ >= kMaxCounters)
            continue;
        const int index = count_;
        records_[index] = CounterMonitor();
        previousValue_[index] = previousAverage_[index] = 0;
        sampleNumber_[index] = 0;
        CopyField(records_[index].path, kCounterPathSize, text, length);
        records_[index].panel = targetPanel_;
        ++count_;
        AddCounterToRecord(index);
    }
}

int CounterEngine::TestCounterAlarms(int index)
{
    CounterMonitor& record = records_[index];
    const float tested = record.style == 1 ? record.average : record.value;
    if (static_cast<int32_t>(record.alarmCount) <= 0)
        return 0;
    int any = 0;
    const uint32_t live = record.alarmCount < kMaxCounterAlarms ? record.alarmCount : kMaxCounterAlarms;
    for (uint32_t a = 0; a < live; ++a) {
        CounterAlarm& alarm = record.alarms[a];
        alarm.triggered = alarm.thresholdType == 0 ? tested > alarm.limit : tested < alarm.limit;
        any |= alarm.triggered;
    }
    return any;
}

void CounterEngine::SampleCounters()
{
    if (source_.Collect()) {
        for (int i = 0; i < count_; ++i) {
            CounterMonitor& record = records_[i];
            double d = 0;
            if (record.counter && source_.FormattedValue(record.counter, &d)) {
                const uint32_t n = sampleNumber_[i];
                const float p = previousValue_[i];
                const float a = previousAverage_[i];
                record.value = ToFloat(d);
                record.delta = ToFloat(d - p);
                record.average = ToFloat((static_cast<double>(n) * a + d) / (n + 1.0));
                const int any = TestCounterAlarms(i);
                record.anyTriggered = static_cast<uint32_t>(any);
                for (uint32_t s = 0; any && s < record.alarmCount && s < kMaxCounterAlarms; ++s) {
                    const CounterAlarm& alarm = record.alarms[s];
                    if (!alarm.triggered || popupOpen_)
                        continue;
                    // "Diode alert only" (0) and unknown actions only light
                    // the diode.
                    if (alarm.action == 2)
                        popupOpen_ = host_.OpenAlarmList();
                    else if (alarm.action == 1)
                        popupOpen_ = host_.OpenLaunchPrompt(alarm.program, static_cast<int>(alarm.priority),
                                                            record.name);
                }
                previousValue_[i] = ToFloat(d);
                previousAverage_[i] = record.average;
                if (repaintCounter_ == 0 && record.window)
                    host_.RepaintMonitor(record.window);
            }
        }
        UpdatePanelAlarms();
        for (int i = 0; i < count_; ++i) {
            if (records_[i].historyLength == 0)
                records_[i].historyLength = kHistoryLength;
            sampleNumber_[i] = (sampleNumber_[i] + 1) % records_[i].historyLength;
        }
    }
    if (updateRate_ <= 0)
        updateRate_ = kDefaultUpdateRate;
    repaintCounter_ = (repaintCounter_ + 1) % updateRate_;
}

void CounterEngine::UpdatePanelAlarms()
{
    // A panel's diode is lit while any of its counters is in alarm, whatever
    // their order: letting each counter set or clear it in turn would leave
    // the last one sampled to decide. A counter whose value could not be
    // read keeps the alarm state of its last reading.
    const int panels = host_.PanelCount();
    for (int panel = 0; panel < panels; ++panel) {
        int lit = 0;
        for (int i = 0; i < count_ && !lit; ++i)
            lit = records_[i].panel == panel && records_[i].anyTriggered ? 1 : 0;
        if (host_.PanelAlarm(panel) != lit) {
            host_.SetPanelAlarm(panel, lit);
            host_.RepaintBar();
        }
    }
}

int CounterEngine::FindByWindow(uintptr_t window) const
{
    if (!window)
        return -1;
    for (int i = 0; i < kMaxCounters; ++i) {
        if (records_[i].window == window)
            return i;
    }
    return -1;
}

void CounterEngine::RemoveAt(int index)
{
    if (records_[index].counter)
        source_.RemoveCounter(records_[index].counter);
    for (int i = index; i + 1 < kMaxCounters; ++i) {
        records_[i] = records_[i + 1];
        previousValue_[i] = previousValue_[i + 1];
        previousAverage_[i] = previousAverage_[i + 1];
        sampleNumber_[i] = sampleNumber_[i + 1];
    }
    const int last = (count_ > 0 ? count_ : 1) - 1;
    records_[last] = CounterMonitor();
    previousValue_[last] = previousAverage_[last] = 0;
    sampleNumber_[last] = 0;
    if (count_ > 0)
        --count_;
}

void CounterEngine::RemoveCounter(uintptr_t window)
{
    const int index = FindByWindow(window);
    if (index < 0)
        return;
    const bool lit = records_[index].anyTriggered != 0;
    const int32_t panel = records_[index].panel;
    RemoveAt(index);
    if (!lit || !PanelExists(panel) || host_.PanelAlarm(panel) == 0)
        return;
    // The panel's diode stays lit only for a counter of it still in alarm.
    for (int i = 0; i < count_; ++i) {
        if (records_[i].panel == panel && records_[i].anyTriggered)
            return;
    }
    host_.SetPanelAlarm(panel, 0);
    host_.RepaintBar();
}

void CounterEngine::RemovePanelCounters(int panel)
{
    for (int i = 0; i < count_;) {
        if (records_[i].panel == panel) {
            RemoveAt(i);
            continue;
        }
        if (records_[i].panel > panel)
            --records_[i].panel;
        ++i;
    }
}

std::string CounterEngine::CounterIniText() const
{
    std::string text;
    char line[32];
    for (const CounterMonitor& record : records_) {
        if (!record.path[0])
            continue;
        std::snprintf(line, sizeof line, "%d,", static_cast<int>(record.panel));
        text += line;
        text += record.path;
        text += '\n';
    }
    return text;
}

std::string CounterEngine::AlarmIniText() const
{
    // Alarms name their counter by its line in the "Selvin.ini" of the same
    // save, which leaves out records without a path: a table position would
    // hand the alarms of later records to the wrong counter after a reload.
    std::string text;
    char line[400];
    int lineNumber = 0;
    for (int i = 0; i < count_; ++i) {
        const CounterMonitor& record = records_[i];
        if (!record.path[0])
            continue;
        for (uint32_t a = 0; a < record.alarmCount && a < kMaxCounterAlarms; ++a) {
            const CounterAlarm& alarm = record.alarms[a];
            std::snprintf(line, sizeof line, "%d,%d,%d,%d,%f,", lineNumber, static_cast<int>(alarm.thresholdType),
                          static_cast<int>(alarm.priority), static_cast<int>(alarm.action),
                          static_cast<double>(alarm.limit));
            text += line;
            text.append(alarm.program, strnlen(alarm.program, kAlarmProgramSize));
            text += '\n';
        }
        ++lineNumber;
    }
    return text;
}

void CounterEngine::ReadCounterLines(LineSource& lines)
{
    std::string line;
    int read = 0;
    bool cut = false;
    while (read < kMaxCounters && lines.NextLine(line, kCounterLineLimit, cut)) {
        CounterMonitor& record = records_[read];
        record = CounterMonitor();
        previousValue_[read] = previousAverage_[read] = 0;
        sampleNumber_[read] = 0;
        ++read;
        // A line that the writer cannot have written (its path does not fit
        // the record) is refused whole: a cut path would fail to add and be
        // saved cut. Its record still takes the line's place, so the alarms
        // of later lines find their counters.
        if (cut)
            continue;
        const size_t comma = line.rfind(',');
        std::string path = comma != std::string::npos ? line.substr(comma + 1) : std::string();
        if (!path.empty() && path.back() == '\r')
            path.pop_back();
        if (path.size() >= kCounterPathSize)
            continue;
        record.panel = static_cast<int32_t>(ToInt(line));
        if (!IsNullPath(path.c_str()))
            CopyField(record.path, kCounterPathSize, path);
    }
    count_ = read;
}

void CounterEngine::AttachReadCounters()
{
    for (int i = 0; i < count_; ++i) {
        if (records_[i].path[0])
            AddCounterToRecord(i);
    }
}

void CounterEngine::ReadAlarmLines(LineSource& lines)
{
    std::string line;
    bool cut = false;
    while (lines.NextLine(line, kAlarmLineLimit, cut)) {
        std::string fields[6];
        size_t at = 0;
        int field = 0;
        for (; field < 5; ++field) {
            const size_t comma = line.find(',', at);
            if (comma == std::string::npos)
                break;
            fields[field] = line.substr(at, comma - at);
            at = comma + 1;
        }
        // Fewer than four commas: not an alarm line. With four the limit runs
        // to the end of the line and there is no program (the writer always
        // ends the limit with a comma, but a line edited by hand may not).
        if (field < 4)
            continue;
        if (field == 4) {
            const size_t end = line.find('\r', at);
            fields[4] = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        } else {
            const size_t end = line.find_first_of(",\r", at);
            fields[5] = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        const long index = ToInt(fields[0]);
        // Lines naming no record that was read, and a sixth alarm of a
        // record, are dropped.
        if (index < 0 || index >= count_)
            continue;
        CounterMonitor& record = records_[index];
        if (record.alarmCount >= kMaxCounterAlarms)
            continue;
        CounterAlarm& alarm = record.alarms[record.alarmCount];
        alarm = CounterAlarm();
        alarm.thresholdType = static_cast<uint32_t>(ToInt(fields[1]));
        alarm.priority = static_cast<uint32_t>(ToInt(fields[2]));
        alarm.action = static_cast<uint32_t>(ToInt(fields[3]));
        alarm.limit = ToFloat(std::strtod(fields[4].c_str(), nullptr));
        CopyField(alarm.program, kAlarmProgramSize, fields[5]);
        ++record.alarmCount;
    }
}

bool CounterEngine::ReadCounterIni(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    FileLines lines(file);
    ReadCounterLines(lines);
    std::fclose(file);
    return true;
}

bool CounterEngine::ReadAlarmIni(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    FileLines lines(file);
    ReadAlarmLines(lines);
    std::fclose(file);
    return true;
}

std::string CounterEngine::CounterIniPath(const std::string& installDir)
{
    return installDir + kCounterFile;
}

std::string CounterEngine::AlarmIniPath(const std::string& installDir)
{
    return installDir + kAlarmFile;
}

} // namespace quillet
