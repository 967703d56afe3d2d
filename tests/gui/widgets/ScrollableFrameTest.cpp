/*
 * Checks that a scrollable frame sizes its two scroll bars to its content and shifts that content
 * by the bars' values. It also checks the mouse wheel, removing or clearing children, and a child
 * that keeps updating out of view. The fixture places a frame type that has a vertical and a
 * horizontal bar child, then adds one 200 x 1000 content window. Most tests move a bar or change
 * children and then compare positions, ranges and visibility. The randomized test checks every
 * step against ExpectBars, which walks the children on its own and derives each bar's range and
 * visibility before calling UpdateScrollBars.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/LinkedForm.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
    // A frame of 300 x 400 at (100, 100) with a vertical bar on its right
    // edge and a horizontal one; content is a plain window at the origin.
    class ScrollableFrameTest : public ::Test::CControlFixture
    {
    protected:
        // If Place fails, the constructor returns before creating the content, so m_pContent stays
        // null; every test therefore asserts m_pFrame before using either pointer.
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
            // The content is 200 wide and fits the frame's 300, but at 1000 high it is taller than
            // the frame's 400, so only the vertical bar is needed.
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
        // The range is the content height minus the frame height: 1000 - 400 = 600.
        EXPECT_EQ(VBar()->GetMaxValue(), 600.0f);
        EXPECT_TRUE(VBar()->IsVisible());
        // The content fits across: the horizontal bar hides.
        EXPECT_FALSE(m_pFrame->GetHorizontalScrollBar()->IsVisible());

        // The content moves by the negated bar value, so a value of 100 puts its top at -100.
        VBar()->SetValue(100.0f);
        EXPECT_EQ(m_pContent->GetPosY(), -100.0f);
        // The point (200, 200) lies inside the frame, which spans 100..400 across and 100..500
        // down. One wheel step lowers the value from 100 to 50, and the content follows to -50.
        EXPECT_TRUE(Wheel(200.0f, 200.0f, 1.0f));
        EXPECT_EQ(VBar()->GetValue(), 50.0f);
        EXPECT_EQ(m_pContent->GetPosY(), -50.0f);
        // The bar itself is not shifted with the content; it stays at the top of the frame.
        EXPECT_EQ(m_pFrame->GetVerticalScrollBar()->GetPosY(), 0.0f);
        // Outside the frame the wheel does not reach it.
        Wheel(700.0f, 200.0f, 1.0f);
        // At x 700 the point lies right of the frame's 100..400 span, so the value is unchanged.
        EXPECT_EQ(VBar()->GetValue(), 50.0f);
    }

    TEST_F(ScrollableFrameTest, ContentThatFitsButIsScrolledKeepsTheBarUntilBackAtZero)
    {
        ASSERT_NE(m_pFrame, nullptr);
        VBar()->SetValue(50.0f);
        // A height of 300 fits in the frame's 400, but the bar still holds a value of 50, which by
        // the frame's rule keeps it visible.
        m_pContent->SetHeight(300.0f);
        m_pFrame->UpdateScrollBars();
        // Shown for this update, while the shrunk range brings it back.
        EXPECT_TRUE(VBar()->IsVisible());
        EXPECT_EQ(VBar()->GetValue(), 0.0f);
        EXPECT_EQ(m_pContent->GetPosY(), 0.0f);
        // The next GUI update sees the value back at 0 and the content fitting, so the bar hides.
        m_Gui.Update(0.01f);
        EXPECT_FALSE(VBar()->IsVisible());
    }

    TEST_F(ScrollableFrameTest, RemovingContentClampsTheValueAndMovesTheRestBack)
    {
        ASSERT_NE(m_pFrame, nullptr);
        auto* pShort = new GUI::CWindow(Base::CCRCString("Short"));
        // This second child's 500 height alone would give a range of 500 - 400 = 100.
        pShort->SetSize(FSize(100.0f, 500.0f));
        m_pFrame->AddChildOnEnd(pShort);
        VBar()->SetValue(300.0f);
        // Both children move with the bar, so this one is also at -value.
        EXPECT_EQ(pShort->GetPosY(), -300.0f);
        m_pFrame->DestroyChild(m_pContent);
        m_pFrame->UpdateScrollBars();
        // Once the 1000-high window is gone, the range shrinks to 100 and the value of 300 is
        // clamped to it. The remaining child moves back from -300 to -100.
        EXPECT_EQ(VBar()->GetValue(), 100.0f);
        EXPECT_EQ(pShort->GetPosY(), -100.0f);
    }

    TEST_F(ScrollableFrameTest, DestroyAllComponentsKeepsBothBarsAtZero)
    {
        ASSERT_NE(m_pFrame, nullptr);
        VBar()->SetValue(200.0f);
        m_pFrame->DestroyAllComponents();
        // Only the two bar children remain, one first and one last, and both values are reset to
        // 0.
        ASSERT_EQ(m_pFrame->GetChildCount(), 2u);
        EXPECT_TRUE(m_pFrame->IsScrollBar(m_pFrame->GetFirstChild()));
        EXPECT_TRUE(m_pFrame->IsScrollBar(m_pFrame->GetLastChild()));
        EXPECT_EQ(VBar()->GetValue(), 0.0f);
        EXPECT_EQ(m_pFrame->GetHorizontalScrollBar()->GetValue(), 0.0f);
        EXPECT_FALSE(m_pFrame->IsScrollBar(nullptr));
    }

    // The range of one bar and whether it shows, by a walk over the content
    // as the frame's rule gives it.
    struct CExpectedBar
    {
        float m_fRange;
        bool m_bShown;
    };

    // Builds the expected state, calls UpdateScrollBars, then compares. Edges are measured in
    // scrolled coordinates. The max starts at 0 and the min starts at minus the bar's value, so
    // each range adds the scroll back. Example: the default content with a value of 100 sits at y
    // -100, so fMinY = -100, its bottom is 900, and the range is 900 + 100 - 400 = 600. Only each
    // child's right and bottom edges are taken, never its left or top.
    void ExpectBars(GUI::CScrollableFrame& _frame, const char* _szStep)
    {
        GUI::CScrollBar* pHorizontal = _frame.GetHorizontalScrollBar();
        GUI::CScrollBar* pVertical = _frame.GetVerticalScrollBar();
        float fMaxX = 0.0f;
        float fMaxY = 0.0f;
        float fMinX = -pHorizontal->GetValue();
        float fMinY = -pVertical->GetValue();
        for (GUI::CWindow* pChild = _frame.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (_frame.IsScrollBar(pChild))
                continue;
            // Scroll bars are skipped, so their own size never widens the range.
            const float fRight = pChild->GetPosX() + pChild->GetWidth();
            const float fBottom = pChild->GetPosY() + pChild->GetHeight();
            if (fRight > fMaxX)
                fMaxX = fRight;
            else if (fRight < fMinX)
                fMinX = fRight;
            if (fBottom > fMaxY)
                fMaxY = fBottom;
            else if (fBottom < fMinY)
                fMinY = fBottom;
        }
        // A negative extent is clamped to a range of 0. A bar is expected hidden only when the
        // frame covers the farthest edge and the bar's value is 0.
        const CExpectedBar horizontal{std::max(fMaxX - fMinX - _frame.GetWidth(), 0.0f),
                                      !(_frame.GetWidth() >= fMaxX && pHorizontal->GetValue() == 0.0f)};
        const CExpectedBar vertical{std::max(fMaxY - fMinY - _frame.GetHeight(), 0.0f),
                                    !(_frame.GetHeight() >= fMaxY && pVertical->GetValue() == 0.0f)};
        // The expectations are taken before this call because they use the bar values as they
        // stood before the update.
        _frame.UpdateScrollBars();
        EXPECT_EQ(pHorizontal->IsVisible(), horizontal.m_bShown) << _szStep;
        EXPECT_EQ(pVertical->IsVisible(), vertical.m_bShown) << _szStep;
        // The range is compared only for a bar expected to be shown; a hidden bar's maximum is not
        // checked.
        if (horizontal.m_bShown)
        {
            EXPECT_EQ(pHorizontal->GetMaxValue(), horizontal.m_fRange) << _szStep;
        }
        if (vertical.m_bShown)
        {
            EXPECT_EQ(pVertical->GetMaxValue(), vertical.m_fRange) << _szStep;
        }
    }

    // Children come and go at both ends, move, grow and shrink (many of
    // them alike, so that extremes are shared), the bars are moved, and now
    // and then held below 0: after every step the range is what a walk over
    // the content gives.
    TEST_F(ScrollableFrameTest, TheRangeFollowsEveryChangeOfTheContent)
    {
        ASSERT_NE(m_pFrame, nullptr);
        // The fixed seed makes the 600 steps the same on every run, so a failure reproduces.
        std::mt19937 random(61);
        // Picks one entry of the list with equal odds, so a repeated value such as 20 is twice as
        // likely.
        auto pick = [&random](std::initializer_list<float> _values)
        { return *(_values.begin() + random() % _values.size()); };
        std::vector<GUI::CWindow*> vecContent{m_pContent};
        for (int iStep = 0; iStep < 600; ++iStep)
        {
            const char* szStep = "";
            // Values 0-2 add a child, 3-4 remove one, 5-6 change one, and 7-8 move a bar. A 9
            // holds the vertical bar below 0 one time in four and otherwise runs a GUI update.
            const unsigned uOperation = random() % 10;
            // Adding while fewer than two windows are tracked means a removal always leaves at
            // least one. The random picks by vecContent.size() therefore never divide by zero.
            if (uOperation < 3 || vecContent.size() < 2)
            {
                szStep = "add";
                auto* pWindow = new GUI::CWindow(Base::CCRCString("Added"));
                pWindow->SetSize(FSize(pick({0.0f, 100.0f, 280.0f, 600.0f}), pick({20.0f, 20.0f, 500.0f})));
                pWindow->SetPosition(FVector(pick({-50.0f, 0.0f, 30.0f}), pick({-200.0f, 0.0f, 40.0f, 900.0f})));
                if (random() % 2)
                    m_pFrame->AddChildOnEnd(pWindow);
                else
                    m_pFrame->AddChildOnFront(pWindow);
                // Only content windows are tracked, so remove and change never touch a scroll bar.
                vecContent.push_back(pWindow);
            }
            else if (uOperation < 5)
            {
                szStep = "remove";
                const std::size_t uIndex = random() % vecContent.size();
                m_pFrame->DestroyChild(vecContent[uIndex]);
                // The entry is erased together with the child, so the list never holds a destroyed
                // window.
                vecContent.erase(vecContent.begin() + static_cast<std::ptrdiff_t>(uIndex));
            }
            else if (uOperation < 7)
            {
                szStep = "change";
                GUI::CWindow* pWindow = vecContent[random() % vecContent.size()];
                if (random() % 2)
                    pWindow->SetHeight(pick({0.0f, 20.0f, 700.0f}));
                else
                    pWindow->SetPosX(pick({-80.0f, 0.0f, 30.0f, 500.0f}));
            }
            else if (uOperation < 9)
            {
                szStep = "scroll";
                GUI::CScrollBar* pBar = random() % 2 ? VBar() : m_pFrame->GetHorizontalScrollBar();
                // Sets the value to 0, 1/4, 1/2, 3/4 or all of the current range.
                pBar->SetValue(pBar->GetMaxValue() * static_cast<float>(random() % 5) / 4.0f);
            }
            else if (random() % 4 == 0)
            {
                szStep = "held below 0";
                // A negative maximum together with a lower value puts the bar below 0. This tests
                // the min-edge start of ExpectBars.
                VBar()->SetMaxValue(-30.0f);
                // A value below the maximum is held at it.
                VBar()->SetValue(-10.0f);
            }
            else
            {
                szStep = "update";
                m_Gui.Update(0.01f);
            }
            ExpectBars(*m_pFrame, szStep);
            // The loop stops at the first failing step so that one fault does not flood the output
            // with later mismatches.
            if (HasFailure())
                return;
        }
    }

    // Out of view, a child whose update does work of its own is still
    // updated: a linked form far below the frame moves on after its delay.
    TEST_F(ScrollableFrameTest, ATickingChildOutOfViewStillRuns)
    {
        ASSERT_NE(m_pFrame, nullptr);
        auto* pFirst = new GUI::CLinkedForm(Base::CCRCString("First"));
        auto* pNext = new GUI::CLinkedForm(Base::CCRCString("Next"));
        pFirst->SetSize(FSize(100.0f, 50.0f));
        // At 5000 and 6000 down, both forms lie far below the frame's 400-high view.
        pFirst->SetPosY(5000.0f);
        pNext->SetSize(FSize(100.0f, 50.0f));
        pNext->SetPosY(6000.0f);
        m_pFrame->AddChildOnEnd(pFirst);
        m_pFrame->AddChildOnEnd(pNext);
        // pNext starts hidden so that its later visibility shows that the hand-off happened.
        pNext->Hide();
        pFirst->Show();
        pFirst->SetNext(pNext, 0.25f);
        // Three updates of 0.1 s make 0.3 s, which passes the 0.25 s delay given to SetNext.
        for (int i = 0; i < 3; ++i)
            m_Gui.Update(0.1f);
        EXPECT_FALSE(pFirst->IsVisible());
        EXPECT_TRUE(pNext->IsVisible());
    }
}
