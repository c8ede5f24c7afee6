/*
 * Checks that the exported lookup and the shell's own accessor yield the same start-up record, and
 * that a window handle survives storage in a 32-bit field.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "StartupRecord.h"

TEST(StartupRecord, ExportHandsOutTheRecordOnlyForItsSize)
{
    GetMainAppInfoFn getMainAppInfo = reinterpret_cast<GetMainAppInfoFn>(
        GetProcAddress(GetModuleHandleA(nullptr), GET_MAIN_APP_INFO_EXPORT));
    ASSERT_NE(nullptr, getMainAppInfo);

    MainAppInfo* record = nullptr;
    getMainAppInfo(MAIN_APP_INFO_SIZE, &record);
    EXPECT_EQ(&StartupRecord(), record);

    MainAppInfo sentinel = {};
    for (int size : {0, -1, 4, 295, 297, 592}) {
        // Preset to the sentinel, so a refused size is seen to leave the pointer untouched, not
        // merely to avoid the real record.
        MainAppInfo* out = &sentinel;
        getMainAppInfo(size, &out);
        EXPECT_EQ(&sentinel, out) << size;
    }
    getMainAppInfo(MAIN_APP_INFO_SIZE, nullptr);

    // The shell's own way goes through the same export and caches it.
    EXPECT_EQ(&StartupRecord(), GetMainAppInfoPtr());
    EXPECT_EQ(&StartupRecord(), GetMainAppInfoPtr());
}

TEST(StartupRecord, MainWindowRoundTripsThroughThe32BitField)
{
    MainAppInfo record = {};
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(nullptr, desktop);
    // Window handles carry only 32 significant bits, also in a 64-bit process.
    SetMainAppWindow(record, desktop);
    EXPECT_EQ(desktop, MainAppWindow(record));
    SetMainAppWindow(record, nullptr);
    EXPECT_EQ(0u, record.mainWindow);
}
