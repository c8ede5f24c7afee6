#include "VdkHandlers.h"

#include "ScopedWin.h"
#include "VdkCallText.h"
#include "VdkDocument.h"
#include "VdkModule.h"
#include "VdkValues.h"
#include "ModulePaths.h"

namespace {

const char* SectionName(const CVdkSection* section)
{
    return section ? section->GetName().c_str() : "";
}

// The query: a zeroed block; bound when the handler answers non-zero and
// serves one of the wanted modes.
bool ServesModes(VdkHandler handler, UINT wanted)
{
    VdkCallArgs query = {};
    return handler(&query) != 0 && (query.modes & wanted) != 0;
}

// Keeps a library loaded for the rest of the process: the engine hands out
// only the function pointer, so nothing could free the library safely. One
// pin per library instead of one more load reference per binding, which
// "oninit" and "onrefresh" values would otherwise pile up on every call.
void PinModuleOf(VdkHandler handler)
{
    HMODULE pinned = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(handler), &pinned);
}

} // namespace

std::string VdkParseCall(const char* text, std::string* argText, const CVdkSection* section)
{
    const char* cursor = text ? text : "";
    std::string reference;
    VdkNextToken(cursor, reference);
    if (argText)
        *argText = cursor;
    if (section)
        reference = VdkExpandMacros(SectionName(section), reference.c_str());
    return reference;
}

VdkHandler VdkResolveHandler(UINT wanted, const char* value, std::string* argText,
                             const CVdkSection* section)
{
    if (!VdkIsCallValue(value))
        return nullptr;
    std::string args;
    const std::string reference = VdkParseCall(value + 4, &args, section);
    if (reference.empty())
        return nullptr;

    ScopedModule library;
    HMODULE module = nullptr;
    std::string function;
    std::string libraryPath;
    if (VdkSplitLibraryReference(reference, libraryPath, function)) {
        // Without a section, macros expand against an empty, unnamed one.
        libraryPath = VdkExpandMacros(SectionName(section), libraryPath.c_str());
        function = VdkExpandMacros(SectionName(section), function.c_str());
        const std::string path = MakeModulePath(libraryPath.c_str());
        if (path.empty())
            return nullptr;
        library.Reset(LoadLibraryA(path.c_str()));
        if (!library)
            return nullptr;
        module = library.Get();
    } else {
        function = reference;
        module = GetModuleHandleA(nullptr);
    }
    if (function.empty())
        return nullptr;

    auto handler = reinterpret_cast<VdkHandler>(
        reinterpret_cast<void*>(GetProcAddress(module, function.c_str())));
    if (!handler || !ServesModes(handler, wanted))
        return nullptr;
    if (library)
        PinModuleOf(handler);
    if (argText)
        *argText = section ? VdkExpandMacros(SectionName(section), args.c_str()) : args;
    return handler;
}
