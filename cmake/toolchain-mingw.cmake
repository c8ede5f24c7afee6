# Cross-compiling toolchain for mingw-w64 (posix thread model).
# TW_ARCH selects the target: i686 or x86_64.
if(NOT TW_ARCH)
  set(TW_ARCH "$ENV{TW_ARCH}")
endif()
if(NOT TW_ARCH)
  set(TW_ARCH x86_64)
endif()
set(TW_ARCH "${TW_ARCH}" CACHE STRING "mingw target architecture (i686 or x86_64)")
# Keep the value visible inside try_compile projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TW_ARCH TW_DEPS_PREFIX)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TW_ARCH})
set(TW_TRIPLE ${TW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER   ${TW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TW_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${TW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${TW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TW_TRIPLE})
if(TW_DEPS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TW_DEPS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 64-bit test programs run under wine64; this machine cannot run 32-bit code,
# so the i686 build is compiled and linked but not run.
if(TW_ARCH STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
