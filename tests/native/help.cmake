# The Help menu's and the About box's text logic: the version text, the
# version line and the menu mnemonic match.
tw_native_library(tw_native_help
  SOURCES ${TW_SOURCE_ROOT}/shell/help/HelpText.cpp
  INCLUDES ${TW_SOURCE_ROOT}/shell/help)
tw_native_tests(help
  SOURCES ${TW_SOURCE_ROOT}/tests/help/native/HelpTextTest.cpp
  LIBS tw_native_help)
