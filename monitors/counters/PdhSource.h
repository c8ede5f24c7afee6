// The counter engine's source on the system's performance-data library,
// pdh.dll, bound by name on first use (ANSI entry points) and freed by
// Unload.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "CounterEngine.h"

namespace quillet {

class PdhSource : public CounterSource {
public:
    PdhSource();
    ~PdhSource() override;
    PdhSource(const PdhSource&) = delete;
    PdhSource& operator=(const PdhSource&) = delete;

    bool OpenQuery() override;
    void CloseQuery() override;
    uintptr_t AddCounter(const char* path, uintptr_t userData) override;
    void RemoveCounter(uintptr_t counter) override;
    bool Collect() override;
    bool FormattedValue(uintptr_t counter, double* value) override;
    bool Unload() override;

    // Whether the system's counter browser may be opened: Wine's ends the
    // process, so it is never called there.
    bool CanBrowse();
    // Opens the counter browser owned by `owner`; each add hands the return
    // buffer to `added` while the dialog stays open.
    void Browse(HWND owner, std::function<void(const char* buffer, size_t size)> added);

private:
    bool Bind();

    struct Functions;
    // Freed by Unload (and the destructor), which reports the result.
    HMODULE library_ = nullptr;
    std::unique_ptr<Functions> functions_;
    bool bindTried_ = false;
    bool onWine_ = false;
    uintptr_t query_ = 0;
};

// True when the program runs under Wine (ntdll exports wine_get_version);
// looked up once.
bool RunningOnWine();

} // namespace quillet
