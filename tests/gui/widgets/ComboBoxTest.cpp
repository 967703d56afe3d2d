/*
 * Drives a combo box built from text templates, through the fixture's clicks and through direct
 * calls. It checks that the down button toggles the drop-down list and the box height, and that
 * choosing an entry sets the selection and text and raises the selection-changed event once. It
 * also checks that removing or clearing entries drops the selection. The fixture places the combo,
 * registers a recorder that appends "changed" to m_Events and adds two entries; each test first
 * asserts those pointers.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ComboBox.h"
#include "gui/widgets/ComboBoxItem.h"
#include "gui/widgets/ListBox.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // A combo box of 200 x 30 at (100, 100): its text, a 30 x 30 down
    // button on the right and a 100-high list right below it; entries are
    // 200 x 20.
    class ComboBoxTest : public ::Test::CControlFixture
    {
    protected:
        ComboBoxTest()
        {
            // TestChoice gives each entry a height of 20. The list starts 30 below the box's top
            // at y 100, so on screen entry 0 covers y 130 to 150 and entry 1 covers y 150 to 170.
            // ListlessCombo has no DropDownList child, which the last test relies on.
            LoadTypes("\tType TestCombo ComboBox\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 30\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowSize 170 30\r\n\t\t}\r\n"
                      "\t\tChild CheckBox DownButton\r\n\t\t{\r\n\t\t\tWindowPosition 170 0\r\n"
                      "\t\t\tWindowSize 30 30\r\n\t\t}\r\n"
                      "\t\tChild ListBox DropDownList\r\n\t\t{\r\n\t\t\tWindowPosition 0 30\r\n"
                      "\t\t\tWindowSize 200 100\r\n"
                      "\t\t\tChild ScrollableFrame ListFrame\r\n\t\t\t{\r\n\t\t\t\tWindowSize 200 100\r\n"
                      "\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                      "\tType TestChoice ComboBoxItem\r\n\t{\r\n\t\tWindowSize 200 20\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t}\r\n\t}\r\n"
                      "\tType ListlessCombo ComboBox\r\n\t{\r\n\t\tWindowSize 200 30\r\n\t}\r\n");
            m_pCombo = Place<GUI::CComboBox>("TestCombo", "Combo");
            // If placement fails, no entries are added and every pointer stays null, which the
            // tests' ASSERT_NE lines catch.
            if (!m_pCombo)
                return;
            // Must come before AddItem, which builds its entries from this type.
            m_pCombo->SetItemType(Base::CCRCString("TestChoice"));
            // Registered before the entries are added. The click test expects exactly one event
            // afterwards, so AddItem itself raises none.
            m_pCombo->RegisterToEventSelectionChanged(&m_Changed);
            m_pA = m_pCombo->AddItem(Base::CString("Apple"));
            m_pB = m_pCombo->AddItem(Base::CString("Pear"));
        }
        // Undoes the registration made in the constructor before m_Changed is destroyed.
        ~ComboBoxTest() override
        {
            if (m_pCombo)
                m_pCombo->UnregisterFromEventSelectionChanged(&m_Changed);
        }

        void Open()
        {
            // (285, 115) lies inside the down button, which covers x 270 to 300 and y 100 to 130
            // on screen.
            Click(285.0f, 115.0f);
        }

        GUI::CComboBox* m_pCombo = nullptr;
        GUI::CComboBoxItem* m_pA = nullptr;
        GUI::CComboBoxItem* m_pB = nullptr;
        // Declared before m_Changed, which holds a reference to it, so it is constructed first.
        std::vector<std::string> m_Events;
        ::Test::CRecorder<GUI::CComboBox> m_Changed{m_Events, "changed"};
    };

    TEST_F(ComboBoxTest, TheDownButtonOpensAndClosesTheList)
    {
        ASSERT_NE(m_pCombo, nullptr);
        ASSERT_NE(m_pCombo->GetListBox(), nullptr);
        EXPECT_FALSE(m_pCombo->GetListBox()->IsVisible());
        m_pCombo->GetDownButton()->Check();
        // 130 is the 30 of the closed box plus the 100 of the list.
        EXPECT_EQ(m_pCombo->GetHeight(), 130.0f);
        EXPECT_TRUE(m_pCombo->GetListBox()->IsVisible());
        m_pCombo->GetDownButton()->Uncheck();
        EXPECT_EQ(m_pCombo->GetHeight(), 30.0f);
        EXPECT_FALSE(m_pCombo->GetListBox()->IsVisible());
        // And by a click on the button.
        Open();
        EXPECT_TRUE(m_pCombo->GetDownButton()->IsChecked());
        EXPECT_EQ(m_pCombo->GetHeight(), 130.0f);
    }

    TEST_F(ComboBoxTest, ClickingAnEntryChoosesItAndCloses)
    {
        ASSERT_NE(m_pCombo, nullptr);
        ASSERT_NE(m_pB, nullptr);
        Open();
        // y 155 falls in the second entry (150 to 170), so Pear is chosen.
        Click(150.0f, 155.0f);
        EXPECT_EQ(m_pCombo->GetSelectedItem(), m_pB);
        EXPECT_EQ(m_pCombo->GetText(), Base::CString("Pear"));
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed"}));
        EXPECT_FALSE(m_pCombo->GetListBox()->IsVisible());
        EXPECT_EQ(m_pCombo->GetHeight(), 30.0f);

        // The chosen entry again: the list stays open, no event.
        Open();
        Click(150.0f, 155.0f);
        EXPECT_TRUE(m_pCombo->GetListBox()->IsVisible());
        EXPECT_EQ(m_Events.size(), 1u);
        // Closed, the list's place is outside the combo box: not taken.
        m_pCombo->GetDownButton()->Uncheck();
        TakeFellThrough();
        // (150, 135) lies where the open list's first entry would be but outside the closed
        // 30-high box, so the combo does not take the press and it falls through.
        Press(150.0f, 135.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"press"}));
    }

    TEST_F(ComboBoxTest, SelectWhileClosedChoosesWithoutOpening)
    {
        ASSERT_NE(m_pCombo, nullptr);
        m_pCombo->Select(m_pA);
        EXPECT_EQ(m_pCombo->GetSelectedItem(), m_pA);
        EXPECT_EQ(m_pCombo->GetText(), Base::CString("Apple"));
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_FALSE(m_pCombo->GetListBox()->IsVisible());
        EXPECT_EQ(m_pCombo->GetItem(1), m_pB);
        EXPECT_EQ(m_pCombo->GetItem(2), nullptr);
    }

    TEST_F(ComboBoxTest, RemovingOrClearingTheChosenEntryForgetsIt)
    {
        ASSERT_NE(m_pCombo, nullptr);
        m_pCombo->Select(m_pA);
        m_pCombo->RemoveItem(m_pA);
        EXPECT_EQ(m_pCombo->GetSelectedItem(), nullptr);
        // The text keeps the removed entry's caption; only the selection pointer is cleared.
        EXPECT_EQ(m_pCombo->GetText(), Base::CString("Apple"));
        m_pCombo->Select(m_pB);
        // Cleared after the selection, so the check below sees only what Clear itself raises.
        m_Events.clear();
        m_pCombo->GetDownButton()->Check();
        m_pCombo->Clear();
        EXPECT_EQ(m_pCombo->GetSelectedItem(), nullptr);
        EXPECT_EQ(m_pCombo->GetItem(0), nullptr);
        EXPECT_FALSE(m_pCombo->GetDownButton()->IsChecked());
        EXPECT_FALSE(m_pCombo->GetListBox()->IsVisible());
        EXPECT_EQ(m_pCombo->GetHeight(), 30.0f);
        EXPECT_TRUE(m_Events.empty());
    }

    TEST_F(ComboBoxTest, WithoutTheListTheEntryOperationsReportIt)
    {
        auto* pCombo = Place<GUI::CComboBox>("ListlessCombo", "Bare");
        ASSERT_NE(pCombo, nullptr);
        // Without the list, each entry operation gives null or does nothing, and the combo writes
        // a report naming m_pListBox to the log.
        EXPECT_EQ(pCombo->AddItem(Base::CString("x")), nullptr);
        EXPECT_EQ(pCombo->GetItem(0), nullptr);
        pCombo->Clear();
        EXPECT_TRUE(m_Log.Contains(::Test::ReportLine(
            "m_pListBox", "You must define a listbox named 'DropDownList' in the comboBox kvcci")));
    }
}
