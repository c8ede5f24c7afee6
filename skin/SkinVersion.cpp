/*
 * Gives callers the libpng version string without exposing png.h.
 */
#include "SkinVersion.h"

#include <png.h>

const char* SkinPngVersion()
{
    return png_get_libpng_ver(nullptr);
}
