/* Resource ids of Quillet (Quillet.rc) and its code. */
#pragma once

/* Icons: the program, the tab's diode without and with an alarm, and the
   panel's hidden and shown marks. */
#define IDI_QUILLET_PROGRAM 101
/* Windows looks a resource up by type and number, so these ids must be unique among icons but may
   repeat the number of a bitmap, dialog or string. */
#define IDI_DIODE           102
#define IDI_DIODE_ALARM     103
#define IDI_PANEL_HIDDEN    104
#define IDI_PANEL_SHOWN     105

/* Monitor bitmaps, 50 x 18, and the bar buttons' glyphs, 8 x 8. */
#define IDB_METER_FILL   114
/* The bitmap ids do not form one run: 116 lies between the frame and the alarm fill and is not
   declared here, so no id can be reached by counting from another. */
#define IDB_METER_FRAME  115
#define IDB_ALARM_FILL   117
#define IDB_GLYPH_HIDE   416
#define IDB_GLYPH_ROTATE 418
#define IDB_GLYPH_CLOSE  422

/* Panel dialogs and their controls. */
#define IDD_RENAMEPANEL   120
/* One set of control ids below is declared for both panel dialogs, so a change to one of them has
   to suit both templates. */
#define IDD_ADDPANEL      121
#define IDC_PANEL_LIST    1011
#define IDC_PANEL_NAME    1016
/* 1017 is also IDC_SET_HINT and IDC_PICK_TYPES_LABEL. That works because a control is looked up
   through the window of its own dialog. */
#define IDC_PANEL_PROMPT  1017
#define IDC_PANEL_HELP    1062

/* Strings. */
#define IDS_SYSTEM_MONITORS      1
/* String ids share one number space in the whole module, unlike control ids. A new string must
   therefore avoid the numbers in every string group of this header, not just those in this one. */
#define IDS_RENAME_PREFIX        16
#define IDS_RENAME_SUFFIX        17
#define IDS_MAX_PANELS_ALLOWED   21
#define IDS_CAPTION_FORMAT       22
#define IDS_REMOVE_PANEL_ASK     23
#define IDS_NO_MONITORS          24
#define IDS_LAST_PANEL           25
#define IDS_MENU_SETTINGS        26
#define IDS_MENU_ADD_MONITOR     27
#define IDS_MENU_ADD_PANEL       28
#define IDS_MENU_REMOVE_PANEL    29
#define IDS_MENU_RENAME_PANEL    30
#define IDS_MENU_MONITOR_SETTINGS 34
#define IDS_MENU_REMOVE_MONITOR  35
#define IDS_MENU_EXIT            67
#define IDS_MENU_HELP            72
#define IDS_MONITOR_NOT_CREATED  73
#define IDS_PANEL_RESOURCES      75
#define IDS_PANEL_HARDWARE       76
#define IDS_MAX_PANELS           77
#define IDS_NO_COUNTER_BROWSER   90

/* Alarm pop-ups: launch prompt, warning, alarm list, and their controls. */
#define IDD_ALARM_LAUNCH  130
#define IDD_ALARM_WARNING 131
#define IDD_ALARM_LIST    132
/* The same number as IDC_PICK_MONITORS, 1045, which belongs to a different dialog; code that
   handles both must go by the dialog, not by the id alone. */
#define IDC_ALARM_LIST    1045
#define IDC_ALARM_TEXT    1057

/* Alarm texts. */
#define IDS_THRESHOLD_OVER        37
#define IDS_THRESHOLD_UNDER       38
/* These three run upwards from low to high, 39 to 41, and the next number, 42, is already
   IDS_ACTION_DIODE, so a further priority cannot simply be added at the end. */
#define IDS_LIST_PRIORITY_LOW     39
#define IDS_LIST_PRIORITY_MEDIUM  40
#define IDS_LIST_PRIORITY_HIGH    41
#define IDS_CORRECTIVE_NOT_VALID  78
/* These run the other way from the list texts: high is 92 and low is 94. An index that picks 39 +
   n for the list would pick the opposite priority as 92 + n, so each set needs its own mapping. */
#define IDS_PRIORITY_HIGH         92
#define IDS_PRIORITY_MEDIUM       93
#define IDS_PRIORITY_LOW          94
#define IDS_ALARM_LAUNCH_TEXT     96
#define IDS_ALARM_WARNING_TEXT    97

/* The bar's settings dialog and its controls. */
#define IDD_BARSETTINGS       108
#define IDC_SET_EDGESNAP      1006
#define IDC_SET_ONTOP         1009
#define IDC_SET_ADDPANEL      1010
#define IDC_SET_REMOVEPANEL   1012
#define IDC_SET_STARTUP       1013
#define IDC_SET_OPTIONS       1014
#define IDC_SET_RENAMEPANEL   1015
#define IDC_SET_HINT          1017
#define IDC_SET_AUTOHIDE      1035
#define IDC_SET_TABTEXT       1036
#define IDC_SET_GRIPGLOW      1037
#define IDC_SET_EFFECTS       1044
#define IDC_SET_FULLDRAG      1047
#define IDC_SET_PANELS_LABEL  1050
/* The Help buttons have different ids in each dialog: 1065 here, 1062 in the panel dialogs, 1061
   in the monitor settings and 1063 in the monitor picker. */
