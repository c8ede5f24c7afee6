// Writing skin packages: a folder becomes a compound file whose sub-folders
// are storages and whose files are streams. Used by the build to make the
// skin packages and by the tests to make their fixtures.
#pragma once

#include <windows.h>

#include <string>

// Builds `packageFile` (replaced when it exists) from the tree under
// `folder`. S_OK, or the first failure's HRESULT with `failedEntry` (when
// given) naming the file or folder that failed. Storage names hold at most
// 31 characters.
HRESULT VdkPackFolder(const char* folder, const char* packageFile, std::string* failedEntry = nullptr);
