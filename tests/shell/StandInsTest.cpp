/*
 * Exercises two libraries the way their callers do: a COM server registered and removed by
 * regsvr32, and a dialog skin that paints owner-drawn buttons. The first test registers the
 * server, reads its path back from the registry, creates the object through COM and unregisters
 * it, so it changes the machine's registry while it runs. The second sends WM_DRAWITEM to a
 * skinned parent and reads the pixels from a memory bitmap, so no window has to be visible.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "SecurityEngine.h"
#include "TestSupport.h"
#include "VdkGlobalSkin.h"
#include "ZtpmInterfaces.h"

namespace {

std::string ClassServerKey()
{
    wchar_t wide[64] = {};
    StringFromGUID2(CLSID_SecurityEngine, wide, 64);
    char text[64] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return std::string("CLSID\\") + text + "\\InprocServer32";
}

std::string RegisteredServer()
{
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    // The null value name reads the key's default value, where COM keeps the server path. A
    // missing key gives an empty string, which the check after unregistering relies on.
    if (RegGetValueA(HKEY_CLASSES_ROOT, ClassServerKey().c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::string();
    return value;
}

DWORD RunRegsvr32(const std::string& arguments)
{
    // CreateProcessA takes the command line through a non-const pointer, hence a string of its own
    // rather than a literal.
    std::string line = "regsvr32.exe " + arguments;
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xFFFFFFFF;
    // If the wait runs out, the exit code read below is STILL_ACTIVE (259), which is not 0, so the
    // caller's check still fails.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0xFFFFFFFE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(StandIns, Regsvr32RegistersTheQuickScanComponentOfTarvel)
{
    const std::string library = test::BinDir() + "\\Tarvel.dll";
    // The quotes keep a path with spaces in one argument; /s suppresses the result box, which
    // would hold up the wait.
    ASSERT_EQ(RunRegsvr32("/s \"" + library + "\""), 0u);
    EXPECT_EQ(lstrcmpiA(RegisteredServer().c_str(), library.c_str()), 0) << RegisteredServer();

    // The registration is enough to make the component.
    CoInitialize(nullptr);
    ISecurityEngine* engine = nullptr;
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_SecurityEngine, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_ISecurityEngine, reinterpret_cast<void**>(&engine)));
    ASSERT_NE(engine, nullptr);
    EXPECT_HRESULT_SUCCEEDED(engine->Initialize(1, 1, 1, 0));
    // The object has to go before CoUninitialize, which unloads the in-process servers.
    engine->Release();
    CoFreeUnusedLibraries();
    CoUninitialize();

    ASSERT_EQ(RunRegsvr32("/u /s \"" + library + "\""), 0u);
    EXPECT_EQ(RegisteredServer(), "");
}

TEST(StandIns, GlobalSkinDrawsOwnerDrawnButtonsFlat)
{
    EXPECT_EQ(vdkInitGlobalSkin(), 1);
    const VdkButtonSkinInfo* skin = vdkGetButtonSkinInfo();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->size, sizeof(VdkButtonSkinInfo));

    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | BS_OWNERDRAW, 10, 10, 80, 24, parent, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(vdkSubclassDialog(parent, 1, nullptr), 0); // other modes do nothing
    EXPECT_EQ(vdkSubclassDialog(parent, VDK_SKIN_OWNERDRAW_BUTTONS, skin), 1);
    EXPECT_EQ(vdkSubclassDialog(parent, VDK_SKIN_OWNERDRAW_BUTTONS, skin), 1); // once, not twice

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 24);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    struct Case {
        UINT state;
        COLORREF border, face;
    } cases[] = {
        {0, skin->border, skin->face},
        {ODS_SELECTED, skin->border, skin->facePressed},
        {ODS_FOCUS, skin->focus, skin->face},
    };
    for (const Case& c : cases) {
        DRAWITEMSTRUCT item = {ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.state, button, dc, {0, 0, 80, 24}, 0};
        EXPECT_TRUE(SendMessageA(parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));
        // (0, 12) lies on the left edge halfway down the 24-pixel button, (3, 3) inside the
        // border.
        EXPECT_EQ(GetPixel(dc, 0, 12), c.border) << c.state;
        EXPECT_EQ(GetPixel(dc, 3, 3), c.face) << c.state;
    }
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(parent);
}

} // namespace
