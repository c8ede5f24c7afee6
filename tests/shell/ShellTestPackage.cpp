#include "ShellTestPackage.h"

#include "TestSupport.h"
#include "VdkPackWriter.h"

const std::string& TestInstallDir()
{
    static test::TempDir* dir = new test::TempDir; // lives for the whole run
    static const std::string folder = [] {
        const std::string source = dir->MakeDir("skin-src");
        dir->WriteFile("skin-src\\MainUITW.txt", "[Header]\nx=0\ny=0\nwidth=-1\nheight=60\nbgcolor=0x1B7FA3\n");
        dir->WriteFile("skin-src\\settings.ini", "[Global]\nClientArea.y=60\n");
        dir->WriteFile("skin-src\\Host.txt",
                       "[Left]\nx=0\ny=0\nwidth=40\nheight=50\nbgcolor=0xC00000\n"
                       "[Right]\nx=40\ny=0\nwidth=60\nheight=50\nbgcolor=0x00A000\n");
        VdkPackFolder(source.c_str(), (dir->Path() + "\\ShellTest.vdk").c_str());
        return dir->Path();
    }();
    return folder;
}
