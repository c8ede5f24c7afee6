/*
 * Takes four figures of a process one by one: the system's own call is asked first, and an answer
 * of 0 makes MeasureProcess turn to a counter in the unnamed namespace. The handle and GDI
 * counters call ntdll functions looked up at run time and walk tables whose layouts are declared
 * here; the other two walk memory regions and windows. A counter that cannot read its source gives
 * 0 instead of an error, so only the first memory query can fail the measurement. No state is kept
 * between calls.
 */
#include "ProcessFigures.h"

#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace {

using QuerySystemFn = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);
using QueryProcessFn = LONG(NTAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

// Null when ntdll has no such export, so callers test the result before calling. The step through
// void* avoids compiler warnings about casting between unrelated function types.
template <typename Fn> Fn NtdllProc(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

// One entry of the system's handle list (SystemHandleInformation, 16) as
// Wine and Windows lay it out for process ids below 65536.
struct SystemHandleEntry {
    ULONG processId;
    BYTE objectType;
    BYTE flags;
    USHORT handle;
    void* object;
    ULONG access;
};

uint32_t CountHandles(DWORD processId)
{
    auto query = NtdllProc<QuerySystemFn>("NtQuerySystemInformation");
    if (!query)
        return 0;
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    std::vector<uint8_t> buffer(1 << 20);
    LONG status;
    ULONG needed = 0;
    // The list's size is not known beforehand and can change between calls, so the buffer doubles
    // from 1 MiB until the list fits. At 64 MiB one last query is made; if that is still too
    // small, the status stays nonzero and the result is 0.
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
               kLengthMismatch &&
           buffer.size() < (64u << 20))
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    ULONG count = 0;
    memcpy(&count, buffer.data(), sizeof count);
    // The count is a 4-byte ULONG, but the entries hold a pointer and start at pointer alignment:
    // offset 4 in a 32-bit build, 8 in a 64-bit one.
    const size_t header = sizeof(ULONG_PTR);
    // Bounds the walk by what the buffer can hold, whatever count the list claims: in a 64-bit
    // build, 1 MiB less 8 bytes has room for 43690 entries of 24 bytes.
    const size_t room = (buffer.size() - header) / sizeof(SystemHandleEntry);
    const auto* entries = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + header);
    uint32_t handles = 0;
    for (size_t i = 0; i < count && i < room; ++i) {
        if (entries[i].processId == processId)
            ++handles;
    }
    return handles;
}

// One entry of a GDI handle table: the object's address, its owner, its
// type (0: a free entry), and a user word. The same 24 bytes in 32-bit and
// 64-bit processes.
struct GdiHandleEntry {
    uint64_t object;
    uint32_t owner;
    uint8_t type;
    uint8_t flags;
    uint8_t extendedType;
    uint8_t generation;
    uint64_t user;
};
static_assert(sizeof(GdiHandleEntry) == 24, "GDI handle entry is 24 bytes");
constexpr size_t kGdiHandleEntries = 0x10000;

uint32_t CountGdiObjects(HANDLE process)
{
    auto query = NtdllProc<QueryProcessFn>("NtQueryInformationProcess");
    if (!query)
        return 0;
    PROCESS_BASIC_INFORMATION basic = {};
    ULONG length = 0;
    // Information class 0 is ProcessBasicInformation, which gives the PEB's address inside the
    // measured process; it can only be read through ReadProcessMemory.
    if (query(process, 0, &basic, sizeof basic, &length) != 0 || !basic.PebBaseAddress)
        return 0;
    // PEB field GdiSharedHandleTable.
    const size_t tableField = sizeof(void*) == 8 ? 0xF8 : 0x94;
    UINT_PTR table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const uint8_t*>(basic.PebBaseAddress) + tableField, &table,
                           sizeof table, &read) ||
        !table)
        return 0;
    // 65536 entries of 24 bytes make a copy of 1.5 MiB, taken in one read.
    std::vector<GdiHandleEntry> entries(kGdiHandleEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(GdiHandleEntry), &read))
        return 0;
    uint32_t live = 0;
    for (size_t i = 0; i < read / sizeof(GdiHandleEntry); ++i) {
        if (entries[i].type != 0)
            ++live;
    }
    return live;
}

struct WindowCount {
    DWORD processId;
    uint32_t count;
};

BOOL CALLBACK CountChild(HWND window, LPARAM data)
{
    auto* windows = reinterpret_cast<WindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == windows->processId)
        ++windows->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM data)
{
    CountChild(window, data);
    // EnumChildWindows already visits all descendants, so CountChild must not recurse, or deeper
    // windows would be counted more than once. Each window's owner is tested by itself, since a
    // child can belong to another process than its parent.
    EnumChildWindows(window, CountChild, data);
    return TRUE;
}

// The program's windows: top-level ones with every descendant, and the
// message-only ones with theirs.
uint32_t CountWindows(DWORD processId)
{
    WindowCount windows = {processId, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr))
        CountTopLevel(window, reinterpret_cast<LPARAM>(&windows));
    return windows.count;
}

// The program's committed private memory, region by region: what Windows
// calls its private bytes.
uint64_t CountPrivateBytes(HANDLE process)
{
    uint64_t bytes = 0;
    MEMORY_BASIC_INFORMATION region = {};
    for (const uint8_t* at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        const uint8_t* next = static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize;
        // Ends the walk if the address wraps: in 32 bits, a region at 0xFFFF0000 of 0x10000 bytes
        // would lead back to 0 and start over.
        if (next <= at)
            break;
        at = next;
    }
    return bytes;
}

} // namespace

bool MeasureProcess(HANDLE process, DWORD processId, ProcessFigures* figures)
{
    *figures = ProcessFigures();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
        return false;
    // PrivateUsage exists only in the extended structure, which is why its size is passed above; 0
    // is taken as no answer.
    if (memory.PrivateUsage) {
        figures->privateBytes = memory.PrivateUsage;
        figures->sources = "private: system";
    } else {
        figures->privateBytes = CountPrivateBytes(process);
        figures->sources = "private: committed private regions counted";
    }

    DWORD handles = 0;
    if (GetProcessHandleCount(process, &handles) && handles) {
        figures->handles = handles;
        figures->sources += ", handles: system";
    } else {
        figures->handles = CountHandles(processId);
        figures->sources += ", handles: counted in the handle list";
    }

    figures->gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    if (figures->gdiObjects) {
        figures->sources += ", GDI: system";
    } else {
        figures->gdiObjects = CountGdiObjects(process);
        figures->sources += ", GDI: counted in its GDI handle table";
    }
    figures->userObjects = GetGuiResources(process, GR_USEROBJECTS);
    if (figures->userObjects) {
        figures->sources += ", USER: system";
    } else {
        figures->userObjects = CountWindows(processId);
        figures->sources += ", USER: its windows counted";
    }
    return true;
}
