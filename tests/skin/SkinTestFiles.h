// Skin packages for tests, made by the packer at test time. Temporary
// folders and the private property-store root come from the shared test
// support (tests/support/TestSupport.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

// (relative path with "/" between folders, content)
typedef std::vector<std::pair<std::string, std::string>> FileList;

// Writes the files into a new sub-folder of `temp`, packs them into
// `temp`\`packageName` and answers the package's path; empty when packing
// failed.
std::string MakePackage(const test::TempDir& temp, const std::string& packageName, const FileList& files);

std::string ReadFileBytes(const std::string& path);
