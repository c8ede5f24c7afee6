// Text preparation of the file viewer, without windows.h (also built
// natively for the sanitizer tests).
#pragma once

#include <string>

// Whether `data` is a Rich Text Format document (starts with "{\rtf").
bool LooksLikeRtf(const std::string& data);

// `data` with its control characters made visible in caret notation (0x01
// becomes "^A", 0x00 "^@", 0x7F "^?"); tabs and line breaks (CR, LF) stay.
// A CR that does not start a CR LF pair is shown too ("^M"), so every line
// break left is one the text really has.
std::string MakeControlsVisible(const std::string& data);
