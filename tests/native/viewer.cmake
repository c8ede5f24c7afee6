# The windows.h-free parts of the file viewer: the splitter's arithmetic and
# the viewer library's text preparation.
tw_native_library(tw_native_viewer
  SOURCES
    ${TW_SOURCE_ROOT}/shell/mainwindow/SplitterGeometry.cpp
    ${TW_SOURCE_ROOT}/platform/ztviewer/ViewerText.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/mainwindow ${TW_SOURCE_ROOT}/platform/ztviewer)

tw_native_tests(viewer
  SOURCES
    ${TW_SOURCE_ROOT}/tests/viewer/SplitterGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/viewer/ViewerTextTest.cpp
  LIBS tw_native_viewer)

tw_native_fuzz(viewertext SOURCES FuzzViewerText.cpp LIBS tw_native_viewer)
