// Queries of the home page to the security engine and the scheduler, outside
// components created through the component manager. The engine object exists
// only during a query: each query creates it when needed and releases it.
#pragma once

#include <windows.h>

#include "PackedDate.h"

// True when the engine object exists, or was created and initialised now.
// An engine whose initialise failed stays in place (answer false); the next
// query uses it without a new initialise and then releases it.
bool GetSecurityEngine();
void ReleaseSecurityEngine();

// *on is non-zero while the protection is on, 0 when the engine is not
// available.
void GetRealtimeProtectionState(DWORD* on);
void GetEmailProtectionState(DWORD* on);
// True when the engine answered with its definitions; *date is then the
// packed date of its pattern files.
bool GetDefinitionsDate(PackedDate* date);

// True only when the scheduler was created and answers that the task is
// scheduled and switched on.
bool IsScheduledTaskOn(const char* taskName);
