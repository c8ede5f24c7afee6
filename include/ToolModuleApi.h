// The entry points that a tool module exports for the shell, looked up by
// these plain names. A module may export any combination; which ones a host
// needs is up to the host (a page needs DestroyComponentUI and one of the
// two creation functions).
//
// Texts are narrow and zero-terminated, owned by the shell and valid only
// during the call. A parameter list is a run of texts, each ended by a zero
// byte, with one more zero byte after the last.
#pragma once

#include <windows.h>

#include "TwExport.h"

// The page window for `parent`, or null. `rect` holds left and top of the
// page and, for the wizard and settings hosts, its width and height in the
// right and bottom members.
typedef HWND(TW_CALL* CreateComponentUIExFn)(HWND parent, RECT* rect, const char* parameterList);
typedef HWND(TW_CALL* CreateComponentUIFn)(HWND parent, RECT* rect);
// force 0: the shell asks and accepts a refusal (answer 0); force 1: the
// host is being destroyed. Non-zero: the page has closed or will.
typedef BOOL(TW_CALL* DestroyComponentUIFn)(HWND page, int force);
// Non-zero when the module handled the message and the shell must drop it.
typedef BOOL(TW_CALL* IsChildMessageFn)(MSG* message);
typedef HWND(TW_CALL* CreateConfigUIExFn)(HWND parent, RECT* rect, const char* extraList, int pageIndex);
typedef HWND(TW_CALL* CreateConfigUIFn)(HWND parent, RECT* rect);

#define TW_CREATE_COMPONENT_UI_EX "CreateComponentUIEx"
#define TW_CREATE_COMPONENT_UI "CreateComponentUI"
#define TW_DESTROY_COMPONENT_UI "DestroyComponentUI"
#define TW_IS_CHILD_MESSAGE "IsChildMessage"
#define TW_CREATE_CONFIG_UI_EX "CreateConfigUIEx"
#define TW_CREATE_CONFIG_UI "CreateConfigUI"
