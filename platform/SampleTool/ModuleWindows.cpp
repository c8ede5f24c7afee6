/*
 * Creates child controls and empty dialogs under the module that contains this code, which is
 * looked up from the address of one of its own functions.
 */
#include "ModuleWindows.h"

HINSTANCE ModuleInstance()
{
    HMODULE module = nullptr;
    // The module's reference count is left unchanged, so the handle must not be released with
    // FreeLibrary.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

HWND AddControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                int width, int height, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND CreateEmptyDialog(HWND parent, DLGPROC procedure, DWORD style)
{
    // The zeroed words right after the header stand for no menu, the standard dialog class and an
    // empty title.
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title, pad;
    } dialog = {};
    dialog.header.style = style;
    dialog.header.dwExtendedStyle = WS_EX_CONTROLPARENT;
    return CreateDialogIndirectParamA(ModuleInstance(), &dialog.header, parent, procedure, 0);
}
