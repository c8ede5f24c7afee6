// Linked into every DLL of ours (tw_add_dll). Each DLL carries its own copy
// of the C++ runtime (linked statically), and the runtime's exception
// support reserves a 73 KB emergency pool when the DLL is loaded and never
// gives it back. The shell loads and frees some libraries again and again
// (the status monitor for each call, settings pages, the reports page), and
// each load left one pool behind. The runtime's own release of the pool
// runs here when the DLL's static objects are destroyed, at its unload.
namespace __gnu_cxx {
void __freeres();
}

namespace {

struct EmergencyPoolRelease {
    EmergencyPoolRelease() = default;
    EmergencyPoolRelease(const EmergencyPoolRelease&) = delete;
    EmergencyPoolRelease& operator=(const EmergencyPoolRelease&) = delete;
    ~EmergencyPoolRelease() { __gnu_cxx::__freeres(); }
};

const EmergencyPoolRelease g_release;

} // namespace
