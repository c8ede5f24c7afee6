/* Resource ids shared by the programs' resource scripts and their code. */
#pragma once

#define IDI_TIDEWELL 1
#define IDI_QUILLET  1

/* Strings of the application services (ServicesStrings.rc). */
#define IDS_PDF_READER_NOT_FOUND 518
#define IDS_PDF_READER_NEEDED    519

/* Units of the log statistics' amounts (filled with FormatMessage). */
#define IDS_LOG_UNIT_BYTES 625
#define IDS_LOG_UNIT_KB    626
#define IDS_LOG_UNIT_MB    627
#define IDS_LOG_UNIT_GB    628
#define IDS_LOG_UNIT_TB    629
