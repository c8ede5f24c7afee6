// VdkPack <folder> <package file>
// Builds a skin package: the folder's sub-folders become storages and its
// files streams. Exit code 0 on success, 1 on a usage error, 2 on failure.
#include <windows.h>

#include <cstdio>
#include <string>

#include "VdkPackWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: VdkPack <folder> <package file>\n");
        return 1;
    }
    std::string failed;
    const HRESULT hr = VdkPackFolder(argv[1], argv[2], &failed);
    if (FAILED(hr)) {
        std::fprintf(stderr, "VdkPack: cannot pack %s (error 0x%08lX)\n",
                     failed.empty() ? argv[1] : failed.c_str(), static_cast<unsigned long>(hr));
        return 2;
    }
    return 0;
}
