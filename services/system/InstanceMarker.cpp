#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ModulePaths.h"
#include "SystemServices.h"

namespace {

// The marker and the owners of what it shows. Function-local statics:
// they exist before any static initialiser of another unit asks for them,
// whatever the link order.
struct MarkerState {
    InstanceMarker marker;
    ScopedHandle mapping;
    ScopedMapView view;
};

MarkerState& State()
{
    static MarkerState state;
    return state;
}

// "Every user may read, only the creator may write": a protected DACL with
// full access for the creating user and read access for everyone.
std::string MarkerSecurityText()
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return std::string();
    ScopedHandle token(rawToken);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::string();
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return std::string();
    ScopedLocal<char*> sidText;
    if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, sidText.Receive()))
        return std::string();
    return std::string("D:P(A;;GA;;;") + sidText.Get() + ")(A;;GR;;;WD)";
}

} // namespace

std::string InstanceMarkerName(const char* programPath, bool nt6OrLater)
{
    std::string name = programPath ? programPath : "";
    if (!name.empty())
        CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
    for (char* p = name.empty() ? nullptr : &name[0]; p && *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/')
            *p = '~';
    }
    if (nt6OrLater && _strnicmp(name.c_str(), "Local\\", 6) != 0 && std::strncmp(name.c_str(), "Global\\", 7) != 0)
        name = "Global\\" + name;
    return name;
}

namespace {

// Builds the marker into State(); runs once.
void BuildInstanceMarker()
{
    MarkerState& state = State();
    std::atexit(DestroyInstanceMarker);

    const std::string name = InstanceMarkerName(GetModulePath(nullptr).c_str(), IsNt6OrLater());
    OSVERSIONINFOA version = {};
    const bool nt = GetCachedOsVersion(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;

    // No security on Windows 9x.
    ScopedLocal<PSECURITY_DESCRIPTOR> security;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    if (nt) {
        const std::string text = MarkerSecurityText();
        if (!text.empty() && ConvertStringSecurityDescriptorToSecurityDescriptorA(
                                 text.c_str(), SDDL_REVISION_1, security.Receive(), nullptr))
            attributes.lpSecurityDescriptor = security.Get();
    }
    ScopedHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE,
                                            attributes.lpSecurityDescriptor ? &attributes : nullptr,
                                            PAGE_READWRITE, 0, sizeof(DWORD), name.c_str()));
    if (!mapping.IsValid())
        return;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!existed && security.Get()) {
        // Set again by name, so the rule holds whatever defaults the
        // creating process has.
        PACL dacl = nullptr;
        BOOL present = FALSE, defaulted = FALSE;
        if (GetSecurityDescriptorDacl(security.Get(), &present, &dacl, &defaulted) && present)
            SetNamedSecurityInfoA(const_cast<char*>(name.c_str()), SE_KERNEL_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, dacl, nullptr);
    }
    ScopedMapView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!view.Get())
        return; // the mapping is closed again
    state.view.Reset(view.Release());
    state.mapping = std::move(mapping);
    state.marker.mapping = state.mapping.Get();
    state.marker.view = static_cast<DWORD*>(state.view.Get());
    state.marker.existed = existed;
    if (!existed)
        *state.marker.view = GetCurrentProcessId();
}

} // namespace

const InstanceMarker& GetInstanceMarker()
{
    // Built once, also when two threads ask first at the same time; a
    // caller that comes second waits for the first to finish.
    static const bool built = (BuildInstanceMarker(), true);
    (void)built;
    return State().marker;
}

void DestroyInstanceMarker()
{
    MarkerState& state = State();
    state.view.Reset();
    state.mapping.Reset();
    state.marker = InstanceMarker();
}

namespace {

// Built when the program starts, like every unit of the program that
// touches it.
const bool g_markerTouched = (GetInstanceMarker(), true);

} // namespace
