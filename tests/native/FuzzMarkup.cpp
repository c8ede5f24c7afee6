// libFuzzer target: parses arbitrary mark-up text and checks what the parser
// promises (one paragraph at least, sizes and colours in range, no empty
// or repeated-attribute runs); then escapes the same text as the alarm
// pop-ups do and checks that the parser gives back exactly its characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AlarmText.h"
#include "MarkupText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<MarkupParagraph> paragraphs = ParseMarkup(text.c_str());
    if (paragraphs.empty()) {
        std::abort();
    }
    size_t characters = 0;
    for (const MarkupParagraph& p : paragraphs) {
        for (size_t i = 0; i < p.runs.size(); ++i) {
            const MarkupRun& r = p.runs[i];
            if (r.text.empty() || r.size < kMarkupMinSize || r.size > kMarkupMaxSize ||
                r.colour < 0 || r.colour >= kMarkupPaletteSize) {
                std::abort();
            }
            if (i > 0 && r.size == p.runs[i - 1].size && r.bold == p.runs[i - 1].bold &&
                r.colour == p.runs[i - 1].colour) {
                std::abort();
            }
            characters += r.text.size();
        }
    }
    // Codes and escapes only ever shorten the text.
    if (characters > text.size()) {
        std::abort();
    }

    const std::string plain(text.c_str());
    std::vector<char> escaped(plain.size() * 2 + 1);
    if (EscapeMarkup(plain.c_str(), escaped.data(), escaped.size()) != plain.size()) {
        std::abort();
    }
    const std::vector<MarkupParagraph> back = ParseMarkup(escaped.data());
    std::string joined;
    for (const MarkupRun& r : back.front().runs) {
        joined += r.text;
    }
    if (back.size() != 1 || joined != plain) {
        std::abort();
    }
    return 0;
}
