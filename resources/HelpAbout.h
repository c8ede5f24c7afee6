/* Ids of the Help menu and the About box (HelpAbout.rc). */
#define IDR_HELP_MENU          129
#define IDD_ABOUT              118
/* A control id has to be unique only within its own dialog, so 1001 here can also name a control
   of some other dialog without a clash. */
#define IDC_ABOUT_ICON         1001
#define IDC_ABOUT_VERSION      1004
#define IDC_ABOUT_MORE         1005
#define IDC_ABOUT_SECURITY     1012
#define IDC_ABOUT_HARDWARE     1016
#define IDC_ABOUT_PRODUCT_LINK 1022
#define IDC_ABOUT_MAKER_LINK   1023
#define IDC_ABOUT_SUPPORT_LINK 1024
#define IDC_ABOUT_PRODUCT      1030
#define IDC_ABOUT_LEGAL        1031
#define IDC_ABOUT_LICENSE1     1032
#define IDC_ABOUT_LICENSE2     1033
#define IDC_ABOUT_RULE         1034
