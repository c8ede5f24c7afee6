# The soak's arithmetic: the start, end and slope per hour of each figure.
tw_native_library(tw_native_soak
  SOURCES ${TW_SOURCE_ROOT}/soak/SoakSeries.cpp
  INCLUDES ${TW_SOURCE_ROOT}/soak)
tw_native_tests(soak
  SOURCES ${TW_SOURCE_ROOT}/tests/soak/SoakSeriesTest.cpp
  LIBS tw_native_soak)
