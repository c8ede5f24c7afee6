#include "VdkObject.h"

#include "VdkPackage.h"

bool VdkLoadLayout(CVdkObject* root, const char* packageName, const char* streamPath, HWND window)
{
    if (!root)
        return false;
    CVdkStream stream;
    CVdkPackageRef package;
    if (!VdkOpenPackageStream(stream, packageName, streamPath, package))
        return false;
    std::vector<char> data;
    bool read = false;
    {
        CVdkPackageLock lock;
        read = VdkReadStream(stream.Get(), data);
    }
    // The stream goes before any handler runs: handlers may open packages
    // themselves, and the stream is exclusive while it is open.
    stream.Reset();
    if (!read)
        return false;

    CVdkDocument document;
    document.Parse(data.data(), data.size());
    std::vector<char>().swap(data);
    root->Build(window, document, package.Get(), nullptr);
    root->OnInit();
    if (window) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window, &client);
        root->Layout(SIZE{client.right - client.left, client.bottom - client.top});
        InvalidateRect(window, nullptr, TRUE);
    }
    return true;
}
