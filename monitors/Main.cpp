/*
 * Program entry point; the exit code is what quillet::RunQuillet returns.
 */
#include <windows.h>

#include "BarState.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return quillet::RunQuillet(instance);
}
