// The program's option lookup, exported by name ("OemGetOption") from the
// shell; tool modules and the shell's own parts find it with
// GetProcAddress on the program's module.
#pragma once

#include "TwExport.h"

// Option types (the option elements of layout texts).
enum OemOptionType {
    OEM_OPTION_BOOL = 0,   // one byte, 0 or 1
    OEM_OPTION_INT = 1,    // signed 32-bit, always 4 bytes
    OEM_OPTION_STRING = 2, // text with its terminator
    OEM_OPTION_CATEGORY = 3, // never answered
};

// Fills `buffer` (`size` bytes) with the value of the option element named
// `name`; 1 when it did, else 0 and the caller keeps its default.
typedef int(TW_CALL* PFN_OemGetOption)(int type, const char* name, void* buffer, int size);
