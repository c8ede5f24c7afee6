#include "TestHandlers.h"

#include <cstdlib>
#include <cstring>

#include "VdkDocument.h"

namespace {

TestHandlerLog g_log;

const char* ArgText(const VdkCallArgs* block)
{
    return reinterpret_cast<const char*>(block->args);
}

// The handler rules: a null block or a modes word that is not 0 is
// refused (0); the modes are stored; a block without element and argument
// text is the query (1). -1: the handler does its work.
int Begin(VdkCallArgs* block, UINT modes)
{
    if (!block || block->modes != 0)
        return 0;
    block->modes = modes;
    if (!block->element && !block->args)
        return 1;
    return -1;
}

} // namespace

void TestHandlerLog::Clear()
{
    FreeTestImages();
    *this = TestHandlerLog();
}

TestHandlerLog& TestLog()
{
    return g_log;
}

void FreeTestImages()
{
    for (HGDIOBJ image : g_log.images) {
        if (GetObjectType(image) == 0)
            DestroyIcon(static_cast<HICON>(image));
        else
            DeleteObject(image);
    }
    g_log.images.clear();
}

TW_VDK_HANDLER(TwTestEvent)
{
    if (int answer = Begin(args, VDK_CALL_EVENT); answer >= 0)
        return answer;
    g_log.events.push_back({args->element, ArgText(args) ? ArgText(args) : "", args->extra});
    return 1;
}

TW_VDK_HANDLER(TwTestOnSize)
{
    if (int answer = Begin(args, VDK_CALL_EVENT); answer >= 0)
        return answer;
    g_log.sizes.push_back({args->element, ArgText(args) ? ArgText(args) : "", args->extra});
    return 1;
}

// Integer keys: the argument text as a decimal number; "decline" answers 0.
TW_VDK_HANDLER(TwTestInt)
{
    if (int answer = Begin(args, VDK_CALL_INT); answer >= 0)
        return answer;
    const char* text = ArgText(args) ? ArgText(args) : "";
    if (strcmp(text, "decline") == 0)
        return 0;
    args->result = static_cast<UINT_PTR>(static_cast<INT_PTR>(atoi(text)));
    return 1;
}

// String keys: a malloc'ed copy of "<" + argument text + ">"; "null" gives
// no text.
TW_VDK_HANDLER(TwTestText)
{
    if (int answer = Begin(args, VDK_CALL_STRING); answer >= 0)
        return answer;
    const std::string text = ArgText(args) ? ArgText(args) : "";
    if (text == "null")
        return 1;
    // "big": a text of one megabyte, to see whether the engine frees it.
    const std::string answer = text == "big" ? std::string(1 << 20, 'x') : "<" + text + ">";
    char* copy = static_cast<char*>(malloc(answer.size() + 1));
    memcpy(copy, answer.c_str(), answer.size() + 1);
    args->result = reinterpret_cast<UINT_PTR>(copy);
    ++g_log.textsAllocated;
    return 1;
}

// Image keys: "bitmap", "icon", "dib" or "window" (a bitmap reported with
// the window mode). The bitmap is 3 by 2 pixels and the source rectangle is
// narrowed to 1, 0, 2, 2.
TW_VDK_HANDLER(TwTestImage)
{
    if (int answer = Begin(args, VDK_CALL_IMAGE); answer >= 0)
        return answer;
    const std::string kind = ArgText(args) ? ArgText(args) : "";
    args->left = 1;
    args->top = 0;
    args->right = 2;
    args->bottom = 2;
    if (kind == "icon") {
        ICONINFO info = {};
        info.fIcon = TRUE;
        info.hbmColor = CreateBitmap(4, 5, 1, 32, nullptr);
        info.hbmMask = CreateBitmap(4, 5, 1, 1, nullptr);
        HICON icon = CreateIconIndirect(&info);
        // The icon keeps copies of both bitmaps.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        g_log.images.push_back(icon);
        args->modes = VDK_CALL_ICON;
        args->result = reinterpret_cast<UINT_PTR>(icon);
        return 1;
    }
    if (kind == "dib") {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 3;
        info.bmiHeader.biHeight = 2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        g_log.images.push_back(dib);
        args->modes = VDK_CALL_DIB;
        args->result = reinterpret_cast<UINT_PTR>(dib);
        args->result2 = reinterpret_cast<UINT_PTR>(bits);
        return 1;
    }
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    g_log.images.push_back(bitmap);
    args->modes = kind == "window" ? VDK_CALL_WINDOW : VDK_CALL_BITMAP;
    args->result = reinterpret_cast<UINT_PTR>(bitmap);
    return 1;
}

// Serves integers and events, and keeps a copy of every query block.
TW_VDK_HANDLER(TwTestRecordQuery)
{
    if (args && !args->element && !args->args)
        g_log.queries.push_back(*args);
    if (int answer = Begin(args, VDK_CALL_INT | VDK_CALL_EVENT); answer >= 0)
        return answer;
    args->result = 7;
    return 1;
}

// Answers 0 to every call, the query too: never bound.
TW_VDK_HANDLER(TwTestDecline)
{
    if (args && args->modes == 0)
        args->modes = VDK_CALL_INT | VDK_CALL_EVENT | VDK_CALL_STRING;
    return 0;
}

// Window handlers ("windowproc", "subclass"): "create" makes a child STATIC
// window of the record's parent window; a number hands over the parent's
// child with that identifier; "none" answers without a window, "bogus" with
// a value that is no window, "decline" refuses the call.
TW_VDK_HANDLER(TwTestWindow)
{
    if (int answer = Begin(args, VDK_CALL_WINDOW); answer >= 0)
        return answer;
    const std::string text = ArgText(args) ? ArgText(args) : "";
    const auto* record = reinterpret_cast<const VdkWindowRecord*>(args->extra);
    TestWindowCall call = {args->element, text, {}, ""};
    if (record) {
        call.record = *record;
        if (record->section)
            call.sectionName = reinterpret_cast<const CVdkSection*>(record->section)->GetName();
    }
    g_log.windows.push_back(call);
    if (text == "decline")
        return 0;
    HWND parent = record ? reinterpret_cast<HWND>(record->parentWindow) : nullptr;
    if (text == "create") {
        args->result = reinterpret_cast<UINT_PTR>(CreateWindowExA(
            0, "STATIC", "made", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
            GetModuleHandleA(nullptr), nullptr));
    } else if (text == "bogus") {
        args->result = 0x10;
    } else if (text != "none") {
        args->result = reinterpret_cast<UINT_PTR>(GetDlgItem(parent, atoi(text.c_str())));
    }
    return 1;
}
