// The product's skin package of the shell test program (the package name
// is read once per run, so every test shares one): "ProductName" is
// "ShellTest" and "InstallDir" the folder answered here.
//   /MainUITW.txt   a header band of 60 pixels in 0x1B7FA3 and a "Settings"
//                   control element (a static window at 700, 10)
//   /settings.ini   "ClientArea.y" 60
//   /Host.txt       100 by 50: red on the left 40 pixels, green to the right
#pragma once

#include <windows.h>

#include <string>

const std::string& TestInstallDir();

constexpr COLORREF kTestBandColour = RGB(0x1B, 0x7F, 0xA3);
constexpr COLORREF kTestHostLeft = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kTestHostRight = RGB(0x00, 0xA0, 0x00);
