#include "VdkPackage.h"

#include <cstring>
#include <exception>
#include <map>
#include <mutex>

#include "PropertySet.h"
#include "ScopedWin.h"
#include "StartupTimeline.h"
#include "VdkCompoundCheck.h"

// The lock and the cache are defined before the exit handler below, so they
// are still alive when it runs.
static std::recursive_mutex g_packageMutex;

class CVdkPackageCache {
public:
    // The cache holds no reference of its own: an entry lives from the
    // package's opening until its count falls to zero.
    static CVdkPackage* Acquire(const std::string& path, DWORD mode);
    static void Remove(CVdkPackage* package);
    static void CloseAll();
    static size_t Size();

    // The file of an open package that was opened by the bare name `name`:
    // the folders that a bare name is looked up in are not read again while
    // that package stays open (every image and layout of a skin is opened
    // by the package's bare name).
    static bool FindOpenName(const char* name, std::string* path);
    static void NoteOpenName(const char* name, const std::string& path);

private:
    static std::map<std::string, CVdkPackage*, VdkNoCaseLess> s_packages;
    static std::map<std::string, std::string, VdkNoCaseLess> s_openNames;
    static bool s_closed;
};

std::map<std::string, CVdkPackage*, VdkNoCaseLess> CVdkPackageCache::s_packages;
std::map<std::string, std::string, VdkNoCaseLess> CVdkPackageCache::s_openNames;
bool CVdkPackageCache::s_closed = false;

namespace {

struct CacheExitHandler {
    ~CacheExitHandler() { VdkFreePackageCache(); }
} g_cacheExitHandler;

} // namespace

std::wstring VdkWiden(const char* text)
{
    const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (count <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], count);
    wide.resize(static_cast<size_t>(count) - 1);
    return wide;
}

namespace {

// Runs the structural check on the file before the storage functions open
// it: they spend minutes on a file whose sector chains loop, with the
// calling thread frozen. A file that cannot be opened here is left to them,
// so their own answer (missing file, sharing) stays the same.
bool PassesCompoundCheck(const std::wstring& path)
{
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return true;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size))
        return true;
    const VdkFileReader read = [&file](uint64_t offset, void* buffer, size_t count) {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return count <= MAXDWORD && SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN) &&
               ReadFile(file.Get(), buffer, static_cast<DWORD>(count), &got, nullptr) && got == count;
    };
    return VdkCheckCompoundFile(static_cast<uint64_t>(size.QuadPart), read) == VdkCompoundFault::kNone;
}

// A name holding "\" or "/" is a path; any other is a bare package name.
bool IsBarePackageName(const char* name)
{
    return !std::strpbrk(name, "\\/");
}

} // namespace

// A bare package name is looked up in "OverridesDir", else "InstallDir";
// the folder values are joined with one backslash as they are.
std::string VdkResolvePackagePath(const char* name)
{
    if (!IsBarePackageName(name))
        return name;
    std::string open;
    if (CVdkPackageCache::FindOpenName(name, &open))
        return open;
    CPropertySet global("GlobalProperties");
    char installDir[MAX_PATH] = "";
    char overridesDir[MAX_PATH] = "";
    global.GetString("InstallDir", installDir, sizeof installDir);
    global.GetString("OverridesDir", overridesDir, sizeof overridesDir);
    if (overridesDir[0]) {
        const std::string path = std::string(overridesDir) + "\\" + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return path;
    }
    return std::string(installDir) + "\\" + name;
}

// --- Lock and holders ---------------------------------------------------------

CVdkPackageLock::CVdkPackageLock()
{
    g_packageMutex.lock();
}

CVdkPackageLock::~CVdkPackageLock()
{
    g_packageMutex.unlock();
}

CVdkPackageRef& CVdkPackageRef::operator=(CVdkPackageRef&& other) noexcept
{
    if (this != &other) {
        Reset();
        package_ = other.package_;
        other.package_ = nullptr;
    }
    return *this;
}

void CVdkPackageRef::Reset()
{
    if (package_)
        package_->Release();
    package_ = nullptr;
}

void CVdkStream::Reset(IStream* stream)
{
    CVdkPackageLock lock;
    if (stream_)
        stream_->Release();
    stream_ = stream;
}

// --- Package ------------------------------------------------------------------

CVdkPackage::~CVdkPackage()
{
    CVdkPackageLock lock;
    CVdkPackageCache::Remove(this);
    ReleaseStorages();
}

void CVdkPackage::AddRef()
{
    CVdkPackageLock lock;
    ++refcount_;
}

void CVdkPackage::Release()
{
    CVdkPackageLock lock;
    if (refcount_ <= 0)
        return;
    if (--refcount_ == 0)
        delete this;
}

