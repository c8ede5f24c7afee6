#include "VdkObject.h"

#include "StartupTimeline.h"
#include "VdkPackage.h"

bool VdkLoadLayout(CVdkObject* root, const char* packageName, const char* streamPath, HWND window)
{
    if (!root || !packageName || !*packageName)
        return false;
    // The lookup of a bare name reads the property store, a call that may
    // load the component manager: done before the package lock is taken,
    // so this thread never waits for the loader while holding it.
    const std::string path = VdkResolvePackagePath(packageName);
    CVdkPackageRef package;
    std::vector<char> data;
    {
        // Another thread's stream path could pop the sub-storage under this
        // stream, so the lock is held from opening to releasing it. The
        // stream is gone before any handler runs: handlers may load from
        // packages themselves. The package stays for the image keys.
        CVdkPackageLock lock;
        CVdkStream stream;
        if (!VdkOpenPackageStream(stream, path.c_str(), streamPath, package))
            return false;
        if (!VdkReadStream(stream.Get(), data))
            return false;
    }

    CVdkDocument document;
    document.Parse(data.data(), data.size());
    const bool timeline = TimelineOn() && !IS_INTRESOURCE(streamPath);
    if (timeline)
        TimelineMark("layout parsed", std::string(streamPath) + " " + std::to_string(data.size()) + " bytes");
    std::vector<char>().swap(data);
    root->Build(window, document, package.Get(), nullptr);
    root->OnInit();
    if (timeline)
        TimelineMark("layout built", streamPath);
    if (window) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window, &client);
        root->Layout(SIZE{client.right - client.left, client.bottom - client.top});
        InvalidateRect(window, nullptr, TRUE);
    }
    return true;
}
