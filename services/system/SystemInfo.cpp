// System version, administrator test and disk space.
#include <algorithm>
#include <cstring>
#include <string>

#include "SystemServices.h"

namespace {

// `known` stays false when the read failed, and that result is cached too.
struct CachedVersion {
    OSVERSIONINFOA info = {};
    bool known = false;
};

// Read once, on the first call from any thread or static initialiser: a
// function-local static is built exactly once and every other caller waits
// for it, whatever order the linker gives the program's units.
const CachedVersion& ReadVersionOnce()
{
    static const CachedVersion cached = [] {
        CachedVersion read;
        // GetVersionExA fails unless the structure's size is filled in first.
        read.info.dwOSVersionInfoSize = sizeof read.info;
        read.known = GetVersionExA(&read.info) != FALSE;
        return read;
    }();
    return cached;
}

} // namespace

bool GetCachedOsVersion(OSVERSIONINFOA* version)
{
    const CachedVersion& cached = ReadVersionOnce();
    // On failure the caller's structure is left untouched, so callers must test the answer before
    // they read it.
    if (cached.known && version)
        *version = cached.info;
    return cached.known;
}

bool IsNt6OrLater()
{
    OSVERSIONINFOA version = {};
    // Version 5.2 answers false and 6.0 answers true; an unreadable version also answers false.
    return GetCachedOsVersion(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           version.dwMajorVersion > 5;
}

bool IsUserAdmin()
{
    OSVERSIONINFOA version = {};
    return IsUserAdminFor(GetCachedOsVersion(&version) ? &version : nullptr);
}

namespace {

// Frees what FreeSid frees.
struct ScopedSid {
    PSID sid = nullptr;
    ScopedSid() = default;
    ~ScopedSid()
    {
        if (sid)
            FreeSid(sid);
    }
    ScopedSid(const ScopedSid&) = delete;
    ScopedSid& operator=(const ScopedSid&) = delete;
};

// Ends the thread's impersonation when it began.
struct ScopedImpersonation {
    bool active = false;
    ScopedImpersonation() = default;
    ~ScopedImpersonation()
    {
        if (active)
            RevertToSelf();
    }
    ScopedImpersonation(const ScopedImpersonation&) = delete;
    ScopedImpersonation& operator=(const ScopedImpersonation&) = delete;
};

} // namespace

// Builds a security descriptor that only the Administrators group can pass and lets AccessCheck
// test the caller's token against it. Each failing step answers false.
bool IsUserAdminFor(const OSVERSIONINFOA* version)
{
    // An unknown version fails closed: nobody gains the administrator's
    // rights because the system could not be asked. Windows 9x has no
    // rights to check.
    if (!version)
        return false;
    if (version->dwPlatformId != VER_PLATFORM_WIN32_NT)
        return true;

    // AccessCheck wants an impersonation token, which ImpersonateSelf gives the thread. This guard
    // is declared before the token, so the token goes first and the impersonation ends last, on
    // every return path.
    ScopedImpersonation impersonation;
    impersonation.active = ImpersonateSelf(SecurityImpersonation) != FALSE;
    HANDLE rawToken = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &rawToken)) {
        // Only a thread without a token falls back to the process token; any other error ends the
        // test.
        if (GetLastError() != ERROR_NO_TOKEN ||
            !OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &rawToken))
            return false;
    }
    ScopedHandle token(rawToken);

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    ScopedSid admins;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &admins.sid))
        return false;

    // A descriptor that grants access 1 to the Administrators group alone.
    SECURITY_DESCRIPTOR descriptor;
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so one DWORD is taken off: 8
    // + 12 + 16 - 4 = 32 bytes for this two-part SID.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins.sid) - sizeof(DWORD);
    std::string aclBuffer(aclSize, '\0');
    PACL acl = reinterpret_cast<PACL>(&aclBuffer[0]);
    constexpr DWORD kAccessRead = 1, kAccessWrite = 2;
    // The descriptor keeps pointers to the list and the SID, so aclBuffer and admins must live
    // until AccessCheck returns. Owner and group are set because AccessCheck refuses a descriptor
    // without them.
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !InitializeAcl(acl, aclSize, ACL_REVISION2) ||
        !AddAccessAllowedAce(acl, ACL_REVISION2, kAccessRead | kAccessWrite, admins.sid) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorGroup(&descriptor, admins.sid, FALSE) ||
        !SetSecurityDescriptorOwner(&descriptor, admins.sid, FALSE) || !IsValidSecurityDescriptor(&descriptor))
        return false;

    GENERIC_MAPPING mapping = {kAccessRead, kAccessWrite, 0, kAccessRead | kAccessWrite};
    PRIVILEGE_SET privileges = {};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL status = FALSE;
    // The return value tells whether the check could run; `status` tells whether access was
    // granted. An administrator running with a filtered token holds the group for denial only and
    // gets false.
    if (!AccessCheck(&descriptor, token.Get(), kAccessRead, &mapping, &privileges, &privilegesSize, &granted,
                     &status))
        return false;
    return status != FALSE;
}

