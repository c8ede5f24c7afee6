/*
 * Builds and runs an owner-drawn popup menu. Show creates a hidden child window as the menu's
 * owner, and PrepareMenu copies the item texts into a table and stores each table index as item
 * data. While TrackPopupMenu runs, Windows sends the measure, draw and key messages to that
 * window, and their handlers find the text again through the index. The brushes and texts must
 * therefore exist before tracking starts and may go only after it ends. The chosen command is
 * posted to the owner.
 */
#include "HelpMenu.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "HelpText.h"
#include "ShellSeams.h"
#include "SystemServices.h"
#include "resource.h"

namespace {

// {56C67BA1-5941-11D2-AA02-006008C1C093}: the security component.
const CLSID kSecurityComponent = {0x56C67BA1, 0x5941, 0x11D2, {0xAA, 0x02, 0x00, 0x60, 0x08, 0xC1, 0xC0, 0x93}};
constexpr int kHelpMenuId = 129;
constexpr char kHelpControlClass[] = "ZT_Help";

bool RealSecurityComponentTest()
{
    return IsComponentInstalled(kSecurityComponent);
}

// Shared by all objects; while it is null, PrepareMenu uses RealSecurityComponentTest.
CGlobalHelp::ComponentTest g_componentTest = nullptr;

struct FindHelpControl {
    HWND parent;
    HWND found;
};

BOOL CALLBACK FindDirectChild(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<FindHelpControl*>(lParam);
    char name[64] = {};
    // EnumChildWindows also visits deeper descendants, so the parent is compared to accept direct
    // children only.
    if (GetParent(window) == search->parent && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, kHelpControlClass) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Under the "ZT_Help" child of `owner` (its left edge less half its width,
// 4 pixels below it), else at the cursor.
POINT MenuPosition(HWND owner)
{
    FindHelpControl search = {owner, nullptr};
    EnumChildWindows(owner, FindDirectChild, reinterpret_cast<LPARAM>(&search));
    POINT point = {0, 0};
    if (search.found) {
        RECT rect;
        GetWindowRect(search.found, &rect);
        // A control from 300 to 340 with its bottom at 50 gives x = 300 - 20 = 280 and y = 54, in
        // screen coordinates as TrackPopupMenu expects.
        point.x = rect.left - (rect.right - rect.left) / 2;
        point.y = rect.bottom + 4;
    } else {
        GetCursorPos(&point);
    }
    return point;
}

char* CopyText(const char* text)
{
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(size));
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

} // namespace

CGlobalHelp::CGlobalHelp()
{
    // Replaces the default style, which includes WS_VISIBLE, so the window stays hidden.
    SetStyle(WS_CHILD);
    SetBackground(NoBackgroundBrush());
}

CGlobalHelp::~CGlobalHelp()
{
    FreeDrawingTools();
    FreeTexts();
}

void CGlobalHelp::SetSecurityComponentTest(ComponentTest test)
{
    g_componentTest = test;
}

void CGlobalHelp::MakeDrawingTools()
{
    FreeDrawingTools();
    HDC screen = GetDC(nullptr);
    // Colour depth is bits per pixel times planes; 32 is assumed when there is no screen DC.
    // Depths up to 8 bits get the darker grey.
    const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) : 32;
    if (screen)
        ReleaseDC(nullptr, screen);
    background_ = CreateSolidBrush(bits < 9 ? RGB(192, 192, 192) : RGB(239, 239, 239));
    highlight_ = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void CGlobalHelp::FreeDrawingTools()
{
    if (background_)
        DeleteObject(background_);
    if (highlight_)
        DeleteObject(highlight_);
    // Cleared so that a second call, as from the destructor after Show, deletes nothing twice.
    background_ = highlight_ = nullptr;
}

void CGlobalHelp::FreeTexts()
{
    for (size_t i = 0; i < textCount_; ++i) {
        free(texts_[i]);
        texts_[i] = nullptr;
    }
    textCount_ = 0;
}

const char* CGlobalHelp::TextOfData(ULONG_PTR data) const
{
    // kSeparatorData (11) lies above the largest index (9), so a separator can never be taken for
    // a text.
    return data < textCount_ ? texts_[data] : nullptr;
}

void CGlobalHelp::PrepareMenu(HMENU popup, BOOL administrator)
{
    // The position advances only past items that stay; after a deletion the next item has moved
    // into the same position.
    for (int position = 0; position < GetMenuItemCount(popup);) {
        if (GetMenuItemID(popup, position) == IDM_COMMENTS) {
            DeleteMenu(popup, position, MF_BYPOSITION);
            MENUITEMINFOA next = {sizeof next, MIIM_FTYPE};
            if (GetMenuItemInfoA(popup, position, TRUE, &next) && (next.fType & MFT_SEPARATOR))
                DeleteMenu(popup, position, MF_BYPOSITION);
            continue;
        }
        char text[256] = {};
        MENUITEMINFOA item = {sizeof item, MIIM_FTYPE | MIIM_STRING};
        item.dwTypeData = text;
        item.cch = sizeof text - 1;
        if (GetMenuItemInfoA(popup, position, TRUE, &item)) {
            // The mask covers only type and data, so the item keeps its command id and its state.
            MENUITEMINFOA change = {sizeof change, MIIM_FTYPE | MIIM_DATA};
            bool ownerDrawn = false;
            if (item.fType & MFT_SEPARATOR) {
                change.fType = MFT_OWNERDRAW | MFT_SEPARATOR;
                change.dwItemData = kSeparatorData;
                ownerDrawn = true;
            } else if (textCount_ < kMaxTexts) {
                // Items past the table's end keep their plain text.
                if (char* copy = CopyText(text)) {
                    texts_[textCount_] = copy;
                    change.fType = MFT_OWNERDRAW;
                    // The index is stored before the count rises: the first text gets 0, the tenth
                    // 9, and an eleventh item finds the table full.
                    change.dwItemData = textCount_++;
                    ownerDrawn = true;
                }
            }
            if (ownerDrawn)
                SetMenuItemInfoA(popup, position, TRUE, &change);
        }
        ++position;
    }
    // Both the caller's flag and the administrator check must hold, otherwise both entries are
    // greyed.
    if (!administrator || !GetShellSeams().isUserAdmin()) {
        EnableMenuItem(popup, IDM_UPDATER, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup, IDM_FETCHWISE, MF_BYCOMMAND | MF_GRAYED);
    }
    const ComponentTest installed = g_componentTest ? g_componentTest : RealSecurityComponentTest;
    // Deleting an item here leaves its text in the table, so the indices held by other items stay
    // valid.
    if (!installed())
        DeleteMenu(popup, IDM_FETCHWISE, MF_BYCOMMAND);
}

UINT CGlobalHelp::Show(HWND owner, BOOL administrator)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    if (Create(instance, owner, 0, 0, 0, 0, 0) != 0)
        return 0;
    MakeDrawingTools();
    const POINT point = MenuPosition(owner);
    UINT command = 0;
    if (HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(kHelpMenuId))) {
        if (HMENU popup = GetSubMenu(menu, 0)) {
            PrepareMenu(popup, administrator);
            // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0
            // means no choice or a failure. The call blocks until the menu closes, and OnMessage
            // serves the menu meanwhile.
            command = static_cast<UINT>(
                TrackPopupMenu(popup, TPM_RETURNCMD, point.x, point.y, 0, Hwnd(), nullptr));
        }
        // Destroying the menu destroys its popup too, so the popup needs no call of its own.
        DestroyMenu(menu);
    }
    // Posted rather than sent, so the owner handles the command from its message queue and not
    // inside this call.
    if (command)
        PostMessageA(owner, WM_COMMAND, command, 0);
    FreeDrawingTools();
    FreeTexts();
    return command;
}

