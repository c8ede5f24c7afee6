// A scripted stand-in for the system's performance-data library pdh.dll,
// used only by scripts/soak, which puts it in place of pdh.dll in the
// soak's own Wine prefix (Wine's pdh serves two counters; Quillet's soak
// needs a hundred). It serves the calls Quillet's counter engine makes:
// every counter path holding "(n)" gets an instance number n, and each
// collection moves every counter one step along a wave of period 60
// collections between 5 and 95, shifted by 7 steps per instance, so the
// alarms at 50 go off and clear again all the time.
#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "TwExport.h"

namespace {

using PdhStatus = LONG;
constexpr PdhStatus kSuccess = 0;
constexpr PdhStatus kInvalidHandle = static_cast<PdhStatus>(0xC0000BBC);
constexpr PdhStatus kInvalidArgument = static_cast<PdhStatus>(0xC0000BBD);
constexpr PdhStatus kNoData = static_cast<PdhStatus>(0x800007D5);
constexpr DWORD kFormatLong = 0x100;
constexpr DWORD kFormatDouble = 0x200;
constexpr DWORD kFormatLarge = 0x400;

// PDH_FMT_COUNTERVALUE: the status, then the value at offset 8.
struct FormattedValue {
    DWORD status;
    union {
        LONG longValue;
        double doubleValue;
        LONGLONG largeValue;
    };
};
static_assert(offsetof(FormattedValue, doubleValue) == 8, "value at offset 8");

struct Query {
    unsigned collections = 0;
};

struct Counter {
    Query* query;
    int instance;
};

// Every live handle, so a stale or foreign one is refused rather than read.
std::mutex g_lock;
std::set<Query*> g_queries;
std::set<Counter*> g_counters;

int InstanceOf(const char* path)
{
    const char* open = std::strchr(path, '(');
    return open ? std::atoi(open + 1) : 0;
}

double ValueOf(const Counter& counter)
{
    const double phase = (static_cast<double>(counter.query->collections) + 7.0 * counter.instance) / 60.0;
    return 50.0 + 45.0 * std::sin(2.0 * 3.14159265358979 * phase);
}

} // namespace

TW_EXPORT PdhStatus TW_CALL PdhOpenQueryA(const char*, DWORD_PTR, HANDLE* query)
{
    if (!query)
        return kInvalidArgument;
    auto created = std::make_unique<Query>();
    std::lock_guard<std::mutex> guard(g_lock);
    *query = created.get();
    g_queries.insert(created.release());
    return kSuccess;
}

TW_EXPORT PdhStatus TW_CALL PdhAddCounterA(HANDLE query, const char* path, DWORD_PTR, HANDLE* counter)
{
    if (!path || !counter)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_queries.find(static_cast<Query*>(query));
    if (found == g_queries.end())
        return kInvalidHandle;
    auto created = std::make_unique<Counter>(Counter{*found, InstanceOf(path)});
    *counter = created.get();
    g_counters.insert(created.release());
    return kSuccess;
}

TW_EXPORT PdhStatus TW_CALL PdhRemoveCounter(HANDLE counter)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_counters.find(static_cast<Counter*>(counter));
    if (found == g_counters.end())
        return kInvalidHandle;
    std::unique_ptr<Counter> removed(*found);
    g_counters.erase(found);
    return kSuccess;
}

TW_EXPORT PdhStatus TW_CALL PdhCollectQueryData(HANDLE query)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_queries.find(static_cast<Query*>(query));
    if (found == g_queries.end())
        return kInvalidHandle;
    ++(*found)->collections;
    return kSuccess;
}

TW_EXPORT PdhStatus TW_CALL PdhGetFormattedCounterValue(HANDLE counter, DWORD format, DWORD* type,
                                                        FormattedValue* value)
{
    if (!value)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_counters.find(static_cast<Counter*>(counter));
    if (found == g_counters.end())
        return kInvalidHandle;
    if (type)
        *type = 0;
    if ((*found)->query->collections == 0)
        return kNoData;
    const double v = ValueOf(**found);
    value->status = 0;
    if (format & kFormatDouble)
        value->doubleValue = v;
    else if (format & kFormatLarge)
        value->largeValue = std::llround(v);
    else if (format & kFormatLong)
        value->longValue = static_cast<LONG>(std::lround(v));
    else
        return kInvalidArgument;
    return kSuccess;
}

TW_EXPORT PdhStatus TW_CALL PdhCloseQuery(HANDLE query)
{
    std::lock_guard<std::mutex> guard(g_lock);
    auto found = g_queries.find(static_cast<Query*>(query));
    if (found == g_queries.end())
        return kInvalidHandle;
    std::unique_ptr<Query> closed(*found);
    g_queries.erase(found);
    for (auto it = g_counters.begin(); it != g_counters.end();) {
        if ((*it)->query == closed.get()) {
            std::unique_ptr<Counter> removed(*it);
            it = g_counters.erase(it);
        } else {
            ++it;
        }
    }
    return kSuccess;
}
