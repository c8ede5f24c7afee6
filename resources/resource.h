/* Resource ids shared by the programs' resource scripts and their code. */
#pragma once

#define IDI_TIDEWELL 1

/* Strings of the application services (ServicesStrings.rc). */
#define IDS_PDF_READER_NOT_FOUND 518
#define IDS_PDF_READER_NEEDED    519
#define IDS_MANUAL_MISSING_CAPTION 523
#define IDS_MANUAL_MISSING         524

/* Units of the log statistics' amounts (filled with FormatMessage). */
#define IDS_LOG_UNIT_BYTES 625
#define IDS_LOG_UNIT_KB    626
#define IDS_LOG_UNIT_MB    627
#define IDS_LOG_UNIT_GB    628
#define IDS_LOG_UNIT_TB    629

/* Quick-status items: the item ids, which are also the string ids of their
   titles. */
#define IDS_QS_DISK_SPACE      526
#define IDS_QS_SYSTEM_UPDATES  527
#define IDS_QS_DISK_HEALTH     528
#define IDS_QS_MALWARE_SCAN    529
#define IDS_QS_AUTO_UPDATE     530
#define IDS_QS_REALTIME        531
#define IDS_QS_FILE_BACKUP     532
#define IDS_QS_PATTERN_FILES   533
#define IDS_QS_DEFRAGMENTER    534
#define IDS_QS_EMAIL           535
#define IDS_QS_CLEANUP         592

/* Quick-status texts. */
#define IDS_QS_USED_FORMAT        538 /* "%s %lu%% Used" */
#define IDS_QS_UNKNOWN            539
#define IDS_QS_LAST_RUN_FORMAT    540 /* "Last Time Run %s" */
#define IDS_QS_OUT_OF_DATE_FORMAT 541 /* "Out of Date %s" */
#define IDS_QS_ENABLED            542
#define IDS_QS_DISABLED           543
#define IDS_QS_NEVER_RUN          580
#define IDS_QS_OUT_OF_DATE        581
#define IDS_QS_UPDATED_FORMAT     614 /* "Updated %s" */

/* Quick-status item descriptions, joined in order in the item's dialog. */
#define IDS_QS_DISK_SPACE_INFO1     545
#define IDS_QS_DISK_SPACE_INFO2     546
#define IDS_QS_AUTO_UPDATE_INFO1    547
#define IDS_QS_AUTO_UPDATE_INFO2    548
#define IDS_QS_EMAIL_INFO1          549
#define IDS_QS_EMAIL_INFO2          550
#define IDS_QS_REALTIME_INFO1       551
#define IDS_QS_REALTIME_INFO2       552
#define IDS_QS_MALWARE_SCAN_INFO1   553
#define IDS_QS_MALWARE_SCAN_INFO2   554
#define IDS_QS_DEFRAGMENTER_INFO1   557
#define IDS_QS_DEFRAGMENTER_INFO2   558
#define IDS_QS_DISK_HEALTH_INFO1    559
#define IDS_QS_DISK_HEALTH_INFO2    560
#define IDS_QS_FILE_BACKUP_INFO1    561
#define IDS_QS_FILE_BACKUP_INFO2    562
#define IDS_QS_SYSTEM_UPDATES_INFO1 563
#define IDS_QS_SYSTEM_UPDATES_INFO2 564
#define IDS_QS_PATTERN_FILES_INFO1  565
#define IDS_QS_PATTERN_FILES_INFO2  566
#define IDS_QS_DISK_SPACE_INFO3     567
#define IDS_QS_DISK_HEALTH_INFO3    568
#define IDS_QS_MALWARE_SCAN_INFO3   569
#define IDS_QS_REALTIME_INFO3       570
#define IDS_QS_PATTERN_FILES_INFO3  571
#define IDS_QS_AUTO_UPDATE_INFO3    572
#define IDS_QS_FILE_BACKUP_INFO3    573
#define IDS_QS_DEFRAGMENTER_INFO3   574
#define IDS_QS_DEFRAGMENTER_INFO4   575
#define IDS_QS_CLEANUP_INFO1        593
#define IDS_QS_CLEANUP_INFO2        594