LRESULT CGlobalHelp::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& handled)
{
    switch (message) {
    case WM_MEASUREITEM:
        return OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), handled);
    case WM_DRAWITEM:
        return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), handled);
    case WM_MENUCHAR:
        return OnMenuChar(wParam, reinterpret_cast<HMENU>(lParam), handled);
    default:
        return NotHandled(handled);
    }
}

LRESULT CGlobalHelp::OnMeasureItem(MEASUREITEMSTRUCT* item, LRESULT& handled)
{
    if (!item || item->CtlType != ODT_MENU)
        return NotHandled(handled);
    handled = 1;
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    if (item->itemData == kSeparatorData) {
        // A separator asks for no width and leaves the menu's width to the other items; with a
        // menu height of 20 it is 10 high.
        item->itemWidth = 0;
        item->itemHeight = menuHeight / 2;
        return 1;
    }
    const char* text = TextOfData(item->itemData);
    if (!text)
        return 1;
    RECT rect = {0, 0, 0, 0};
    if (HDC dc = GetDC(Hwnd())) {
        HGDIOBJ old = SelectObject(dc, font_);
        // DT_CALCRECT only measures into `rect`. The font must be the one OnDrawItem uses, or the
        // texts would not fit. Without a DC the rectangle stays empty and the item gets the
        // minimum size.
        DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, old);
        ReleaseDC(Hwnd(), dc);
    }
    const int textHeight = rect.bottom - rect.top;
    item->itemHeight = static_cast<UINT>(textHeight > menuHeight ? textHeight : menuHeight);
    // The 24 is the 12-pixel margin OnDrawItem leaves on each side, so a text 100 wide asks for
    // 124.
    item->itemWidth = static_cast<UINT>(rect.right - rect.left + 24);
    return 1;
}

