// The home page of the main window: the category pane. It shows the skin
// layout "/WizbuttonsTW.txt" with one button per category that has tool
// modules, the module buttons of the chosen category (each made from
// "/WizToolButton.txt" and filled from "/WizToolButton.ini"), and starts a
// module's wizard through the main window when its button is clicked.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ComponentHost.h"
#include "ModuleList.h"
#include "QuickStatus.h"
#include "ShellPanes.h"
#include "VdkHostWindow.h"
#include "WizBar.h"

class CVdkDocument;

// One accepted "Modules" value with the skinned button that starts it.
class CModule : public ModuleRecord {
public:
    CModule() = default;
    ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // The button window (made once from the button layout of the default
    // skin package, as a hidden child of `parent`), or null when the layout
    // or its button is missing.
    HWND CreateButton(HWND parent);
    // Removes the subclass, destroys the window and the button's elements.
    void DestroyButton();
    HWND Button() const { return button_; }
    CVdkObject& ButtonRoot() { return root_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
    LRESULT OnPaint(HWND window);
    void LayoutContext(int width, int height);

    HWND button_ = nullptr;
    CVdkObject root_{VDK_KIND_CONTAINER};
    CVdkObject* context_ = nullptr;
};

// Puts `text` into the text element `name` below `root` and measures it
// again; nothing for a missing element or one that is not a text element.
void SetLayoutText(CVdkObject* root, const char* name, const char* text);
// Loads `image` from `package` into the image element `name` below `root`;
// nothing for a missing element or one that is not an image element.
void SetLayoutImage(CVdkObject* root, const char* package, const char* name, const char* image);

class CWizButtons final : public VDKWindowImpl<CWizButtons, CChildWindow>, public ICategoryPane {
public:
    CWizButtons() = default;
    ~CWizButtons();

    // ICategoryPane. 0, -1 (no usable module) or E_FAIL (layout or button
    // texts missing), or the window's creation error.
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) override;
    HWND GetHwnd() override { return hwnd_; }
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnActivate(WPARAM wParam, LPARAM lParam) override;
    int GetCurrentCategory() override { return current_; }
    void SelectCategory(int category) override;
    int FindCategory(const char* name) override;
    int LaunchModule(const char* name, const char* argument) override;
    bool HasModuleButtons() override { return !buttons_.empty(); }
    bool ShowOverview() override;
    void UpdateProblemsButton() override;
    void RefreshCurrentCategory() override;
    void RefreshElement(const char* name) override;
    void OnCategoryCommand(UINT command) override;

    // Shows the lower part of the module list (down) or its upper part.
    void ScrollModules(bool down);
    // Selects the category of the element `name` and shows the layout
    // `layout` of `package` in the quick-status panel as its page.
    void LoadTabbedClient(const char* name, const char* package, const char* layout);
    CModule* FindModule(const char* name);
    const std::vector<std::unique_ptr<CModule>>& Modules() const { return modules_; }
    const std::vector<CModule*>& ModuleButtons() const { return buttons_; }
    bool Scrolled() const { return scrolled_ != 0; }

    // The hidden button that takes the focus back from the pane's children.
    HWND DefaultButton() const { return defButton_.Hwnd(); }

    LRESULT OnAfterDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;
    // The host template's hooks.
    LRESULT OnHostedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    void PaintLayout(HDC dc) { PaintStandard(hwnd_, dc, quick_.IsShown() ? &quick_.Root() : nullptr); }
    CQuickStatus& QuickStatus() { return quick_; }
    // The reports page of the reports category.
    CComponentHost& ReportsHost() { return host_; }

private:
    // Whether `message` is a command of the pane itself: from no control
    // (keyboard), a module button or a control of the pane's layout.
    bool IsOwnCommand(UINT message, LPARAM lParam) const;
    void OnSelectCategoryMessage(WPARAM wParam, LPARAM lParam);
    void OnModuleCommand(WPARAM wParam, LPARAM lParam);
    void SetCategoryButtonState(int category, bool selected);
    void ShowCategoryArea(int category);
    void ShowModuleButtons(bool show);
    // Loads the module "ReportsUI" into the reports host (show), or unloads
    // a loaded reports page with force and shows the module buttons again.
    void ShowReports(bool show);
    void DestroyModuleButtons();
    void LayoutModuleList();
    // Asks the status monitor for the problem count and its info and puts
    // the count into the Problems button's caption; false (nothing read)
    // without the button, its "text.fmt", the library or a count.
    bool ReadProblemCount(std::string& count, std::string& info);
    // Before a status page is shown: the caption and the count and info
    // that the page's top area shows are read again, since the items may
    // have changed without a tool run (a last-run date passed its limit).
    void RefreshProblemCountForPage();
    CVdkObject* Find(const char* name) const { return root_.FindByName(name); }

    BYTE scrolled_ = 0;
    std::vector<std::unique_ptr<CModule>> modules_;
    std::vector<CModule*> buttons_;
    bool markers_[kCategoryCount] = {};
    std::string names_[kCategoryCount];
    int current_ = -1;
    CVdkObject* mainClient_ = nullptr;
    CMainWindow* main_ = nullptr;
    std::string package_;
    CDefButton defButton_;
    CQuickStatus quick_;
    CComponentHost host_;
};

// Registers "button2": the system button class with the program's hand
// cursor (resource 200), for skinned buttons that ask for it. Nothing when
// the cursor or the system class cannot be found.
void RegisterHandButtonClass(HINSTANCE instance);

// The skinned button's window of a control element named `name` below
// `root`, or null.
HWND FindButtonWindow(const CVdkObject* root, const char* name);

// Operations on the navigation column, shared with the properties window.
// Clicks the first, next or previous skinned button of `context`, from the
// one whose window is `current` (no wrap-around).
void ClickContextButton(bool first, bool forward, CVdkObject* context, HWND current);
// Removes the category buttons of `context` that `pane` has no category
// for, moving the ones below up.
void PruneContextButtons(CVdkObject* context, ICategoryPane* pane);
// Stacks the visible children of `element` by "BtnHeight" and lays it out
// to `window`'s client size.
void StackButtons(CVdkObject* element, HWND window);

// Makes the category pane the main window's.
void RegisterCategoryPane();

// The main window's category pane when it exists and is this class, else
// null.
CWizButtons* MainCategoryPane();
