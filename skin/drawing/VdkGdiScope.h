// Owners of device-context state for the drawing code: each undoes what it
// did in its destructor and cannot be copied.
#pragma once

#include <windows.h>

// The DC of a window (the screen's for null) from GetDC, released on exit.
class VdkWindowDC {
public:
    explicit VdkWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~VdkWindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    VdkWindowDC(const VdkWindowDC&) = delete;
    VdkWindowDC& operator=(const VdkWindowDC&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC and puts the old one back; a null object
// selects nothing.
class VdkSelectObject {
public:
    VdkSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~VdkSelectObject()
    {
        if (old_)
            SelectObject(dc_, old_);
    }
    VdkSelectObject(const VdkSelectObject&) = delete;
    VdkSelectObject& operator=(const VdkSelectObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
