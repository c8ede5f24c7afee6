# The windows.h-free sources of the skin engine.
tw_native_library(tw_native_skin
  SOURCES
    ${TW_SOURCE_ROOT}/skin/layout/VdkText.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkDocument.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkValues.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkGeometry.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkCallText.cpp
    ${TW_SOURCE_ROOT}/skin/controls/VdkControlPlacement.cpp
    ${TW_SOURCE_ROOT}/skin/controls/VdkTabRegistry.cpp
    ${TW_SOURCE_ROOT}/skin/controls/VdkProgressMath.cpp
    ${TW_SOURCE_ROOT}/skin/package/VdkCompoundCheck.cpp
    ${TW_SOURCE_ROOT}/skin/controls/VdkStateRect.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkOptionText.cpp
    ${TW_SOURCE_ROOT}/skin/layout/VdkStack.cpp
  INCLUDES ${TW_SOURCE_ROOT}/skin/layout ${TW_SOURCE_ROOT}/skin/controls ${TW_SOURCE_ROOT}/skin/package)

# Image decoding and checks, with the system's libpng.
find_package(PNG REQUIRED)
tw_native_library(tw_native_images
  SOURCES ${TW_SOURCE_ROOT}/skin/drawing/VdkImageData.cpp
  INCLUDES ${TW_SOURCE_ROOT}/skin/drawing
  LIBS tw_native_skin PNG::PNG)

tw_native_tests(skin
  SOURCES
    ${TW_SOURCE_ROOT}/tests/skin/VdkDocumentTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkValuesTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkCallTextTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkControlPlacementTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkTabRegistryTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkStateRectTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkProgressMathTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkImageDataTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/TestImages.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkCompoundCheckTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkOptionTextTest.cpp
    ${TW_SOURCE_ROOT}/tests/skin/VdkStackTest.cpp
  LIBS tw_native_skin tw_native_images)

# The layout target also runs the shell's "OnSize" and reset-date readers.
tw_native_fuzz(layout SOURCES FuzzLayout.cpp LIBS tw_native_shell)
tw_native_fuzz(images SOURCES FuzzImages.cpp LIBS tw_native_images)
tw_native_fuzz(compound SOURCES FuzzCompound.cpp LIBS tw_native_skin)

# The compound target's seeds, written before each fuzz run from the damage
# table of the check's tests (see scripts/native-checks: seeds_<target>).
add_executable(seeds_compound SeedsCompound.cpp)
target_include_directories(seeds_compound PRIVATE ${TW_SOURCE_ROOT}/tests/skin ${TW_SOURCE_ROOT}/skin/package)
