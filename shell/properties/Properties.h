// The properties window: a captioned popup that gathers the settings pages
// of every tool module. Its skin layout "/PropertiesTW.txt" holds a column
// of category buttons ("Context"); a tab control on the right shows one tab
// per settings page of the chosen category and the chosen page inside it;
// the wizard bar along the bottom gives Help, OK and Cancel. The main
// window is disabled while it exists. Each page is a CConfigPage: a record
// read from "Modules" whose library is loaded while the page is shown.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ConfigPageList.h"
#include "PropertySet.h"
#include "ShellPanes.h"
#include "ToolModuleHost.h"
#include "VdkObject.h"
#include "WindowTemplates.h"
#include "WizBar.h"

class CProperties;

// Pixels between the tab control's window and the page inside it.
constexpr int kPageInsetLeft = 5;
constexpr int kPageInsetTop = 35;
constexpr int kPageInsetWidth = 10;
constexpr int kPageInsetHeight = 40;
constexpr int kPropertiesWidth = 760;
constexpr int kPropertiesHeight = 530;
// Page commands: 50000 + the page's index in the list.
constexpr UINT kFirstPageCommand = 50000;
// The colour of the lines drawn along a skinned tab control.
constexpr COLORREF kTabLineColour = RGB(193, 195, 197);
// The window property a page sets while handling OK, Cancel or Apply to
// keep the properties window open.
constexpr char kKeepPropertiesWindowProperty[] = "KeepPropertiesWindow";

// One settings page.
class CConfigPage {
public:
    CConfigPage() = default;
    // A page that refused to close is closed with force 1; the library is
    // freed when still loaded.
    ~CConfigPage();
    CConfigPage(const CConfigPage&) = delete;
    CConfigPage& operator=(const CConfigPage&) = delete;

    // Shows the page again when it has a page window; otherwise loads the
    // library and creates the page on `parent` in `area` (left, top, width,
    // height) with the list {parameter, extra text}, then lets the waiting
    // messages run through `host` (null: plainly). 0, the system's error of
    // a failed load, or -1.
    int Load(HWND parent, const RECT& area, const char* parameter, CProperties* host);
    // Asks the page to close (force 0). -1 when it refused; 0 otherwise, the
    // library then freed.
    int Unload();

    ConfigPageRecord info;
    HMODULE library = nullptr;
    HWND componentWindow = nullptr;
    DestroyComponentUIFn destroy = nullptr;
    HWND pageWindow = nullptr;
};

// Draws three lines along a skinned tab control after it painted itself;
// deletes itself when the tab control's window ends.
class CTabCtrlLine final : public win::WindowImpl<CTabCtrlLine> {
public:
    TW_MESSAGE_MAP_BEGIN(CTabCtrlLine)
        TW_ON_MESSAGE(WM_PAINT, OnPaint)
    TW_MESSAGE_MAP_END()

    void OnFinalMessage(HWND) override { delete this; }

private:
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

// The tab control of the properties window and of tabbed layouts: a
// "SysTabControl32" child of `parent` at (183, 13), as wide as the parent's
// client less 192 and as high as it less 72, with the default GUI font,
// skinned from "PropertiesTab.inf" of the program's folder when Fennic.dll
// takes it (then lined by CTabCtrlLine), else by the dialog-support library.
HWND CreatePropertiesTab(HWND parent, bool visible);

class CProperties final : public CBaseWindow, public IPropertiesWindow {
public:
    CProperties();
    ~CProperties();

    // IPropertiesWindow. `main` may be null (tests): nothing is then
    // disabled, centred on or told.
    int Create(HINSTANCE instance, CMainWindow* main, CUiResources* resources) override;
    int SelectPage(const char* name, const char* argument) override;
    void SetCategory(int index) override { SetPageParam(index, nullptr); }
    void OnContextCommand(UINT command) override;
    HWND GetPageWindow() override { return currentPageWindow_; }

    int Hide(BOOL hide) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    HWND GetHwnd() override { return hwnd_; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

    // With `module`: the title and extra text of that module's first page,
    // no record made (both results needed, else -1). Without: records for
    // every page of every value. 0.
    int LoadModules(const char* module, std::string* title, std::string* parameter);
    void AddPages(const ConfigModuleFields& fields, std::string* title, std::string* parameter);
    void LoadCategories();
    void SortPages();
    void SetPageParam(int category, const char* parameter);
    int SelectCategory(int index);
    void SetCategoryButton(int index, WPARAM state);
    void ShowPage(int category);
    // The rectangle pages are made in and placed at: left and top, then
    // width and height.
    RECT PageArea() const;

    // Runs every waiting message of the thread after a page was created. A
    // close of the properties window that arrives there (command 40054 to
    // the main window) is held back until the running handler of this
    // window has returned, and a WM_QUIT is posted again.
    void PumpWaitingMessages(HWND parent);

    const std::vector<std::unique_ptr<CConfigPage>>& Pages() const { return pages_; }
    HWND TabControl() const { return tab_; }
    int CurrentPage() const { return currentPage_; }
    int CurrentCategory() const { return currentCategory_; }
    bool CategoryMarked(int index) const { return index >= 0 && index < kConfigCategorySlots && slots_[index]; }
    const std::string& CategoryName(int index) const { return names_[index]; }
    bool KeepSelection() const { return keepSelection_ != 0; }
    HACCEL Accelerators() const { return accelerators_; }
    CWizBar* Bar() const { return bar_; }
    CVdkObject& Root() { return root_; }
    const std::string& PageParameter() const { return pageParameter_; }

private:
    // Counts the handlers of this window that are running; when the
    // outermost ends, a held-back close is posted.
    class HandlerScope {
    public:
        explicit HandlerScope(CProperties* owner);
        ~HandlerScope();

    private:
        CProperties* owner_;
    };

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled);
    void OnSize();
    void PlacePage();
    void Paint(HDC dc, HWND child);
    void OnTabChange();
    void OnPageCreated(LPARAM lParam);
    void OnCommand(WPARAM wParam);
    void OnSelectCategory(WPARAM wParam, LPARAM lParam);
    void SelectMainCategory();
    int LoadCurrentPage(const char* parameter);
    void UnloadShownPages();
    HWND MainHwnd() const;
    void PostHeldCloses();

    CWizBar* bar_ = nullptr;
    HWND currentPageWindow_ = nullptr;
    std::vector<std::unique_ptr<CConfigPage>> pages_;
    std::string pageParameter_;
    std::unique_ptr<CTranslations> translations_;
    HWND tab_ = nullptr;
    int currentPage_ = -1;
    HACCEL accelerators_ = nullptr;
    BYTE keepSelection_ = 0;
    bool slots_[kConfigCategorySlots] = {};
    std::string names_[kConfigCategorySlots];
    bool namesFilled_ = false;
    int currentCategory_ = -1;
    CVdkObject root_{VDK_KIND_CONTAINER};
    CMainWindow* main_ = nullptr;
    CUiResources* resources_ = nullptr;
    int handlerDepth_ = 0;
    std::vector<std::pair<WPARAM, LPARAM>> heldCloses_;
};

// Puts the properties window (and the settings-page lookup) into the main
// window's pane factory.
void RegisterPropertiesWindow();
