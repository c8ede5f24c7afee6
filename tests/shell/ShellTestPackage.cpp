/*
 * Builds a small skin package on the first request and answers the same folder from then on, so
 * that all callers share one package. The layout text names the handler below, which supplies the
 * window for its "Settings" element.
 */
#include "ShellTestPackage.h"

#include "TestSupport.h"
#include "VdkCallArgs.h"
#include "VdkPackWriter.h"

const std::string& TestInstallDir()
{
    static test::TempDir* dir = new test::TempDir; // lives for the whole run
    static const std::string folder = [] {
        const std::string source = dir->MakeDir("skin-src");
        dir->WriteFile("skin-src\\MainUITW.txt", "[Header]\nx=0\ny=0\nwidth=-1\nheight=60\nbgcolor=0x1B7FA3\n"
                       "[Settings]\ntype=window\nwindowproc=call ShellTestSettingsWindow\n"
                       "x=700\ny=10\nwidth=40\nheight=20\n");
        dir->WriteFile("skin-src\\settings.ini", "[Global]\nClientArea.y=60\n");
        dir->WriteFile("skin-src\\Host.txt",
                       "[Left]\nx=0\ny=0\nwidth=40\nheight=50\nbgcolor=0xC00000\n"
                       "[Right]\nx=40\ny=0\nwidth=60\nheight=50\nbgcolor=0x00A000\n");
        // The package is written beside the source folder, not inside it, so it cannot become part
        // of its own input.
        VdkPackFolder(source.c_str(), (dir->Path() + "\\ShellTest.vdk").c_str());
        return dir->Path();
    }();
    return folder;
}

// The window of the layout's "Settings" control element.
TW_VDK_HANDLER(ShellTestSettingsWindow)
{
    if (!args || args->modes)
        return 0;
    args->modes = VDK_CALL_WINDOW;
    const auto* record = reinterpret_cast<const VdkWindowRecord*>(args->extra);
    // The call counts as handled, but without a window, when there is no record to take the parent
    // from or when both element and arguments are absent.
    if ((!args->element && !args->args) || !record)
        return 1;
    args->result = reinterpret_cast<UINT_PTR>(
        CreateWindowExA(0, "STATIC", "Settings", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20,
                        reinterpret_cast<HWND>(record->parentWindow), nullptr, GetModuleHandleA(nullptr), nullptr));
    return 1;
}
