/* Shared version-information block; the including file defines
   TW_FILE_DESCRIPTION, TW_INTERNAL_NAME and TW_ORIGINAL_FILENAME. */
#include <winver.h>

/* Commas, because FILEVERSION and PRODUCTVERSION take four separate numbers; the text form below
   must be changed together with it, or the two versions will disagree. */
#define TW_VERSION_BINARY 1,0,0,0
#define TW_VERSION_TEXT   "1.0.0.0"

/* The block name 040904B0 is language 0409 and code page 04B0 in hexadecimal, which is 1200. The
   Translation pair must name the same two values for readers to find the strings. */
VS_VERSION_INFO VERSIONINFO
FILEVERSION    TW_VERSION_BINARY
PRODUCTVERSION TW_VERSION_BINARY
FILEFLAGSMASK  VS_FFI_FILEFLAGSMASK
FILEFLAGS      0
FILEOS         VOS_NT_WINDOWS32
FILETYPE       VFT_APP
FILESUBTYPE    0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName",      "Tidewell"
      VALUE "FileDescription",  TW_FILE_DESCRIPTION
      VALUE "FileVersion",      TW_VERSION_TEXT
      VALUE "InternalName",     TW_INTERNAL_NAME
      VALUE "OriginalFilename", TW_ORIGINAL_FILENAME
      VALUE "ProductName",      "Tidewell"
      VALUE "ProductVersion",   TW_VERSION_TEXT
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
