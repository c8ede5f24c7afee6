// skinpack <folder> <package file>
// Builds a skin package on the build machine: the folder's sub-folders
// become storages and its files streams. Exit code 0 on success, 1 on a
// usage error, 2 on failure.
#include <cstdio>
#include <string>
#include <vector>

#include "CompoundFile.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinpack <folder> <package file>\n");
        return 1;
    }
    skinpack::CompoundTree tree;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!skinpack::AddFolder(tree, argv[1], &error) || !tree.Write(bytes, &error)) {
        std::fprintf(stderr, "skinpack: %s\n", error.c_str());
        return 2;
    }
    if (!skinpack::WriteFile(argv[2], bytes)) {
        std::fprintf(stderr, "skinpack: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
