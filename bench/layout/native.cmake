# The layout text parser, natively and optimised: bench_layout_native.
add_executable(bench_layout_native
  ${TW_SOURCE_ROOT}/bench/layout/BenchLayout.cpp
  ${TW_SOURCE_ROOT}/skin/layout/VdkDocument.cpp
  ${TW_SOURCE_ROOT}/skin/layout/VdkText.cpp)
target_include_directories(bench_layout_native PRIVATE ${TW_SOURCE_ROOT}/skin/layout)
