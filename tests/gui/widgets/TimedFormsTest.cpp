/*
 * Tests two kinds of timed forms. GUI::ShowPopup builds or reuses a pop-up form by name in the
 * system module and queues each notice on it, and updates show the notices one after another, each
 * for its duration. Linked forms hand over to a next form either after a delay or when a chosen
 * mouse button is released. The fixture loads a creation instruction set with a RewardPopup type
 * holding Text and Image parts and a Bare type with none. Its destructor clears every module
 * before releasing that set.
 */
#include "gui/GuiManagerFixture.h"

#include "engine/platform/Mouse.h"
#include "gui/widgets/LinkedForm.h"
#include "gui/widgets/PopupForm.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class TimedFormsTest : public ::Test::CGuiManagerFixture
    {
    protected:
        TimedFormsTest()
        {
            m_Gui.FadeOut(0.0f, nullptr);
            m_hCci = Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>(
                Manager().LoadResource(WriteData("Popups.ahskvcci", "kvcci",
                                                 "ROOT\r\n{\r\n\tType RewardPopup PopupForm\r\n\t{\r\n"
                                                 "\t\tChild Text Text\r\n\t\tChild Image Image\r\n\t}\r\n"
                                                 "\tType Bare PopupForm\r\n}\r\n")));
        }
        // Modules are cleared, the system module included, before the instruction set that built
        // their forms is released.
        ~TimedFormsTest() override
        {
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            m_Gui.GetSystemModule()->Clear(true);
            m_hCci.Release();
        }

        // Empty when the form has no "Text" child or that child is not a CText.
        std::string ShownText(GUI::CPopupForm* _pForm)
        {
            GUI::CText* pText = Base::DynamicCast<GUI::CText>(_pForm->GetChild("Text"));
            return pText ? std::string(pText->GetText()) : std::string();
        }

        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> m_hCci;
    };

    TEST_F(TimedFormsTest, PopupsShowTheirNoticesInTurn)
    {
        GUI::CPopupForm* pForm = GUI::ShowPopup("RewardPopup", "Reward", "One", MaterialHandle(), 0.25f);
        ASSERT_NE(pForm, nullptr);
        // A second call with the same name reuses the form and adds its notice to the queue.
        EXPECT_EQ(GUI::ShowPopup("RewardPopup", "Reward", "Two", MaterialHandle(), 0.25f), pForm);
        EXPECT_EQ(GUI::ShowPopup("RewardPopup", "Reward", "Three", MaterialHandle(), 0.5f), pForm);
        EXPECT_EQ(pForm->GetModule(), m_Gui.GetSystemModule());
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("Reward"), pForm);
        EXPECT_EQ(pForm->GetQueuedCount(), 3u);
        // Queued notices stay hidden until an update starts the first.
        EXPECT_FALSE(pForm->IsVisible());

        // Visible from the update that starts a notice to the one that ends
        // it; the next starts an update later.
        struct CStep
        {
            bool m_bVisible;
            const char* m_szText;
            std::size_t m_uQueued;
        };
        // With updates of 0.25, "One" and "Two" each last 0.25, so one update shows a notice and
        // the next hides it. "Three" lasts 0.5 and stays for two updates. The count drops as each
        // notice ends, and the text keeps the last notice.
        const CStep steps[] = {{true, "One", 3},    {false, "One", 2},  {true, "Two", 2},  {false, "Two", 1},
                               {true, "Three", 1},  {true, "Three", 1}, {false, "Three", 0}, {false, "Three", 0}};
        int iStep = 0;
        for (const CStep& step : steps)
        {
            m_Gui.Update(0.25f);
            EXPECT_EQ(pForm->IsVisible(), step.m_bVisible) << iStep;
            EXPECT_EQ(ShownText(pForm), step.m_szText) << iStep;
            EXPECT_EQ(pForm->GetQueuedCount(), step.m_uQueued) << iStep;
            ++iStep;
        }
    }

    TEST_F(TimedFormsTest, PopupsOfOtherNamesAndTypes)
    {
        // A form of that name that is no pop-up does not stop a new one.
        GUI::CForm* pPlain = NewForm("Reward");
        m_Gui.GetSystemModule()->AddForm(pPlain);
        GUI::CPopupForm* pForm = GUI::ShowPopup("Bare", "Reward", "", MaterialHandle(), 1.0f);
        ASSERT_NE(pForm, nullptr);
        // A new pop-up form is made rather than the plain form of the same name being used.
        EXPECT_NE(static_cast<GUI::CForm*>(pForm), pPlain);
        // No text and no image need no parts.
        m_Gui.Update(0.1f);
        EXPECT_TRUE(pForm->IsVisible());

        // An unknown type logs and returns null, and a type that exists but is not a pop-up fails
        // the cast; neither leaves a form named Other behind.
        EXPECT_EQ(GUI::ShowPopup("NoSuchType", "Other", "x", MaterialHandle(), 1.0f), nullptr);
        EXPECT_TRUE(m_Log.Contains("Unknown pop-up type 'NoSuchType'"));
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("Other"), nullptr);
        EXPECT_EQ(GUI::ShowPopup("Form", "Other", "x", MaterialHandle(), 1.0f), nullptr);
        EXPECT_TRUE(m_Log.Contains("Bad cast, object type is not this one"));
        EXPECT_EQ(m_Gui.GetSystemModule()->GetForm("Other"), nullptr);
    }

    TEST_F(TimedFormsTest, APopupTextWithoutATextPartIsFatal)
    {
        GUI::ShowPopup("Bare", "Bare", "Hello", MaterialHandle(), 1.0f);
        // Unlike the empty text above, a non-empty text on the Bare type, which has no Text part,
        // aborts on the first update.
        EXPECT_DEATH(m_Gui.Update(0.1f), "Popup Text is not defined");
    }

    TEST_F(TimedFormsTest, LinkedFormsMoveOnByDelay)
    {
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Intro");
        GUI::CLinkedForm* pFirst = new GUI::CLinkedForm(Base::CCRCString("First"));
        GUI::CLinkedForm* pSecond = new GUI::CLinkedForm(Base::CCRCString("Second"));
        pModule->AddForm(pFirst);
        pModule->AddForm(pSecond);
        pFirst->SetNext(pSecond, 2.0f);
        pFirst->Show();
        // Delay 2.0 with steps of 0.5: after 1.5 the first page still shows, and the fourth update
        // reaches 2.0 and swaps to the second, which is also made active.
        for (int i = 1; i <= 3; ++i)
        {
            m_Gui.Update(0.5f);
            EXPECT_TRUE(pFirst->IsVisible()) << i;
            EXPECT_FALSE(pSecond->IsVisible()) << i;
        }
        m_Gui.Update(0.5f);
        EXPECT_FALSE(pFirst->IsVisible());
        EXPECT_TRUE(pSecond->IsVisible());
        EXPECT_TRUE(pSecond->IsActive());

        // Showing again restarts the page's time; without a next page it
        // simply hides.
        pSecond->SetNext(nullptr, 1.0f);
        m_Gui.Update(0.5f);
        pSecond->Hide();
        // Hide and Show reset the elapsed time, so the 0.5 spent before counts for nothing: 0.75
        // later the page still shows, and 0.25 more reaches the delay of 1.0.
        pSecond->Show();
        m_Gui.Update(0.75f);
        EXPECT_TRUE(pSecond->IsVisible());
        m_Gui.Update(0.25f);
        EXPECT_FALSE(pSecond->IsVisible());
    }

    TEST_F(TimedFormsTest, LinkedFormsMoveOnByTheirButtonOnly)
    {
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Intro");
        pModule->ActivateInputHandle();
        GUI::CLinkedForm* pFirst = new GUI::CLinkedForm(Base::CCRCString("First"));
        GUI::CLinkedForm* pSecond = new GUI::CLinkedForm(Base::CCRCString("Second"));
        pModule->AddForm(pFirst);
        pModule->AddForm(pSecond);
        pFirst->Show();
        Engine::CMouse mouse;
        mouse.SetPosition(Maths::C2DVector<float>(10.0f, 10.0f));

        // No button chosen yet: no release moves on.
        for (Engine::MouseButton::Type eButton :
             {Engine::MouseButton::LeftButton, Engine::MouseButton::MiddleButton, Engine::MouseButton::RightButton})
            m_Gui.OnMouseButtonReleased(&mouse, eButton);
        EXPECT_TRUE(pFirst->IsVisible());

        pFirst->SetNext(pSecond, Engine::MouseButton::RightButton);
        m_Gui.OnMouseButtonReleased(&mouse, Engine::MouseButton::LeftButton);
        EXPECT_TRUE(pFirst->IsVisible());
        // Time does not move a button page on.
        m_Gui.Update(10.0f);
        EXPECT_TRUE(pFirst->IsVisible());
        // A deactivated page ignores even its own button; once active again, the right release
        // moves on.
        pFirst->Deactivate();
        m_Gui.OnMouseButtonReleased(&mouse, Engine::MouseButton::RightButton);
        EXPECT_TRUE(pFirst->IsVisible());
        pFirst->Activate();
        m_Gui.OnMouseButtonReleased(&mouse, Engine::MouseButton::RightButton);
        EXPECT_FALSE(pFirst->IsVisible());
        EXPECT_TRUE(pSecond->IsVisible());
    }
}
