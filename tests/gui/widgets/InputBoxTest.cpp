/*
 * Tests ShowInputBox and CInputBox with a recorder installed as the application's input manager,
 * so the calls that start text input can be checked through Test::Calls. Results reach a CInputLog
 * as the result number followed by the text; the tests expect 0 for the Ok button and 1 when the
 * box is hidden. The cases cover typing straight into the input, the length limit, an Ok click,
 * and type names that lack parts or are not input boxes, which return null and log an error
 * without starting any editing.
 */
#include "gui/ControlFixture.h"

#include "engine/platform/Keyboard.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/InputBox.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"

#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    struct CInputLog : GUI::CInputBox::ResultSubscriber
    {
        void Invoke(GUI::InputBox::Result::Type _eResult, const Base::CString& _strText) override
        {
            // Joining the result number and the text into one string lets a single vector
            // comparison check both, in the order they were reported.
            m_Results.push_back(std::to_string(_eResult) + " " + std::string(_strText));
        }
        std::vector<std::string> m_Results;
    };

    class InputBoxTest : public ::Test::CControlFixture
    {
    protected:
        InputBoxTest()
        {
            UseSourceData();
            m_Application.SetInputManager(new ::Test::CTextInputRecorder());
            // The built-in text box's text part has the class TextBox.
            m_hStyle = LoadStyle("Input.ahskviss",
                                 "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n"
                                 "\t\tLoadFont SystemFont SystemFont\r\n\t}\r\n\tClasses\r\n\t{\r\n"
                                 "\t\tTextBox\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t}\r\n\t}\r\n}\r\n");
            ::Test::Calls().clear();
        }
        ~InputBoxTest() override
        {
            // Shown boxes live in the system module, so every module, including that one, is
            // cleared before the style is released and the recorder removed.
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            m_Gui.GetSystemModule()->Clear(true);
            m_hStyle.Release();
            m_Application.SetInputManager(nullptr);
        }

        StyleHandle m_hStyle;
        Engine::CKeyboard m_Keyboard;
    };

    TEST_F(InputBoxTest, TypingGoesToTheInputAtOnceAndAHideReportsCancelWithTheWholeText)
    {
        CInputLog log;
        // An empty cancel label means no cancel button. The box is placed in the system module and
        // starts editing at once, which shows up as exactly one EnableTextInput call.
        GUI::CInputBox* pBox = GUI::ShowInputBox("DefaultInputBox", "Name", "Your farm's name?", "Old", "Ok", "", &log);
        ASSERT_NE(pBox, nullptr);
        pBox->SetStyle(m_hStyle);
        EXPECT_EQ(pBox->GetModule(), m_Gui.GetSystemModule());
        EXPECT_EQ(pBox->GetCancelButton(), nullptr);
        EXPECT_TRUE(pBox->GetOkButton()->IsVisible());
        EXPECT_EQ(std::string(pBox->GetOkButton()->GetText()), "Ok");
        EXPECT_EQ(std::string(pBox->GetTitlePart()->GetText()), "Name");
        ASSERT_NE(pBox->GetInputText(), nullptr);
        EXPECT_TRUE(pBox->GetInputText()->IsEditing());
        EXPECT_EQ(::Test::Calls(), (std::vector<std::string>{"EnableTextInput on"}));

        // Without a click; the default box takes 17 characters, typed where
        // the caret stayed: before the default value.
        for (char c : std::string("mere Hollow Acres Farm"))
            m_Gui.OnCharacter(&m_Keyboard, static_cast<std::uint8_t>(c));
        // The 17-character limit already holds the 3 characters of Old, so only 14 typed
        // characters fit, "mere Hollow Ac", inserted before Old. Hiding reports 1 with the whole
        // text, and the form is gone after the next Update.
        pBox->Hide();
        EXPECT_EQ(log.m_Results, (std::vector<std::string>{"1 mere Hollow AcOld"}));
        m_Gui.Update(0.01f);
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("InputBox"), nullptr);
    }

    TEST_F(InputBoxTest, OkReportsOk)
    {
        CInputLog log;
        GUI::CInputBox* pBox = GUI::ShowInputBox("DefaultInputBox", "", "", "Meadow", "Fine", "", &log);
        ASSERT_NE(pBox, nullptr);
        const Maths::CRect<float> rect = pBox->GetOkButton()->GetAbsoluteRect();
        // Clicks the centre of the Ok button's absolute rect.
        Click((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
        EXPECT_EQ(log.m_Results, (std::vector<std::string>{"0 Meadow"}));
    }

    TEST_F(InputBoxTest, MissingPartsAndOtherClassesAreReportedAndOpenNothing)
    {
        CInputLog log;
        // A cancel label is given, but this type has no Cancel button, so nothing opens.
        EXPECT_EQ(GUI::ShowInputBox("DefaultInputBox", "", "", "", "Ok", "Cancel", &log), nullptr);
        EXPECT_TRUE(m_Log.Contains("InputText Cancel button is not defined. Please define it in the KVCCI with "
                                   "'Cancel' as name, or use another button combination"));
        EXPECT_EQ(GUI::ShowInputBox("", "", "", "", "Ok", "", &log), nullptr);
        EXPECT_TRUE(
            m_Log.Contains("InputText texbox is not defined. Please define it in the KVCCI with 'Input' as name"));
        EXPECT_EQ(GUI::ShowInputBox("Button", "", "", "", "Ok", "", &log), nullptr);
        EXPECT_TRUE(m_Log.Contains("Bad cast, object type is not this one"));
        // An unknown type also returns null when no subscriber is passed.
        EXPECT_EQ(GUI::ShowInputBox("NoSuchType", "", "", "", "Ok", "", nullptr), nullptr);
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("InputBox"), nullptr);
        // No editing began.
        EXPECT_TRUE(::Test::Calls().empty());
        EXPECT_TRUE(log.m_Results.empty());

        // Hiding a bare box reports an empty text.
        CInputLog bareLog;
        // A bare box has no input text, so hiding it reports 1 with an empty string.
        GUI::CInputBox bare(Base::CCRCString("Bare"));
        bare.RegisterToEventResult(&bareLog);
        bare.Show();
        bare.Hide();
        EXPECT_EQ(bareLog.m_Results, (std::vector<std::string>{"1 "}));
    }
}
