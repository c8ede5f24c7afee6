#include "StartupRecord.h"

namespace {

MainAppInfo g_mainAppInfo;

}  // namespace

TW_EXPORT void TW_CALL GetMainAppInfo(int size, MainAppInfo** out)
{
    if (size == MAIN_APP_INFO_SIZE && out)
        *out = &g_mainAppInfo;
}

MainAppInfo& StartupRecord()
{
    return g_mainAppInfo;
}

MainAppInfo* GetMainAppInfoPtr()
{
    static MainAppInfo* cached = nullptr;
    if (cached)
        return cached;
    auto lookup = reinterpret_cast<GetMainAppInfoFn>(
        GetProcAddress(GetModuleHandleA(nullptr), GET_MAIN_APP_INFO_EXPORT));
    if (lookup)
        lookup(MAIN_APP_INFO_SIZE, &cached);
    return cached;
}

// Window handles are 32-bit significant on Win64, so the truncated value
// round-trips (the same rule lets 32- and 64-bit processes share them).
HWND MainAppWindow(const MainAppInfo& record)
{
    return static_cast<HWND>(ULongToHandle(record.mainWindow));
}

void SetMainAppWindow(MainAppInfo& record, HWND window)
{
    record.mainWindow = HandleToULong(window);
}
