# The windows.h-free sources of the shell: resize geometry, the command
# line, module values with the tool categories, and packed dates.
tw_native_library(tw_native_shell
  SOURCES
    ${TW_SOURCE_ROOT}/shell/framework/ResizeGeometry.cpp
    ${TW_SOURCE_ROOT}/shell/mainwindow/WindowPlacement.cpp
    ${TW_SOURCE_ROOT}/shell/startup/CommandLine.cpp
    ${TW_SOURCE_ROOT}/shell/startup/PageRequest.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ModuleValue.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ToolCategory.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ToolLibraryCache.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ToolModuleText.cpp
    ${TW_SOURCE_ROOT}/shell/modules/ModuleList.cpp
    ${TW_SOURCE_ROOT}/shell/home/PackedDate.cpp
    ${TW_SOURCE_ROOT}/shell/home/LayoutCalls.cpp
    ${TW_SOURCE_ROOT}/shell/wizard/WizBarLogic.cpp
    ${TW_SOURCE_ROOT}/shell/properties/ConfigPageList.cpp
    ${TW_SOURCE_ROOT}/shell/properties/ScrollViewMath.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/framework ${TW_SOURCE_ROOT}/shell/mainwindow
    ${TW_SOURCE_ROOT}/shell/startup ${TW_SOURCE_ROOT}/shell/modules ${TW_SOURCE_ROOT}/shell/home
    ${TW_SOURCE_ROOT}/shell/wizard ${TW_SOURCE_ROOT}/shell/properties
  LIBS tw_native_skin)

tw_native_tests(shell
  SOURCES
    ${TW_SOURCE_ROOT}/tests/shell/ResizeGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/WindowPlacementTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/CommandLineTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/PageRequestTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/ModuleValueTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/ModuleListTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/HomeStatusMathTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/LayoutCallsTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/PackedDateTest.cpp
    ${TW_SOURCE_ROOT}/tests/shell/ToolLibraryCacheTest.cpp
    ${TW_SOURCE_ROOT}/tests/wizard/WizBarLogicTest.cpp
    ${TW_SOURCE_ROOT}/tests/properties/ConfigPageListTest.cpp
    ${TW_SOURCE_ROOT}/tests/properties/ScrollViewMathTest.cpp
  LIBS tw_native_shell)

tw_native_fuzz(commandline SOURCES FuzzCommandLine.cpp LIBS tw_native_shell)
tw_native_fuzz(modulevalue SOURCES FuzzModuleValue.cpp LIBS tw_native_shell)
tw_native_fuzz(skinformat SOURCES FuzzSkinFormat.cpp LIBS tw_native_shell)
tw_native_fuzz(configpages SOURCES FuzzConfigPages.cpp LIBS tw_native_shell)
