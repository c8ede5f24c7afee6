# Project-wide settings, dependencies and helper functions.

# --- Compiler settings shared by every module --------------------------------
# -O2 rather than CMake's -O3: -O3 raises false array-bounds warnings inside
# the mingw-w64 headers, and -Werror turns them into errors.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_library(tw_options INTERFACE)
target_compile_definitions(tw_options INTERFACE
  _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800 NOMINMAX STRICT
  __USE_MINGW_ANSI_STDIO=0)
target_compile_options(tw_options INTERFACE
  -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-cast-function-type>
  # Handles and pointers never travel in 32-bit integers (C++ already
  # rejects a cast that loses pointer bits).
  -Werror=int-to-pointer-cast
  $<$<COMPILE_LANGUAGE:C>:-Werror=pointer-to-int-cast>)
target_include_directories(tw_options INTERFACE ${PROJECT_SOURCE_DIR}/include)
# One C runtime for all modules (the system's msvcrt.dll), so memory that one
# module allocates another may free; the compiler's own runtimes are linked in.
target_link_options(tw_options INTERFACE -static -static-libgcc -static-libstdc++)
# Sections start on page boundaries in the file as well as in memory. With
# the linker's default of 512 bytes Wine cannot map a section from the file
# and reads every module whole into private memory at load time (the
# program alone is 2 MB), which costs start-up time and working set; with
# 4096 it maps them and only the pages used are read.
target_link_options(tw_options INTERFACE -Wl,--file-alignment=0x1000)

# --- Dependencies built by scripts/lib.sh (tw_ensure_deps) --------------------
if(NOT TW_DEPS_PREFIX)
  message(FATAL_ERROR "TW_DEPS_PREFIX is not set; use scripts/test or scripts/run")
endif()
add_library(tw_sqlite3 STATIC IMPORTED GLOBAL)
set_target_properties(tw_sqlite3 PROPERTIES
  IMPORTED_LOCATION ${TW_DEPS_PREFIX}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${TW_DEPS_PREFIX}/include)
add_library(tw_zlib STATIC IMPORTED GLOBAL)
set_target_properties(tw_zlib PROPERTIES
  IMPORTED_LOCATION /usr/${TW_TRIPLE}/lib/libz.a)
add_library(tw_png STATIC IMPORTED GLOBAL)
set_target_properties(tw_png PROPERTIES
  IMPORTED_LOCATION ${TW_DEPS_PREFIX}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${TW_DEPS_PREFIX}/include
  INTERFACE_LINK_LIBRARIES tw_zlib)
set(GTest_DIR ${TW_DEPS_PREFIX}/lib/cmake/GTest)
find_package(GTest CONFIG REQUIRED)

# --- The common controls, loaded at their first use --------------------------
# Every module links comctl32.dll through a delay-load import library: the
# library is loaded by the first call into it instead of before the
# program's entry point. Loading it registers its window classes, and its
# first cursor load brings up Wine's display driver and theme, tens of
# milliseconds that a program importing it directly spends before its own
# code runs; Tidewell's start-up lets the splash thread pay them while the
# main thread goes on (shell/startup). The list names every function the
# modules call; a call to another one fails to link.
set(tw_comctl32_exports InitCommonControls@0 InitCommonControlsEx@4 SetWindowSubclass@16
  RemoveWindowSubclass@12 DefSubclassProc@16)
set(tw_comctl32_def ${CMAKE_BINARY_DIR}/comctl32-delay.def)
set(tw_comctl32_def_text "LIBRARY comctl32.dll\nEXPORTS\n")
foreach(export ${tw_comctl32_exports})
  if(NOT TW_ARCH STREQUAL "i686")
    string(REGEX REPLACE "@[0-9]+$" "" export ${export})
  endif()
  string(APPEND tw_comctl32_def_text "${export}\n")
endforeach()
file(WRITE ${tw_comctl32_def} "${tw_comctl32_def_text}")
set(tw_comctl32_lib ${CMAKE_BINARY_DIR}/lib/libcomctl32_delay.a)
set(tw_dlltool_kill_at "")
if(TW_ARCH STREQUAL "i686")
  # The import names lose the stdcall decoration that the callers' symbols
  # keep.
  set(tw_dlltool_kill_at -k)
endif()
add_custom_command(OUTPUT ${tw_comctl32_lib}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
  COMMAND ${TW_TRIPLE}-dlltool ${tw_dlltool_kill_at} --dllname comctl32.dll --def ${tw_comctl32_def}
          --output-delaylib ${tw_comctl32_lib}
  DEPENDS ${tw_comctl32_def}
  VERBATIM)
