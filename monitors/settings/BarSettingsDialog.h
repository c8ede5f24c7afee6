// The bar's settings dialog "System Monitors Settings" and the start-up
// shortcut that its Load At Startup option makes or removes.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace quillet {

INT_PTR CALLBACK SettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Enables Rename Panel and Remove Panel only while the panel list has a
// selection.
void UpdatePanelButtons(HWND dialog);

// Saves a shell link "<folder>\<name>.lnk" to `target`; empty or null
// texts leave their link property unset. True when the file was saved.
bool CreateShortcut(const char* folder, const char* name, const char* target, const char* workingFolder,
                    const char* arguments, int showCommand, const char* iconFile, int iconIndex);

// The file-system path of a shell folder (CSIDL) into `path` (260 bytes).
HRESULT GetSpecialFolderPath(HWND owner, char* path, int csidl);
// The display name of `item` in `folder` as ANSI text into `path` (260 bytes).
HRESULT StrRetToPath(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags, char* path);

// The start-up shortcut's file name, "System Monitors <product>.lnk", in
// the user's Startup folder; "" when that folder cannot be found or the
// name would not fit a path.
std::string StartupShortcutPath();

} // namespace quillet
