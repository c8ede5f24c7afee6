// HTML help, documents of the install folder and the two marker files.
#include <windows.h>
#include <htmlhelp.h>
#include <shellapi.h>

#include "ModulePaths.h"
#include "PropertySet.h"
#include "StdString.h"
#include "SystemServices.h"
#include "ZTDlgSup.h"
#include "resource.h"

namespace {

// While set, these two stand in for the HTML Help control and ShellExecuteA; null brings the real
// ones back.
HtmlHelpFunction g_htmlHelpOverride = nullptr;
DocumentOpenFunction g_documentOpenOverride = nullptr;
// Result of the latest OpenHelpTopic call, read by CloseHelpWindows.
bool g_helpOpened = false;

// HtmlHelpA of the HTML Help control, loaded from the system folder on
// first use and kept for the process's life.
HtmlHelpFunction HtmlHelp()
{
    // Tested on each call, ahead of the cached control, so an override can be set or removed at
    // any time.
    if (g_htmlHelpOverride)
        return g_htmlHelpOverride;
    static ScopedModule control;
    static HtmlHelpFunction function = nullptr;
    // A failed load leaves `control` empty, so the next call tries again.
    if (!control) {
        char system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryA(system, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return nullptr;
        control.Reset(LoadLibraryA((std::string(system) + "\\hhctrl.ocx").c_str()));
        function = control.Proc<HtmlHelpFunction>("HtmlHelpA");
    }
    return function;
}

// A missing string gives an empty text; one longer than the buffer is cut at 1023 characters.
std::string LoadProgramString(UINT id)
{
    char text[1024] = {};
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// Only opens an existing file, without sharing, and closes it at once. Nothing is created or
// written, and a missing file is ignored.
void TouchMarkerFile(const char* path)
{
    ScopedHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

void SetHtmlHelpFunction(HtmlHelpFunction function)
{
    g_htmlHelpOverride = function;
}

void SetDocumentOpenFunction(DocumentOpenFunction function)
{
    g_documentOpenOverride = function;
}

bool OpenHelpTopic(HWND owner, DWORD contextId)
{
    char helpFile[260] = {};
    CPropertySet global(0, "GlobalProperties");
    global.GetString("HelpFile", helpFile, sizeof helpFile);
    HWND window = nullptr;
    if (HtmlHelpFunction help = HtmlHelp()) {
        // Context 0 stands for no particular topic and goes straight to the table of contents.
        if (contextId != 0)
            window = help(owner, helpFile, HH_HELP_CONTEXT, contextId);
        // A topic the file lacks still shows its table of contents.
        if (!window)
            window = help(owner, helpFile, HH_DISPLAY_TOC, 0);
    }
    g_helpOpened = window != nullptr;
    return g_helpOpened;
}

void CloseHelpWindows()
{
    // Without this test, closing could load the help control just to find no window.
    if (!g_helpOpened)
        return;
    if (HtmlHelpFunction help = HtmlHelp())
        help(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

// On false `path` is left cleared; the program's folder serves only when the store has no
// "InstallDir".
bool GetInstallDirPath(CPath& path)
{
    path.Clear();
    char installDir[256] = {};
    CPropertySet global(1, "GlobalProperties");
    if (global.GetString("InstallDir", installDir, sizeof installDir)) {
        path.Parse(installDir);
        return true;
    }
    const StdString programDir = GetModuleDirectory(nullptr);
    if (programDir.empty())
        return false;
    path.Parse(programDir.c_str());
    return true;
}

// Returns false without a message when no folder is known, and after a message when the file is
// missing or no program is associated with its type.
bool OpenInstalledDocument(const char* fileName)
{
    CPath path;
    if (!GetInstallDirPath(path))
        return false;
    // Taken before the file name is appended, because the message below names the folder and the
    // file separately.
    const std::string folder = path.GetFullPath();
    path.Append(fileName);
    const std::string file = path.GetFullPath();
    // A missing manual is named to the user: the system would open nothing
    // and say nothing (or leave it to a viewer that may not start at all).
    INT_PTR result = ERROR_FILE_NOT_FOUND;
    // A missing file or a directory skips the open call and keeps the preset "not found" result,
    // so it reaches the same message as a failed open.
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const DocumentOpenFunction open = g_documentOpenOverride ? g_documentOpenOverride : ShellExecuteA;
        // ShellExecuteA returns a number disguised as a handle: above 32 is success, and 2 and 3
        // equal the two "not found" codes tested next.
        result = reinterpret_cast<INT_PTR>(open(GetDesktopWindow(), "open", file.c_str(), nullptr, nullptr,
                                                SW_SHOWNORMAL));
    }
    if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND) {
        StdString text;
        // Both arguments are text, so the resource string must refer to them with text items:
        // number 1 is the file, number 2 the folder.
        FormatResourceString(text, IDS_MANUAL_MISSING, fileName, folder.c_str());
        const std::string caption = LoadProgramString(IDS_MANUAL_MISSING_CAPTION);
        ZTMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    if (result != SE_ERR_NOASSOC)
        return true;
    const std::string text = LoadProgramString(IDS_PDF_READER_NEEDED);
    const std::string caption = LoadProgramString(IDS_PDF_READER_NOT_FOUND);
    ZTMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION);
    return false;
}

void TouchOffMarker()
{
    TouchMarkerFile("C:\\VZOFFXX");
}

void TouchOnMarker()
{
    TouchMarkerFile("C:\\VZONXXX");
}
