// Writing the counter engine's two settings files, "Selvin.ini" and
// "SelvinAl.ini", so that no moment of the save can lose them: every new
// text is written whole to a temporary file beside its file and flushed to
// the disk first, and only then are the files put in place. A kill, a crash,
// a full disk or a failed write leaves the old files as they were.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CounterEngine.h"

namespace quillet {

struct TextFile {
    std::string path;
    std::string text; // lines ended by "\n", written in the text form "\r\n"
};

// Writes every file's text to "<path>.tmp" and flushes it; only when all of
// them are whole does each replace its file, in the given order. On any
// failure no temporary file is left and the files not yet replaced keep
// their old bytes. True when every file was replaced.
bool ReplaceTextFiles(const std::vector<TextFile>& files);

// The engine's save: both files in `installDir`, replaced together.
bool WriteCounterFiles(const CounterEngine& engine, const std::string& installDir);

// Tests make the writes fail part-way (null: WriteFile again).
using FileWriteFn = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
void SetFileWriteForTesting(FileWriteFn write);

} // namespace quillet
