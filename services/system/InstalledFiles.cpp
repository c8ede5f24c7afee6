// The installed-file lookup, the window-skin file and the window text of
// ModulePaths.h.
#include "ModulePaths.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "Fennic.h"
#include "PropertySet.h"

// The result ends in a backslash unless no folder was found at all, so a file name can be added
// directly. A `capacity` of 0 skips the store and uses the program's folder.
std::string GetInstallFolder(DWORD capacity)
{
    std::string folder;
    if (capacity > 0) {
        std::vector<char> text(capacity, '\0');
        CPropertySet global(0, "GlobalProperties");
        if (global.GetString("InstallDir", text.data(), capacity)) {
            text[capacity - 1] = '\0';
            folder = text.data();
        }
    }
    if (folder.empty())
        folder = GetModuleDirectory(nullptr).c_str();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

// True only when the joined path names an existing file, not a directory. After false, `buffer` is
// no sure sign of anything: it may hold the full path of a missing file, or just the folder when
// the name did not fit.
bool FindInstalledFile(char* buffer, size_t bufferSize, const char* dirValueName, const char* fileName)
{
    if (!buffer || bufferSize == 0)
        return false;
    buffer[0] = '\0';
    if (!fileName || !*fileName)
        return false;
    CPropertySet global(0, "GlobalProperties");
    // The store takes a 32-bit size; larger buffers are simply not filled
    // beyond that.
    const DWORD capacity = bufferSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bufferSize);
    if (!global.GetString(dirValueName, buffer, capacity))
        return false;
    buffer[bufferSize - 1] = '\0';

    size_t length = std::strlen(buffer);
    while (length > 0) {
        // isspace needs a value in the unsigned char range; a plain char above 127 could be
        // negative.
        const unsigned char last = static_cast<unsigned char>(buffer[length - 1]);
        if (!std::isspace(last) && last != '/' && last != '\\')
            break;
        --length;
    }
    // Slashes are stripped on both sides of the join, so "C:\App\" and "\a.skn" give
    // "C:\App\a.skn" with a single separator.
    while (*fileName == '\\' || *fileName == '/')
        ++fileName;
    const size_t nameLength = std::strlen(fileName);
    const size_t separator = length > 0 ? 1 : 0;
    // For that example 6 + 1 + 5 + 1 = 13 bytes are needed, the last for the NUL.
    if (length + separator + nameLength + 1 > bufferSize) {
        buffer[length] = '\0';
        return false;
    }
    if (separator)
        buffer[length++] = '\\';
    std::memcpy(buffer + length, fileName, nameLength + 1);

    const DWORD attributes = GetFileAttributesA(buffer);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int ApplySkinFile(HWND window, const char* skinFile)
{
    char path[520];
    // The overrides folder wins; the second lookup reuses `path` only when the first one fails.
    if (FindInstalledFile(path, sizeof path, "OverridesDir", skinFile) ||
        FindInstalledFile(path, sizeof path, "InstallDir", skinFile))
        return SetWindowSkin(window, path);
    return 0;
}

StdString GetWindowTextString(HWND window)
{
    if (!IsWindow(window))
        return StdString();
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return StdString();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    // The length asked for earlier may exceed the real text, so the count actually copied decides
    // the size.
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    return StdString(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}
