// Loading tool modules and the process-wide cache of wizard libraries.
//
// All of it runs on the user-interface thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ToolLibraryCache.h"
#include "ToolModuleApi.h"

// The process-wide cache. It is never destroyed: libraries still listed at
// exit are freed by PurgeToolLibraries(true) when the main window goes.
ToolLibraryCache& ProcessToolLibraryCache();

HMODULE AcquireToolLibrary(const char* path);
void ReleaseToolLibrary(HMODULE module);
void PurgeToolLibraries(bool all);
const ToolLibraryCache::Entry* FindCachedToolLibrary(const char* path);
const ToolLibraryCache::Entry* FindCachedToolModule(HMODULE module);

// The cache's clock is ShellTickCount (ShellSeams.h).

// Loads a module's library with the library's own folder as the current
// directory, so that the module's own dependencies are found beside it, and
// restores the current directory afterwards whatever the outcome. A
// relative path is taken relative to the program's folder. Through the
// cache when `throughCache` is set. Null on failure, with the system's
// error code in `error` (optional).
HMODULE LoadToolLibrary(const char* libraryPath, bool throughCache, DWORD* error);

// The entry points a module exports; null where it exports none.
struct ToolEntryPoints {
    DestroyComponentUIFn destroy = nullptr;
    CreateComponentUIFn create = nullptr;
    CreateComponentUIExFn createEx = nullptr;
    IsChildMessageFn isChildMessage = nullptr;
    CreateConfigUIFn createConfig = nullptr;
    CreateConfigUIExFn createConfigEx = nullptr;
};

// Looks up the page entry points (destroy, plain creation, extended
// creation, and IsChildMessage when `withChildMessage`). True when the
// module has DestroyComponentUI and at least one creation function.
bool LookUpPageEntryPoints(HMODULE module, bool withChildMessage, ToolEntryPoints* out);
// The same for settings pages (DestroyComponentUI and a CreateConfigUI).
bool LookUpConfigEntryPoints(HMODULE module, ToolEntryPoints* out);

// Creates the page with the extended function when the module has it, else
// with the plain one; null when the module created nothing.
HWND CreateToolPage(const ToolEntryPoints& entries, HWND parent, RECT* rect,
                    const char* parameterList);
HWND CreateToolConfigPage(const ToolEntryPoints& entries, HWND parent, RECT* rect,
                          const char* extraList, int pageIndex);

// After a page was created: repaints `parent` and handles every message
// waiting in the thread's queue, so the page shows complete before the host
// goes on. A WM_QUIT met there is posted again and ends the pump, leaving
// the quit to the main loop.
void PumpAfterPageCreation(HWND parent);
