// The shell's private window messages: the one table of their numbers,
// shared by the main window, its panes, wizards, the properties window and
// the tool modules that send them. The numbers are fixed: they cross into
// tool modules built outside this system. The skin messages WM_VDK_*
// (0x9388 to 0x9394) are the skin engine's and live in its own header.
//
// "Main" is the main window. Messages marked "pointer" carry a pointer or a
// text address; windows that take them check the sender first
// (ShellTrust.h), because another program on the desktop can send any
// number to a top-level window.
#pragma once

#define WM_SHELL_LISTRELAYOUT      0x0464 // scrolling list: recompute rows
#define WM_SHELL_TABPAGECHANGED    0x04C7 // tab control to its parent; lParam new page window
#define WM_SHELL_VIEWERPING        0x800A // viewer pane answers 1234
#define WM_SHELL_CLOSEPAGE         0x806C // page to its wizard; lParam follow-up flag
#define WM_SHELL_SHOWPAGE          0x806D // page to its host; wParam model dialog flag, lParam window
#define WM_SHELL_WIZARDCLOSED      0x8117 // wizard to Main (posted); wParam wizard, lParam follow-up
#define WM_SHELL_SETBUTTONS        0x8137 // lParam mask of wizard-bar buttons to show
#define WM_SHELL_ENABLEBUTTONS     0x8138 // wParam mask to enable, lParam mask to disable
#define WM_SHELL_DEFBUTTON_RESTORE 0x81C7
#define WM_SHELL_DEFBUTTON_FOCUS   0x81C8
#define WM_SHELL_ISFOCUSBUTTON     0x81C9 // wParam button
#define WM_SHELL_DEFBUTTON_SHOW    0x81CA
#define WM_SHELL_VIEWERSTATE       0x82A2 // Main to the active pane; wParam 1: viewer not beside
#define WM_SHELL_QUERYPANESIZE     0x82A3 // pointer: lParam address of width (low) | height (high)
#define WM_SHELL_STATUSITEMCLICK   0x8305 // pointer: lParam item or element name
#define WM_SHELL_COMPONENTREFRESH  0x8373
#define WM_SHELL_PROGRESSRANGE     0x841A // wParam range index, lParam as PBM_SETRANGE
#define WM_SHELL_PROGRESSPOS       0x841B // wParam range index, lParam position
#define WM_SHELL_PROGRESSTEXT      0x841C // pointer: wParam line, lParam text or null
#define WM_SHELL_GETBOLDFONT       0x842C // Main answers its bold 9-point font
#define WM_SHELL_GETTITLEFONT      0x842D // Main answers its bold 12-point font
#define WM_SHELL_NAVSTATE          0x842E // wParam 1 enable, else disable
#define WM_SHELL_SETTINGSSTATE     0x842F // wParam 1 enable, 0 disable
#define WM_SHELL_REBOOT            0x8435 // tool modules to Main: restart Windows
#define WM_SHELL_GETTOOLTIPS       0x8438
#define WM_SHELL_SETTOOLTIPS       0x8439 // lParam low byte: new value
#define WM_SHELL_HELP              0x8442 // lParam help context id
#define WM_SHELL_VIEWFILE          0x844C // pointer: wParam mode, lParam file name or text
#define WM_SHELL_CLOSEVIEWER       0x844D // wParam non-zero: also hide
#define WM_SHELL_GETVIEWER         0x844F // pointer: lParam address of an HWND
#define WM_SHELL_HIDEVIEWER        0x8450
#define WM_SHELL_ITEMBUTTON        0x86EF // pointer: wParam button id, lParam item (posted)
#define WM_SHELL_SELECTCATEGORY    0x86F1 // wParam 1: lParam is a name (pointer), else an index
#define WM_SHELL_QUERYNAVSTATE     0x86F4
#define WM_SHELL_SHOWSETTINGS      0x8824 // pointer: wParam module name, lParam argument
#define WM_SHELL_MESSAGEFILTER     0x9395 // pointer: wParam add/remove, lParam filter object
#define WM_SHELL_SETPENDINGMODULE  0x9397 // pointer: wParam name text or null
#define WM_SHELL_REFRESHCATEGORY   0x9398
#define WM_SHELL_REFRESHPROBLEMS   0x9399
#define WM_SHELL_REFRESHELEMENT    0x939A // pointer: wParam element name
#define WM_SHELL_TOOLBARBKCOLOR    0x939B // skinned hosts to a toolbar child

// The wizard bar's private repaint message to itself; no other window uses
// this number.
#define WM_SHELL_WIZBAR_REPAINT    0x8400

// Answer of WM_SHELL_VIEWERPING.
#define SHELL_VIEWER_PING_ANSWER 1234
