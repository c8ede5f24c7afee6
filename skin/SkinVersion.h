#pragma once

// Version of the PNG library linked into the skin engine.
const char* SkinPngVersion();
