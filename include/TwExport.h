// Linkage and calling conventions of the entry points that modules of the
// suite look up by name. Every exporter and every caller includes this file.
#pragma once

#ifdef __cplusplus
#define TW_EXTERN_C extern "C"
#else
#define TW_EXTERN_C
#endif

#ifdef _WIN32
// Exported by the module being built.
#define TW_EXPORT TW_EXTERN_C __declspec(dllexport)

// Entry points of the suite's libraries and the shell's exported callbacks
// use the Windows convention; on i686 the linker strips the @N decoration
// (--kill-at), so callers find them by their plain names.
#define TW_CALL __stdcall
#else
// The native sanitizer build of the windows.h-free logic sees the shared
// records too; it exports nothing and has one calling convention.
#define TW_EXPORT TW_EXTERN_C
#define TW_CALL
#endif
