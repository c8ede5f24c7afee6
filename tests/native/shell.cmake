# The windows.h-free sources of the shell.
tw_native_library(tw_native_shell
  SOURCES ${TW_SOURCE_ROOT}/shell/framework/ResizeGeometry.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ToolLibraryCache.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ToolModuleText.cpp
    ${TW_SOURCE_ROOT}/shell/mainwindow/WindowPlacement.cpp
    ${TW_SOURCE_ROOT}/shell/wizard/WizBarLogic.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/framework ${TW_SOURCE_ROOT}/shell/modules ${TW_SOURCE_ROOT}/shell/mainwindow
    ${TW_SOURCE_ROOT}/shell/wizard)

tw_native_tests(shell
  SOURCES ${TW_SOURCE_ROOT}/tests/shell/ResizeGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/ToolLibraryCacheTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/WindowPlacementTest.cpp
    ${TW_SOURCE_ROOT}/tests/wizard/WizBarLogicTest.cpp
  LIBS tw_native_shell)
