# The build machine's skin packer: its compound-file writer, checked by an
# independent reader of the format.
tw_native_library(tw_native_skinpack
  SOURCES ${TW_SOURCE_ROOT}/tools/skinpack/CompoundFile.cpp
  INCLUDES ${TW_SOURCE_ROOT}/tools/skinpack)

tw_native_tests(skinpack
  SOURCES ${TW_SOURCE_ROOT}/tests/tools/CompoundFileTest.cpp
  LIBS tw_native_skinpack)
