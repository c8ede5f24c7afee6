// Resource ids of the platform test program.
#pragma once

#define IDD_TEST_DIALOG 100
#define IDC_TEST_LABEL 1001
