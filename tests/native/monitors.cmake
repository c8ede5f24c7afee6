# The windows.h-free sources of the monitor bar: geometry, text fitting,
# the stored panel record, monitor lists, the counter engine and its files,
# the counter-path splitter and the alarm pop-ups' texts.
tw_native_library(tw_native_monitors
  SOURCES
    ${TW_SOURCE_ROOT}/monitors/core/BarGeometry.cpp
    ${TW_SOURCE_ROOT}/monitors/core/FitText.cpp
    ${TW_SOURCE_ROOT}/monitors/core/PanelRecord.cpp
    ${TW_SOURCE_ROOT}/monitors/core/MonitorList.cpp
    ${TW_SOURCE_ROOT}/monitors/core/CounterPath.cpp
    ${TW_SOURCE_ROOT}/monitors/core/CounterEngine.cpp
    ${TW_SOURCE_ROOT}/monitors/alarms/AlarmText.cpp
    ${TW_SOURCE_ROOT}/monitors/settings/CounterSettingsText.cpp
    ${TW_SOURCE_ROOT}/monitors/core/SensorRecord.cpp
  INCLUDES ${TW_SOURCE_ROOT}/monitors/core ${TW_SOURCE_ROOT}/monitors/alarms
    ${TW_SOURCE_ROOT}/monitors/settings ${TW_SOURCE_ROOT}/include)

tw_native_tests(monitors
  SOURCES
    ${TW_SOURCE_ROOT}/tests/monitors/BarGeometryTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/PanelRecordTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/CounterEngineTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/CounterFilesTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/AlarmTextTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/CounterSettingsTextTest.cpp
    ${TW_SOURCE_ROOT}/tests/monitors/SensorRecordTest.cpp
  LIBS tw_native_monitors)

tw_native_fuzz(monitorfiles SOURCES FuzzMonitorFiles.cpp LIBS tw_native_monitors)
tw_native_fuzz(sensorrecord SOURCES FuzzSensorRecord.cpp LIBS tw_native_monitors)
