// Resources the main window shares with its panes: the support library
// "zthc.dll", the dialog background colour and three fonts; and the holder
// of the dialog-support library for the About box and the viewer's errors.
#pragma once

#include <windows.h>

#include "ZTDlgSup.h"

struct CUiResources {
    CUiResources() = default;
    ~CUiResources();
    CUiResources(const CUiResources&) = delete;
    CUiResources& operator=(const CUiResources&) = delete;

    // Loads the background colour from "ZTDlgSup.dll", keeps "zthc.dll"
    // loaded and makes the fonts; what fails falls back quietly.
    void Init();

    HMODULE supportLibrary = nullptr; // "zthc.dll", kept while the object lives
    COLORREF backgroundColor = static_cast<COLORREF>(-1);
    COLORREF backgroundColor2 = static_cast<COLORREF>(-1);
    HFONT normalFont = nullptr; // 8 point "MS Sans Serif"
    HFONT boldFont = nullptr;   // bold 9 point
    HFONT titleFont = nullptr;  // bold 12 point
    BYTE ownsNormalFont = 0;
    BYTE ownsBoldFont = 0;
    BYTE ownsTitleFont = 0;
    // The resolution-scaled minimum size computed by Init (the main window
    // keeps the fixed 776 by 532 instead).
    SIZE scaledMinimum = {0, 0};
};

typedef int(TW_CALL* PFN_ZTSubclassDialog)(HWND dialog);

class CDialogSupport {
public:
    CDialogSupport() = default;
    ~CDialogSupport();
    CDialogSupport(const CDialogSupport&) = delete;
    CDialogSupport& operator=(const CDialogSupport&) = delete;

    // Loads "ztdlgsup.dll" from "InstallDir" (else the program's folder);
    // 0 when it and both entry points are there, else -1.
    int Load();

    HMODULE module = nullptr;
    PFN_ZTSubclassDialog subclassDialog = nullptr;
    PFN_ZTMessageBox messageBox = nullptr;
};
