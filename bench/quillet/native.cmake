# The counter engine alone, natively: the same 100 counters and ticks as
# the Wine benchmark, without windows.
add_executable(bench_counter_engine
  ${TW_SOURCE_ROOT}/bench/quillet/BenchEngineNative.cpp
  ${TW_SOURCE_ROOT}/monitors/core/CounterEngine.cpp
  ${TW_SOURCE_ROOT}/monitors/core/CounterPath.cpp)
target_include_directories(bench_counter_engine PRIVATE ${TW_SOURCE_ROOT}/monitors/core
  ${TW_SOURCE_ROOT}/tests/monitors)
