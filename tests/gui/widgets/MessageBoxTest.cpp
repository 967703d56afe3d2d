/*
 * Checks the message box helper through a control fixture: ShowMessageBox builds a box in the
 * system module from a named type, a text and up to four button texts, and reports the result to a
 * subscriber. A click on a button or a Hide reports one result and hides the box, and a later GUI
 * update removes its form. Button texts that the type lacks, a type of another class or an unknown
 * type make the call return null and open nothing; the first two also write a message to the log.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Keeps every result in the order it arrives, so a test can check both which result was
    // reported and how many times.
    struct CResultLog : GUI::CMessageBox::ResultSubscriber
    {
        void Invoke(GUI::MessageBox::Result::Type _eResult) override { m_Results.push_back(_eResult); }
        std::vector<GUI::MessageBox::Result::Type> m_Results;
    };

    class MessageBoxTest : public ::Test::CControlFixture
    {
    protected:
        // The built-in box types draw materials of the source tree.
        MessageBoxTest() { UseSourceData(); }

        // Clicks the centre of the window's absolute rectangle; for a rectangle from 10 to 50
        // across, the click lands at 30.
        void ClickOn(GUI::CWindow* _pWindow)
        {
            const Maths::CRect<float> rect = _pWindow->GetAbsoluteRect();
            Click((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
        }
    };

    TEST_F(MessageBoxTest, YesAndNoShowTheirButtonsHideOkAndTheResultIsToldOnce)
    {
        CResultLog log;
        GUI::CMessageBox* pBox = GUI::ShowMessageBox("DefaultMessagebox", "Ignored title", "Sell the barn?", "", "Yes",
                                                     "No", "", &log);
        ASSERT_NE(pBox, nullptr);
        // The box is placed in the system module, not in a module of the test.
        EXPECT_EQ(pBox->GetModule(), m_Gui.GetSystemModule());
        EXPECT_TRUE(pBox->IsVisible());
        // The title argument is dropped because this type has no title part, while the text part
        // still shows the message.
        EXPECT_EQ(pBox->GetTitlePart(), nullptr);
        EXPECT_EQ(std::string(pBox->GetTextPart()->GetText()), "Sell the barn?");
        ASSERT_NE(pBox->GetYesButton(), nullptr);
        EXPECT_TRUE(pBox->GetYesButton()->IsVisible());
        EXPECT_EQ(std::string(pBox->GetYesButton()->GetText()), "Yes");
        EXPECT_TRUE(pBox->GetNoButton()->IsVisible());
        EXPECT_FALSE(pBox->GetOkButton()->IsVisible());

        // Clicking No reports exactly one No result and hides the box.
        ClickOn(pBox->GetNoButton());
        EXPECT_EQ(log.m_Results, (std::vector<GUI::MessageBox::Result::Type>{GUI::MessageBox::Result::No}));
        EXPECT_FALSE(pBox->IsVisible());
        // Shown and hidden again before its deletion: still told once.
        pBox->Show();
        pBox->Hide();
        EXPECT_EQ(log.m_Results.size(), 1u);
        // One GUI update is enough for the hidden box's form to be gone from the system module.
        m_Gui.Update(0.01f);
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("MessageBox"), nullptr);
    }

    TEST_F(MessageBoxTest, AScriptsHideClosesWithOk)
    {
        CResultLog log;
        GUI::CMessageBox* pBox =
            GUI::ShowMessageBox("DefaultMessagebox", "", "Saved", "Ok", "", "", "", &log);
        ASSERT_NE(pBox, nullptr);
        // With only an Ok button, hiding the box from code reports Ok as though that button had
        // been clicked.
        pBox->Hide();
        EXPECT_EQ(log.m_Results, (std::vector<GUI::MessageBox::Result::Type>{GUI::MessageBox::Result::Ok}));
    }

    TEST_F(MessageBoxTest, AButtonTextForAMissingButtonOrAnotherClassIsReportedAndOpensNothing)
    {
        CResultLog log;
        // An empty type name uses the built-in type, which has no Ok button, so the call fails and
        // logs the missing part.
        EXPECT_EQ(GUI::ShowMessageBox("", "", "Hello", "Ok", "", "", "", &log), nullptr);
        EXPECT_TRUE(m_Log.Contains("MessageBox Ok button is not defined. Please define it in the KVCCI with 'Ok' as "
                                   "name, or use another button combination"));
        EXPECT_EQ(GUI::ShowMessageBox("DefaultMessagebox", "", "Hello", "", "Yes", "No", "Cancel", &log), nullptr);
        EXPECT_TRUE(m_Log.Contains("MessageBox Cancel button is not defined"));
        // "Image" names a type of another class, so the cast to a message box fails.
        EXPECT_EQ(GUI::ShowMessageBox("Image", "", "Hello", "", "", "", "", &log), nullptr);
        EXPECT_TRUE(m_Log.Contains("Bad cast, object type is not this one"));
        // None of the failed calls leaves a form behind or reports a result.
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("MessageBox"), nullptr);
        EXPECT_TRUE(log.m_Results.empty());
        // No button texts at all: the bare built-in type works.
        EXPECT_NE(GUI::ShowMessageBox("", "", "Hello", "", "", "", "", nullptr), nullptr);
        // An unknown type name gives null with no box.
        EXPECT_EQ(GUI::ShowMessageBox("NoSuchType", "", "Hello", "", "", "", "", nullptr), nullptr);
    }
}
