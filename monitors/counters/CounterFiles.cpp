#include "CounterFiles.h"

#include "ScopedWin.h"

namespace quillet {

namespace {

FileWriteFn g_write = nullptr;

std::string TemporaryPathOf(const std::string& path)
{
    return path + ".tmp";
}

// The file's text form, as the C runtime's text mode writes it.
std::string TextForm(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// Writes `bytes` to a new `path` and flushes them to the disk; true only
// when all of them are there.
bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file.IsValid())
        return false;
    const FileWriteFn write = g_write ? g_write : WriteFile;
    size_t at = 0;
    while (at < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - at < 0x10000 ? bytes.size() - at : 0x10000);
        DWORD written = 0;
        if (!write(file.Get(), bytes.data() + at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return FlushFileBuffers(file.Get()) != FALSE;
}

} // namespace

void SetFileWriteForTesting(FileWriteFn write)
{
    g_write = write;
}

bool ReplaceTextFiles(const std::vector<TextFile>& files)
{
    size_t written = 0;
    for (; written < files.size(); ++written) {
        if (!WriteWholeFile(TemporaryPathOf(files[written].path), TextForm(files[written].text)))
            break;
    }
    bool replaced = written == files.size();
    // The files are put in place one after the other, each in one step. One
    // that cannot be replaced keeps its old bytes, and so do the ones after
    // it: the alarms name their counters by line.
    for (size_t i = 0; replaced && i < files.size(); ++i) {
        replaced = MoveFileExA(TemporaryPathOf(files[i].path).c_str(), files[i].path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }
    // Whatever was not put in place goes (the one that failed included).
    for (const TextFile& file : files)
        DeleteFileA(TemporaryPathOf(file.path).c_str());
    return replaced;
}

bool WriteCounterFiles(const CounterEngine& engine, const std::string& installDir)
{
    if (installDir.empty())
        return false;
    return ReplaceTextFiles({{CounterEngine::CounterIniPath(installDir), engine.CounterIniText()},
                             {CounterEngine::AlarmIniPath(installDir), engine.AlarmIniText()}});
}

} // namespace quillet