add_custom_target(tw_comctl32_delaylib DEPENDS ${tw_comctl32_lib})
add_library(tw_comctl32 INTERFACE)
add_dependencies(tw_comctl32 tw_comctl32_delaylib)
target_link_libraries(tw_comctl32 INTERFACE ${tw_comctl32_lib})

# --- Helpers -----------------------------------------------------------------
# The modules we ship carry no symbol table and no debugging sections (the
# static C++ runtime brings 0.3 to 1 MB of them into each module); the test
# programs keep theirs for Wine's crash reports.
function(tw_strip_module name)
  target_link_options(${name} PRIVATE -s)
endfunction()

# A DLL of ours: tw_add_dll(<target> [OUTPUT_NAME <file name>] [DEF <file>]
#   SOURCES ... [LIBS ...]). The file is named after OUTPUT_NAME, else after
# the target, without the "lib" prefix. On i686 the stdcall exports lose
# their @N decoration so that callers find them by plain name (GetProcAddress
# and the export checks); DEF, a module-definition file beside the
# CMakeLists that lists the decorated names, is needed only by a DLL that
# other modules link against, and is used only on i686 (x86_64 names carry
# no decoration). Every DLL gives its copy of the C++ runtime's emergency
# exception pool back when it is unloaded (platform/DllRuntimeRelease.cpp).
function(tw_add_dll name)
  cmake_parse_arguments(A "" "OUTPUT_NAME;DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} ${PROJECT_SOURCE_DIR}/platform/DllRuntimeRelease.cpp)
  target_link_libraries(${name} PRIVATE tw_options ${A_LIBS})
  tw_strip_module(${name})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(TW_ARCH STREQUAL "i686")
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    # A DLL that programs link against: its import library must map the
    # decorated names that callers ask for ("Name@N", listed in DEF) to the
    # undecorated exports, which the linker's own import library does not.
    if(A_DEF)
      add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${TW_TRIPLE}-dlltool -k -d ${CMAKE_CURRENT_SOURCE_DIR}/${A_DEF}
                -D $<TARGET_FILE_NAME:${name}> -l $<TARGET_LINKER_FILE:${name}>
        VERBATIM)
    endif()
  endif()
endfunction()

# A GUI program: tw_add_program(<target> SOURCES ... [LIBS ...]). Its
# exports, like a DLL's, keep plain names on i686.
function(tw_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} WIN32 ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tw_options ${A_LIBS})
  tw_strip_module(${name})
  if(TW_ARCH STREQUAL "i686")
    target_link_options(${name} PRIVATE -Wl,--kill-at)
  endif()
endfunction()

# A GoogleTest program run under Wine; one ctest test per program (x86_64
# only; the i686 build just compiles and links it):
# tw_add_test(<target> SOURCES ... [LIBS ...] [DEPENDS <modules it loads>]).
# POINTER: the program moves the real mouse pointer (SetCursorPos,
# SendInput) or opens a real menu at the pointer (always on top, where
# another program's click would land and close it). Such a program runs
# alone: the display's one pointer is shared by every program on it. Beside
# other test programs, whose windows come and go under the pointer, Wine
# was seen to leave the pointer on a link it had been moved away from, and
# a link was never told that the pointer had left it.
function(tw_add_test name)
  cmake_parse_arguments(A "POINTER" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tw_options ${A_LIBS} GTest::gmock GTest::gtest_main)
  # The test framework's and Windows' headers dominate the test programs'
  # compile time; one precompiled copy per program keeps CI builds short.
  target_precompile_headers(${name} PRIVATE <windows.h> <gtest/gtest.h> <string> <vector>)
  # Test code gains nothing from -O2 but compiles a quarter faster at -O1.
  target_compile_options(${name} PRIVATE -O1)
  if(TW_ARCH STREQUAL "i686")
    target_link_options(${name} PRIVATE -Wl,--kill-at)
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if(TW_ARCH STREQUAL "x86_64")
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS wine TIMEOUT 600
      ENVIRONMENT "TW_TEST_BIN=${CMAKE_BINARY_DIR}/bin")
    if(A_POINTER)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endif()
endfunction()

# Checks a module's file header, runtime and named exports with objdump
# (cmake/check-module.sh): tw_check_exports(<target> [ExportName ...]).
function(tw_check_exports target)
  add_test(NAME exports.${target}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-module.sh ${TW_TRIPLE}-objdump ${TW_ARCH}
            $<TARGET_FILE:${target}> ${ARGN})
  set_tests_properties(exports.${target} PROPERTIES LABELS exports)
endfunction()
