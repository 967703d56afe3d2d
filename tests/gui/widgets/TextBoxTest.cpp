/*
 * Checks a single-line text box through clicks, keys and typed characters. Clicking or calling
 * BeginEdit starts editing and turns platform text input on, and only an edit in progress takes
 * keys and characters. Typing and pasting are limited by a maximum length and by the font's
 * glyphs; arrow keys repeat, Return validates on release, the caret blinks, and a narrow box
 * scrolls to its caret. The fixture installs a fake system holding a clipboard string and an input
 * recorder whose calls appear in ::Test::Calls. It also loads a style whose Entry class uses the
 * system font, and three box types. The key helpers drive a real keyboard frame by frame, so held
 * keys such as Ctrl come from its state.
 */
#include "gui/ControlFixture.h"

#include "engine/platform/Keyboard.h"
#include "engine/platform/SdlSystem.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"

#include "engine/support/AppTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    namespace Key = Engine::KeyScanCode;

    // Text boxes of 200 x 20 at (100, 100) on the board, with a text part
    // over the whole box; the keyboard goes through the GUI manager.
    class TextBoxTest : public ::Test::CControlFixture
    {
    protected:
        TextBoxTest()
        {
            // The fake system's m_strClipboard is what a paste reads.
            m_pSystem = new ::Test::CFakeSystem();
            m_Application.SetSystem(m_pSystem);
            // The recorder logs text-input switches to ::Test::Calls, which is cleared next so
            // each test sees only its own calls.
            m_Application.SetInputManager(new ::Test::CTextInputRecorder());
            ::Test::Calls().clear();
            // The system font draws the text parts of the class Entry.
            m_hStyle = LoadStyle("Boxes.ahskviss",
                                 "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n"
                                 "\t\tLoadFont SystemFont SystemFont\r\n\t}\r\n\tClasses\r\n\t{\r\n"
                                 "\t\tEntry\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t}\r\n\t}\r\n}\r\n");
            m_pForm->SetStyle(m_hStyle);
            // TestBox is 200 wide with no limit, ShortBox has a maximum length of 4, and NarrowBox
            // is only 40 wide so that text must scroll.
            LoadTypes("\tType TestBox TextBox\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 20\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowStyleClassName Entry\r\n\t\t\tWindowSize 200 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType ShortBox TextBox\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 20\r\n"
                      "\t\tTextBoxMaxLength 4\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowStyleClassName Entry\r\n\t\t\tWindowSize 200 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType NarrowBox TextBox\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 40 20\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowStyleClassName Entry\r\n\t\t\tWindowSize 40 20\r\n\t\t}\r\n\t}\r\n");
        }
        ~TextBoxTest() override
        {
            // The style is taken off the form before the handle is released. The system and input
            // manager are then unset from the application.
            m_pForm->SetStyle(StyleHandle());
            m_hStyle.Release();
            m_Application.SetSystem(nullptr);
            m_Application.SetInputManager(nullptr);
        }

        GUI::CTextBox* PlaceBox(const char* _szType = "TestBox")
        {
            return Place<GUI::CTextBox>(_szType, "Box");
        }

        // One frame's key press, then its release on the next frame.
        bool PressKey(Key::Value _eKey)
        {
            // Starting a new frame first makes the press count as new in this frame.
            m_Keyboard.BeginFrame();
            m_Keyboard.OnKeyPressed(_eKey);
            return m_Gui.OnKeyPressed(&m_Keyboard, _eKey);
        }
        bool ReleaseKey(Key::Value _eKey)
        {
            m_Keyboard.BeginFrame();
            m_Keyboard.OnKeyReleased(_eKey);
            return m_Gui.OnKeyReleased(&m_Keyboard, _eKey);
        }
        bool Tap(Key::Value _eKey)
        {
            const bool bTaken = PressKey(_eKey);
            ReleaseKey(_eKey);
            // One more frame after the release, so the next step does not see the key as just
            // released.
            m_Keyboard.BeginFrame();
            return bTaken;
        }
        void Type(const std::string& _strText)
        {
            // Each character is passed as an unsigned byte, so values from 128 up stay positive.
            for (char c : _strText)
                m_Gui.OnCharacter(&m_Keyboard, static_cast<std::uint8_t>(c));
        }
        // Ctrl+V with Ctrl held from an earlier frame.
        void Paste()
        {
            // Ctrl is pressed one frame before V, so it counts as held when V arrives. Only V is
            // passed to the GUI, and Reset then clears both keys.
            m_Keyboard.BeginFrame();
            m_Keyboard.OnKeyPressed(Key::LeftControl);
            m_Keyboard.BeginFrame();
            m_Keyboard.OnKeyPressed(Key::V);
            m_Gui.OnKeyPressed(&m_Keyboard, Key::V);
            m_Keyboard.Reset();
        }

        // Edit returns the whole edited text, while Shown returns the text part's content, which
        // in a scrolled box starts at the first visible character.
        static std::string Edit(GUI::CTextBox* _pBox) { return std::string(_pBox->GetEditText()); }
        static std::string Shown(GUI::CTextBox* _pBox) { return std::string(_pBox->GetText()); }

        StyleHandle m_hStyle;
        ::Test::CFakeSystem* m_pSystem = nullptr;
        Engine::CKeyboard m_Keyboard;
        std::vector<std::string> m_Events;
    };

    TEST_F(TextBoxTest, TheTextPartHasAFontThatDrawsLetters)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        ASSERT_NE(pBox->GetTextComponent(), nullptr);
        ASSERT_TRUE(pBox->GetTextComponent()->GetFont().IsValidHandle());
        EXPECT_TRUE(pBox->GetTextComponent()->GetFont()->HasGlyph('a'));
    }

    TEST_F(TextBoxTest, AClickStartsEditingAndKeysAreTakenOnlyWhileEditing)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        // Before editing starts, BackSpace is not taken and typed characters are ignored.
        EXPECT_FALSE(Tap(Key::BackSpace));
        Type("ab");
        EXPECT_EQ(Edit(pBox), "");

        // The point (150, 110) is inside the box, which spans 100..300 across and 100..120 down.
        Click(150.0f, 110.0f);
        EXPECT_TRUE(pBox->IsEditing());
        EXPECT_EQ(::Test::Calls(), (std::vector<std::string>{"EnableTextInput on"}));
        Type("ab");
        // After "ab" the caret is at 2, and the left arrow puts it at 1. The second click must
        // leave it there.
        Tap(Key::LeftArrow);
        // A second click inside keeps editing and leaves the caret.
        Click(190.0f, 110.0f);
        EXPECT_TRUE(pBox->IsEditing());
        EXPECT_EQ(pBox->GetCaretIndex(), 1u);

        // At the start BackSpace changes nothing but is consumed.
        EXPECT_TRUE(Tap(Key::Home));
        EXPECT_TRUE(Tap(Key::BackSpace));
        EXPECT_EQ(Edit(pBox), "ab");
        EXPECT_EQ(pBox->GetCaretIndex(), 0u);
        EXPECT_TRUE(Tap(Key::End));
        // With the caret at the end, Suppr has nothing to delete but is still taken.
        EXPECT_TRUE(Tap(Key::Suppr));
        EXPECT_EQ(Edit(pBox), "ab");
        EXPECT_TRUE(Tap(Key::BackSpace));
        EXPECT_EQ(Edit(pBox), "a");
        // While editing, even an unused key such as F1 is taken.
        EXPECT_TRUE(Tap(Key::F1));

        // Another button's press on it ends editing with one validation (the
        // form offers presses only to the children under the pointer).
        ::Test::CRecorder<GUI::CTextBox> validated(m_Events, "validated");
        pBox->RegisterToEventValidated(&validated);
        ::Test::Calls().clear();
        // The right button is not the one that starts editing, but its press still ends editing.
        // It validates once and turns text input off.
        Press(150.0f, 110.0f, Engine::MouseButton::RightButton);
        EXPECT_FALSE(pBox->IsEditing());
        EXPECT_EQ(m_Events, (std::vector<std::string>{"validated"}));
        EXPECT_EQ(validated.m_pLast, pBox);
        EXPECT_EQ(::Test::Calls(), (std::vector<std::string>{"EnableTextInput off"}));
        // A second press finds the box no longer editing, so no second validation follows.
        Press(150.0f, 110.0f, Engine::MouseButton::RightButton);
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_FALSE(Tap(Key::BackSpace));
        EXPECT_EQ(Edit(pBox), "a");
    }

    TEST_F(TextBoxTest, TypingStopsShortOfTheMaximumWhileAPasteMayFillIt)
    {
        GUI::CTextBox* pBox = PlaceBox("ShortBox");
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetMaxLength(), 4u);
        pBox->BeginEdit();
        Type("abcde");
        // Typing stops one character short of the maximum: 4 allows only "abc".
        EXPECT_EQ(Edit(pBox), "abc");

        GUI::CTextBox* pOther = pBox;
        pBox->SetText("");
        m_pSystem->m_strClipboard = "wxyz";
        Paste();
        // A paste may fill the box to exactly 4 characters. Afterwards the caret index is 0.
        EXPECT_EQ(Edit(pOther), "wxyz");
        EXPECT_EQ(pOther->GetCaretIndex(), 0u);
        // One more would pass the maximum: the whole paste is dropped.
        m_pSystem->m_strClipboard = "q";
        Paste();
        EXPECT_EQ(Edit(pOther), "wxyz");
        // V without Ctrl pastes nothing.
        pOther->SetText("");
        Tap(Key::V);
        EXPECT_EQ(Edit(pOther), "");
    }

    TEST_F(TextBoxTest, WhatTypingDropsAPasteDropsToo)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        Type("a%\t b");
        int iNoGlyph = 128;
        // Searches upward from byte 128 for the first one the font has no glyph for. The assertion
        // makes sure such a byte exists before typing it.
        while (iNoGlyph < 256 && pBox->GetTextComponent()->GetFont()->HasGlyph(static_cast<std::uint8_t>(iNoGlyph)))
            ++iNoGlyph;
        ASSERT_LT(iNoGlyph, 256);
        Type(std::string(1, static_cast<char>(iNoGlyph)));
        // The percent sign, the tab and the glyph-less byte are dropped, while the space is kept.
        EXPECT_EQ(Edit(pBox), "a b");

        pBox->SetText("");
        m_pSystem->m_strClipboard = "50%\r\nred";
        Paste();
        // The paste drops the same percent sign, and also the carriage return and line feed.
        EXPECT_EQ(Edit(pBox), "50red");
        m_pSystem->m_strClipboard = "";
        Paste();
        // An empty clipboard leaves the text unchanged.
        EXPECT_EQ(Edit(pBox), "50red");
    }

    TEST_F(TextBoxTest, AHeldArrowMovesOncePerAutoRepeat)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        Type("abcdef");
        PressKey(Key::LeftArrow);
        // The press moves the caret from the end at 6 to 5.
        EXPECT_EQ(pBox->GetCaretIndex(), 5u);
        for (int iFrame = 0; iFrame < 10; ++iFrame)
        {
            m_Keyboard.BeginFrame();
            if (iFrame == 3 || iFrame == 7)
                m_Keyboard.OnKeyRepeat(Key::LeftArrow);
            // Held frames move the caret only on the two frames with an auto-repeat, taking it
            // from 5 to 3. OnKeyHeld is never reported as taken.
            EXPECT_FALSE(m_Gui.OnKeyHeld(&m_Keyboard, Key::LeftArrow));
        }
        EXPECT_EQ(pBox->GetCaretIndex(), 3u);
        // Repeats of other keys do nothing.
        m_Keyboard.BeginFrame();
        m_Keyboard.OnKeyRepeat(Key::Home);
        m_Gui.OnKeyHeld(&m_Keyboard, Key::Home);
        EXPECT_EQ(pBox->GetCaretIndex(), 3u);
    }

    TEST_F(TextBoxTest, ReturnValidatesOnceOnItsRelease)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        ::Test::CRecorder<GUI::CTextBox> validated(m_Events, "validated");
        pBox->RegisterToEventValidated(&validated);
        pBox->BeginEdit();
        // The press is taken, but validation waits for the release.
        EXPECT_TRUE(PressKey(Key::Return));
        EXPECT_TRUE(m_Events.empty());
        ReleaseKey(Key::Return);
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_FALSE(pBox->IsEditing());
        // With editing ended, further releases of Return or NumpadEnter validate nothing.
        ReleaseKey(Key::Return);
        ReleaseKey(Key::NumpadEnter);
        EXPECT_EQ(m_Events.size(), 1u);
        pBox->BeginEdit();
        // NumpadEnter validates like Return once editing starts again.
        ReleaseKey(Key::NumpadEnter);
        EXPECT_EQ(m_Events.size(), 2u);
        pBox->UnregisterFromEventValidated(&validated);
    }

    TEST_F(TextBoxTest, TheCaretBlinksAndShowsAtOnceAfterAnEdit)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        std::vector<bool> shown;
        // After update i the elapsed time is (i + 1) x 0.1 s. The caret is shown for 0.1..0.3,
        // hidden for 0.5..0.7 and shown again for 0.9..1.0. Entries 3 and 7 fall exactly on the
        // turns.
        for (int i = 0; i < 10; ++i)
        {
            m_Gui.Update(0.1f);
            shown.push_back(pBox->IsCaretShown());
        }
        // 0.4 s shown, then 0.4 s hidden (the frames on the turns left out).
        EXPECT_EQ((std::vector<bool>{shown[0], shown[1], shown[2], shown[4], shown[5], shown[6], shown[8], shown[9]}),
                  (std::vector<bool>{true, true, true, false, false, false, true, true}));
        // This brings the total to 1.35 s, inside the hidden half from 1.2 to 1.6.
        m_Gui.Update(0.35f);
        EXPECT_FALSE(pBox->IsCaretShown());
        Type("a");
        // A typed character shows the caret at once, whatever the blink phase.
        EXPECT_TRUE(pBox->IsCaretShown());
    }

    TEST_F(TextBoxTest, ALongTextScrollsToKeepTheCaretVisible)
    {
        GUI::CTextBox* pBox = PlaceBox("NarrowBox");
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        const std::string strText = "abcdefghijklmnop";
        std::uint32_t uLastFirst = 0;
        for (char c : strText)
        {
            Type(std::string(1, c));
            // Typing at the end only ever moves the first visible character forward, and the
            // caret's offset stays within the box's 40 width.
            EXPECT_GE(pBox->GetFirstVisible(), uLastFirst);
            uLastFirst = pBox->GetFirstVisible();
            // The caret lies inside the box.
            EXPECT_LE(pBox->GetCaretOffset(), 40.0f);
        }
        EXPECT_GT(pBox->GetFirstVisible(), 0u);
        EXPECT_EQ(Shown(pBox), strText.substr(pBox->GetFirstVisible()));
        // Home scrolls back to the first character and shows the whole text from the start.
        Tap(Key::Home);
        EXPECT_EQ(pBox->GetFirstVisible(), 0u);
        EXPECT_EQ(Shown(pBox), strText);
        EXPECT_EQ(pBox->GetCaretOffset(), 0.0f);
    }

    TEST_F(TextBoxTest, SetTextShowsTheWholeTextUntilTheNextFittingAndKeepsTheCaretInside)
    {
        GUI::CTextBox* pBox = PlaceBox("NarrowBox");
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        Type("abcdefghijklmnop");
        // SetText shows the new text whole and puts the caret at its end, index 2. The first
        // visible index is kept within the new length.
        pBox->SetText("xy");
        EXPECT_EQ(Shown(pBox), "xy");
        EXPECT_EQ(pBox->GetCaretIndex(), 2u);
        EXPECT_LE(pBox->GetFirstVisible(), 2u);
        Tap(Key::BackSpace);
        EXPECT_EQ(Edit(pBox), "x");
    }

    TEST_F(TextBoxTest, AJustifiedTextPartTurnsLeftAlignedAtTheNextUpdate)
    {
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        // The box resets a justified text part to left alignment on its next update.
        pBox->GetTextComponent()->SetTextAlign(Engine::TextAlign::Justified);
        m_Gui.Update(0.01f);
        EXPECT_EQ(pBox->GetTextComponent()->GetTextAlign(), Engine::TextAlign::LeftAligned);
    }

    TEST_F(TextBoxTest, ABoxWithoutTextPartTakesNoCharacters)
    {
        // This box is built directly, without a type, so it has no text part.
        GUI::CTextBox box(Base::CCRCString("Bare"));
        box.BeginEdit();
        EXPECT_FALSE(box.OnCharacter(&m_Keyboard, 'a'));
        EXPECT_EQ(Edit(&box), "");
        // Setting text on a box without a text part stops the process with this message.
        EXPECT_DEATH(box.SetText("a"), "cci does not describe a text");
    }

    TEST_F(TextBoxTest, APasteReadsTheSdlClipboard)
    {
        // A real SDL system replaces the fake one, and m_pSystem is nulled so the stale pointer is
        // not used.
        m_Application.SetSystem(new Engine::CSdlSystem());
        m_pSystem = nullptr;
        // SDL_SetClipboardText returns 0 on success, and SDL_GetError explains a failure.
        ASSERT_EQ(SDL_SetClipboardText("hay%"), 0) << SDL_GetError();
        GUI::CTextBox* pBox = PlaceBox();
        ASSERT_NE(pBox, nullptr);
        pBox->BeginEdit();
        Paste();
        // The SDL clipboard's "hay%" arrives as "hay" because the percent sign is dropped, as in
        // typing.
        EXPECT_EQ(Edit(pBox), "hay");
    }
}
