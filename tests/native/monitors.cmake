tw_native_library(tw_native_alarms
  SOURCES ${TW_SOURCE_ROOT}/monitors/alarms/AlarmText.cpp
  INCLUDES ${TW_SOURCE_ROOT}/monitors/alarms)
tw_native_tests(alarms
  SOURCES ${TW_SOURCE_ROOT}/tests/monitors/AlarmTextTest.cpp
  LIBS tw_native_alarms)
