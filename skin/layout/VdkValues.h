// Readers of layout values: integers, number lists, tokens and macros. No
// windows.h, so they also build natively for the sanitizers and the fuzzer.
#pragma once

#include <string>

// The integer of a value text: 0 for empty or null text; "-" must be
// followed by a digit (else 0); "0x"/"0X" with at least one hex digit reads
// hex (32-bit wrapping); a digit reads decimal up to the first non-digit
// (saturating at the 32-bit range); "true"/"yes" in any case give 1; anything
// else 0.
int ParseIntValue(const char* text);

// True when the whole text is an optional '-' and one or more decimal digits.
bool VdkIsInteger(const char* text);

// Reads one integer at `cursor`: white space, an optional sign, decimal
// digits (32-bit wrapping), then the white space after it. False when no
// digit follows the sign; the cursor then stays after the white space and
// sign and `value` is untouched.
bool VdkParseInt(const char*& cursor, int& value);

// Reads one token at `cursor`: the text between a quote (" ' ` ~) and the
// LAST occurrence of the same character in the rest of the text, or else the
// run up to the next white space. White space before the token (and an
// opening quote) goes to `leading`, the closing quote and white space after
// it to `trailing`; both are cleared first. The token is empty at the end.
void VdkNextToken(const char*& cursor, std::string& token,
                  std::string* leading = nullptr, std::string* trailing = nullptr);

// The first "$(" of the text and the first ")" after it: answers where the
// token starts and sets `token` to the text from "$(" to ")" inclusive; null
// when either is missing.
const char* FindMacroToken(const char* text, std::string& token);

// What the macros stand for. The engine fills it from its module (see
// VdkModule.h); tests and native builds pass their own.
struct VdkMacroValues {
    std::string curModuleName;  // "$(CurModuleName)" and "$(DllModuleName)"
    std::string curModuleDir;   // "$(CurModuleDir)"
    std::string exeModuleName;  // "$(ExeModuleName)"
    std::string exeDir;         // "$(ExeDir)"
};

// Replaces every known macro token, left to right; unknown tokens stay and a
// replacement is never scanned again.
std::string VdkExpandMacroTextWith(const VdkMacroValues& values, const char* sectionName,
                                   const char* text);

// Reads the text token by token, expands each and joins them with single
// blanks; reading ends at the first empty token.
std::string VdkExpandMacrosWith(const VdkMacroValues& values, const char* sectionName,
                                const char* text);
