// Binding "call" values of layout texts to exported handler functions and
// calling them (the block and the handler rules are in VdkCallArgs.h).
//
// A call value is "call", white space, a function reference and an argument
// text. A reference without ':' names an export of the program file; one
// with ':' names a library and a function ("lib.dll::Name" or "lib.dll:Name").
// A library loaded for a bound handler stays loaded for the rest of the
// process, because the engine keeps only the function pointer.
#pragma once

#include <string>

#include "VdkCallArgs.h"

class CVdkSection;

// Splits the text after "call": answers the function reference (with a
// section, its tokens expanded against it) and sets `argText` to the rest
// of the text as written.
std::string VdkParseCall(const char* text, std::string* argText, const CVdkSection* section);

// Binds `value` to a handler that serves one of the `wanted` modes: the
// query call (zeroed block) must answer non-zero with such a mode. Null when
// the value is not a call or nothing could be bound; `argText` is set only
// on success (expanded against the section when one is given).
VdkHandler VdkResolveHandler(UINT wanted, const char* value, std::string* argText,
                             const CVdkSection* section);
