// Gives the window object of a control kind its window, the same way for
// every kind: the window that the section's "subclass" handler hands over,
// subclassed by the object, or a new child of the host.
#pragma once

#include <windows.h>

#include <string>

#include "VdkControl.h"
#include "WindowTemplates.h"

enum class VdkWindowOutcome {
    Dropped,  // no window came: the element is dropped
    Refused,  // the framework refused the handed-over window: no window
    Adopted,  // the handed-over window is subclassed by the object
    Created,  // a new window was made with the given style
};

// `object` (a win::WindowImpl<T>) is deleted unless the outcome is Adopted
// or Created; from then on the window owns it. `*made` is the window, or
// null.
template <typename T>
VdkWindowOutcome VdkAttachControlWindow(T* object, CVdkControl& control, const VdkControlCreation& creation,
                                        DWORD style, HWND* made)
{
    *made = nullptr;
    const CVdkSection& section = *creation.section;
    const std::string subclass = section.Get("subclass");
    if (!subclass.empty()) {
        HWND handed = VdkSubclassFromHandler(&control, creation.host, section, subclass.c_str(), creation.package);
        if (!handed || !IsWindow(handed)) {
            delete object;
            return VdkWindowOutcome::Dropped;
        }
        if (!object->Subclass(handed)) {
            // The window stays the handler's, unskinned, and the object is
            // not left behind.
            delete object;
            return VdkWindowOutcome::Refused;
        }
        *made = handed;
        return VdkWindowOutcome::Adopted;
    }
    HWND created = object->win::template WindowImpl<T>::Create(creation.host, win::kDefaultRect, nullptr, style, 0,
                                                                creation.id);
    if (!created) {
        delete object;
        return VdkWindowOutcome::Dropped;
    }
    *made = created;
    return VdkWindowOutcome::Created;
}