LRESULT CGlobalHelp::OnDrawItem(const DRAWITEMSTRUCT* item, LRESULT& handled)
{
    if (!item || item->CtlType != ODT_MENU)
        return NotHandled(handled);
    handled = 1;
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    if (item->itemData == kSeparatorData) {
        FillRect(dc, &rect, background_);
        RECT line = rect;
        // BF_TOP draws only the upper edge, so moving the top to the middle centres the line: 40
        // and 50 give 45.
        line.top = (rect.top + rect.bottom) / 2;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return 1;
    }
    const char* text = TextOfData(item->itemData);
    if (!text)
        return 1;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool greyed = (item->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    FillRect(dc, &rect, selected ? highlight_ : background_);
    // Grey takes precedence over the highlight colour: a disabled item under the cursor gets the
    // highlight background but keeps grey text.
    COLORREF colour = GetSysColor(COLOR_MENUTEXT);
    if (greyed)
        colour = GetSysColor(COLOR_GRAYTEXT);
    else if (selected)
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The DC belongs to the menu, so colour, mode and font are put back before returning.
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, font_);
    RECT textRect = rect;
    textRect.left += 12;
    textRect.right -= 12;
    // Without DT_NOPREFIX an ampersand in the text underlines the next character, which shows the
    // mnemonic.
    DrawTextA(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    return 1;
}

LRESULT CGlobalHelp::OnMenuChar(WPARAM wParam, HMENU menu, LRESULT& handled)
{
    // Windows does not match mnemonics for owner-drawn items, so the key is always answered here;
    // 0 ignores it.
    handled = 1;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    if (count <= 0)
        return 0;
    // One text per position: owner-drawn items with a text of the table;
    // separators, plain items and unknown item data take no part.
    std::vector<const char*> texts(static_cast<size_t>(count), nullptr);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOA item = {sizeof item, MIIM_FTYPE | MIIM_DATA};
        if (GetMenuItemInfoA(menu, position, TRUE, &item) && (item.fType & MFT_OWNERDRAW) &&
            !(item.fType & MFT_SEPARATOR))
            texts[static_cast<size_t>(position)] = TextOfData(item.dwItemData);
    }
    const int found = MatchMenuMnemonic(texts.data(), texts.size(), static_cast<unsigned char>(LOWORD(wParam)));
    // The vector is indexed by menu position, so a match is already the position to execute: 3
    // gives low word 3 and high word MNC_EXECUTE.
    return found < 0 ? 0 : MAKELRESULT(found, MNC_EXECUTE);
}

void ShowHelpMenu(HWND main, BOOL administrator)
{
    // The object lives only for this call; its base destructor destroys the hidden window.
    CGlobalHelp help;
    help.Show(main, administrator);
}
