// The model of one monitor as the alarm pop-ups see it: the window it
// belongs to and the title that names the monitor. The sensor engine's
// client fills in the rest of the model (values, alarm slots, the engine's
// sensor); until it is connected a model has no engine sensor, and telling
// the engine about pop-ups does nothing.
#pragma once

#include <windows.h>

#include "CBSTR.h"

namespace quillet {

class SensorSettings {
public:
    explicit SensorSettings(HWND monitorWindow) : monitorWindow_(monitorWindow) {}
    SensorSettings(const SensorSettings&) = delete;
    SensorSettings& operator=(const SensorSettings&) = delete;

    HWND MonitorWindow() const { return monitorWindow_; }
    CBSTR& Title() { return title_; }

    bool HasEngineSensor() const { return false; }
    // Tells the engine's sensor that a pop-up of this monitor opened (1) or
    // closed (0); nothing without an engine sensor.
    void SetPopupShown(int) {}

private:
    HWND monitorWindow_;
    CBSTR title_;
};

} // namespace quillet