/* "More info..." dialogs of the quick-status items. */
#define IDD_QS_DISK_SPACE      142
#define IDD_QS_SYSTEM_UPDATES  239
#define IDD_QS_DISK_HEALTH     240
#define IDD_QS_MALWARE_SCAN    241
#define IDD_QS_REALTIME        242
#define IDD_QS_AUTO_UPDATE     243
#define IDD_QS_FILE_BACKUP     244
#define IDD_QS_DEFRAGMENTER    245
#define IDD_QS_PATTERN_FILES   247
#define IDD_QS_EMAIL           248
#define IDD_QS_CLEANUP         250

/* Controls of the quick-status item dialogs. */
#define IDC_QS_DESCRIPTION     1003
#define IDC_QS_FIRST_ACTION    1005
#define IDC_QS_SECOND_ACTION   1008
#define IDC_QS_TITLE           1021

/* The main window (MainWindow.rc): its icon, title and texts, its
   accelerator tables and the command ids they and the Help menu send. */
#define IDI_MAIN_WINDOW 100

#define IDS_APP_TITLE          45  /* "Tidewell Utilities 10 Kelvane" */
#define IDS_VIEWER_NOT_INITIALISED 1 /* the viewer library could not be used */
#define IDS_DEFRAG_WARNING     55
#define IDS_DEFRAG_WARNING_CAPTION 56
#define IDS_SOCKMEND_DONE      521
#define IDS_SOCKMEND_FAILED    522

#define IDR_ACCEL_CATEGORIES   130 /* home page and category pane */
#define IDR_ACCEL_ALWAYS       132
#define IDR_ACCEL_PROPERTIES   137
#define IDR_ACCEL_WIZARD       138

#define IDM_PROPERTIES         106
#define IDM_ABOUT              107
#define IDM_HELP_MENU          34547
#define IDM_HELP_TOPIC         40033
#define IDM_UPDATER            40037
#define IDM_VIEWER_STATE       40047
#define IDM_REPAINT            40051
#define IDM_CLOSE_PROPERTIES   40054
#define IDM_CATEGORY_S         40059
#define IDM_CATEGORY_I         40060
#define IDM_CATEGORY_R         40061
#define IDM_CATEGORY_D         40062
#define IDM_CATEGORY_O         40063
#define IDM_CATEGORY_C         40064
#define IDM_CATEGORY_H         40069
#define IDM_PROPERTIES_T       40071
#define IDM_WIZARD_PRINT       40075
#define IDM_WIZARD_HELP        40076
#define IDM_CATEGORY_UP        40077
#define IDM_CATEGORY_DOWN      40078
#define IDM_USER_GUIDE         40079
#define IDM_REFERENCE_MANUAL   40080
#define IDM_CATEGORY_A         40081
#define IDM_CATEGORY_V         40082
#define IDM_SOCKET_REPAIR      40084
#define IDM_COMMENTS           40086
#define IDM_FETCHWISE          40088
/* Start-up messages of the shell (StartupStrings.rc). */
#define IDS_ADMIN_REQUIRED_CAPTION 47
#define IDS_ADMIN_REQUIRED_TOOL    48
#define IDS_ADMIN_REQUIRED_SETTINGS 49
#define IDS_OS_UPGRADED            52
#define IDS_FIRST_RUN_UPDATE       517
#define IDS_COMPAT_MODE_FOUND      611
#define IDS_COMPAT_MODE_NOT_REMOVED 612
#define IDS_COMPAT_MODE_REMOVED    613
#define IDS_SKIN_UNUSABLE          640

/* Category pane (CategoryPane.rc) */
#define IDS_INTERNAL_ERROR     2
#define IDS_RESTRICTED_TITLE   50
#define IDS_RESTRICTED_TEXT    51
#define IDS_ACTIVE_FIX_MODE    624
// The hand cursor of the "button2" class.
#define IDC_HAND_BUTTON        200

/* Top status area of the home page. */
#define IDS_PROBLEMS_DETECTED    615
#define IDS_STATUS_EXCELLENT     616
#define IDS_GW_MODE_SCAN_FIX     617
#define IDS_GW_MODE_ACTIVE       618
#define IDS_GW_MODE_MONITOR      623
#define IDS_PROBLEM_DETECTED     65114
#define IDS_ONE_PROBLEM_FIXED    630
#define IDS_PROBLEMS_FIXED       631
#define IDS_QS_NOT_INSTALLED     544
#define IDS_QS_NOT_ENABLED       595
