/*
 * Tests a selector that shows one text from a list and steps through it with previous and next
 * buttons. The fixture builds the selector from a loaded template, looks up its three parts by
 * name and records every selection-changed event, which TakeEvents hands over and clears. Tests
 * click at absolute coordinates worked out from the template's layout, or call the stepping and
 * removal methods directly. They then check the shown text, the index, the buttons' visibility and
 * the events raised. A template without parts checks that the selector still works and reports
 * each missing part.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/MultiChoice.h"
#include "gui/widgets/Text.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // A selector of 200 x 30 at (100, 100): previous button on the left,
    // the text, next button on the right, each button 30 x 30.
    class MultiChoiceTest : public ::Test::CControlFixture
    {
    protected:
        MultiChoiceTest()
        {
            // Defines two templates: TestChoice, with the three named parts the tests click, and
            // PartlessChoice, with no children, which the last test uses to trigger the reports of
            // missing parts.
            LoadTypes("\tType TestChoice MultiChoice\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 30\r\n"
                      "\t\tChild Button PreviousButton\r\n\t\t{\r\n\t\t\tWindowSize 30 30\r\n\t\t}\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowPosition 30 0\r\n\t\t\tWindowSize 140 30\r\n\t\t}\r\n"
                      "\t\tChild Button NextButton\r\n\t\t{\r\n\t\t\tWindowPosition 170 0\r\n"
                      "\t\t\tWindowSize 30 30\r\n\t\t}\r\n\t}\r\n"
                      "\tType PartlessChoice MultiChoice\r\n\t{\r\n\t\tWindowSize 200 30\r\n\t}\r\n");
            // If Place fails, the constructor returns early and leaves the pointers null, so the
            // tests' ASSERTs fail and the destructor skips unregistering.
            m_pChoice = Place<GUI::CMultiChoice>("TestChoice", "Choice");
            if (!m_pChoice)
                return;
            // The destructor unregisters the recorder before m_Recorder, a member of the fixture,
            // is destroyed.
            m_pChoice->RegisterToEventSelectionChanged(&m_Recorder);
            // Each part is found by the child name that the template gives it.
            m_pText = Base::DynamicCast<GUI::CText>(m_pChoice->GetChild(Base::CString("Text")));
            m_pNext = m_pChoice->GetChild(Base::CString("NextButton"));
            m_pPrevious = m_pChoice->GetChild(Base::CString("PreviousButton"));
        }
        ~MultiChoiceTest() override
        {
            if (m_pChoice)
                m_pChoice->UnregisterFromEventSelectionChanged(&m_Recorder);
        }

        struct CRecorder : GUI::CMultiChoice::SelectionChangedSubscriber
        {
            // Only the text is kept; the sending selector is ignored.
            void Invoke(GUI::CMultiChoice*, const Base::CString& _strText) override
            {
                m_Texts.push_back(std::string(_strText.c_str()));
            }
            std::vector<std::string> m_Texts;
        };

        // Reads the text part, so the check covers what is displayed and not only the stored
        // selection.
        std::string Shown() const { return m_pText->GetText().c_str(); }
        // Swapping with an empty vector returns the texts recorded so far and leaves the recorder
        // empty, so each check sees only the events raised since the previous call.
        std::vector<std::string> TakeEvents()
        {
            std::vector<std::string> result;
            result.swap(m_Recorder.m_Texts);
            return result;
        }
        void AddAll(std::initializer_list<const char*> _texts)
        {
            for (const char* szText : _texts)
                m_pChoice->AddText(Base::CString(szText));
        }

        GUI::CMultiChoice* m_pChoice = nullptr;
        GUI::CText* m_pText = nullptr;
        GUI::CWindow* m_pNext = nullptr;
        GUI::CWindow* m_pPrevious = nullptr;
        CRecorder m_Recorder;
    };

    using Events = std::vector<std::string>;

    TEST_F(MultiChoiceTest, ButtonsShowWhereThereIsAStepAndAClickSteps)
    {
        ASSERT_NE(m_pChoice, nullptr);
        ASSERT_NE(m_pText, nullptr);
        AddAll({"A"});
        EXPECT_EQ(Shown(), "A");
        EXPECT_EQ(m_pChoice->GetSelectedIndex(), 0);
        EXPECT_FALSE(m_pNext->IsVisible());
        EXPECT_FALSE(m_pPrevious->IsVisible());
        // The first text is selected on being added, but no event is raised for it.
        EXPECT_TRUE(TakeEvents().empty());
        // With two texts only the next button shows, because there is nothing before index 0.
        AddAll({"B"});
        EXPECT_TRUE(m_pNext->IsVisible());
        EXPECT_FALSE(m_pPrevious->IsVisible());

        // The next button spans x 270 to 300 (170 + 100 for the selector) and y 100 to 130, so its
        // centre is (285, 115).
        Click(185.0f + 100.0f, 115.0f);
        EXPECT_EQ(Shown(), "B");
        EXPECT_EQ(m_pChoice->GetSelectedIndex(), 1);
        EXPECT_FALSE(m_pNext->IsVisible());
        EXPECT_TRUE(m_pPrevious->IsVisible());
        EXPECT_EQ(TakeEvents(), Events{"B"});
        // The hidden next button gets nothing.
        Click(285.0f, 115.0f);
        EXPECT_EQ(Shown(), "B");
        EXPECT_TRUE(TakeEvents().empty());
        // The previous button spans x 100 to 130, so its centre is (115, 115).
        Click(115.0f, 115.0f);
        EXPECT_EQ(Shown(), "A");
        EXPECT_EQ(TakeEvents(), Events{"A"});
    }

    TEST_F(MultiChoiceTest, RemovingReselectsAndReports)
    {
        struct Case
        {
            const char* szRemoved;
            const char* szShown;
        };
        // With C selected: removing C selects B, the text before it; removing A shifts the indices
        // but keeps C; removing the unknown Z keeps C. In each case an event with the shown text
        // is still raised.
        for (const Case& c : {Case{"C", "B"}, Case{"A", "C"}, Case{"Z", "C"}})
        {
            SCOPED_TRACE(c.szRemoved);
            // Clearing first gives every case the same three texts.
            m_pChoice->Clear();
            AddAll({"A", "B", "C"});
            m_pChoice->SelectText(Base::CString("C"));
            // Drops the events raised by adding and selecting, so only the removal's event is
            // checked.
            TakeEvents();
            m_pChoice->RemoveText(Base::CString(c.szRemoved));
            EXPECT_EQ(Shown(), c.szShown);
            EXPECT_EQ(std::string(m_pChoice->GetSelectedText().c_str()), c.szShown);
            EXPECT_EQ(TakeEvents(), Events{c.szShown});
        }
        // The only text: nothing selected, nothing raised.
        m_pChoice->Clear();
        AddAll({"A"});
        m_pChoice->RemoveText(Base::CString("A"));
        EXPECT_EQ(Shown(), "");
        // An empty selector has index -1, and both buttons are hidden.
        EXPECT_EQ(m_pChoice->GetSelectedIndex(), -1);
        EXPECT_FALSE(m_pNext->IsVisible());
        EXPECT_FALSE(m_pPrevious->IsVisible());
        EXPECT_TRUE(TakeEvents().empty());
    }

    TEST_F(MultiChoiceTest, SteppingWrapsAndAnEmptyListDoesNothing)
    {
        ASSERT_NE(m_pChoice, nullptr);
        // Stepping an empty list neither selects anything nor raises an event.
        m_pChoice->Next();
        m_pChoice->Previous();
        EXPECT_EQ(m_pChoice->GetSelectedIndex(), -1);
        EXPECT_TRUE(TakeEvents().empty());
        AddAll({"A", "B", "C"});
        // Previous from index 0 wraps to the last text, C, and Next from C wraps back to A; each
        // step raises one event.
        m_pChoice->Previous();
        EXPECT_EQ(Shown(), "C");
        m_pChoice->Next();
        EXPECT_EQ(Shown(), "A");
        EXPECT_EQ(TakeEvents(), (Events{"C", "A"}));
        // The shown text or an unknown one: nothing.
        m_pChoice->SelectText(Base::CString("A"));
        m_pChoice->SelectText(Base::CString("Z"));
        EXPECT_TRUE(TakeEvents().empty());
        // Clearing empties both the stored selection and the text part.
        m_pChoice->Clear();
        EXPECT_EQ(m_pChoice->GetSelectedText(), Base::CString::Empty());
        EXPECT_EQ(Shown(), "");
        AddAll({"D"});
        // The first text added after a clear is selected again, at index 0.
        EXPECT_EQ(m_pChoice->GetSelectedIndex(), 0);
    }

    TEST_F(MultiChoiceTest, APressOutsideReachesNoChild)
    {
        ASSERT_NE(m_pChoice, nullptr);
        AddAll({"A", "B"});
        // The next button sticks out of the selector.
        m_pNext->SetPosX(210.0f);
        // The moved next button spans x 310 to 340 (210 + 100), so 325 is its centre, outside the
        // selector's 100 to 300.
        Move(325.0f, 115.0f);
        // The mouse handlers are called directly; false from both shows that the press outside the
        // selector reached no child.
        EXPECT_FALSE(m_pChoice->OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_FALSE(m_pChoice->OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(Shown(), "A");
        EXPECT_TRUE(TakeEvents().empty());
    }

    TEST_F(MultiChoiceTest, DuplicatesAndMissingPartsAreReported)
    {
        ASSERT_NE(m_pChoice, nullptr);
        // The duplicate is reported but still added, so the count is 2.
        AddAll({"A", "A"});
        EXPECT_EQ(m_pChoice->GetTextCount(), 2u);
        EXPECT_TRUE(m_Log.Contains(::Test::ReportLine("!m_Texts.DoesContain(_strText)",
                                                      "Text already exists in multichoice")));
        // PartlessChoice has no children, so each part pointer stays unset and its use is
        // reported.
        auto* pBare = Place<GUI::CMultiChoice>("PartlessChoice", "Bare");
        ASSERT_NE(pBare, nullptr);
        pBare->AddText(Base::CString("A"));
        pBare->AddText(Base::CString("B"));
        // Stepping still moves the selection from A to B without any buttons.
        pBare->Next();
        EXPECT_EQ(std::string(pBare->GetSelectedText().c_str()), "B");
        EXPECT_TRUE(m_Log.Contains(
            ::Test::ReportLine("m_pText", "Specify the text component in the kvcci with 'Text' as name")));
        EXPECT_TRUE(m_Log.Contains(::Test::ReportLine(
            "m_pNextButton", "Specify the next button component in the kvcci with 'NextButton' as name")));
        EXPECT_TRUE(m_Log.Contains(::Test::ReportLine(
            "m_pPreviousButton", "Specify the previous button component in the kvcci with 'PreviousButton' as name")));
    }
}
