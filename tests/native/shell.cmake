# The windows.h-free sources of the shell.
tw_native_library(tw_native_shell
  SOURCES ${TW_SOURCE_ROOT}/shell/framework/ResizeGeometry.cpp
          ${TW_SOURCE_ROOT}/shell/startup/PageRequest.cpp
          ${TW_SOURCE_ROOT}/shell/mainwindow/WindowPlacement.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/framework ${TW_SOURCE_ROOT}/shell/startup ${TW_SOURCE_ROOT}/shell/mainwindow)

tw_native_tests(shell
  SOURCES ${TW_SOURCE_ROOT}/tests/shell/ResizeGeometryTest.cpp
          ${TW_SOURCE_ROOT}/tests/shell/PageRequestTest.cpp
          ${TW_SOURCE_ROOT}/tests/shell/WindowPlacementTest.cpp
  LIBS tw_native_shell)
