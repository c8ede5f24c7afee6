# The windows.h-free sources of the application services: the positional
# formatter and the arithmetic and text of the log statistics.
tw_native_library(tw_native_services
  SOURCES
    ${TW_SOURCE_ROOT}/services/strings/PositionalFormat.cpp
    ${TW_SOURCE_ROOT}/services/log/LogAmount.cpp
  INCLUDES ${TW_SOURCE_ROOT}/services/strings ${TW_SOURCE_ROOT}/services/log)

tw_native_tests(services
  SOURCES
    ${TW_SOURCE_ROOT}/tests/services/LogAmountTest.cpp
    ${TW_SOURCE_ROOT}/tests/services/PositionalTableTest.cpp
  LIBS tw_native_services)

tw_native_fuzz(format SOURCES FuzzFormat.cpp LIBS tw_native_services)
