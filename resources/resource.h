/* Resource ids shared by the programs' resource scripts and their code. */
#pragma once

#define IDI_TIDEWELL 1
#define IDI_QUILLET  1

/* Units of the log statistics' amounts (filled with FormatMessage). */
#define IDS_LOG_UNIT_BYTES 625
#define IDS_LOG_UNIT_KB    626
#define IDS_LOG_UNIT_MB    627
#define IDS_LOG_UNIT_GB    628
#define IDS_LOG_UNIT_TB    629
