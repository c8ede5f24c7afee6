// Text logic of the Help menu and the About box, free of windows.h: the
// version text, filling the version line of the About box, and the menu
// mnemonic match of the owner-drawn Help menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The version text of a file version: `high` holds the first two numbers
// (most significant word first), `low` the last two. "a.b", then ".c" when
// `low` is not 0, then ".d" when d is not 0: 10.3.20.1 gives "10.3.20.1",
// 10.3.20.0 "10.3.20", 10.3.0.0 "10.3" and 10.3.0.5 "10.3.0.5". Answers 1.
int FormatVersionText(uint32_t low, uint32_t high, std::string* text);

// Replaces the first "%s" of `format` with `value`; every other character,
// other "%" items included, stays as written (the format is a resource
// text, never handed to a printf function). False, leaving `format` as the
// result, when it holds no "%s".
bool FillVersionLine(const std::string& format, const std::string& value, std::string* text);

// The item of a popup menu that a typed character selects. `texts` holds
// one entry per menu position: the item's text with "&" before its
// mnemonic, or null for an item that takes no part (a separator, an item
// the menu does not draw). An item matches when an "&" in its text is
// followed by `typed`, compared without regard to case ("&&" is a literal
// ampersand). Of several matches the one furthest down wins. Answers the
// position, or -1 when nothing matches.
int MatchMenuMnemonic(const char* const* texts, size_t count, unsigned char typed);
