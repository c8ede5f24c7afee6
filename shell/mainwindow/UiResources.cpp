/*
 * Loads the support libraries and makes three fonts, each with a stock font as fallback. An
 * ownership flag goes with each font, and only flagged fonts are deleted, by the destructor or by
 * a repeated Init. CDialogSupport loads its library separately and looks up two functions in it,
 * which can be called only while that object keeps the library loaded.
 */
#include "UiResources.h"

#include <string>

#include "ModulePaths.h"

namespace {

typedef COLORREF(TW_CALL* PFN_ZTGetBackgroundColor)();

HFONT BoldFont(HDC dc, int points)
{
    LOGFONTA font = {};
    if (!GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font))
        return nullptr;
    font.lfWeight = FW_BOLD;
    // A negative height asks for character height without the internal leading: 9 points at 96 dpi
    // gives -12.
    font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontIndirectA(&font);
}

// Keeps `font`, or the system font (not owned) when it could not be made.
void TakeFont(HFONT font, HFONT& slot, BYTE& owned)
{
    owned = font ? 1 : 0;
    slot = font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

} // namespace

void CUiResources::Init()
{
    // Needed for a single call, so it is freed at once; the colour is a plain value and outlives
    // it. If the library or function is absent, both colours keep their values.
    if (HMODULE support = LoadLibraryA("ZTDlgSup.dll")) {
        auto getColor = reinterpret_cast<PFN_ZTGetBackgroundColor>(
            reinterpret_cast<void*>(GetProcAddress(support, "ZTGetBackgroundColor")));
        if (getColor)
            backgroundColor = backgroundColor2 = getColor();
        FreeLibrary(support);
    }
    // Loaded only once however often Init runs, so the single FreeLibrary in the destructor
    // balances it.
    if (!supportLibrary) {
        const StdString path = MakeModulePath("zthc.dll");
        supportLibrary = LoadLibraryA(path.c_str());
    }

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // Leaving before the old fonts are deleted keeps them usable.
    if (!dc)
        return;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // 120 dpi is scale 1, and smaller scales are raised by a tenth. At 96 dpi 0.8 becomes 0.88,
    // which makes the minimum 682 by 468.
    double fx = dpiX / 120.0, fy = dpiY / 120.0;
    if (fx < 1)
        fx *= 1.1;
    if (fy < 1)
        fy *= 1.1;
    scaledMinimum = SIZE{static_cast<LONG>(776 * fx), static_cast<LONG>(532 * fy)};

    // Handles given out by an earlier Init become invalid here if they were owned.
    if (ownsNormalFont && normalFont)
        DeleteObject(normalFont);
    if (ownsBoldFont && boldFont)
        DeleteObject(boldFont);
    if (ownsTitleFont && titleFont)
        DeleteObject(titleFont);
    // The integer division truncates: at 96 dpi -768 / 72 gives -10. BoldFont rounds through
    // MulDiv instead.
    TakeFont(CreateFontA(dpiY * -8 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"),
             normalFont, ownsNormalFont);
    TakeFont(BoldFont(dc, 9), boldFont, ownsBoldFont);
    TakeFont(BoldFont(dc, 12), titleFont, ownsTitleFont);
    DeleteDC(dc);
}

CUiResources::~CUiResources()
{
    if (ownsNormalFont && normalFont)
        DeleteObject(normalFont);
    if (ownsBoldFont && boldFont)
        DeleteObject(boldFont);
    if (ownsTitleFont && titleFont)
        DeleteObject(titleFont);
    if (supportLibrary)
        FreeLibrary(supportLibrary);
}

CDialogSupport::~CDialogSupport()
{
    if (module)
        FreeLibrary(module);
}

int CDialogSupport::Load()
{
    if (module)
        return 0;
    const std::string folder = GetInstallFolder(256);
    char previous[MAX_PATH] = {};
    const DWORD kept = GetCurrentDirectoryA(MAX_PATH, previous);
    // Windows can search the current directory for the libraries this one depends on, so it is the
    // install folder during the load.
    SetCurrentDirectoryA(folder.c_str());
    module = LoadLibraryA((folder + "ztdlgsup.dll").c_str());
    // Zero means the call failed, and MAX_PATH or more that the path did not fit; in both cases
    // there is no valid folder to go back to.
    if (kept && kept < MAX_PATH)
        SetCurrentDirectoryA(previous);
    if (!module)
        return -1;
    subclassDialog = reinterpret_cast<PFN_ZTSubclassDialog>(
        reinterpret_cast<void*>(GetProcAddress(module, "ZTSubclassDialog")));
    messageBox = reinterpret_cast<PFN_ZTMessageBox>(reinterpret_cast<void*>(GetProcAddress(module, "ZTMessageBox")));
    return subclassDialog && messageBox ? 0 : -1;
}
