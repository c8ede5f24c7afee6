// Quillet's side of the soak: its first run (which makes the default panels
// and, as a Windows 9x program, the default sensor monitors), then the
// monitors for the soak, written where Quillet keeps them between runs:
// counter monitors in "Selvin.ini" and "SelvinAl.ini" of the installation
// folder, sensor monitors as records of the property set "System Monitors".
#pragma once

#include <string>

// Runs the program until its bar is up, then ends it with the bar's Exit
// command; false (with `error` set) when either does not happen in time.
bool RunQuilletOnce(const std::string& program, std::string* error);

// The bar stays in view at the top of the screen, `left` pixels from its
// left edge, below other windows, and does not slide away.
bool KeepBarInView(int left, std::string* error);

// `count` counter monitors "\Soak(n)\Value" spread over the two default
// panels, every fourth with an alarm over 50 (every eighth a pop-up
// warning, the others the diode alone).
bool WriteCounterMonitors(int count, std::string* error);

// `count` sensor monitors reporting every second, spread over the two
// default panels, made from the sensors of the default monitors, every
// second one with an alarm over 50 (every fourth a pop-up warning, the
// others the diode alone).
bool WriteSensorMonitors(int count, std::string* error);

// Closes the alarm pop-ups that Quillet has open, as a user would; the
// number closed.
int CloseAlarmPopups(unsigned long processId);
