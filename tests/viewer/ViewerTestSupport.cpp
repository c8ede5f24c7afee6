/*
 * Fetches window text and file contents as strings for the tests, with an empty string as the
 * answer on failure.
 */
#include "ViewerTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace viewertest {

std::string TextOf(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    // The extra byte holds the terminator GetWindowTextA writes; the resize below drops it.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const int got = GetWindowTextA(window, &text[0], static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace viewertest
