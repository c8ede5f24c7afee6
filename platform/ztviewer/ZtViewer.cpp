// Stand-in of the suite's file viewer, ztviewer.dll. Each parent window gets
// at most one viewer window: a child holding a read-only Rich Edit 2.0
// control that shows a file (RTF as rich text, anything else as text with
// its control characters made visible) or a text handed over by the caller.
// Test builds leave one entry point out (see CMakeLists.txt).
#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "ViewerText.h"
#include "ZtViewer.h"

namespace {

// Child id of the edit control, by which ViewerProc finds it without needing the record.
constexpr int kEditId = 1;

HINSTANCE g_instance = nullptr;
// Loaded by the first InitializeViewer and then kept, because the edit controls' window class
// lives in that library.
HMODULE g_richEdit = nullptr;

struct ViewerRecord {
    HWND parent = nullptr;
    HWND edit = nullptr;
    bool showing = false; // a file or a text is shown
};
// Viewer window -> its record. Everything runs on the caller's user-interface
// thread.
std::map<HWND, ViewerRecord> g_viewers;

// Turns a caller's handle into its record, or null when the handle is unknown or its window is
// gone. The pointer leads into the map: adding other viewers does not move it, but destroying this
// viewer ends its life.
ViewerRecord* Find(HWND viewer)
{
    auto found = g_viewers.find(viewer);
    if (found == g_viewers.end() || !IsWindow(viewer))
        return nullptr;
    return &found->second;
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The first WM_SIZE arrives while the viewer is being created, before the edit control
        // exists, so a missing child is normal here. Later the control is stretched over the whole
        // client area.
        if (HWND edit = GetDlgItem(window, kEditId))
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (HWND edit = GetDlgItem(window, kEditId))
            SetFocus(edit);
        return 0;
    // Claims the background as erased: the edit control covers the client area, and painting
    // beneath it would only flicker.
    case WM_ERASEBKGND:
        return 1;
    // The last message a window gets. It also comes when the parent is destroyed and takes the
    // viewer along without UninitializeViewer, so the record goes away on that path too.
    case WM_NCDESTROY:
        g_viewers.erase(window);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterViewerClass()
{
    WNDCLASSA existing = {};
    // The class outlives the single viewer, and registering the same name a second time would
    // fail, so later calls stop here.
    if (GetClassInfoA(g_instance, ZTV_WINDOW_CLASS, &existing))
        return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ViewerProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = ZTV_WINDOW_CLASS;
    return RegisterClassA(&wc) != 0;
}

// Reading position carried from one ReadStream call to the next. The text is borrowed and must
// stay alive until EM_STREAMIN returns.
struct StreamSource {
    const std::string* data;
    size_t offset;
};

// The control calls this repeatedly until it is given zero bytes. With 10000 bytes and 4096 wanted
// each time, the calls give 4096, 4096, 1808 and then 0. The return value 0 means no error; the
// byte count goes out through the last parameter.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const size_t left = source->data->size() - source->offset;
    const size_t count = left < static_cast<size_t>(wanted) ? left : static_cast<size_t>(wanted);
    std::memcpy(buffer, source->data->data() + source->offset, count);
    source->offset += count;
    *given = static_cast<LONG>(count);
    return 0;
}

// Replaces the control's contents; false when the control took nothing.
bool Show(ViewerRecord& record, const std::string& data, bool rtf)
{
    if (!rtf) {
        // Text files line up in a fixed-pitch font.
        SendMessageA(record.edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    }
    StreamSource source = {&data, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadStream;
    // Without SFF_SELECTION the stream replaces the whole contents. The message returns only after
    // the callbacks are done, which is why source and stream can be locals.
    SendMessageA(record.edit, EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
    // Puts the caret at the start and scrolls to it, so that new contents are shown from the top.
    SendMessageA(record.edit, EM_SETSEL, 0, 0);
    SendMessageA(record.edit, EM_SCROLLCARET, 0, 0);
    return stream.dwError == 0;
}

void Clear(ViewerRecord& record)
{
    SetWindowTextA(record.edit, "");
    record.showing = false;
}

// Checks the size before allocating anything. On failure, error holds the code that ViewFile
// passes on to its caller.
bool ReadWholeFile(const char* name, std::string& data, int& error)
{
    // Sharing for writing lets a file be shown while another program, such as one writing a log,
    // has it open.
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = ZTV_E_OPEN;
        return false;
    }
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) != FALSE;
    if (ok && size.QuadPart > static_cast<LONGLONG>(ZTV_MAX_FILE_BYTES)) {
        CloseHandle(file);
        error = ZTV_E_TOO_LARGE;
        return false;
    }
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file is a success without a read. A read that returns fewer bytes than the size
        // promised, as when the file shrank in between, counts as a failure.
        ok = data.empty() || (ReadFile(file, &data[0], static_cast<DWORD>(data.size()), &read, nullptr) &&
                              read == data.size());
    }
    CloseHandle(file);
    if (!ok)
        error = ZTV_E_OPEN;
    return ok;
}

struct ErrorMessage {
    int code;
    const char* text;
};
// Texts for GetErrorText. ZTV_E_BUSY, ZTV_E_NO_LIBRARY and ZTV_E_NO_WINDOW are not returned by the
// functions here, but can be looked up all the same.
const ErrorMessage kMessages[] = {
    {ZTV_E_BUSY, "The viewer is busy with another request. Please try again."},
    {ZTV_E_OPEN, "The file could not be opened or read."},
    {ZTV_E_TOO_LARGE, "The file is too large to be shown in the viewer."},
    {ZTV_E_NO_RICHEDIT, "The viewer could not load the Rich Edit control (riched20.dll)."},
    {ZTV_E_BAD_VIEWER, "The viewer window is not valid."},
    {ZTV_E_ARGUMENT, "The viewer was given no file name or text."},
    {ZTV_E_MODE, "The viewer does not know this text mode."},
    {ZTV_E_NOT_RTF, "The text is not in Rich Text Format."},
    {ZTV_E_NOTHING_OPEN, "No file is open in the viewer."},
    {ZTV_E_NO_LIBRARY, "The viewer library ztviewer.dll is missing or incomplete. Please re-install the program."},
    {ZTV_E_NO_WINDOW, "The viewer window is not available."},
    {ZTV_E_ALREADY, "This window has a viewer already."},
    {ZTV_E_NO_PARENT, "The viewer needs a parent window."},
};

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    return TRUE;
}

