// The shell's start-up record: the switches of Tidewell's command line, the
// tool ids and scan path that tool modules read, and the main window's
// handle. Tool modules get its address from the export "GetMainAppInfo" of
// the program module. Its layout is fixed and the same for 32- and 64-bit
// modules.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "TwExport.h"

#define MAIN_APP_INFO_SIZE 296
#define MAIN_APP_INFO_MAX_TOOLS 23
#define MAIN_APP_INFO_SCAN_PATH 260

struct MainAppInfo {
    // The main window's handle, truncated to 32 bits: window handles are
    // 32-bit significant on Win64 (which is how 32- and 64-bit processes
    // share them), so HandleToULong / ULongToHandle round-trip it. 0 before
    // the main window exists and after it is destroyed.
    uint32_t mainWindow;
    uint8_t switchI;           // 1 unless "/i" was given
    uint8_t switchV;           // 1 unless "/v" was given; 0 hides splash and window
    uint8_t switchB;           // 1 when "/b" was given
    uint8_t unrecognisedTool;  // a "tool:" name was unknown or its quote unclosed
    uint8_t scanFlag;          // the "AvScan:" value began with "@"
    uint8_t switchT;           // 1 when "/t" was given
    uint8_t settingsMode;      // the command line opened a settings page
    uint8_t reserved;          // always 0
    uint8_t toolCount;         // valid entries of toolIds, 0 to 23
    uint8_t toolIds[MAIN_APP_INFO_MAX_TOOLS];  // in command-line order
    char scanPath[MAIN_APP_INFO_SCAN_PATH];    // "AvScan:" path, NUL-terminated
};

#ifdef __cplusplus
static_assert(sizeof(MainAppInfo) == MAIN_APP_INFO_SIZE, "MainAppInfo is 296 bytes");
static_assert(offsetof(MainAppInfo, mainWindow) == 0, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, switchI) == 4, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, switchV) == 5, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, switchB) == 6, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, unrecognisedTool) == 7, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, scanFlag) == 8, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, switchT) == 9, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, settingsMode) == 10, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, reserved) == 11, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, toolCount) == 12, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, toolIds) == 13, "MainAppInfo layout");
static_assert(offsetof(MainAppInfo, scanPath) == 36, "MainAppInfo layout");
#endif

// "GetMainAppInfo", exported by name from the shell's program file: stores
// the record's address in *out when `size` is MAIN_APP_INFO_SIZE and `out`
// is not null; otherwise leaves *out alone.
// (Windows only, so the record itself also builds natively with the pure
// command-line logic.)
#ifdef _WIN32
typedef void(TW_CALL* GetMainAppInfoFn)(int size, struct MainAppInfo** out);
#endif
#define GET_MAIN_APP_INFO_EXPORT "GetMainAppInfo"