#define IDC_SET_HELP          1065

/* Tooltips of the settings dialog. */
#define IDS_TIP_PANELS    2
/* Tip and control numbers have no fixed distance: this tip is 5 for control 1006, while the
   auto-hide tip is 18 for control 1035. Each pair has to be matched by name. */
#define IDS_TIP_EDGESNAP  5
#define IDS_TIP_ONTOP     6
#define IDS_TIP_STARTUP   7
#define IDS_TIP_AUTOHIDE  18
#define IDS_TIP_TABTEXT   19
#define IDS_TIP_GRIPGLOW  20
#define IDS_TIP_FULLDRAG  66

/* A monitor's settings dialog and its controls. */
#define IDD_SENSORSETTINGS     107
#define IDC_SS_RATE            1000
#define IDC_SS_RATE_LABEL      1001
#define IDC_SS_DELETEMONITOR   1005
#define IDC_SS_UNIT            1021
#define IDC_SS_ALARMS          1023
#define IDC_SS_ALARMS_GROUP    1024
#define IDC_SS_THRESHOLD_LABEL 1025
#define IDC_SS_THRESHOLD       1026
#define IDC_SS_LIMIT           1027
#define IDC_SS_PRIORITY_LABEL  1028
#define IDC_SS_PRIORITY        1029
#define IDC_SS_ACTION_LABEL    1030
#define IDC_SS_ACTION          1031
#define IDC_SS_DIODE_NOTE      1032
#define IDC_SS_STYLE_LABEL     1033
#define IDC_SS_STYLE           1034
#define IDC_SS_APPLY           1038
#define IDC_SS_NEWALARM        1039
#define IDC_SS_DELETEALARM     1040
#define IDC_SS_DELETEALL       1041
#define IDC_SS_UPDATENOW       1042
#define IDC_SS_SPARE           1043
#define IDC_SS_PROGRAM         1048
#define IDC_SS_BROWSE          1049
#define IDC_SS_VALUE_LABEL     1059
#define IDC_SS_VALUE           1060
#define IDC_SS_HELP            1061

/* Its texts and tooltips. */
#define IDS_TIP_RATE           8
#define IDS_TIP_ALARMS         9
#define IDS_TIP_THRESHOLD      10
#define IDS_TIP_PRIORITY       11
#define IDS_TIP_ACTION         12
#define IDS_TIP_DELETEMONITOR  13
#define IDS_TIP_STYLE          14
/* The order here is diode, launch, pop-up, but the phrases from 45 on run diode, pop-up, launch.
   Adding 3 to an action id is right for the diode, yet turns launch, 43, into the pop-up phrase,
   46. */
#define IDS_ACTION_DIODE       42
#define IDS_ACTION_LAUNCH      43
#define IDS_ACTION_POPUP       44
#define IDS_TIP_UPDATENOW      48
#define IDS_TIP_NEWALARM       49
#define IDS_TIP_DELETEALARM    50
#define IDS_TIP_DELETEALL      51
#define IDS_TIP_APPLY          52
#define IDS_TIP_OK             53
#define IDS_TIP_CANCEL         54
/* The units rise from seconds to days as 56 to 59, and 60 is taken by the first style text, so a
   longer unit would need a number outside this run. */
#define IDS_UNIT_SECONDS       56
#define IDS_UNIT_MINUTES       57
#define IDS_UNIT_HOURS         58
#define IDS_UNIT_DAYS          59
#define IDS_STYLE_METER        60
#define IDS_STYLE_AVERAGE      61
#define IDS_DELETE_ALL_ALARMS  65
#define IDS_FILTER_ALL_FILES   83
#define IDS_SELECT_EXECUTABLE  84

/* The sensor engine's texts (Windows 9x): the monitor settings dialog's
   alarm lines and messages. */
#define IDS_PHRASE_DIODE       45
#define IDS_PHRASE_POPUP       46
#define IDS_PHRASE_LAUNCH      47
#define IDS_NEW_ALARM          62
#define IDS_MAX_ALARMS         64
#define IDS_EXACT_VALUE        82
#define IDS_RATE_NOT_SET       85
#define IDS_ALARM_LIST_FAILED  86
#define IDS_RATE_NOT_SET_FOR   88
#define IDS_ALARM_LINE_FORMAT  95
#define IDS_VALUE_FORMAT       98

/* Pick a Monitor to Add, its controls and texts. */
#define IDD_PICKMONITOR         109
#define IDC_PICK_TYPES_LABEL    1017
#define IDC_PICK_MONITORS_LABEL 1020
/* Shares 1045 with IDC_ALARM_LIST of the alarm list dialog. */
#define IDC_PICK_MONITORS       1045
#define IDC_PICK_HINT           1046
#define IDC_PICK_TYPES          1056
#define IDC_PICK_HELP           1063
#define IDS_TIP_PICK_MONITORS   3
#define IDS_TIP_PICK_TYPES      4
#define IDS_TYPE_BASIC          74