TW_EXPORT int TW_CALL InitializeViewer(HWND parent, int, HWND* viewer)
{
    if (!viewer)
        return ZTV_E_ARGUMENT;
    *viewer = nullptr;
    if (!parent || !IsWindow(parent))
        return ZTV_E_NO_PARENT;
    // The map is keyed by viewer, so finding a parent's existing viewer takes a walk over all
    // records.
    for (const auto& entry : g_viewers)
        if (entry.second.parent == parent && IsWindow(entry.first))
            return ZTV_E_ALREADY;
    // Loading the library registers the RichEdit20A class, so it has to come before the edit
    // control is created.
    if (!g_richEdit)
        g_richEdit = LoadLibraryA("riched20.dll");
    if (!g_richEdit || !RegisterViewerClass())
        return ZTV_E_NO_RICHEDIT;
    RECT client = {};
    GetClientRect(parent, &client);
    // Created without WS_VISIBLE: the viewer stays hidden until the caller shows it.
    HWND window = CreateWindowExA(0, ZTV_WINDOW_CLASS, "", WS_CHILD | WS_CLIPCHILDREN, 0, 0, client.right,
                                  client.bottom, parent, nullptr, g_instance, nullptr);
    if (!window)
        return ZTV_E_NO_PARENT;
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "RichEdit20A", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                    ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                0, 0, client.right, client.bottom, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), g_instance, nullptr);
    if (!edit) {
        // The viewer has no record yet, so destroying the window is all the undoing needed; the
        // erase in WM_NCDESTROY finds nothing.
        DestroyWindow(window);
        return ZTV_E_NO_RICHEDIT;
    }
    // Room for the largest file with every byte shown as two characters.
    SendMessageA(edit, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(2 * ZTV_MAX_FILE_BYTES + 1));
    SendMessageA(edit, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 6));
    ViewerRecord record;
    record.parent = parent;
    record.edit = edit;
    // Recorded only once both windows exist, so a viewer that Find returns has its edit control.
    g_viewers[window] = record;
    *viewer = window;
    return 0;
}

