/*
 * Reads performance counters through pdh.dll, whose entry points are looked up by name at run
 * time. Bind loads the library and fills the function table; OpenQuery triggers it, and the query
 * handle it stores is what AddCounter and Collect work on. FormattedValue then reads single
 * counters, choosing the number format by whether Wine is underneath. Unload undoes everything in
 * reverse order and allows a fresh Bind later. The counter browser runs beside this on
 * process-wide buffers, so only one browse can be under way at a time.
 */
#include "PdhSource.h"

#include <pdh.h>

#include <cstring>
#include <memory>

namespace quillet {

namespace {

using OpenQueryFn = PDH_STATUS(WINAPI*)(LPCSTR, DWORD_PTR, PDH_HQUERY*);
using AddCounterFn = PDH_STATUS(WINAPI*)(PDH_HQUERY, LPCSTR, DWORD_PTR, PDH_HCOUNTER*);
using RemoveCounterFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER);
using CollectFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using FormattedValueFn = PDH_STATUS(WINAPI*)(PDH_HCOUNTER, DWORD, LPDWORD, PPDH_FMT_COUNTERVALUE);
using CloseQueryFn = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using BrowseFn = PDH_STATUS(WINAPI*)(PPDH_BROWSE_DLG_CONFIG_A);

constexpr DWORD kFormatDouble = 0x200;
constexpr DWORD kFormatLarge = 0x400;
// Include the instance index, wildcard instances, hide the detail-level box
// and initialise the path.
constexpr DWORD kBrowseFlags = 0x71;
constexpr DWORD kDetailWizard = 3;

// The browser's configuration and its return buffer live for the process:
// the callback reads the buffer while the dialog is open.
PDH_BROWSE_DLG_CONFIG_A g_browseConfig;
char g_browseBuffer[kBrowseBufferSize];
std::function<void(const char*, size_t)> g_browseAdded;

// PDH calls this at each add. The whole buffer is handed on with its full size because the
// selected paths are a list of strings with NULs between them, which a plain C string read would
// cut after the first.
PDH_STATUS CALLBACK BrowseCountersCallback(DWORD_PTR)
{
    if (g_browseAdded)
        g_browseAdded(g_browseBuffer, sizeof g_browseBuffer);
    return ERROR_SUCCESS;
}

} // namespace

