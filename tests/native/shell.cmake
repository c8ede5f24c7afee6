# The windows.h-free sources of the shell.
tw_native_library(tw_native_shell
  SOURCES ${TW_SOURCE_ROOT}/shell/framework/ResizeGeometry.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/framework)

tw_native_tests(shell
  SOURCES ${TW_SOURCE_ROOT}/tests/shell/ResizeGeometryTest.cpp
  LIBS tw_native_shell)
