/*
 * Tests a scroll bar made of a decrease button, a slider track and an increase button. The
 * constructor loads two templates, and PlaceBar creates the bar and subscribes a recorder, so each
 * scroll event adds one entry to m_Events. Tests click the buttons at absolute coordinates, set
 * the value and range directly, and send mouse events straight to the bar to see which children
 * they reach. Other cases cover a bar without parts, a part of the wrong class and parts destroyed
 * after creation.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using FVector = Maths::C2DVector<float>;

    // A vertical bar of 20 x 240 at (500, 100): the decrease button on top,
    // the increase button at the bottom, the scroll area of 20 x 200
    // between them with a cursor of 20 x 20 and no offsets.
    class ScrollBarTest : public ::Test::CControlFixture
    {
    protected:
        ScrollBarTest()
        {
            // TestScrollBar has all three named parts. SteppedScrollBar sets only its step
            // keyword, to 50, and has no children.
            LoadTypes("\tType TestScrollBar ScrollBar\r\n\t{\r\n\t\tWindowPosition 500 100\r\n"
                      "\t\tWindowSize 20 240\r\n"
                      "\t\tChild Button DecreaseScroll\r\n\t\t{\r\n\t\t\tWindowSize 20 20\r\n\t\t}\r\n"
                      "\t\tChild Slider ScrollArea\r\n\t\t{\r\n\t\t\tWindowPosition 0 20\r\n"
                      "\t\t\tWindowSize 20 200\r\n\t\t\tSliderOrientation TopToBottom\r\n"
                      "\t\t\tChild Image Cursor\r\n\t\t\t{\r\n\t\t\t\tWindowSize 20 20\r\n\t\t\t}\r\n\t\t}\r\n"
                      "\t\tChild Button IncreaseScroll\r\n\t\t{\r\n\t\t\tWindowPosition 0 220\r\n"
                      "\t\t\tWindowSize 20 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType SteppedScrollBar ScrollBar\r\n\t{\r\n\t\tScrollBarScrollStep 50\r\n\t}\r\n");
        }

        // The recorder is subscribed only by this helper; a test that places a bar with Place must
        // register it itself.
        GUI::CScrollBar* PlaceBar()
        {
            GUI::CScrollBar* pBar = Place<GUI::CScrollBar>("TestScrollBar", "VScroll");
            if (pBar)
                pBar->RegisterToEventScroll(&m_Scrolls);
            return pBar;
        }

        // Declared before m_Scrolls, which takes a reference to it, because members are
        // initialised in declaration order.
        std::vector<std::string> m_Events;
        ::Test::CRecorder<GUI::CScrollBar> m_Scrolls{m_Events, "scroll"};
    };

    TEST_F(ScrollBarTest, TheButtonsMoveTheValueByTheStepWithinTheRange)
    {
        GUI::CScrollBar* pBar = PlaceBar();
        ASSERT_NE(pBar, nullptr);
        ASSERT_NE(pBar->GetIncreaseButton(), nullptr);
        ASSERT_NE(pBar->GetDecreaseButton(), nullptr);
        ASSERT_NE(pBar->GetScrollArea(), nullptr);
        EXPECT_EQ(pBar->GetValue(), 0.0f);
        EXPECT_EQ(pBar->GetMaxValue(), 1.0f);
        EXPECT_EQ(pBar->GetScrollStep(), 1.0f);
        EXPECT_EQ(pBar->GetOrientation(), GUI::Orientation::TopToBottom);

        // The increase button spans x 500 to 520 and y 320 to 340 (100 + 220), so its centre is
        // (510, 330). With a step of 1 and a maximum of 1, the value goes from 0 to 1.
        Click(510.0f, 330.0f);
        EXPECT_EQ(pBar->GetValue(), 1.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"scroll"}));
        EXPECT_EQ(m_Scrolls.m_pLast, pBar);
        EXPECT_EQ(pBar->GetScrollArea()->GetValue(), 1.0f);
        // The value is already at the maximum, so the click raises no event.
        Click(510.0f, 330.0f);
        EXPECT_EQ(m_Events.size(), 1u);

        // The decrease button spans y 100 to 120; its centre, 110, takes the value back to 0.
        Click(510.0f, 110.0f);
        EXPECT_EQ(pBar->GetValue(), 0.0f);
        EXPECT_EQ(m_Events.size(), 2u);

        // A step of 0 makes the buttons do nothing; a negative one is ignored.
        pBar->SetScrollStep(-1.0f);
        // The negative step is rejected, so the step stays 1.
        EXPECT_EQ(pBar->GetScrollStep(), 1.0f);
        pBar->SetScrollStep(0.0f);
        // With a step of 0 the value stays 0 and no event is raised.
        Click(510.0f, 330.0f);
        EXPECT_EQ(pBar->GetValue(), 0.0f);
        EXPECT_EQ(m_Events.size(), 2u);
    }

    TEST_F(ScrollBarTest, TheValueStaysInTheRangeAndMovesTheCursor)
    {
        GUI::CScrollBar* pBar = PlaceBar();
        ASSERT_NE(pBar, nullptr);
        GUI::CSlider* pArea = pBar->GetScrollArea();
        // The new maximum is passed on to the slider, and no event is raised because the value
        // stays 0.
        pBar->SetMaxValue(100.0f);
        EXPECT_EQ(pBar->GetValue(), 0.0f);
        EXPECT_EQ(pArea->GetMaxValue(), 100.0f);
        EXPECT_TRUE(m_Events.empty());

        pBar->SetValue(40.0f);
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_EQ(pArea->GetValue(), 40.0f);
        // 40 % down the 200-long track, the cursor centred on it.
        EXPECT_EQ(pArea->GetCursor()->GetPosition(), FVector(0.0f, 70.0f));

        // Values outside the range are clamped, -5 to 0 and 110 to 100. Each still raises an
        // event, so the count goes from 1 to 3.
        pBar->SetValue(-5.0f);
        EXPECT_EQ(pBar->GetValue(), 0.0f);
        pBar->SetValue(110.0f);
        EXPECT_EQ(pBar->GetValue(), 100.0f);
        EXPECT_EQ(m_Events.size(), 3u);

        // A press on the track sets the slider, which sets the bar, once.
        m_Events.clear();
        // The track starts at y 120 (100 + 20), so y 170 is 50 into its 200 length, a quarter of
        // the way; with a maximum of 100 the press gives 25.
        Move(510.0f, 170.0f);
        Press(510.0f, 170.0f);
        EXPECT_EQ(pBar->GetValue(), 25.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"scroll"}));
    }

    TEST_F(ScrollBarTest, PressesReachTheChildrenOnlyInsideTheBarWhileMovesAlwaysDo)
    {
        GUI::CScrollBar* pBar = PlaceBar();
        ASSERT_NE(pBar, nullptr);
        GUI::CButton* pIncrease = pBar->GetIncreaseButton();
        Move(510.0f, 330.0f);
        // Moving over the increase button sets its Over flag.
        EXPECT_EQ(pIncrease->GetStateFlags() & GUI::WindowState::Over, GUI::WindowState::Over);
        // Straight to the bar: a press outside it is offered to no child.
        m_Mouse.SetPosition(FVector(600.0f, 330.0f));
        // x 600 lies outside the bar's 500 to 520, so the press is not handled and the button
        // keeps its hover.
        EXPECT_FALSE(pBar->OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(pIncrease->GetStateFlags() & GUI::WindowState::Over, GUI::WindowState::Over);
        // A move outside is: the button loses its hover.
        EXPECT_FALSE(pBar->OnMouseMoved(&m_Mouse, FVector(90.0f, 0.0f)));
        EXPECT_EQ(pIncrease->GetStateFlags() & GUI::WindowState::Over, 0u);
        m_Mouse.SetPosition(FVector(510.0f, 330.0f));
        // Moving back restores the hover. The press and release then go through the bar to the
        // increase button, and the value goes from 0 to 1.
        pBar->OnMouseMoved(&m_Mouse, FVector(-90.0f, 0.0f));
        EXPECT_TRUE(pBar->OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_TRUE(pBar->OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(pBar->GetValue(), 1.0f);
    }

    TEST_F(ScrollBarTest, ABarWithoutPartsKeepsItsValueAndTheStepComesFromItsKeyword)
    {
        // The bare bar has no buttons or track, and its step comes only from the template keyword.
        GUI::CScrollBar* pBar = Place<GUI::CScrollBar>("SteppedScrollBar", "Bare");
        ASSERT_NE(pBar, nullptr);
        pBar->RegisterToEventScroll(&m_Scrolls);
        EXPECT_EQ(pBar->GetScrollStep(), 50.0f);
        pBar->SetMaxValue(200.0f);
        // Decreasing from 0 stays at 0 and raises no event.
        pBar->OnDecreaseScroll(nullptr);
        EXPECT_TRUE(m_Events.empty());
        // Two steps of 50 take the value from 0 to 100, one event each; the button argument can be
        // null.
        pBar->OnIncreaseScroll(nullptr);
        pBar->OnIncreaseScroll(nullptr);
        EXPECT_EQ(pBar->GetValue(), 100.0f);
        EXPECT_EQ(m_Events.size(), 2u);
        pBar->SetOrientation(GUI::Orientation::LeftToRight);
        EXPECT_EQ(pBar->GetOrientation(), GUI::Orientation::LeftToRight);
    }

    TEST_F(ScrollBarTest, PartsOfTheWrongClassAreFatal)
    {
        GUI::CScrollBar bar(Base::CCRCString("Bar"));
        // A button named "ScrollArea" fails the cast to the track's class, and the process ends
        // with the cast message.
        EXPECT_DEATH(bar.AddChildOnEnd(new GUI::CButton(Base::CCRCString("ScrollArea"))),
                     "Bad cast, object type is not this one");
    }

    TEST_F(ScrollBarTest, RemovedPartsAreForgotten)
    {
        GUI::CScrollBar* pBar = PlaceBar();
        ASSERT_NE(pBar, nullptr);
        // Destroying a part also clears the bar's pointer to it.
        pBar->DestroyChild(pBar->GetIncreaseButton());
        pBar->DestroyChild(pBar->GetScrollArea());
        EXPECT_EQ(pBar->GetIncreaseButton(), nullptr);
        EXPECT_EQ(pBar->GetScrollArea(), nullptr);
        pBar->SetMaxValue(10.0f);
        pBar->SetValue(4.0f);
        // Without the track, the bar still keeps the value it is given.
        EXPECT_EQ(pBar->GetValue(), 4.0f);
        // The remaining decrease button, at y 100 to 120, lowers the value by the step of 1, from
        // 4 to 3.
        Click(510.0f, 110.0f);
        EXPECT_EQ(pBar->GetValue(), 3.0f);
    }
}
