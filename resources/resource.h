/* Resource ids shared by the programs' resource scripts and their code. */
#pragma once

#define IDI_TIDEWELL 1
#define IDI_QUILLET  1
