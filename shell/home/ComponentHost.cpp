/*
 * Keeps one tool module's page inside a parent window, from loading its library to freeing it.
 * Load gathers the library, its entry points and the page window, and undoes a failed attempt
 * through Forget. Unload closes the page first and goes on to Forget only if the page agrees. The
 * window handle marks a loaded page, so Notify and Resize do nothing without it.
 */
#include "ComponentHost.h"

#include <string>

#include "ShellMessages.h"
#include "ToolModuleHost.h"

namespace {

// The reports area of the category pane within the pane's rectangle.
RECT ReportsArea(RECT rect)
{
    // In an 800 by 600 client area this gives left 209, top 0, right 789, bottom 586.
    rect.left += 209;
    rect.right -= 11;
    rect.bottom -= 14;
    return rect;
}

} // namespace

void CComponentHost::Clear()
{
    module_ = nullptr;
    library_ = nullptr;
    window_ = nullptr;
}

bool CComponentHost::Load(const ModuleRecord* module, const char* parameters, HWND parent, const RECT& rect)
{
    if (module_ || library_)
        return false;
    if (!module)
        return false;
    module_ = module;
    library_ = LoadToolLibrary(module->target.c_str(), false, nullptr);
    ToolEntryPoints entries;
    RECT area = ReportsArea(rect);
    if (library_ && LookUpPageEntryPoints(library_, true, &entries)) {
        destroy_ = entries.destroy;
        isChildMessage_ = entries.isChildMessage;
        std::string list;
        if (parameters && *parameters) {
            list = parameters;
            list.push_back('\0');
        }
        // An extra null ends the list: "a" becomes a and two nulls, and no parameters leave a
        // single null, besides the one c_str adds.
        list.push_back('\0');
        window_ = CreateToolPage(entries, parent, &area, list.c_str());
    }
    if (window_)
        return true;
    // Nothing is kept of a failed attempt, so the next visit tries again.
    Forget();
    return false;
}

bool CComponentHost::Unload(int force)
{
    // The page has to be closed while its library is still loaded, since the destroy function
    // lives there. With no page this step is passed over and the call succeeds.
    if (destroy_ && window_) {
        // A failure raised inside the module passes on to the caller.
        if (!destroy_(window_, force))
            return false;
    }
    Forget();
    return true;
}

void CComponentHost::Forget()
{
    if (library_)
        FreeLibrary(library_);
    library_ = nullptr;
    destroy_ = nullptr;
    isChildMessage_ = nullptr;
    window_ = nullptr;
    module_ = nullptr;
}

bool CComponentHost::Notify()
{
    if (!IsLoaded())
        return false;
    SendMessageA(window_, WM_SHELL_COMPONENTREFRESH, 0, 0);
    return true;
}

void CComponentHost::Resize(HWND parent, const RECT* rect)
{
    if (!IsLoaded())
        return;
    RECT area;
    if (rect) {
        area = *rect;
    } else {
        GetClientRect(parent, &area);
        area = ReportsArea(area);
    }
    InflateRect(&area, -2, -2);
    SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER);
}
