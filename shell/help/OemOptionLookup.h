// The option lookup the shell exports (OemGetOption): values of option
// elements under the process's option root. No part of the shell sets that
// root, so every lookup answers 0 and callers keep their defaults; tests set
// one.
#pragma once

#include <windows.h>

#include "OemOptions.h"

class CVdkObject;

TW_EXPORT int TW_CALL OemGetOption(int type, const char* name, void* buffer, int size);

// Whether the program's module exports "OemGetOption"; looked up once.
bool HasOemGetOption();

// Tests only: the option root (a pointer to the pointer of a root element),
// null for none.
void SetOemOptionRootForTesting(CVdkObject** root);
