// The mark-up renderer stand-in under Wine: created through the component
// manager, rendering into a real rich-edit control, whose text, character
// and paragraph formats are read back.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <string>

#include "MarkupRenderer.h"
#include "ScopedWin.h"
#include "ZtpmLoader.h"

namespace {

// Gives each test a fresh rich-edit control inside a plain window and a renderer made by the
// component manager. The renderer starts unattached, so a test must call Attach before Render can
// succeed. Text, FormatAt and AlignmentAt read the result back from the control itself.
class MarkupRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading this library registers the RichEdit20A class, so it must come before the control
        // is created.
        richEdit_ = LoadLibraryA("RICHED20.DLL");
        ASSERT_NE(richEdit_, nullptr);
        dialog_ = CreateWindowExA(0, "STATIC", "dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  400, 300, nullptr, nullptr, nullptr, nullptr);
        edit_ = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                                10, 10, 360, 240, dialog_, nullptr, nullptr, nullptr);
        ASSERT_NE(edit_, nullptr);
        ASSERT_EQ(CreateManagedObject(CLSID_MarkupRenderer, nullptr, ZTPM_CONTEXT_SERVICE,
                                      IID_IMarkupRenderer, renderer_.ReceiveVoid()),
                  S_OK);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override
    {
        // The renderer is released while its control still exists. Destroying the dialog destroys
        // the child control too, and only then may the library holding its window code go.
        renderer_.Reset();
        DestroyWindow(dialog_);
        FreeLibrary(richEdit_);
    }

    std::string Text() const
    {
        char buffer[1024] = {};
        GETTEXTEX get = {};
        get.cb = sizeof buffer;
        // Without the CRLF flag a paragraph break reads back as a single carriage return, which is
        // why two breaks appear as "\r\r" in the test.
        get.flags = GT_DEFAULT;
        get.codepage = CP_ACP;
        SendMessageA(edit_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    CHARFORMAT2A FormatAt(LONG position) const
    {
        // Selects exactly one character so that the format returned is that character's alone;
        // this moves the control's selection.
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(position), position + 1);
        CHARFORMAT2A format = {};
        format.cbSize = sizeof format;
        SendMessageA(edit_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    WORD AlignmentAt(LONG position) const
    {
        // An empty selection is enough, since the paragraph format comes from the paragraph
        // holding the caret.
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(position), position);
        PARAFORMAT2 para = {};
        para.cbSize = sizeof para;
        SendMessageA(edit_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
        return para.wAlignment;
    }

    HMODULE richEdit_ = nullptr;
    HWND dialog_ = nullptr;
    HWND edit_ = nullptr;
    ScopedComPtr<IMarkupRenderer> renderer_;
};

TEST_F(MarkupRendererTest, RendersTheAlarmTextWithItsFormats)
{
    ASSERT_EQ(renderer_->Attach(edit_, GetModuleHandleA(nullptr)), S_OK);
    EXPECT_EQ(renderer_->SetBackColor(0, RGB(240, 240, 240)), S_OK);
    EXPECT_EQ(renderer_->Reset(), S_OK);
    EXPECT_EQ(renderer_->SetFontName(""), S_OK);
    EXPECT_EQ(renderer_->SetText("\\P3\\B1\\C6\\ACHIGH Priority Alarm\\n\\n\\AL\\P2\\B0The "
                                 "\\B1\\C9Disk\\C0\\B0 monitor at 100%%."),
              S_OK);
    ASSERT_EQ(renderer_->Render(), S_OK);

    const std::string text = Text();
    EXPECT_EQ(text, "HIGH Priority Alarm\r\rThe Disk monitor at 100%.");
    // Offsets in the string serve as character positions because the text is plain ASCII and each
    // break is one character.
    const LONG body = static_cast<LONG>(text.find("The"));
    const LONG name = static_cast<LONG>(text.find("Disk"));

    const CHARFORMAT2A heading = FormatAt(0);
    EXPECT_TRUE(heading.dwEffects & CFE_BOLD);
    // Heights are in twips, 20 to a point, so 12 points read as 240.
    EXPECT_EQ(heading.yHeight, 12 * 20);
    // While the automatic colour effect is set, the control ignores crTextColor, so it must be off
    // for the next check to mean anything.
    EXPECT_FALSE(heading.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(heading.crTextColor, static_cast<COLORREF>(RGB(0xC0, 0, 0)));
    EXPECT_EQ(AlignmentAt(0), PFA_CENTER);

    const CHARFORMAT2A plain = FormatAt(body);
    EXPECT_FALSE(plain.dwEffects & CFE_BOLD);
    EXPECT_EQ(plain.yHeight, 10 * 20);
    EXPECT_EQ(AlignmentAt(body), PFA_LEFT);
    EXPECT_TRUE(FormatAt(name).dwEffects & CFE_BOLD);
    // The markup changes the colour only at the name, so "The" still has the heading's colour 6
    // while "Disk" has 9.
    EXPECT_NE(FormatAt(name).crTextColor, plain.crTextColor);

    // The control stays read-only for the user; a second render replaces
    // the content.
    EXPECT_TRUE(GetWindowLongA(edit_, GWL_STYLE) & ES_READONLY);
    renderer_->SetText("second");
    renderer_->Render();
    EXPECT_EQ(Text(), "second");
}

TEST_F(MarkupRendererTest, UnusedSlotsAndMisuseAnswerWithoutHarm)
{
    // Must stay ahead of the successful Attach below, as it tests the unattached state.
    EXPECT_EQ(renderer_->Render(), E_UNEXPECTED) << "nothing attached";
    EXPECT_EQ(renderer_->Attach(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(renderer_->Unused2(), E_NOTIMPL);
    EXPECT_EQ(renderer_->Unused74(), E_NOTIMPL);
    // Null text is accepted before a control is attached and later renders as empty text.
    EXPECT_EQ(renderer_->SetText(nullptr), S_OK);
    ASSERT_EQ(renderer_->Attach(edit_, nullptr), S_OK);
    EXPECT_EQ(renderer_->Render(), S_OK);
    EXPECT_EQ(Text(), "");
}

} // namespace
