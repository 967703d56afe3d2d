/*
 * Tests CListBox on a placed list whose scrollable frame holds a vertical scroll bar as its first
 * child, with entries added directly or built from text through the item type TestEntry. Entries
 * stack top to bottom in content coordinates: GetNextItemOffset is the sum of their heights,
 * removing one closes the gap, and the bar's value shifts them all. Selection changes go to
 * m_Changed and repeated selections to m_Reselected, both logging into m_Events in order. Later
 * tests drive pointer and wheel input and compare the list frame's own rendering with drawing
 * every entry through the base frame.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Image.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ListBoxItem.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{
    // A list of 200 x 100 at (100, 100) whose frame fills it, with a
    // vertical bar on its right edge as the frame's first child; entries
    // are 180 x 20.
    class ListBoxTest : public ::Test::CControlFixture
    {
    protected:
        ListBoxTest()
        {
            LoadTypes("\tType TestList ListBox\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 100\r\n"
                      "\t\tChild ScrollableFrame ListFrame\r\n\t\t{\r\n\t\t\tWindowSize 200 100\r\n"
                      "\t\t\tChild ScrollBar VScroll\r\n\t\t\t{\r\n\t\t\t\tWindowPosition 180 0\r\n"
                      "\t\t\t\tWindowSize 20 100\r\n"
                      "\t\t\t\tChild Button IncreaseScroll\r\n\t\t\t\t{\r\n\t\t\t\t\tWindowPosition 0 80\r\n"
                      "\t\t\t\t\tWindowSize 20 20\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                      "\tType TestEntry ListBoxItem\r\n\t{\r\n\t\tWindowSize 180 20\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t}\r\n\t}\r\n");
            m_pList = Place<GUI::CListBox>("TestList", "List");
            if (m_pList)
            {
                // AddItem from text needs this item type, and the subscribers registered here are
                // unregistered in the destructor so the list stops calling them before the
                // fixture's members go away.
                m_pList->SetItemType(Base::CCRCString("TestEntry"));
                m_pList->RegisterToEventSelectionChanged(&m_Changed);
                m_pList->RegisterToEventItemReselected(&m_Reselected);
            }
        }
        ~ListBoxTest() override
        {
            if (m_pList)
            {
                m_pList->UnregisterFromEventSelectionChanged(&m_Changed);
                m_pList->UnregisterFromEventItemReselected(&m_Reselected);
            }
        }

        GUI::CListBoxItem* Entry(const char* _szText, float _fHeight = 20.0f)
        {
            auto* pItem = new GUI::CListBoxItem(Base::CCRCString(_szText));
            pItem->SetSize(FSize(180.0f, _fHeight));
            // AddItem stacks the entry at the list's next offset.
            m_pList->AddItem(pItem);
            return pItem;
        }

        struct CReselected : GUI::CListBox::ItemReselectedSubscriber
        {
            explicit CReselected(std::vector<std::string>& _log) : m_Events(_log) {}
            void Invoke(GUI::CListBox*, GUI::CListBoxItem* _pItem) override
            {
                m_Events.push_back("reselected");
                // Keeps the reported entry so a test can check which one was reselected.
                m_pItem = _pItem;
            }
            std::vector<std::string>& m_Events;
            GUI::CListBoxItem* m_pItem = nullptr;
        };

        GUI::CListBox* m_pList = nullptr;
        // Members are built in declaration order, and m_Changed and m_Reselected keep references
        // to m_Events, so m_Events has to stay declared above them.
        std::vector<std::string> m_Events;
        ::Test::CRecorder<GUI::CListBox> m_Changed{m_Events, "changed"};
        CReselected m_Reselected{m_Events};
    };

    TEST_F(ListBoxTest, EntriesStackAndCloseUpWhenOneIsRemoved)
    {
        ASSERT_NE(m_pList, nullptr);
        ASSERT_NE(m_pList->GetListFrame(), nullptr);
        GUI::CListBoxItem* pA = Entry("A", 20.0f);
        GUI::CListBoxItem* pB = Entry("B", 30.0f);
        // A takes 0..20 and B starts at 20; the next offset is 20 + 30 = 50.
        EXPECT_EQ(pA->GetPosY(), 0.0f);
        EXPECT_EQ(pB->GetPosY(), 20.0f);
        EXPECT_EQ(m_pList->GetNextItemOffset(), 50.0f);
        // The bar is the frame's first child, yet not an entry.
        EXPECT_TRUE(m_pList->GetListFrame()->IsScrollBar(m_pList->GetListFrame()->GetFirstChild()));
        // GetItem counts entries only, skipping the scroll bar.
        EXPECT_EQ(m_pList->GetItem(0), pA);
        EXPECT_EQ(m_pList->GetItem(1), pB);
        EXPECT_EQ(m_pList->GetItem(2), nullptr);

        // B moves up to 0 and the next offset drops to 30.
        m_pList->RemoveItem(pA);
        EXPECT_EQ(pB->GetPosY(), 0.0f);
        EXPECT_EQ(m_pList->GetNextItemOffset(), 30.0f);
        EXPECT_EQ(m_pList->GetItem(0), pB);
        EXPECT_EQ(m_pList->GetItem(1), nullptr);
    }

    TEST_F(ListBoxTest, EntriesMadeFromTextKeepCountingAfterClear)
    {
        ASSERT_NE(m_pList, nullptr);
        GUI::CListBoxItem* p0 = m_pList->AddItem(Base::CString("zero"));
        GUI::CListBoxItem* p1 = m_pList->AddItem(Base::CString("one"));
        ASSERT_NE(p0, nullptr);
        ASSERT_NE(p1, nullptr);
        // Entries made from text are named from a counter: Item0, Item1.
        EXPECT_EQ(p0->GetName(), Base::CCRCString("Item0"));
        EXPECT_EQ(p1->GetName(), Base::CCRCString("Item1"));
        EXPECT_EQ(p1->GetPosY(), 20.0f);
        m_pList->Select(p1);
        // Clear removes the entries and the selection but keeps the bar, and it does not reset the
        // counter, so the next entry is Item2 at y 0.
        m_pList->Clear();
        EXPECT_EQ(m_pList->GetItem(0), nullptr);
        EXPECT_EQ(m_pList->GetSelectedItem(), nullptr);
        EXPECT_NE(m_pList->GetListFrame()->GetVerticalScrollBar(), nullptr);
        GUI::CListBoxItem* p2 = m_pList->AddItem(Base::CString("two"));
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p2->GetName(), Base::CCRCString("Item2"));
        EXPECT_EQ(p2->GetPosY(), 0.0f);
        EXPECT_EQ(m_pList->GetNextItemOffset(), 20.0f);
    }

    TEST_F(ListBoxTest, TextEntriesNeedAKnownItemType)
    {
        ASSERT_NE(m_pList, nullptr);
        // Both a null item type and an unknown one return null and leave the offset at 0.
        m_pList->SetItemType(Base::CCRCString::Null());
        EXPECT_EQ(m_pList->AddItem(Base::CString("x")), nullptr);
        m_pList->SetItemType(Base::CCRCString("NoSuchType"));
        EXPECT_EQ(m_pList->AddItem(Base::CString("x")), nullptr);
        EXPECT_EQ(m_pList->GetItem(0), nullptr);
        EXPECT_EQ(m_pList->GetNextItemOffset(), 0.0f);
        // Without a frame nothing is added.
        GUI::CListBox bare(Base::CCRCString("Bare"));
        bare.SetItemType(Base::CCRCString("TestEntry"));
        EXPECT_EQ(bare.AddItem(Base::CString("x")), nullptr);
        EXPECT_EQ(bare.GetItem(0), nullptr);
        bare.Clear();
    }

    TEST_F(ListBoxTest, SingleSelectionReplacesAndReselectingOnlyReports)
    {
        ASSERT_NE(m_pList, nullptr);
        GUI::CListBoxItem* pA = Entry("A");
        GUI::CListBoxItem* pB = Entry("B");
        m_pList->Select(pA);
        m_pList->Select(pB);
        EXPECT_FALSE(pA->IsSelected());
        EXPECT_TRUE(pB->IsSelected());
        EXPECT_EQ(m_pList->GetSelectedItem(), pB);
        EXPECT_EQ(m_pList->GetSelectedItemCount(), 1u);
        // Selecting B replaces A, and each selection counts as one change.
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed", "changed"}));
        m_Events.clear();
        // Selecting the selected entry again raises only the reselected event.
        m_pList->Select(pB);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"reselected"}));
        EXPECT_EQ(m_Reselected.m_pItem, pB);
        EXPECT_TRUE(pB->IsSelected());
    }

    TEST_F(ListBoxTest, MultipleSelectionGrowsOldestFirst)
    {
        ASSERT_NE(m_pList, nullptr);
        // In selection mode 2 both entries stay selected, and GetSelectedItem returns the first
        // selected, A.
        m_pList->SetSelectionMode(2);
        GUI::CListBoxItem* pA = Entry("A");
        GUI::CListBoxItem* pB = Entry("B");
        m_pList->Select(pA);
        m_pList->Select(pB);
        EXPECT_TRUE(pA->IsSelected());
        EXPECT_TRUE(pB->IsSelected());
        EXPECT_EQ(m_pList->GetSelectedItem(), pA);
        EXPECT_EQ(m_pList->GetSelectedItemCount(), 2u);
        // Seeding the list with a null shows that GetSelectedItems appends after what is already
        // there.
        std::list<GUI::CListBoxItem*> items{nullptr};
        m_pList->GetSelectedItems(items);
        EXPECT_EQ(items, (std::list<GUI::CListBoxItem*>{nullptr, pA, pB}));
    }

    TEST_F(ListBoxTest, RemovingTheSelectedEntryEmptiesTheSelectionQuietly)
    {
        ASSERT_NE(m_pList, nullptr);
        GUI::CListBoxItem* pA = Entry("A");
        Entry("B");
        m_pList->Select(pA);
        m_Events.clear();
        // Removing the selected entry empties the selection without raising a changed event.
        m_pList->RemoveItem(pA);
        EXPECT_EQ(m_pList->GetSelectedItem(), nullptr);
        EXPECT_EQ(m_pList->GetSelectedItemCount(), 0u);
        EXPECT_TRUE(m_Events.empty());
    }

    TEST_F(ListBoxTest, ALeftReleaseOverAnEntrySelectsIt)
    {
        ASSERT_NE(m_pList, nullptr);
        Entry("A");
        GUI::CListBoxItem* pB = Entry("B");
        // A press anywhere inside is taken.
        EXPECT_TRUE(Press(150.0f, 190.0f));
        EXPECT_TRUE(TakeFellThrough().empty());
        // Below the last entry: nothing to select.
        Release(150.0f, 190.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"release"}));
        // A right release over an entry is not taken either.
        Press(150.0f, 130.0f, Engine::MouseButton::RightButton);
        TakeFellThrough();
        Release(150.0f, 130.0f, Engine::MouseButton::RightButton);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"release"}));
        EXPECT_EQ(m_pList->GetSelectedItem(), nullptr);
        // A left press and release over B select it, take the release and raise one changed event.
        Press(150.0f, 130.0f);
        Release(150.0f, 130.0f);
        EXPECT_TRUE(TakeFellThrough().empty());
        EXPECT_EQ(m_pList->GetSelectedItem(), pB);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed"}));
    }

    TEST_F(ListBoxTest, TheBarTakesPressesAndAnEntryAddedWhileScrolledGoesBelowTheLast)
    {
        ASSERT_NE(m_pList, nullptr);
        // Ten 20-tall entries make 200 of content in a 100-tall view, and the bar's maximum is
        // 100, the difference between the two.
        for (int i = 0; i < 10; ++i)
            m_pList->AddItem(Base::CString("entry"));
        GUI::CScrollBar* pBar = m_pList->GetListFrame()->GetVerticalScrollBar();
        ASSERT_NE(pBar, nullptr);
        EXPECT_TRUE(pBar->IsVisible());
        EXPECT_EQ(pBar->GetMaxValue(), 100.0f);
        pBar->SetValue(40.0f);
        // At value 40, entry 9, at content 180, shows at 140; the new entry goes to content 200
        // and shows at 160; the next offset, 220 = 11 x 20, stays in content coordinates.
        GUI::CListBoxItem* pLast = m_pList->GetItem(9);
        EXPECT_EQ(pLast->GetPosY(), 140.0f);
        GUI::CListBoxItem* pNew = m_pList->AddItem(Base::CString("new"));
        EXPECT_EQ(pNew->GetPosY(), 160.0f);
        EXPECT_EQ(m_pList->GetNextItemOffset(), 220.0f);
        // Scrolled back, the stack has no gap.
        pBar->SetValue(0.0f);
        EXPECT_EQ(pNew->GetPosY(), 200.0f);

        // A click on the bar's button reaches the bar, not an entry.
        const float fBefore = pBar->GetValue();
        // The increase button sits at frame (180, 80) and is 20 x 20, which is absolute 280..300
        // by 180..200, so (290, 190) is its centre.
        Move(290.0f, 190.0f);
        Press(290.0f, 190.0f);
        Release(290.0f, 190.0f);
        EXPECT_NE(pBar->GetValue(), fBefore);
        EXPECT_EQ(m_pList->GetSelectedItem(), nullptr);
        // The wheel over the list scrolls it.
        pBar->SetValue(0.0f);
        // One notch down is taken and scrolls the list down, raising the bar's value.
        EXPECT_TRUE(Wheel(150.0f, 150.0f, -1.0f));
        EXPECT_GT(pBar->GetValue(), 0.0f);
    }

    // Scrolled anywhere, with entries of two heights, a hidden one and one
    // grown after it joined, the list draws what drawing every entry and
    // letting each clip itself draws.
    TEST_F(ListBoxTest, ADrawnListIsTheSameAsDrawingEveryEntry)
    {
        ASSERT_NE(m_pList, nullptr);
        GUI::CScrollableFrame* pFrame = m_pList->GetListFrame();
        ASSERT_NE(pFrame, nullptr);
        const MaterialHandle hMaterial = MakeMaterial("Entry", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
        std::vector<GUI::CListBoxItem*> vecEntries;
        for (int i = 0; i < 60; ++i)
        {
            // Every third entry is 35 tall; each image's green varies with its index, so the draws
            // of different entries differ.
            GUI::CListBoxItem* pItem = Entry("Entry", i % 3 == 0 ? 35.0f : 20.0f);
            auto* pImage = new GUI::CImage(Base::CCRCString("Image"));
            pImage->SetSize(FSize(170.0f, 15.0f));
            pImage->SetPosition(FVector(5.0f, 2.5f));
            pImage->SetImage(hMaterial);
            pImage->SetForeColor(Base::CColor(1.0f, static_cast<float>(i) / 60.0f, 0.0f, 1.0f));
            pItem->AddChildOnEnd(pImage);
            vecEntries.push_back(pItem);
        }
        // One entry is hidden and another grown after joining, so positions recorded when they
        // were added no longer match.
        vecEntries[20]->Hide();
        vecEntries[25]->SetHeight(300.0f);
        GUI::CScrollBar* pBar = pFrame->GetVerticalScrollBar();
        // The initializer list reads the maximum once, after entry 25 has grown; 13.5 and 700.25
        // leave entries partly clipped.
        for (float fValue : {0.0f, 13.5f, 400.0f, 700.25f, pBar->GetMaxValue()})
        {
            pBar->SetValue(fValue);
            Engine::CRenderTarget* pTarget = m_pTarget;
            pFrame->Render(pTarget);
            const auto drawn = TakeDrawnGeometry();
            // The qualified call runs CFrame's Render rather than the scrollable frame's, drawing
            // every child and letting each clip itself. The non-empty check keeps two empty lists
            // from comparing equal.
            pFrame->GUI::CFrame::Render(pTarget);
            const auto everyEntry = TakeDrawnGeometry();
            EXPECT_FALSE(drawn.empty()) << fValue;
            EXPECT_EQ(drawn, everyEntry) << fValue;
        }
    }
}