void CVdkPackage::ReleaseStorages()
{
    CVdkPackageLock lock;
    // The newest first: a sub-storage goes before the storage it lies in.
    while (!storages_.empty())
        storages_.pop_back();
}

bool CVdkPackage::Open(const char* path, DWORD mode)
{
    CVdkPackageLock lock;
    ReleaseStorages();
    const std::wstring wide = VdkWiden(path);
    IStorage* root = nullptr;
    if (wide.empty() || !PassesCompoundCheck(wide) || FAILED(StgOpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &root)) || !root)
        return false;
    storages_.emplace_back(root);
    return true;
}

bool CVdkPackage::Create(const char* path, DWORD mode)
{
    CVdkPackageLock lock;
    ReleaseStorages();
    const std::wstring wide = VdkWiden(path);
    IStorage* root = nullptr;
    if (wide.empty() || FAILED(StgCreateDocfile(wide.c_str(), mode, 0, &root)) || !root)
        return false;
    storages_.emplace_back(root);
    return true;
}

bool CVdkPackage::OpenSubStorage(const char* name, DWORD mode)
{
    CVdkPackageLock lock;
    if (storages_.empty())
        return false;
    const std::wstring wide = VdkWiden(name);
    IStorage* storage = nullptr;
    if (wide.empty() ||
        FAILED(storages_.back()->OpenStorage(wide.c_str(), nullptr, mode, nullptr, 0, &storage)) ||
        !storage)
        return false;
    storages_.emplace_back(storage);
    return true;
}

bool CVdkPackage::PopStorage()
{
    CVdkPackageLock lock;
    if (storages_.size() <= 1)
        return false;
    storages_.pop_back();
    return true;
}

IStream* CVdkPackage::OpenStream(const char* path, DWORD mode)
{
    CVdkPackageLock lock;
    std::string text;
    if (IS_INTRESOURCE(path)) {
        char buffer[1024] = "";
        const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(path));
        if (id != 0 && LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer) > 0)
            text = buffer;
    } else {
        text = path;
    }
    if (storages_.empty() || text.empty())
        return nullptr;

    for (char& c : text)
        if (c == '/')
            c = '\\';
    size_t start = 0;
    if (text[0] == '\\')
        start = 1;
    if (text.find('\\') != std::string::npos)
        while (PopStorage()) {
        }
    // Each name before a separator is a sub-storage; those opened stay
    // pushed, also when a later one is missing.
    for (size_t slash; (slash = text.find('\\', start)) != std::string::npos; start = slash + 1)
        if (!OpenSubStorage(text.substr(start, slash - start).c_str(), kVdkStreamMode))
            return nullptr;

    const std::wstring name = VdkWiden(text.c_str() + start);
    IStream* stream = nullptr;
    if (name.empty() ||
        FAILED(storages_.back()->OpenStream(name.c_str(), nullptr, mode, 0, &stream)))
        return nullptr;
    return stream;
}

// --- Cache --------------------------------------------------------------------

CVdkPackage* CVdkPackageCache::Acquire(const std::string& path, DWORD mode)
{
    CVdkPackageLock lock;
    auto it = s_packages.find(path);
    if (it != s_packages.end()) {
        it->second->AddRef();
        return it->second;
    }
    std::unique_ptr<CVdkPackage, void (*)(CVdkPackage*)> package(
        new CVdkPackage(path), [](CVdkPackage* p) { p->Release(); });
    const bool opened = (mode & STGM_CREATE) ? package->Create(path.c_str(), mode)
                                             : package->Open(path.c_str(), mode);
    if (!opened)
        return nullptr;
    TimelineMark("package opened", path);
    s_packages[path] = package.get();
    package->cached_ = true;
    return package.release();
}

void CVdkPackageCache::Remove(CVdkPackage* package)
{
    CVdkPackageLock lock;
    if (!package->cached_)
        return;
    auto it = s_packages.find(package->path_);
    if (it != s_packages.end() && it->second == package)
        s_packages.erase(it);
    package->cached_ = false;
    for (auto name = s_openNames.begin(); name != s_openNames.end();) {
        if (VdkCompareNoCase(name->second.c_str(), package->path_.c_str()) == 0)
            name = s_openNames.erase(name);
        else
            ++name;
    }
}

bool CVdkPackageCache::FindOpenName(const char* name, std::string* path)
{
    CVdkPackageLock lock;
    auto it = s_openNames.find(name);
    if (it == s_openNames.end() || s_packages.find(it->second) == s_packages.end())
        return false;
    *path = it->second;
    return true;
}

