#include "gui/ControlFixture.h"

#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"

#include <gtest/gtest.h>

namespace
{
    // A frame of 300 x 400 at (100, 100) with a vertical bar on its right
    // edge and a horizontal one; content is a plain window at the origin.
    class ScrollableFrameTest : public ::Test::CControlFixture
    {
    protected:
        ScrollableFrameTest()
        {
            LoadTypes("\tType TestScroll ScrollableFrame\r\n\t{\r\n\t\tWindowPosition 100 100\r\n"
                      "\t\tWindowSize 300 400\r\n"
                      "\t\tChild ScrollBar VScroll\r\n\t\t{\r\n\t\t\tWindowPosition 280 0\r\n"
                      "\t\t\tWindowSize 20 400\r\n\t\t}\r\n"
                      "\t\tChild ScrollBar HScroll\r\n\t\t{\r\n\t\t\tWindowPosition 0 380\r\n"
                      "\t\t\tWindowSize 280 20\r\n\t\t}\r\n\t}\r\n");
            m_pFrame = Place<GUI::CScrollableFrame>("TestScroll", "List");
            if (!m_pFrame)
                return;
            m_pContent = new GUI::CWindow(Base::CCRCString("Content"));
            m_pContent->SetSize(FSize(200.0f, 1000.0f));
            m_pFrame->AddChildOnEnd(m_pContent);
        }

        GUI::CScrollBar* VBar() { return m_pFrame->GetVerticalScrollBar(); }

        GUI::CScrollableFrame* m_pFrame = nullptr;
        GUI::CWindow* m_pContent = nullptr;
    };

    TEST_F(ScrollableFrameTest, TheBarFollowsTheContentAndTheWheelScrollsIt)
    {
        ASSERT_NE(m_pFrame, nullptr);
        ASSERT_NE(VBar(), nullptr);
        EXPECT_EQ(VBar()->GetOrientation(), GUI::Orientation::TopToBottom);
        EXPECT_EQ(m_pFrame->GetHorizontalScrollBar()->GetOrientation(), GUI::Orientation::LeftToRight);
        EXPECT_EQ(VBar()->GetMaxValue(), 600.0f);
        EXPECT_TRUE(VBar()->IsVisible());
        // The content fits across: the horizontal bar hides.
        EXPECT_FALSE(m_pFrame->GetHorizontalScrollBar()->IsVisible());

        VBar()->SetValue(100.0f);
        EXPECT_EQ(m_pContent->GetPosY(), -100.0f);
        EXPECT_TRUE(Wheel(200.0f, 200.0f, 1.0f));
        EXPECT_EQ(VBar()->GetValue(), 50.0f);
        EXPECT_EQ(m_pContent->GetPosY(), -50.0f);
        EXPECT_EQ(m_pFrame->GetVerticalScrollBar()->GetPosY(), 0.0f);
        // Outside the frame the wheel does not reach it.
        Wheel(700.0f, 200.0f, 1.0f);
        EXPECT_EQ(VBar()->GetValue(), 50.0f);
    }

    TEST_F(ScrollableFrameTest, ContentThatFitsButIsScrolledKeepsTheBarUntilBackAtZero)
    {
        ASSERT_NE(m_pFrame, nullptr);
        VBar()->SetValue(50.0f);
        m_pContent->SetHeight(300.0f);
        m_pFrame->UpdateScrollBars();
        // Shown for this update, while the shrunk range brings it back.
        EXPECT_TRUE(VBar()->IsVisible());
        EXPECT_EQ(VBar()->GetValue(), 0.0f);
        EXPECT_EQ(m_pContent->GetPosY(), 0.0f);
        m_Gui.Update(0.01f);
        EXPECT_FALSE(VBar()->IsVisible());
    }

    TEST_F(ScrollableFrameTest, RemovingContentClampsTheValueAndMovesTheRestBack)
    {
        ASSERT_NE(m_pFrame, nullptr);
        auto* pShort = new GUI::CWindow(Base::CCRCString("Short"));
        pShort->SetSize(FSize(100.0f, 500.0f));
        m_pFrame->AddChildOnEnd(pShort);
        VBar()->SetValue(300.0f);
        EXPECT_EQ(pShort->GetPosY(), -300.0f);
        m_pFrame->DestroyChild(m_pContent);
        m_pFrame->UpdateScrollBars();
        EXPECT_EQ(VBar()->GetValue(), 100.0f);
        EXPECT_EQ(pShort->GetPosY(), -100.0f);
    }

    TEST_F(ScrollableFrameTest, DestroyAllComponentsKeepsBothBarsAtZero)
    {
        ASSERT_NE(m_pFrame, nullptr);
        VBar()->SetValue(200.0f);
        m_pFrame->DestroyAllComponents();
        ASSERT_EQ(m_pFrame->GetChildCount(), 2u);
        EXPECT_TRUE(m_pFrame->IsScrollBar(m_pFrame->GetFirstChild()));
        EXPECT_TRUE(m_pFrame->IsScrollBar(m_pFrame->GetLastChild()));
        EXPECT_EQ(VBar()->GetValue(), 0.0f);
        EXPECT_EQ(m_pFrame->GetHorizontalScrollBar()->GetValue(), 0.0f);
        EXPECT_FALSE(m_pFrame->IsScrollBar(nullptr));
    }
}
