// The host of the reports page: the page of the module "ReportsUI" shown
// inside the category pane. The module's library is loaded and freed
// directly (not through the tool-library cache) and no wizard bar is
// involved.
#pragma once

#include <windows.h>

#include "ModuleList.h"
#include "ToolModuleApi.h"

class CComponentHost {
public:
    CComponentHost() = default;
    CComponentHost(const CComponentHost&) = delete;
    CComponentHost& operator=(const CComponentHost&) = delete;

    // Forgets everything without freeing anything.
    void Clear();
    // Loads `module`'s library and creates its page on `parent` in `rect`
    // (left + 209, right - 11, bottom - 14) with the parameter text
    // `parameters`. False at once when a module or a library is held; false
    // when the library, its entry points or the page are missing, and then
    // the library is freed and the module forgotten, so a later Load tries
    // again.
    bool Load(const ModuleRecord* module, const char* parameters, HWND parent, const RECT& rect);
    // Asks the page to close (force: the host is going away). False when
    // the page refused; then nothing changes. Otherwise frees the library
    // and forgets the page.
    bool Unload(int force);
    bool IsLoaded() const { return window_ != nullptr; }
    // Sends WM_SHELL_COMPONENTREFRESH to a loaded page; false without one.
    bool Notify();
    // Places a loaded page 2 pixels inside `rect`, or inside the parent's
    // client rectangle with left + 209, right - 11 and bottom - 14.
    void Resize(HWND parent, const RECT* rect);

    const ModuleRecord* Module() const { return module_; }
    HMODULE Library() const { return library_; }
    HWND Window() const { return window_; }

private:
    // Frees the library and forgets the module and its page.
    void Forget();

    const ModuleRecord* module_ = nullptr;
    HMODULE library_ = nullptr;
    DestroyComponentUIFn destroy_ = nullptr;
    IsChildMessageFn isChildMessage_ = nullptr; // kept, never called
    HWND window_ = nullptr;
};
