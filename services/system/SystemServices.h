// Window-less services that touch the operating system: the process
// instance marker, the cached system version, the administrator test, disk
// space, the crash-handler hook, help, install-directory documents, the
// marker files and a few small helpers.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "Dozuvade.h"
#include "Path.h"
#include "ScopedWin.h"

// --- Instance marker ---------------------------------------------------------
// A 4-byte named file mapping that holds the id of the process that created
// it. Nothing reads it; it marks the program's instances for outside tools.
struct InstanceMarker {
    HANDLE mapping = nullptr;
    DWORD* view = nullptr;     // null when the marker could not be built
    bool existed = false;      // another process had made it first
};
// The process's marker, built on the first call; registers
// DestroyInstanceMarker with atexit then.
const InstanceMarker& GetInstanceMarker();
// Unmaps the view and closes the mapping (once).
void DestroyInstanceMarker();
// The marker's name for the program file `programPath`: lower-cased, "\"
// and "/" turned into "~", and on Windows NT 6 or later "Global\" in front
// unless it already starts with "Local\" (any case) or "Global\".
std::string InstanceMarkerName(const char* programPath, bool nt6OrLater);

// --- System version, administrator, disk space --------------------------------
// True when the system version could be read (once, on the first call from
// any thread; a failure is remembered); copies it into `version` when given.
bool GetCachedOsVersion(OSVERSIONINFOA* version = nullptr);
// Windows NT with a major version above 5.
bool IsNt6OrLater();
// Whether the caller holds the Administrators group (always true on
// Windows 9x; false when the version is unknown).
bool IsUserAdmin();
// The same test for a given version (null: unknown).
bool IsUserAdminFor(const OSVERSIONINFOA* version);

// Total and free bytes of the drive `root` ("C:\").
bool GetDiskSpace(const char* root, double* totalBytes, double* freeBytes);

// The drive queries used by FindFullestFixedDrive, replaceable in tests.
struct DriveQueries {
    UINT(*driveType)(const char* root);
    // As GetLogicalDriveStringsA: roots, each NUL-ended, then a NUL.
    DWORD(*logicalDriveStrings)(DWORD size, char* buffer);
    bool(*diskSpace)(const char* root, double* totalBytes, double* freeBytes);
    // As GetFileAttributesA; null means GetFileAttributesA.
    DWORD(*fileAttributes)(const char* path);
};
const DriveQueries& SystemDriveQueries();
// The used percentage of `root` when it is a fixed drive, else of the fixed
// drive with the highest used percentage (ties: the first; 0 % never
// counts). Its root goes into `rootOut` (when given, cut to `rootOutSize`).
// False when no fixed drive is above 0 %. `root` is not changed.
bool FindFullestFixedDrive(double* usedPercent, char* rootOut = nullptr, size_t rootOutSize = 0,
                           const char* root = nullptr);
bool FindFullestFixedDriveWith(const DriveQueries& queries, double* usedPercent, char* rootOut,
                               size_t rootOutSize, const char* root);

// --- Crash-handler hook -------------------------------------------------------
// Loads "dozuvade.dll" from the install folder ("InstallDir", else the
// program's folder) and registers the program as "ZTUIShell"; Release (or
// the destructor) removes the registration and frees the library.
class CCrashHandlerHook {
public:
    explicit CCrashHandlerHook(HINSTANCE instance);
    ~CCrashHandlerHook();
    CCrashHandlerHook(const CCrashHandlerHook&) = delete;
    CCrashHandlerHook& operator=(const CCrashHandlerHook&) = delete;

    void Release();
    DWORD Cookie() const { return cookie_; }
    HMODULE Library() const { return library_.Get(); }

private:
    ScopedModule library_;
    PFN_DeleteExceptionHandler deleteHandler_ = nullptr;
    DWORD cookie_ = 0;
};

// --- Help and installed documents ---------------------------------------------
// HtmlHelpA's type; tests may replace the function (null: the HTML Help
// control's, loaded on first use).
typedef HWND(WINAPI* HtmlHelpFunction)(HWND owner, const char* file, UINT command, DWORD_PTR data);
void SetHtmlHelpFunction(HtmlHelpFunction function);
// Opens the topic `contextId` of "HelpFile" (the table of contents when it
// is 0 or missing); true when a help window came up.
bool OpenHelpTopic(HWND owner, DWORD contextId);
// Closes every help window when the last request opened one.
void CloseHelpWindows();

// "InstallDir" (else the program's folder) parsed into `path`.
bool GetInstallDirPath(CPath& path);
// ShellExecuteA's type; tests may replace the call that opens installed
// documents (null: ShellExecuteA), so no test starts another program.
typedef HINSTANCE(WINAPI* DocumentOpenFunction)(HWND owner, const char* verb, const char* file,
                                                const char* parameters, const char* directory, int show);
void SetDocumentOpenFunction(DocumentOpenFunction function);
// Opens a file of the install folder with its program. False after telling
// the user why it cannot: the file is missing (named with the folder), or
// no program is associated with it (a PDF reader is needed).
bool OpenInstalledDocument(const char* fileName);

// Open and at once close "C:\VZOFFXX" / "C:\VZONXXX" when they exist.
void TouchOffMarker();
void TouchOnMarker();

// --- Small helpers --------------------------------------------------------------
// Translates and dispatches every message waiting for `window`.
void PumpPendingMessages(HWND window);
// The file version (most significant word first); 0 when there is none.
ULONGLONG GetModuleVersion(const char* fileName);
// Whether the "CLSID" set names an existing file for `clsid`.
bool IsComponentInstalled(REFCLSID clsid);
// The position just after the first character of `text` that is in `set`;
// null when there is none.
const char* FindFirstOf(const char* text, const char* set);
// True when `window` is `ancestor` or lies below it.
bool IsDescendantWindow(HWND ancestor, HWND window);
