/*
 * Copies a folder tree into a new compound file, a storage for each subfolder and a stream for
 * each file. VdkPackFolder checks its arguments and creates the root storage; PackInto then lists
 * a folder, writes its files and calls itself for its subfolders. The first failure stops the
 * work, the path of a failing entry goes back through failedEntry, and the unfinished package is
 * deleted.
 */
#include "VdkPackWriter.h"

#include <objidl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "ScopedWin.h"
#include "VdkPackage.h"

namespace {

// Elements inside a storage can be created only with exclusive sharing, so one mode serves both
// the file and what is created in it.
const DWORD kWriteMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Owner of a FindFirstFile search.
class ScopedFind {
public:
    explicit ScopedFind(HANDLE find) : find_(find) {}
    ~ScopedFind()
    {
        if (find_ != INVALID_HANDLE_VALUE)
            FindClose(find_);
    }
    // A copy would close the same search handle twice.
    ScopedFind(const ScopedFind&) = delete;
    ScopedFind& operator=(const ScopedFind&) = delete;
    HANDLE Get() const { return find_; }

private:
    HANDLE find_;
};

struct Entry {
    std::string name;
    bool folder;
};

// The folder's entries in name order, so a package is the same for the
// same tree.
bool ListFolder(const std::string& folder, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAA data;
    ScopedFind find(FindFirstFileA((folder + "\\*").c_str(), &data));
    if (find.Get() == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::string name = data.cFileName;
        // Following these two would recurse into the folder itself and its parent without end.
        if (name == "." || name == "..")
            continue;
        entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(find.Get(), &data));
    // Names compare byte by byte, so "B" sorts before "a" whatever order the file system reports.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

HRESULT WriteStream(IStorage* storage, const Entry& entry, const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return STG_E_FILENOTFOUND;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // IStream::Write takes a 32-bit count; a larger size would be cut by the cast below.
    if (bytes.size() > 0xFFFFFFFFu)
        return STG_E_MEDIUMFULL;
    ScopedComPtr<IStream> stream;
    HRESULT hr = storage->CreateStream(VdkWiden(entry.name.c_str()).c_str(), kWriteMode, 0, 0,
                                       stream.Receive());
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    // An empty file still becomes a stream, of length 0.
    if (!bytes.empty()) {
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        // A success code with fewer bytes written counts as a failure.
        if (SUCCEEDED(hr) && written != bytes.size())
            hr = STG_E_WRITEFAULT;
    }
    return hr;
}

HRESULT PackInto(IStorage* storage, const std::string& folder, std::string* failedEntry)
{
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries)) {
        if (failedEntry)
            *failedEntry = folder;
        return STG_E_PATHNOTFOUND;
    }
    for (const Entry& entry : entries) {
        const std::string path = folder + "\\" + entry.name;
        HRESULT hr;
        if (entry.folder) {
            ScopedComPtr<IStorage> child;
            hr = storage->CreateStorage(VdkWiden(entry.name.c_str()).c_str(), kWriteMode, 0, 0,
                                        child.Receive());
            if (SUCCEEDED(hr)) {
                hr = PackInto(child.Get(), path, failedEntry);
                if (FAILED(hr))
                    return hr; // the entry inside that failed is named already
            }
        } else {
            hr = WriteStream(storage, entry, path);
        }
        if (FAILED(hr)) {
            if (failedEntry)
                *failedEntry = path;
            return hr;
        }
    }
    return S_OK;
}

} // namespace

HRESULT VdkPackFolder(const char* folder, const char* packageFile, std::string* failedEntry)
{
    if (failedEntry)
        failedEntry->clear();
    if (!folder || !*folder || !packageFile || !*packageFile)
        return E_INVALIDARG;
    const DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (failedEntry)
            *failedEntry = folder;
        return STG_E_PATHNOTFOUND;
    }
    HRESULT hr;
    {
        // root leaves scope before DeleteFileA runs, because a package still open with exclusive
        // sharing could not be deleted.
        ScopedComPtr<IStorage> root;
        hr = StgCreateDocfile(VdkWiden(packageFile).c_str(), kWriteMode, 0, root.Receive());
        if (FAILED(hr)) {
            if (failedEntry)
                *failedEntry = packageFile;
            // Returns ahead of the deletion below, so a file that could not be created or replaced
            // is not deleted here.
            return hr;
        }
        hr = PackInto(root.Get(), folder, failedEntry);
        // A failed commit leaves failedEntry empty, as no single entry is to blame.
        if (SUCCEEDED(hr))
            hr = root->Commit(STGC_DEFAULT);
    }
    // No half-written package is left behind.
    if (FAILED(hr))
        DeleteFileA(packageFile);
    return hr;
}
