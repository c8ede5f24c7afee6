// What the rest of Tidewell's command line asks to open, once the switches
// are taken out: the option walk of the entry point and of the splash
// decision, and the flags test of a "Modules" value. Pure text logic, no
// windows.h.
#pragma once

#include <stddef.h>

// A page name holds at most 99 characters.
constexpr size_t kPageNameSize = 100;

struct PageRequest {
    char pageName[kPageNameSize] = {}; // empty: none set; " " is the home page
    bool settings = false;             // "P": the module's settings page
    const char* argument = nullptr;    // "A": points into the command line
    bool nameTooLong = false;          // a name did not fit; nothing is opened by name
};

enum class OptionWalk {
    Done,             // the request is filled
    SettingsRefused,  // "P" from a user who is not an administrator
};

// Walks the options of `line` ("-x" or "/x", any case): "A" takes the rest
// of the line as the argument and ends the walk, "P" names a module whose
// settings page opens (administrators only), "W" picks the home page, other
// letters are passed over. When no option set a page name, the name is the
// text before the first "/". Trailing blanks and "/" are cut off names.
OptionWalk WalkPageOptions(const char* line, bool isAdmin, PageRequest* request);

// Whether the splash may show for `line`: not when it holds an option "A",
// nor an option "P" given by an administrator (both open a page at once).
bool OptionsAllowSplash(const char* line, bool isAdmin);

// Whether the flags field of a "Modules" value (its fifth comma-separated
// field) lets users who are not administrators open the module: it must
// begin with a decimal digit and its number have bit 0 set.
bool ModuleValueAllowsUsers(const char* value);