namespace {

typedef BOOL(WINAPI* GetDiskFreeSpaceExFunction)(const char*, PULARGE_INTEGER, PULARGE_INTEGER,
                                                  PULARGE_INTEGER);

GetDiskFreeSpaceExFunction DiskFreeSpaceEx()
{
    static HMODULE kernel = nullptr;
    static GetDiskFreeSpaceExFunction function = nullptr;
    // Once the module handle is held, the lookup is not repeated, even when the function was not
    // found; GetDiskSpace then uses the older call.
    if (!kernel) {
        // Tried again on the next call while the module handle cannot be had.
        kernel = GetModuleHandleA("KERNEL32.dll");
        if (kernel)
            function = reinterpret_cast<GetDiskFreeSpaceExFunction>(
                reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
    }
    return function;
}

// These wrappers have the plain calling convention of DriveQueries' pointers; the system functions
// are WINAPI, which differs on 32-bit x86.
DWORD SystemFileAttributes(const char* path)
{
    return GetFileAttributesA(path);
}

UINT SystemDriveType(const char* root)
{
    return GetDriveTypeA(root);
}

DWORD SystemLogicalDriveStrings(DWORD size, char* buffer)
{
    return GetLogicalDriveStringsA(size, buffer);
}

} // namespace

bool GetDiskSpace(const char* root, double* totalBytes, double* freeBytes)
{
    if (auto function = DiskFreeSpaceEx()) {
        // `available` may be limited by the user's quota; the free space reported is that of the
        // whole disk.
        ULARGE_INTEGER available, total, totalFree;
        if (function(root, &available, &total, &totalFree)) {
            if (totalBytes)
                *totalBytes = static_cast<double>(total.QuadPart);
            if (freeBytes)
                *freeBytes = static_cast<double>(totalFree.QuadPart);
            return true;
        }
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return false;
    // Multiplying as double avoids 32-bit overflow: 512 bytes * 8 sectors * 2,000,000 clusters is
    // 8,192,000,000.
    const double clusterBytes = static_cast<double>(bytesPerSector) * sectorsPerCluster;
    if (totalBytes)
        *totalBytes = clusterBytes * totalClusters;
    if (freeBytes)
        *freeBytes = clusterBytes * freeClusters;
    return true;
}

const DriveQueries& SystemDriveQueries()
{
    // The initialisers are matched by position, so their order must follow the members of
    // DriveQueries.
    static const DriveQueries queries = {SystemDriveType, SystemLogicalDriveStrings, GetDiskSpace, SystemFileAttributes};
    return queries;
}

bool FindFullestFixedDrive(double* usedPercent, char* rootOut, size_t rootOutSize, const char* root)
{
    return FindFullestFixedDriveWith(SystemDriveQueries(), usedPercent, rootOut, rootOutSize, root);
}

bool FindFullestFixedDriveWith(const DriveQueries& queries, double* usedPercent, char* rootOut,
                               size_t rootOutSize, const char* root)
{
    double best = 0;
    bool found = false;
    // Roots are upper-cased on a copy: the caller's text is left alone.
    auto examine = [&](std::string candidate) {
        if (candidate.empty())
            return;
        CharUpperBuffA(&candidate[0], static_cast<DWORD>(candidate.size()));
        if (queries.driveType(candidate.c_str()) != DRIVE_FIXED)
            return;
        double total = 0, free = 0;
        // A total of zero is refused before it is divided by.
        if (!queries.diskSpace(candidate.c_str(), &total, &free) || total <= 0)
            return;
        const double used = (total - free) / total * 100.0;
        // 100 GB with 25 GB free gives 75. With drives at 75, 90 and 90, the second is kept,
        // because an equal value does not replace it.
        if (used <= best)
            return;
        best = used;
        found = true;
        if (rootOut && rootOutSize > 0) {
            // One byte is kept for the NUL: "C:\" in a 3-byte buffer becomes "C:". The buffer is
            // not written until a drive qualifies.
            const size_t kept = std::min(candidate.size(), rootOutSize - 1);
            std::memcpy(rootOut, candidate.c_str(), kept);
            rootOut[kept] = '\0';
        }
    };

    // A fixed `root` is the only drive examined, even if its space cannot be read; the others are
    // listed only when `root` is missing or not fixed.
    if (root && *root && queries.driveType(root) == DRIVE_FIXED) {
        examine(root);
    } else {
        char roots[256] = {};
        // A length at or above the buffer size means the list did not fit, and it is then ignored.
        // The loop steps from root to root and stops at the empty string that ends the list.
        const DWORD length = queries.logicalDriveStrings(sizeof roots - 1, roots);
        if (length > 0 && length < sizeof roots) {
            for (const char* p = roots; *p; p += std::strlen(p) + 1)
                examine(p);
        }
    }
    // Written even when nothing was found; it is then 0.
    if (usedPercent)
        *usedPercent = best;
    return found;
}
