// String ids of the skin test program's own string table.
#pragma once

#define IDS_TEST_STREAM_PATH 1001
