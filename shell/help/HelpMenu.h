// The Help menu: menu 129's first popup, owner-drawn, opened under the
// layout's Help control ("ZT_Help") or at the cursor, the chosen command
// posted to the main window.
#pragma once

#include <windows.h>

#include "WindowFramework.h"

class CGlobalHelp final : public CBaseWindow {
public:
    // Entries of the text table; items past it stay plain text items.
    static constexpr size_t kMaxTexts = 10;
    // Item data of an owner-drawn separator.
    static constexpr ULONG_PTR kSeparatorData = 11;

    CGlobalHelp();
    ~CGlobalHelp();

    // Makes the menu's hidden owner window under `owner`, tracks the menu
    // and posts WM_COMMAND with the chosen command to `owner`. Answers the
    // command, 0 when none was chosen or the menu could not be shown.
    UINT Show(HWND owner, BOOL administrator);

    // Removes the comments entry (and the separator after it), makes the
    // items owner-drawn with their texts in the table, greys the updater
    // and the privacy-update entries for a user who may not run them, and
    // drops the privacy-update entry when its component is missing.
    void PrepareMenu(HMENU popup, BOOL administrator);

    // Whether the security component is installed; tests replace it.
    typedef bool (*ComponentTest)();
    static void SetSecurityComponentTest(ComponentTest test);

    size_t TextCount() const { return textCount_; }
    const char* Text(size_t index) const { return index < textCount_ ? texts_[index] : nullptr; }
    // The brushes and font of the drawing (made by Show; tests make them
    // with MakeDrawingTools).
    void MakeDrawingTools();
    void FreeDrawingTools();

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled) override;

private:
    LRESULT OnMeasureItem(MEASUREITEMSTRUCT* item, LRESULT& handled);
    LRESULT OnDrawItem(const DRAWITEMSTRUCT* item, LRESULT& handled);
    LRESULT OnMenuChar(WPARAM wParam, HMENU menu, LRESULT& handled);
    // The text of owner-drawn item data, or null for a separator and for
    // data that names no entry of the table.
    const char* TextOfData(ULONG_PTR data) const;
    void FreeTexts();

    HBRUSH background_ = nullptr;
    HBRUSH highlight_ = nullptr;
    HFONT font_ = nullptr; // the stock DEFAULT_GUI_FONT, not owned
    char* texts_[kMaxTexts] = {};
    size_t textCount_ = 0;
};

// Shows the Help menu for the main window `main` (command 34547).
void ShowHelpMenu(HWND main, BOOL administrator);
