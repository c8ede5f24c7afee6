// Handlers that skin_tests.exe exports by name, so that "call" values
// without a library bind to them, and what they saw.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "VdkCallArgs.h"

// One event call: the element, the argument text and the extra word.
struct TestEventCall {
    UINT_PTR element;
    std::string args;
    UINT_PTR extra;
};

// One window call (TwTestWindow): the element, the argument text and the
// record it was given.
struct TestWindowCall {
    UINT_PTR element;
    std::string args;
    VdkWindowRecord record;
    std::string sectionName; // of the record's section, read during the call
};

struct TestHandlerLog {
    std::vector<TestEventCall> events;   // TwTestEvent
    std::vector<TestEventCall> sizes;    // TwTestOnSize
    std::vector<VdkCallArgs> queries;    // blocks TwTestRecordQuery saw on its queries
    int textsAllocated = 0;              // TwTestText
    std::vector<HGDIOBJ> images;         // made by TwTestImage; the engine never frees them
    std::vector<TestWindowCall> windows; // TwTestWindow

    void Clear();
};

TestHandlerLog& TestLog();

// Frees what TwTestImage made.
void FreeTestImages();
