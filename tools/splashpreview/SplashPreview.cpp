// SplashPreview [seconds]: shows Tidewell's splash, from the installed
// "splash.vdk", for the given time (3 seconds by default) and closes it.
// The shell shows its splash only while the main window is being built;
// this holds it still for screenshots and for checking a skin's splash.
#include <windows.h>
#include <objbase.h>

#include <cstdlib>

#include "MainAppInfo.h"
#include "Splash.h"
#include "WindowTemplates.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    const int seconds = commandLine && *commandLine ? std::atoi(commandLine) : 3;
    CoInitialize(nullptr);
    win::AppModule::Instance().Init(instance);

    MainAppInfo record = {};
    record.switchV = 1;
    int result = 1;
    if (ShowSplash(TRUE, &record, "")) {
        const DWORD start = GetTickCount();
        while (!SplashWindow() && IsSplashThreadRunning() && GetTickCount() - start < 10000)
            Sleep(20);
        result = SplashWindow() ? 0 : 1;
        Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
        ShowSplash(FALSE, &record, "");
        WaitForSplashThread(10000);
    }
    win::AppModule::Instance().Term();
    CoUninitialize();
    return result;
}
