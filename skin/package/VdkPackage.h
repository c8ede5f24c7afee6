// Skin packages: compound files whose streams hold layout texts, images and
// settings texts, with the process-wide package cache.
//
// Threads: the splash thread and the user-interface thread load from
// packages at the same time. One process-wide lock guards the cache, the
// reference counts, each package's storage stack and every stream operation
// (open, read, release), because the system's storages keep no locks of
// their own. Prefer VdkReadPackageStream, which does the whole round under
// the lock; a stream held in a CVdkStream is read and released under it too.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <memory>
#include <string>
#include <vector>

#include "ScopedWin.h"
#include "VdkDocument.h"

// The mode in which the engine opens packages and streams.
const DWORD kVdkPackageMode = STGM_READ | STGM_SHARE_DENY_WRITE; // 0x20
const DWORD kVdkStreamMode = STGM_READ | STGM_SHARE_EXCLUSIVE;   // 0x10

// One open compound file, shared through the cache and reference counted.
class CVdkPackage {
public:
    CVdkPackage(const CVdkPackage&) = delete;
    CVdkPackage& operator=(const CVdkPackage&) = delete;

    const std::string& GetPath() const { return path_; }

    void AddRef();
    // Drops one reference; at zero the package leaves the cache and is
    // destroyed.
    void Release();

    // Releases every open storage and opens (or, for Create, makes) the file;
    // the root storage is then the only entry of the stack.
    bool Open(const char* path, DWORD mode);
    bool Create(const char* path, DWORD mode);
    // Pushes a sub-storage of the top storage; false when none is open or the
    // open fails.
    bool OpenSubStorage(const char* name, DWORD mode);
    // Pops the top storage while more than the root is open.
    bool PopStorage();
    // Opens a stream by path: "/" or "\" separate sub-storages; a path with
    // a separator starts at the root, a bare name at the current top (which
    // an earlier path may have left in a sub-storage). A value below 65536
    // is the id of a program string that holds the path. Null on failure.
    // The caller owns the returned reference and must keep the package lock
    // while it uses and releases it (CVdkStream does).
    IStream* OpenStream(const char* path, DWORD mode);

private:
    friend class CVdkPackageCache;
    explicit CVdkPackage(const std::string& path) : path_(path) {}
    ~CVdkPackage();
    void ReleaseStorages();

    std::string path_;
    LONG refcount_ = 1;
    bool cached_ = false;
    std::vector<ScopedComPtr<IStorage>> storages_; // [0] is the root
};

// Owner of one package reference.
class CVdkPackageRef {
public:
    CVdkPackageRef() = default;
    explicit CVdkPackageRef(CVdkPackage* package) : package_(package) {}
    ~CVdkPackageRef() { Reset(); }
    CVdkPackageRef(const CVdkPackageRef&) = delete;
    CVdkPackageRef& operator=(const CVdkPackageRef&) = delete;
    CVdkPackageRef(CVdkPackageRef&& other) noexcept : package_(other.package_) { other.package_ = nullptr; }
    CVdkPackageRef& operator=(CVdkPackageRef&& other) noexcept;

    CVdkPackage* Get() const { return package_; }
    CVdkPackage* operator->() const { return package_; }
    explicit operator bool() const { return package_ != nullptr; }
    void Reset();

private:
    CVdkPackage* package_ = nullptr;
};

// Owner of one stream of a package; releases it under the package lock.
class CVdkStream {
public:
    CVdkStream() = default;
    ~CVdkStream() { Reset(); }
    CVdkStream(const CVdkStream&) = delete;
    CVdkStream& operator=(const CVdkStream&) = delete;

    IStream* Get() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }
    void Reset(IStream* stream = nullptr);

private:
    IStream* stream_ = nullptr;
};

// Holds the process-wide package lock while it lives (re-entrant). Needed
// only around direct calls on a package's storages or streams.
class CVdkPackageLock {
public:
    CVdkPackageLock();
    ~CVdkPackageLock();
    CVdkPackageLock(const CVdkPackageLock&) = delete;
    CVdkPackageLock& operator=(const CVdkPackageLock&) = delete;
};

// "ProductName" of "GlobalProperties" followed by ".vdk", read once per run.
std::string VdkGetPackageName();

// The file of a package: a name holding "\" or "/" is a path as it is; a
// bare name is looked up in "OverridesDir", else "InstallDir" of
// "GlobalProperties". The lookup reads the property store, which may load
// the component manager: call it before taking a CVdkPackageLock, never
// under one, or two threads can deadlock on the lock and the loader. While
// a package that VdkOpenPackage opened by that bare name is still open, its
// file is the answer and the store is not read: a change of the folders
// takes effect once the package is closed.
std::string VdkResolvePackagePath(const char* name);

// A name holding "\" or "/" is a path; a bare name is looked up in
// "OverridesDir", else "InstallDir" of "GlobalProperties". Answers an open
// package with one new reference, or an empty holder. STGM_CREATE in the
// mode makes a new file instead.
CVdkPackageRef VdkOpenPackage(const char* packageName, DWORD mode);

// Opens a package (kVdkPackageMode) and a stream in it (kVdkStreamMode).
// On failure both holders are empty. Another caller's path may pop the
// sub-storage that holds the stream, which cuts it off: hold a
// CVdkPackageLock from this call until the stream is released (passing a
// path from VdkResolvePackagePath, so the lock is not held while a bare
// name is looked up), or use VdkReadPackageStream.
bool VdkOpenPackageStream(CVdkStream& stream, const char* packageName, const char* streamPath,
                          CVdkPackageRef& package);

// Reads a whole stream into `data`; false (and `data` empty) when the size
// cannot be read, is 4 GB or more, memory runs out or the read comes short.
bool VdkReadStream(IStream* stream, std::vector<char>& data);

// Opens, reads and releases one stream in one round under the package lock.
bool VdkReadPackageStream(const char* packageName, const char* streamPath, std::vector<char>& data);

// The parsed layout text of one stream (an empty stream gives an empty
// document); null when the path is empty or the stream cannot be read.
std::unique_ptr<CVdkDocument> VdkLoadDocument(const char* packageName, const char* streamPath);
// A copy of the last section of that name in one stream; null when missing.
std::unique_ptr<CVdkSection> VdkLoadSection(const char* packageName, const char* streamPath,
                                            const char* sectionName);

// Closes every cached package (run once at process exit; later calls do
// nothing). Packages still referenced stay valid objects without storages.
void VdkFreePackageCache();

// The UTF-16 form of ANSI text (active code page), as storage names take it.
std::wstring VdkWiden(const char* text);

// Number of packages in the cache (for tests).
size_t VdkPackageCacheSize();
