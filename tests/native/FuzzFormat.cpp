// libFuzzer target: the positional formatter over any format text, in both
// dialects, with one fixed argument table that answers every number with a
// value of whatever kind its item reads, and a fixed host for the locale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PositionalFormat.h"

namespace {

class FixedHost : public PositionalHost {
public:
    bool ShortDate(const void*, std::string& out) override { out = "1/2/2003"; return true; }
    bool Time(const void*, bool, bool noMarker, std::string& out) override
    {
        out = noMarker ? "4:05" : "4:05 AM";
        return true;
    }
    bool GroupedInteger(int value, std::string& out) override
    {
        out = std::to_string(value);
        return true;
    }
    bool LocaleNumber(const char* number, std::string& out) override
    {
        out = number;
        return out.size() < 40;
    }
    bool ProductName(const char*, std::string& out) override
    {
        out = "Tidewell";
        return true;
    }
};

class FixedTable : public PositionalArguments {
public:
    int Integer(unsigned n) override
    {
        static const int kValues[] = {0, 1, -1, 2147483647, -2147483647 - 1, 255, 4096, -40};
        return kValues[n % 8];
    }
    double Real(unsigned n) override
    {
        static const double kValues[] = {0.0, 1.5, -2.25, 1e300, -1e-300, 123456789.125};
        return kValues[n % 6];
    }
    const void* Pointer(unsigned n) override
    {
        static const char* const kValues[] = {"", "text", "a longer text with spaces", "%1!d!"};
        return kValues[n % 4];
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string format(reinterpret_cast<const char*>(data), size);
    FixedHost host;
    FixedTable table;
    for (const PositionalDialect* dialect : {&kStdStringDialect, &kCbstrDialect}) {
        std::string out;
        const PositionalResult result = FormatPositionalTable(format.c_str(), table, *dialect, host, out);
        if (result == PositionalResult::Rejected && !out.empty())
            __builtin_trap(); // a rejected text leaves the output alone
    }
    return 0;
}