// Gives null when the module lacks the name, so the result must be checked before it is called.
template <typename Fn> Fn ProcOf(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct PdhSource::Functions {
    OpenQueryFn openQuery = nullptr;
    AddCounterFn addCounter = nullptr;
    RemoveCounterFn removeCounter = nullptr;
    CollectFn collect = nullptr;
    FormattedValueFn formattedValue = nullptr;
    CloseQueryFn closeQuery = nullptr;
    BrowseFn browse = nullptr;
};

bool RunningOnWine()
{
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// Defined here rather than in the header because the unique_ptr member needs Functions to be a
// complete type.
PdhSource::PdhSource() = default;

PdhSource::~PdhSource()
{
    Unload();
}

// A failed attempt is remembered in bindTried_, so later calls fail at once instead of loading the
// library again; Unload clears the mark.
bool PdhSource::Bind()
{
    if (functions_)
        return true;
    if (bindTried_)
        return false;
    bindTried_ = true;
    onWine_ = RunningOnWine();
    char system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(system, MAX_PATH);
    // The appended name takes 8 characters and its NUL one more, hence the 9: the longest
    // directory let through has 250 characters, which makes 259 of the 260 bytes. A result too
    // long for the buffer is reported as its needed size and is refused here as well.
    if (length == 0 || length >= MAX_PATH - 9)
        return false;
    std::strcat(system, "\\pdh.dll");
    library_ = LoadLibraryA(system);
    if (!library_)
        return false;
    auto f = std::make_unique<Functions>();
    f->openQuery = ProcOf<OpenQueryFn>(library_, "PdhOpenQueryA");
    f->addCounter = ProcOf<AddCounterFn>(library_, "PdhAddCounterA");
    f->removeCounter = ProcOf<RemoveCounterFn>(library_, "PdhRemoveCounter");
    f->collect = ProcOf<CollectFn>(library_, "PdhCollectQueryData");
    f->formattedValue = ProcOf<FormattedValueFn>(library_, "PdhGetFormattedCounterValue");
    f->closeQuery = ProcOf<CloseQueryFn>(library_, "PdhCloseQuery");
    // Optional, unlike the other six: when it stays null, binding still succeeds and CanBrowse
    // answers false.
    if (!onWine_)
        f->browse = ProcOf<BrowseFn>(library_, "PdhBrowseCountersA");
    if (!f->openQuery || !f->addCounter || !f->removeCounter || !f->collect || !f->formattedValue ||
        !f->closeQuery) {
        FreeLibrary(library_);
        library_ = nullptr;
        return false;
    }
    functions_ = std::move(f);
    return true;
}

// Close an open query before calling this again, since the new handle overwrites query_.
bool PdhSource::OpenQuery()
{
    if (!Bind())
        return false;
    PDH_HQUERY query = nullptr;
    if (functions_->openQuery(nullptr, 0, &query) != ERROR_SUCCESS)
        return false;
    query_ = reinterpret_cast<uintptr_t>(query);
    return true;
}

// Closing a query also closes the counters in it, so handles from AddCounter must not be used
// afterwards.
void PdhSource::CloseQuery()
{
    if (functions_ && query_)
        functions_->closeQuery(reinterpret_cast<PDH_HQUERY>(query_));
    query_ = 0;
}

// Returns 0 for any failure, including a call made before OpenQuery has succeeded.
uintptr_t PdhSource::AddCounter(const char* path, uintptr_t userData)
{
    if (!functions_ || !query_)
        return 0;
    PDH_HCOUNTER counter = nullptr;
    if (functions_->addCounter(reinterpret_cast<PDH_HQUERY>(query_), path, userData, &counter) != ERROR_SUCCESS)
        return 0;
    return reinterpret_cast<uintptr_t>(counter);
}

void PdhSource::RemoveCounter(uintptr_t counter)
{
    if (functions_ && counter)
        functions_->removeCounter(reinterpret_cast<PDH_HCOUNTER>(counter));
}

bool PdhSource::Collect()
{
    return functions_ && query_ && functions_->collect(reinterpret_cast<PDH_HQUERY>(query_)) == ERROR_SUCCESS;
}

// Leaves *value untouched on failure. A rate counter needs two Collect calls before PDH can work
// out a value for it.
bool PdhSource::FormattedValue(uintptr_t counter, double* value)
{
    if (!functions_ || !counter)
        return false;
    PDH_FMT_COUNTERVALUE result = {};
    // Wine formats these counters as doubles wrongly (always 0) but as
    // 64-bit integers rightly, so there the integer form is read.
    if (onWine_) {
        if (functions_->formattedValue(reinterpret_cast<PDH_HCOUNTER>(counter), kFormatLarge, nullptr, &result) !=
                ERROR_SUCCESS ||
            result.CStatus != 0)
            return false;
        *value = static_cast<double>(result.largeValue);
        return true;
    }
    if (functions_->formattedValue(reinterpret_cast<PDH_HCOUNTER>(counter), kFormatDouble, nullptr, &result) !=
            ERROR_SUCCESS ||
        result.CStatus != 0)
        return false;
    *value = result.doubleValue;
    return true;
}

// The order matters: CloseQuery still needs the function table, and the table must be gone before
// the library its pointers lead into is freed. With nothing loaded the result is true.
bool PdhSource::Unload()
{
    CloseQuery();
    functions_.reset();
    bindTried_ = false;
    if (!library_)
        return true;
    const bool freed = FreeLibrary(library_) != FALSE;
    library_ = nullptr;
    return freed;
}

bool PdhSource::CanBrowse()
{
    return Bind() && functions_->browse != nullptr;
}

void PdhSource::Browse(HWND owner, std::function<void(const char*, size_t)> added)
{
    if (!CanBrowse())
        return;
    std::memset(&g_browseConfig, 0, sizeof g_browseConfig);
    // The browse options are bit-fields at the start of the structure, so the flag word is copied
    // over them as a whole.
    std::memcpy(&g_browseConfig, &kBrowseFlags, sizeof kBrowseFlags);
    g_browseConfig.hWndOwner = owner;
    std::memset(g_browseBuffer, 0, sizeof g_browseBuffer);
    g_browseConfig.szReturnPathBuffer = g_browseBuffer;
    g_browseConfig.cchReturnPathLength = sizeof g_browseBuffer;
    g_browseConfig.pCallBack = BrowseCountersCallback;
    g_browseConfig.dwCallBackArg = 0;
    g_browseConfig.dwDefaultDetailLevel = kDetailWizard;
    g_browseAdded = std::move(added);
    functions_->browse(&g_browseConfig);
    // Drops the callback with whatever it captured once the dialog has closed.
    g_browseAdded = nullptr;
}

} // namespace quillet
