// A library that only the test tool module's own folder holds.
#include <windows.h>

#include "TwExport.h"

TW_EXPORT int TW_CALL ToolFixtureDependencyValue()
{
    return 42;
}
