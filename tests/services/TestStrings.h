// String ids of the services test program's string table.
#pragma once

#define IDS_TEST_SHORT      101
#define IDS_TEST_LONG       102
#define IDS_TEST_POSITIONAL 103
#define IDS_TEST_REJECTED   104
#define IDS_TEST_LENGTH_98  105
#define IDS_TEST_MISSING    199
