// The call block of skin handlers: exported functions that layout "call"
// values name, that the shell exports as skin callbacks and that the suite's
// libraries export for the shell. Every exporter and every caller includes
// this file, so the block has one layout everywhere.
//
// A handler takes the address of the block and answers non-zero when it
// handled the call. The rules every handler follows:
//   1. Null block, or a modes word that is not 0 on entry: answer 0.
//   2. Store the modes it serves in `modes`.
//   3. No element and no argument text: this is the query; answer 1.
//   4. Otherwise do the work and answer non-zero when handled.
#pragma once

#include <windows.h>

#include <climits>
#include <cstddef>

#include "TwExport.h"

// Bits of the modes word.
enum VdkCallMode : UINT {
    VDK_CALL_EVENT = 1,   // "oninit", "onrefresh", "onsize", "onclick" ...
    VDK_CALL_INT = 2,     // integer and colour keys
    VDK_CALL_STRING = 4,  // string keys
    VDK_CALL_BITMAP = 8,  // image keys answered with an HBITMAP
    VDK_CALL_ICON = 16,   // image keys answered with an HICON
    VDK_CALL_DIB = 32,    // image keys answered with a 32-bit DIB section
    VDK_CALL_IMAGE = VDK_CALL_BITMAP | VDK_CALL_ICON | VDK_CALL_DIB,
    VDK_CALL_WINDOW = 64, // "subclass" and "windowproc": a window to adopt
};

// Ten words. Five of them carry pointers or handles (result, result2,
// element, args, extra), so every word is pointer-sized: 40 bytes on i686,
// 80 on x86_64.
struct VdkCallArgs {
    // 0 on entry to every call. The query call (all words 0) stores the
    // modes the handler serves; an image call stores the kind of image
    // returned (VDK_CALL_BITMAP, VDK_CALL_ICON or VDK_CALL_DIB).
    UINT_PTR modes;
    // VDK_CALL_INT: the integer. VDK_CALL_STRING: a text allocated with the C
    // runtime's malloc, freed by the caller with free. VDK_CALL_BITMAP and
    // VDK_CALL_DIB: an HBITMAP. VDK_CALL_ICON: an HICON. VDK_CALL_WINDOW: the
    // window to adopt.
    UINT_PTR result;
    // VDK_CALL_DIB: pointer to the 32-bit pixels of the returned DIB section.
    UINT_PTR result2;
    // Image calls preset these to 0, 0, INT_MAX, INT_MAX; the handler may
    // narrow them to the part of the image to use.
    INT_PTR left;
    INT_PTR top;
    INT_PTR right;
    INT_PTR bottom;
    // The calling element (a CVdkObject*); 0 in key reads.
    UINT_PTR element;
    // The argument text of the "call" value (const char*, NUL-terminated
    // ANSI); valid for the duration of the call only.
    UINT_PTR args;
    // "onrefresh": the refresh value. VDK_CALL_WINDOW: pointer to a
    // VdkWindowRecord.
    UINT_PTR extra;
};

static_assert(sizeof(VdkCallArgs) == 10 * sizeof(void*), "ten pointer-sized words");
static_assert(sizeof(void*) != 4 || sizeof(VdkCallArgs) == 40, "40 bytes on i686");
static_assert(sizeof(void*) != 8 || sizeof(VdkCallArgs) == 80, "80 bytes on x86_64");
static_assert(offsetof(VdkCallArgs, modes) == 0 * sizeof(void*), "word 0");
static_assert(offsetof(VdkCallArgs, result) == 1 * sizeof(void*), "word 1");
static_assert(offsetof(VdkCallArgs, result2) == 2 * sizeof(void*), "word 2");
static_assert(offsetof(VdkCallArgs, left) == 3 * sizeof(void*), "word 3");
static_assert(offsetof(VdkCallArgs, bottom) == 6 * sizeof(void*), "word 6");
static_assert(offsetof(VdkCallArgs, element) == 7 * sizeof(void*), "word 7");
static_assert(offsetof(VdkCallArgs, args) == 8 * sizeof(void*), "word 8");
static_assert(offsetof(VdkCallArgs, extra) == 9 * sizeof(void*), "word 9");

// Rules 1 to 3 above in one step: for no block or a block already served,
// `answer` is 0 and the result false; otherwise `modes` is stored, `answer`
// is 1 (the query's answer) and the result says whether this is a real
// call, with an element or an argument text.
inline bool VdkBeginHandler(VdkCallArgs* args, UINT_PTR modes, int& answer)
{
    if (!args || args->modes) {
        answer = 0;
        return false;
    }
    args->modes = modes;
    answer = 1;
    return args->element || args->args;
}

// The record that `extra` points to in VDK_CALL_WINDOW calls: the parent
// window, the element's section (a CVdkSection*) and the package (a
// CVdkPackage*).
struct VdkWindowRecord {
    UINT_PTR parentWindow;
    UINT_PTR section;
    UINT_PTR package;
};

static_assert(sizeof(VdkWindowRecord) == 3 * sizeof(void*), "three pointer-sized words");

// A handler, exported by its plain name (undecorated on i686).
typedef int(TW_CALL* VdkHandler)(VdkCallArgs* args);

// Declares an exported handler: TW_VDK_HANDLER(KXOnClickWizButton) { ... }
#define TW_VDK_HANDLER(name) TW_EXPORT int TW_CALL name(VdkCallArgs* args)
