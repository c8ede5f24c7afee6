/*
 * Reports which SQLite library is actually linked, by asking it at run time.
 */
#include "ServicesVersion.h"

#include <sqlite3.h>

const char* ServicesSqliteVersion()
{
    return sqlite3_libversion();
}
