// Stand-in of the mark-up renderer: parses the mark-up text (MarkupText.h)
// and writes it, run by run, into the attached rich-edit control with the
// character and paragraph formats the codes ask for. The live count of its
// objects is kept in the property set "MarkupRenderer" (StandInServer.h).
#include <windows.h>
#include <richedit.h>

#include <string>

#include "MarkupRenderer.h"
#include "MarkupText.h"
#include "StandInServer.h"

namespace {

constexpr char kSetName[] = "MarkupRenderer";

#define TW_UNUSED_SLOT(n) \
    HRESULT STDMETHODCALLTYPE Unused##n() override { return E_NOTIMPL; }

class Renderer final : public standin::Object<IMarkupRenderer> {
public:
    Renderer() : Object(IID_IMarkupRenderer, kSetName) {}

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        text_.clear();
        face_.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBackColor(int which, COLORREF colour) override
    {
        if (which != 0) {
            return E_INVALIDARG;
        }
        back_ = colour;
        hasBack_ = true;
        if (edit_ != nullptr) {
            SendMessageA(edit_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(colour));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Attach(HWND richEdit, HINSTANCE) override
    {
        if (richEdit == nullptr || !IsWindow(richEdit)) {
            edit_ = nullptr;
            return E_INVALIDARG;
        }
        edit_ = richEdit;
        if (hasBack_) {
            SendMessageA(edit_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(back_));
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFontName(const char* faceName) override
    {
        face_ = faceName != nullptr ? faceName : "";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Render() override;
    HRESULT STDMETHODCALLTYPE SetText(const char* markup) override
    {
        text_ = markup != nullptr ? markup : "";
        return S_OK;
    }

    TW_UNUSED_SLOT(2) TW_UNUSED_SLOT(3) TW_UNUSED_SLOT(4) TW_UNUSED_SLOT(5)
    TW_UNUSED_SLOT(6) TW_UNUSED_SLOT(7) TW_UNUSED_SLOT(8) TW_UNUSED_SLOT(10)
    TW_UNUSED_SLOT(11) TW_UNUSED_SLOT(12) TW_UNUSED_SLOT(13) TW_UNUSED_SLOT(14)
    TW_UNUSED_SLOT(15) TW_UNUSED_SLOT(16) TW_UNUSED_SLOT(17) TW_UNUSED_SLOT(18)
    TW_UNUSED_SLOT(19) TW_UNUSED_SLOT(20) TW_UNUSED_SLOT(21) TW_UNUSED_SLOT(22)
    TW_UNUSED_SLOT(23) TW_UNUSED_SLOT(24) TW_UNUSED_SLOT(25) TW_UNUSED_SLOT(26)
    TW_UNUSED_SLOT(27) TW_UNUSED_SLOT(28) TW_UNUSED_SLOT(29) TW_UNUSED_SLOT(30)
    TW_UNUSED_SLOT(31) TW_UNUSED_SLOT(32) TW_UNUSED_SLOT(33) TW_UNUSED_SLOT(34)
    TW_UNUSED_SLOT(35) TW_UNUSED_SLOT(36) TW_UNUSED_SLOT(37) TW_UNUSED_SLOT(38)
    TW_UNUSED_SLOT(39) TW_UNUSED_SLOT(40) TW_UNUSED_SLOT(41) TW_UNUSED_SLOT(42)
    TW_UNUSED_SLOT(44) TW_UNUSED_SLOT(45) TW_UNUSED_SLOT(48) TW_UNUSED_SLOT(49)
    TW_UNUSED_SLOT(50) TW_UNUSED_SLOT(51) TW_UNUSED_SLOT(52) TW_UNUSED_SLOT(53)
    TW_UNUSED_SLOT(54) TW_UNUSED_SLOT(55) TW_UNUSED_SLOT(56) TW_UNUSED_SLOT(57)
    TW_UNUSED_SLOT(58) TW_UNUSED_SLOT(59) TW_UNUSED_SLOT(60) TW_UNUSED_SLOT(61)
    TW_UNUSED_SLOT(62) TW_UNUSED_SLOT(63) TW_UNUSED_SLOT(64) TW_UNUSED_SLOT(65)
    TW_UNUSED_SLOT(66) TW_UNUSED_SLOT(67) TW_UNUSED_SLOT(68) TW_UNUSED_SLOT(69)
    TW_UNUSED_SLOT(70) TW_UNUSED_SLOT(71) TW_UNUSED_SLOT(72) TW_UNUSED_SLOT(73)
    TW_UNUSED_SLOT(74)

private:
    // The face to write in: the one set, else the font of the control's
    // dialog (or of the control itself).
    std::string FaceName() const
    {
        if (!face_.empty()) {
            return face_;
        }
        HWND owners[] = {GetParent(edit_), edit_};
        for (HWND owner : owners) {
            HFONT font = owner != nullptr
                             ? reinterpret_cast<HFONT>(SendMessageA(owner, WM_GETFONT, 0, 0))
                             : nullptr;
            LOGFONTA logFont = {};
            if (font != nullptr && GetObjectA(font, sizeof logFont, &logFont) == sizeof logFont &&
                logFont.lfFaceName[0] != '\0') {
                return logFont.lfFaceName;
            }
        }
        return "MS Shell Dlg";
    }

    LONG EndPosition() const
    {
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        CHARRANGE range = {};
        SendMessageA(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return range.cpMax;
    }

    void Insert(const std::string& face, const MarkupRun& run, const char* text)
    {
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(-1), -1);
        CHARFORMAT2A format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR | CFM_CHARSET;
        format.dwEffects = run.bold ? CFE_BOLD : 0;
        if (run.colour == 0) {
            format.dwEffects |= CFE_AUTOCOLOR;
        }
        format.crTextColor = static_cast<COLORREF>(MarkupPaletteColour(run.colour));
        format.yHeight = MarkupPointSize(run.size) * 20;
        format.bCharSet = DEFAULT_CHARSET;
        lstrcpynA(format.szFaceName, face.c_str(), LF_FACESIZE);
        SendMessageA(edit_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
    }

    HWND edit_ = nullptr;
    std::string text_;
    std::string face_;
    COLORREF back_ = 0;
    bool hasBack_ = false;
};

#undef TW_UNUSED_SLOT

HRESULT Renderer::Render()
{
    if (edit_ == nullptr || !IsWindow(edit_)) {
        return E_UNEXPECTED;
    }
    const std::vector<MarkupParagraph> paragraphs = ParseMarkup(text_.c_str());
    const std::string face = FaceName();

    // The control is usually read-only to the user; the text is written
    // with that lifted and the state put back afterwards.
    const bool readOnly = (GetWindowLongA(edit_, GWL_STYLE) & ES_READONLY) != 0;
    SendMessageA(edit_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(edit_, EM_SETREADONLY, FALSE, 0);
    SetWindowTextA(edit_, "");

    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const MarkupParagraph& paragraph = paragraphs[p];
        const LONG start = EndPosition();
        MarkupRun last;
        for (const MarkupRun& run : paragraph.runs) {
            Insert(face, run, run.text.c_str());
            last = run;
        }
        if (p + 1 < paragraphs.size()) {
            Insert(face, last, "\r");
        }
        const LONG end = EndPosition();
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(start), end);
        PARAFORMAT2 para = {};
        para.cbSize = sizeof para;
        para.dwMask = PFM_ALIGNMENT;
        para.wAlignment = paragraph.align == MarkupAlign::Centre ? PFA_CENTER : PFA_LEFT;
        SendMessageA(edit_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    }

    SendMessageA(edit_, EM_SETSEL, 0, 0);
    if (readOnly) {
        SendMessageA(edit_, EM_SETREADONLY, TRUE, 0);
    }
    SendMessageA(edit_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit_, nullptr, TRUE);
    return S_OK;
}

} // namespace

TW_EXPORT HRESULT TW_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return standin::GetClassObject<Renderer>(clsid, CLSID_MarkupRenderer, kSetName, iid, object);
}

TW_EXPORT HRESULT TW_CALL DllCanUnloadNow()
{
    return standin::CanUnloadNow();
}
