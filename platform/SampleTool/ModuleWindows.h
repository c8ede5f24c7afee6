// Windows the stand-in tool module makes for its pages and dialogs, owned by
// whichever module these functions are linked into (the tool DLL, or a test
// program built from the same parts).
#pragma once

#include <windows.h>

// The module that holds this code.
HINSTANCE ModuleInstance();

// A child control of `parent` with the given font, at the given place (all
// zero for a control laid out later).
HWND AddControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                int width, int height, HFONT font);

// A modeless dialog with no controls, made from an empty template so the
// module needs no dialog resources.
HWND CreateEmptyDialog(HWND parent, DLGPROC procedure, DWORD style);
