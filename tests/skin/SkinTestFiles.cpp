/*
 * Writes a list of files into a temporary source folder, has the packer turn that folder into a
 * package beside it, and reads whole files back as bytes.
 */
#include "SkinTestFiles.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "VdkPackWriter.h"

namespace {

std::string Backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace

std::string MakePackage(const test::TempDir& temp, const std::string& packageName, const FileList& files)
{
    const std::string folder = temp.MakeDir("src-" + packageName);
    for (const auto& file : files)
        temp.WriteFile(Backslashed("src-" + packageName + "/" + file.first), file.second);
    const std::string package = temp.Path() + "\\" + packageName;
    return SUCCEEDED(VdkPackFolder(folder.c_str(), package.c_str())) ? package : std::string();
}

std::string ReadFileBytes(const std::string& path)
{
    // Binary mode keeps CR LF pairs as they are; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
