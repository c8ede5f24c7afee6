// Text rules of handler values and typed keys: recognising a "call" value,
// splitting a function reference into library and function, number lists
// and colours, and the string reading that keeps a value's spacing. No
// windows.h, so they also build natively for the sanitizers and the fuzzer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VdkValues.h"

// True when the value is longer than four characters, starts with "call"
// in any case and has white space as its fifth character.
bool VdkIsCallValue(const char* value);

// A function reference that holds ':' names a library: `library` gets the
// text of its first token before the first "::" (else before the last ':'),
// `function` the text after it with every leading ':' skipped. False, and
// both outputs untouched, when the reference holds no ':'.
bool VdkSplitLibraryReference(const std::string& reference, std::string& library,
                              std::string& function);

// Reads up to `max` integers at `text` with VdkParseInt, skipping white
// space and one comma after each; stops at the first missing number.
// Answers how many were read.
int VdkReadIntList(const char* text, int* out, int max);

// "r, g, b" as a COLORREF (red in the low byte, each number cut to its low
// byte); false unless all three numbers are there.
bool VdkColorFromRgbList(const char* text, uint32_t* colorRef);

// An integer written as 0xRRGGBB as a COLORREF (0x00BBGGRR); the top byte
// is dropped.
uint32_t VdkColorFromRgbInt(int rgb);

// A string key's value read as data: every token passed through `expand`
// (the section's macro expansion), with the white space and quotes around
// it kept as written; then a quote at each end (any of " ' ` ~, not
// necessarily the same) is removed.
std::string VdkStringValue(const char* text,
                           const std::function<std::string(const char* token)>& expand);
