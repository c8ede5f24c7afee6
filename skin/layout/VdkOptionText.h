// Readers of the values of option elements: a "value" key read as a flag or
// as an integer. Option values are plain data for the program and the tool
// modules, so they are read more strictly than the engine's other integer
// keys. No windows.h, so they also build natively for the sanitizers and
// the fuzzer.
#pragma once

// True only for "true" in any case; "1", "yes" and everything else are
// false, and so is null.
bool VdkOptionFlag(const char* text);

// The decimal integer of the text as atoi reads it: leading white space, an
// optional sign, then decimal digits up to the first other character. No
// hexadecimal ("0x10" reads as 0); 0 for null, empty or no digits. Values
// beyond the 32-bit range stop at INT_MIN or INT_MAX.
int VdkOptionInt(const char* text);