void CVdkPackageCache::NoteOpenName(const char* name, const std::string& path)
{
    CVdkPackageLock lock;
    if (s_packages.find(path) != s_packages.end())
        s_openNames[name] = path;
}

void CVdkPackageCache::CloseAll()
{
    CVdkPackageLock lock;
    if (s_closed)
        return;
    s_closed = true;
    // A package that someone still holds keeps its object (without files)
    // until its last reference goes, so no holder is left dangling.
    for (auto& entry : s_packages) {
        entry.second->ReleaseStorages();
        entry.second->cached_ = false;
    }
    s_packages.clear();
    s_openNames.clear();
}

size_t CVdkPackageCache::Size()
{
    CVdkPackageLock lock;
    return s_packages.size();
}

// --- Loading ------------------------------------------------------------------

std::string VdkGetPackageName()
{
    static const std::string name = [] {
        CPropertySet global("GlobalProperties");
        char product[256] = "";
        global.GetString("ProductName", product, sizeof product);
        return std::string(product) + ".vdk";
    }();
    return name;
}

CVdkPackageRef VdkOpenPackage(const char* packageName, DWORD mode)
{
    if (!packageName || !*packageName)
        return CVdkPackageRef();
    // Resolved before the cache takes the package lock: the lookup of a
    // bare name reads the property store.
    const std::string path = VdkResolvePackagePath(packageName);
    CVdkPackageRef package(CVdkPackageCache::Acquire(path, mode));
    if (package && IsBarePackageName(packageName))
        CVdkPackageCache::NoteOpenName(packageName, path);
    return package;
}

bool VdkOpenPackageStream(CVdkStream& stream, const char* packageName, const char* streamPath,
                          CVdkPackageRef& package)
{
    stream.Reset();
    package.Reset();
    CVdkPackageRef opened = VdkOpenPackage(packageName, kVdkPackageMode);
    if (!opened)
        return false;
    CVdkPackageLock lock;
    IStream* raw = opened->OpenStream(streamPath, kVdkStreamMode);
    if (!raw)
        return false;
    stream.Reset(raw);
    package = std::move(opened);
    return true;
}

bool VdkReadStream(IStream* stream, std::vector<char>& data)
{
    data.clear();
    if (!stream)
        return false;
    CVdkPackageLock lock;
    STATSTG stat = {};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart != 0)
        return false;
    const ULONG size = stat.cbSize.LowPart;
    if (size == 0)
        return true;
    // A damaged file may claim a size that memory cannot hold.
    try {
        data.resize(size);
    } catch (const std::exception&) {
        data = std::vector<char>();
        return false;
    }
    ULONG read = 0;
    if (FAILED(stream->Read(data.data(), size, &read)) || read != size) {
        data = std::vector<char>();
        return false;
    }
    return true;
}

bool VdkReadPackageStream(const char* packageName, const char* streamPath, std::vector<char>& data)
{
    data.clear();
    if (!packageName || !*packageName)
        return false;
    // The lookup of a bare name reads the property store; it needs no lock.
    const std::string path = VdkResolvePackagePath(packageName);
    // Open, read and release in one round: another thread's path may pop the
    // sub-storage that holds the stream, which would cut it off.
    CVdkPackageLock lock;
    CVdkStream stream;
    CVdkPackageRef package;
    if (!VdkOpenPackageStream(stream, path.c_str(), streamPath, package))
        return false;
    const bool ok = VdkReadStream(stream.Get(), data);
    stream.Reset();
    package.Reset();
    return ok;
}

std::unique_ptr<CVdkDocument> VdkLoadDocument(const char* packageName, const char* streamPath)
{
    if (!streamPath || (!IS_INTRESOURCE(streamPath) && !*streamPath))
        return nullptr;
    std::vector<char> text;
    if (!VdkReadPackageStream(packageName, streamPath, text))
        return nullptr;
    auto document = std::make_unique<CVdkDocument>();
    document->Parse(text.data(), text.size());
    if (TimelineOn() && !IS_INTRESOURCE(streamPath))
        TimelineMark("document parsed", std::string(streamPath) + " " + std::to_string(text.size()) + " bytes");
    return document;
}

std::unique_ptr<CVdkSection> VdkLoadSection(const char* packageName, const char* streamPath,
                                            const char* sectionName)
{
    std::unique_ptr<CVdkDocument> document = VdkLoadDocument(packageName, streamPath);
    if (!document || !sectionName)
        return nullptr;
    const CVdkSection* section = document->FindSection(sectionName);
    return section ? std::make_unique<CVdkSection>(*section) : nullptr;
}

void VdkFreePackageCache()
{
    CVdkPackageCache::CloseAll();
}

size_t VdkPackageCacheSize()
{
    return CVdkPackageCache::Size();
}
