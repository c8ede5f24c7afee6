# The windows.h-free sources of the skin engine.
tw_native_library(tw_native_skin
  SOURCES
    ${TW_SOURCE_ROOT}/skin/VdkText.cpp
    ${TW_SOURCE_ROOT}/skin/VdkDocument.cpp
    ${TW_SOURCE_ROOT}/skin/VdkValues.cpp
    ${TW_SOURCE_ROOT}/skin/VdkGeometry.cpp
    ${TW_SOURCE_ROOT}/skin/VdkCallText.cpp
  INCLUDES ${TW_SOURCE_ROOT}/skin)

tw_native_tests(skin
  SOURCES
    ${TW_SOURCE_ROOT}/tests/skin/VdkDocumentTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkValuesTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkCallTextTest.cpp
  LIBS tw_native_skin)

tw_native_fuzz(layout SOURCES FuzzLayout.cpp LIBS tw_native_skin)
