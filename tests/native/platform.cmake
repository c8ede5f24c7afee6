# The windows.h-free parts of our stand-ins: the HTML kit's parser and line
# placing, the mark-up renderer's parser, the tool stand-in's profiles.
tw_native_library(tw_native_htmlkit
  SOURCES
    ${TW_SOURCE_ROOT}/platform/HtmlKit/HtmlParser.cpp
    ${TW_SOURCE_ROOT}/platform/HtmlKit/HtmlLayout.cpp
  INCLUDES ${TW_SOURCE_ROOT}/platform/HtmlKit)

tw_native_library(tw_native_markup
  SOURCES ${TW_SOURCE_ROOT}/platform/MarkupRenderer/MarkupText.cpp
  INCLUDES ${TW_SOURCE_ROOT}/platform/MarkupRenderer)

# The tool stand-in's profiles and runs, with the shell's reader of
# "Modules" values.
tw_native_library(tw_native_sample_tool
  SOURCES ${TW_SOURCE_ROOT}/platform/SampleTool/ToolProfiles.cpp ${TW_SOURCE_ROOT}/platform/SampleTool/ToolRuns.cpp
  INCLUDES ${TW_SOURCE_ROOT}/platform/SampleTool ${TW_SOURCE_ROOT}/platform
  LIBS tw_native_shell)

tw_native_tests(platform
  SOURCES
    ${TW_SOURCE_ROOT}/tests/platform/MarkupTextTest.cpp
    ${TW_SOURCE_ROOT}/tests/platform/ToolProfilesTest.cpp
    ${TW_SOURCE_ROOT}/tests/platform/HtmlParserTest.cpp
    ${TW_SOURCE_ROOT}/tests/platform/HtmlLayoutTest.cpp
  LIBS tw_native_htmlkit tw_native_markup tw_native_sample_tool)
# The tool profiles' test also reads the demo installation's list of tools.
target_compile_definitions(native_tests_platform PRIVATE TW_DEMO_SCRIPT="${TW_SOURCE_ROOT}/scripts/make-demo")

tw_native_fuzz(html SOURCES FuzzHtml.cpp LIBS tw_native_htmlkit)
tw_native_fuzz(markup SOURCES FuzzMarkup.cpp LIBS tw_native_markup tw_native_monitors)
