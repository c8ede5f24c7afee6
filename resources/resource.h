/* Resource ids shared by the programs' resource scripts and their code. */
#pragma once

#define IDI_TIDEWELL 1
#define IDI_QUILLET  1

/* Strings of the application services (ServicesStrings.rc). */
#define IDS_PDF_READER_NOT_FOUND 518
#define IDS_PDF_READER_NEEDED    519