TW_EXPORT void TW_CALL UninitializeViewer(HWND viewer)
{
    // DestroyWindow already removes the record through WM_NCDESTROY. The erase below covers a
    // record whose window is gone, and does nothing when there is none.
    if (Find(viewer))
        DestroyWindow(viewer);
    g_viewers.erase(viewer);
}

TW_EXPORT int TW_CALL ViewFile(HWND viewer, const char* name, int)
{
    ViewerRecord* record = Find(viewer);
    if (!record)
        return ZTV_E_BAD_VIEWER;
    if (!name || !*name)
        return ZTV_E_ARGUMENT;
    std::string data;
    int error = 0;
    // Reading comes before any change to the control, so a file that cannot be read leaves the
    // earlier contents and the showing flag as they were.
    if (!ReadWholeFile(name, data, error))
        return error;
    // The contents decide the format, not the file name's extension.
    const bool rtf = LooksLikeRtf(data);
    if (!Show(*record, rtf ? data : MakeControlsVisible(data), rtf)) {
        // A failed stream may have replaced part of the old contents, so the control is emptied
        // and nothing counts as shown.
        Clear(*record);
        return ZTV_E_OPEN;
    }
    record->showing = true;
    return 0;
}

#ifndef ZTVIEWER_NO_VIEWTEXT
TW_EXPORT int TW_CALL ViewText(HWND viewer, const char* text, int mode)
{
    ViewerRecord* record = Find(viewer);
    if (!record)
        return ZTV_E_BAD_VIEWER;
    if (!text)
        return ZTV_E_ARGUMENT;
    if (mode != ZTV_TEXT_PLAIN && mode != ZTV_TEXT_RTF)
        return ZTV_E_MODE;
    const std::string data(text);
    // Empty text is accepted in both modes, ahead of the RTF check that it would fail. It counts
    // as shown, so CloseCurrentFile succeeds afterwards.
    if (data.empty()) {
        Clear(*record);
        record->showing = true;
        return 0;
    }
    // Only RTF mode looks at the signature. In plain mode a text starting with "{\rtf" is shown as
    // its source, unlike in ViewFile.
    if (mode == ZTV_TEXT_RTF && !LooksLikeRtf(data))
        return ZTV_E_NOT_RTF;
    const bool rtf = mode == ZTV_TEXT_RTF;
    if (!Show(*record, rtf ? data : MakeControlsVisible(data), rtf)) {
        Clear(*record);
        return ZTV_E_NOT_RTF;
    }
    record->showing = true;
    return 0;
}
#endif

TW_EXPORT int TW_CALL CloseCurrentFile(HWND viewer)
{
    ViewerRecord* record = Find(viewer);
    if (!record)
        return ZTV_E_BAD_VIEWER;
    if (!record->showing)
        return ZTV_E_NOTHING_OPEN;
    Clear(*record);
    return 0;
}

#ifndef ZTVIEWER_NO_ERRORTEXT
TW_EXPORT void TW_CALL GetErrorText(int code, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const char* text = nullptr;
    for (const ErrorMessage& message : kMessages)
        if (message.code == code)
            text = message.text;
    // snprintf cuts the text to fit and still ends it with a NUL: a size of 5 leaves "The " of the
    // fallback message. Unknown codes get that fallback, with the number in it.
    if (text)
        std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
    else
        std::snprintf(buffer, static_cast<size_t>(size), "The viewer failed (error %d).", code);
}
#endif
