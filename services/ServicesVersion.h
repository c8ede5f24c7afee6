#pragma once

// Version of the SQLite library linked into the application services.
const char* ServicesSqliteVersion();
