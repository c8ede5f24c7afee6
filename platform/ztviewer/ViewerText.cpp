/*
 * Prepares file text for display: one test recognises RTF by its opening bytes, and a single pass
 * rewrites control characters.
 */
#include "ViewerText.h"

bool LooksLikeRtf(const std::string& data)
{
    // Data shorter than five bytes compares unequal, so empty text is not RTF.
    return data.compare(0, 5, "{\\rtf") == 0;
}

std::string MakeControlsVisible(const std::string& data)
{
    std::string shown;
    shown.reserve(data.size() + data.size() / 16);
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        const bool lineBreak = c == '\n' || (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n');
        if (c == '\t' || lineBreak || (c >= 0x20 && c != 0x7F)) {
            shown.push_back(static_cast<char>(c));
            continue;
        }
        shown.push_back('^');
        // Adding '@' (0x40) turns 0x01 into 0x41, 'A'.
        shown.push_back(c == 0x7F ? '?' : static_cast<char>(c + '@'));
    }
    return shown;
}
