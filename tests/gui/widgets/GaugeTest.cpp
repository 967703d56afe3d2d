/*
 * Tests CGauge and CSlider through a control fixture that loads widget types from text, places
 * them and feeds them pointer and wheel input. The gauge tests check when a value change is
 * reported, how value, range and orientation size the bar and fill the caption, and how NaN and
 * Increment are handled. The slider tests check snapping to a step, the mapping between value and
 * cursor position along the track inside the offsets, dragging, wheel steps and what a disabled
 * slider lets through. Events are logged into m_Events by recorders, and TakeFellThrough returns
 * the input that no placed control took.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Gauge.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using FSize = Maths::C2DSize<float>;
    using FVector = Maths::C2DVector<float>;

    // A gauge of 220 x 30 whose bar is 200 x 20 at (10, 5), with a caption;
    // a slider of 200 x 20 at (100, 300) with a cursor of 10 x 20 and
    // offsets of 10; both types' own properties come before their children.
    class GaugeTest : public ::Test::CControlFixture
    {
    protected:
        GaugeTest()
        {
            // ValueFirst and MaximumFirst hold the same two properties in opposite order, as
            // SmoothSlider and SteppedSlider do around SliderStep, so one test can show that the
            // order of properties changes the result.
            LoadTypes("\tType TestGauge Gauge\r\n\t{\r\n\t\tWindowSize 220 30\r\n"
                      "\t\tChild Image Image\r\n\t\t{\r\n\t\t\tWindowPosition 10 5\r\n\t\t\tWindowSize 200 20\r\n\t\t}\r\n"
                      "\t\tChild Text Text\r\n\t}\r\n"
                      "\tType TestSlider Slider\r\n\t{\r\n\t\tWindowPosition 100 300\r\n\t\tWindowSize 200 20\r\n"
                      "\t\tSliderMinOffset 10\r\n\t\tSliderMaxOffset 10\r\n\t\tSliderMaxValue 100\r\n"
                      "\t\tSliderValue 50\r\n"
                      "\t\tChild Image Cursor\r\n\t\t{\r\n\t\t\tWindowSize 10 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType ValueFirst Gauge\r\n\t{\r\n\t\tGaugeValue 50\r\n\t\tGaugeMaxValue 100\r\n\t}\r\n"
                      "\tType MaximumFirst Gauge\r\n\t{\r\n\t\tGaugeMaxValue 100\r\n\t\tGaugeValue 50\r\n\t}\r\n"
                      "\tType SmoothSlider Slider\r\n\t{\r\n\t\tGaugeValue 0.26\r\n\t}\r\n"
                      "\tType SteppedSlider Slider\r\n\t{\r\n\t\tSliderStep 0.1\r\n\t\tGaugeValue 0.26\r\n\t}\r\n");
        }

        // Copies the caption into a std::string so that EXPECT_EQ compares the characters.
        std::string Caption(GUI::CGauge* _pGauge) { return std::string(_pGauge->GetTextComponent()->GetText()); }

        // The cursor takes its own size after it joined the slider, so the
        // built slider lays out again (no bar: every SetValue does).
        GUI::CSlider* PlaceSlider()
        {
            GUI::CSlider* pSlider = Place<GUI::CSlider>("TestSlider", "Volume");
            // When placing fails, the null is returned untouched and the caller's ASSERT_NE stops
            // the test.
            if (pSlider)
                pSlider->SetValue(pSlider->GetValue());
            return pSlider;
        }

        // Shared event log that the recorders of each test append to in call order.
        std::vector<std::string> m_Events;
    };

    TEST_F(GaugeTest, AValueIsReportedUntilTheBarHasItsReference)
    {
        // A bare gauge has no bar, so both SetValue(0) calls are reported, although the value does
        // not change.
        GUI::CGauge gauge(Base::CCRCString("Bare"));
        ::Test::CRecorder<GUI::CGauge> changes(m_Events, "changed");
        gauge.RegisterToEventValueChanged(&changes);
        gauge.SetValue(0.0f);
        gauge.SetValue(0.0f);
        EXPECT_EQ(m_Events.size(), 2u);

        GUI::CGauge* pGauge = Place<GUI::CGauge>("TestGauge", "Health");
        ASSERT_NE(pGauge, nullptr);
        pGauge->RegisterToEventValueChanged(&changes);
        m_Events.clear();
        // Once the gauge has its bar, the first SetValue(0) is still reported but repeating the
        // same value is not; value 0 gives a bar 0 wide.
        pGauge->SetValue(0.0f);
        EXPECT_EQ(m_Events.size(), 1u);
        pGauge->SetValue(0.0f);
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_EQ(pGauge->GetImageComponent()->GetWidth(), 0.0f);
        // The default range ends at 1, so 5 is clamped to 1, and the one new event comes from the
        // placed gauge.
        pGauge->SetValue(5.0f);
        EXPECT_EQ(pGauge->GetValue(), 1.0f);
        EXPECT_EQ(m_Events.size(), 2u);
        EXPECT_EQ(changes.m_pLast, pGauge);
    }

    TEST_F(GaugeTest, TheBarAndTheCaptionShowTheFraction)
    {
        GUI::CGauge* pGauge = Place<GUI::CGauge>("TestGauge", "Health");
        ASSERT_NE(pGauge, nullptr);
        GUI::CImage* pBar = pGauge->GetImageComponent();
        // The maximum is set before the minimum, then 15 gives (15 - 10) / (20 - 10) = 0.5, so the
        // caption reads 50 % and the bar is 0.5 x 200 = 100 wide, keeping its height of 20 and its
        // position (10, 5).
        pGauge->SetMaxValue(20.0f);
        pGauge->SetMinValue(10.0f);
        pGauge->SetValue(15.0f);
        EXPECT_EQ(Caption(pGauge), "50 %");
        EXPECT_EQ(pBar->GetSize(), FSize(100.0f, 20.0f));
        EXPECT_EQ(pBar->GetPosition(), FVector(10.0f, 5.0f));

        // 10 + 10/3 lies a third of the way along the range and prints as 33.3333 %; the minimum
        // itself prints as 0 %.
        pGauge->SetValue(10.0f + 10.0f / 3.0f);
        EXPECT_EQ(Caption(pGauge), "33.3333 %");
        pGauge->SetValue(10.0f);
        EXPECT_EQ(Caption(pGauge), "0 %");

        // The range's ends do not move the value.
        pGauge->SetValue(12.0f);
        // 12 lies below the new minimum of 15 and is still returned unchanged.
        pGauge->SetMinValue(15.0f);
        EXPECT_EQ(pGauge->GetValue(), 12.0f);
        pGauge->SetMinValue(10.0f);

        struct CCase
        {
            GUI::Orientation::Type m_eOrientation;
            FSize m_Size;
            FVector m_vPosition;
        };
        // The cases run in order and depend on it. The expected bars show horizontal orientations
        // setting only width and x, and vertical ones only height and y, so each case keeps the
        // other axis as the case before it left it.
        const CCase aCases[] = {
            {GUI::Orientation::RightToLeft, FSize(50.0f, 20.0f), FVector(160.0f, 5.0f)},
            {GUI::Orientation::LeftToRight, FSize(50.0f, 20.0f), FVector(160.0f, 5.0f)},
            {GUI::Orientation::TopToBottom, FSize(50.0f, 5.0f), FVector(160.0f, 5.0f)},
            {GUI::Orientation::BottomToTop, FSize(50.0f, 5.0f), FVector(160.0f, 20.0f)},
        };
        // 12.5 is a quarter of 10..20. Right to left gives 0.25 x 200 = 50 wide, ending at the
        // bar's right edge 210, so x = 160. Bottom to top gives 0.25 x 20 = 5 high, ending at 25,
        // so y = 20.
        pGauge->SetValue(12.5f);
        for (const CCase& testCase : aCases)
        {
            pGauge->SetOrientation(testCase.m_eOrientation);
            EXPECT_EQ(pBar->GetSize(), testCase.m_Size) << testCase.m_eOrientation;
            EXPECT_EQ(pBar->GetPosition(), testCase.m_vPosition) << testCase.m_eOrientation;
        }
    }

    TEST_F(GaugeTest, NotANumberIsIgnoredAndIncrementStopsAtTheMaximum)
    {
        GUI::CGauge* pGauge = Place<GUI::CGauge>("TestGauge", "Health");
        ASSERT_NE(pGauge, nullptr);
        // A NaN passed to SetValue leaves 0.95 in place.
        pGauge->SetValue(0.95f);
        pGauge->SetValue(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(pGauge->GetValue(), 0.95f);
        // Increment from 0.95 stops at the default maximum of 1 rather than going past it.
        pGauge->Increment();
        EXPECT_EQ(pGauge->GetValue(), 1.0f);
        EXPECT_EQ(Caption(pGauge), "100 %");
    }

    TEST_F(GaugeTest, PropertiesApplyInTheOrderTheyAreWritten)
    {
        GUI::CGauge* pValueFirst = Place<GUI::CGauge>("ValueFirst");
        GUI::CGauge* pMaximumFirst = Place<GUI::CGauge>("MaximumFirst");
        GUI::CSlider* pSmooth = Place<GUI::CSlider>("SmoothSlider");
        GUI::CSlider* pStepped = Place<GUI::CSlider>("SteppedSlider");
        ASSERT_TRUE(pValueFirst && pMaximumFirst && pSmooth && pStepped);
        // 50 is applied while the maximum is still the default 1, so it is clamped to 1, and
        // raising the maximum to 100 afterwards does not raise the value.
        EXPECT_EQ(pValueFirst->GetValue(), 1.0f);
        EXPECT_EQ(pValueFirst->GetMaxValue(), 100.0f);
        EXPECT_EQ(pMaximumFirst->GetValue(), 50.0f);
        EXPECT_EQ(pSmooth->GetStep(), 0.0f);
        EXPECT_TRUE(pSmooth->IsSmooth());
        EXPECT_FLOAT_EQ(pSmooth->GetValue(), 0.26f);
        // With a step of 0.1, 0.26 / 0.1 = 2.6 rounds to 3, which gives 0.3; the smooth slider has
        // step 0 and keeps 0.26.
        EXPECT_FLOAT_EQ(pStepped->GetValue(), 0.3f);
    }

    TEST_F(GaugeTest, ASliderSnapsToItsStepBeforeClamping)
    {
        GUI::CSlider slider(Base::CCRCString("Volume"));
        // In the default range 0..1 with step 0.25: 0.3 / 0.25 = 1.2 rounds to 1, giving 0.25;
        // 0.375 gives 1.5, which rounds to 2, giving 0.5; -0.375 gives -1.5, which rounds to -2,
        // giving -0.5. Halves therefore round away from zero on both sides.
        slider.SetStep(0.25f);
        slider.SetValue(0.3f);
        EXPECT_EQ(slider.GetValue(), 0.25f);
        slider.SetValue(0.375f);
        EXPECT_EQ(slider.GetValue(), 0.5f);
        slider.SetMinValue(-1.0f);
        slider.SetValue(-0.375f);
        EXPECT_EQ(slider.GetValue(), -0.5f);

        // A quotient beyond a whole number's reach is clamped unsnapped.
        slider.SetStep(0.1f);
        // 1e10 / 0.1 = 1e11, which is beyond an int, so the value is clamped straight to the
        // maximum 1; minus infinity goes to the minimum -1, and NaN leaves -1 in place.
        slider.SetValue(1e10f);
        EXPECT_EQ(slider.GetValue(), 1.0f);
        slider.SetValue(-std::numeric_limits<float>::infinity());
        EXPECT_EQ(slider.GetValue(), -1.0f);
        slider.SetValue(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(slider.GetValue(), -1.0f);
    }

    TEST_F(GaugeTest, TheCursorFollowsTheValueAndThePointerSetsIt)
    {
        GUI::CSlider* pSlider = PlaceSlider();
        ASSERT_NE(pSlider, nullptr);
        ASSERT_NE(pSlider->GetCursor(), nullptr);
        // The track runs from 10 to 190 inside the slider (width 200 less offsets of 10), 180
        // long, so 50 maps to 10 + 0.5 x 180 = 100 across and to the middle of the height, 10.
        EXPECT_EQ(pSlider->GetValue(), 50.0f);
        // Centred on (100, 10) of the slider.
        EXPECT_EQ(pSlider->GetCursor()->GetPosition(), FVector(95.0f, 0.0f));
        EXPECT_EQ(pSlider->ValueToPosition(50.0f), FVector(100.0f, 10.0f));

        // A press on the track, off the cursor, jumps there.
        TakeFellThrough();
        Move(160.0f, 310.0f);
        Press(160.0f, 310.0f);
        // 160 absolute is 60 local, and (60 - 10) / 180 x 100 = 27.7778.
        EXPECT_NEAR(pSlider->GetValue(), 27.7778f, 1e-4f);
        EXPECT_FALSE(pSlider->IsDragging());
        // No drag: the release is not taken.
        Release(160.0f, 310.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"release"}));

        // The ends of the track, and beyond, give the ends of the range.
        EXPECT_EQ(pSlider->PositionToValue(FVector(105.0f, 310.0f)), 0.0f);
        EXPECT_EQ(pSlider->PositionToValue(FVector(295.0f, 310.0f)), 100.0f);
        pSlider->SetOrientation(GUI::Orientation::RightToLeft);
        // Right to left reverses the mapping: local 55 is 45 / 180 = 0.25 along the track, which
        // reads as 75.
        EXPECT_EQ(pSlider->PositionToValue(FVector(105.0f, 310.0f)), 100.0f);
        EXPECT_FLOAT_EQ(pSlider->PositionToValue(FVector(155.0f, 310.0f)), 75.0f);
        pSlider->SetOrientation(GUI::Orientation::LeftToRight);
    }

    TEST_F(GaugeTest, ADragEndsWhenThePointerLeavesTheSlider)
    {
        GUI::CSlider* pSlider = PlaceSlider();
        ASSERT_NE(pSlider, nullptr);
        // The cursor covers 195 to 205 across.
        Move(200.0f, 310.0f);
        // A press on the cursor starts a drag without changing the value.
        EXPECT_TRUE(Press(200.0f, 310.0f));
        EXPECT_TRUE(pSlider->IsDragging());
        EXPECT_EQ(pSlider->GetValue(), 50.0f);
        // Moving 45 pixels right is 45 / 180 x 100 = 25, giving 75; the cursor's centre goes to 10
        // + 0.75 x 180 = 145, so its left edge is at 140.
        Move(245.0f, 310.0f);
        EXPECT_FLOAT_EQ(pSlider->GetValue(), 75.0f);
        EXPECT_EQ(pSlider->GetCursor()->GetPosX(), 140.0f);

        // y 400 is outside the slider's 300..320, which ends the drag, so the later move back over
        // the track leaves 75.
        Move(245.0f, 400.0f);
        EXPECT_FALSE(pSlider->IsDragging());
        Move(150.0f, 310.0f);
        EXPECT_FLOAT_EQ(pSlider->GetValue(), 75.0f);

        // The wheel moves by the step; a smooth slider takes it unmoved.
        TakeFellThrough();
        // The step is still 0, so the wheel changes nothing but is still taken.
        Wheel(150.0f, 310.0f, 2.0f);
        EXPECT_FLOAT_EQ(pSlider->GetValue(), 75.0f);
        pSlider->SetStep(5.0f);
        // Two notches downward with step 5 give 75 - 2 x 5 = 65, and neither wheel event falls
        // through.
        Wheel(150.0f, 310.0f, -2.0f);
        EXPECT_FLOAT_EQ(pSlider->GetValue(), 65.0f);
        EXPECT_TRUE(TakeFellThrough().empty());

        // Disabled: presses and the wheel pass; disabling ends a drag.
        Press(pSlider->GetCursor()->GetAbsolutePosition().x + 5.0f, 310.0f);
        EXPECT_TRUE(pSlider->IsDragging());
        // Disabling while dragging ends the drag at once.
        pSlider->Disable();
        EXPECT_FALSE(pSlider->IsDragging());
        TakeFellThrough();
        Press(150.0f, 310.0f);
        Wheel(150.0f, 310.0f, 1.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"press", "wheel"}));
        EXPECT_FLOAT_EQ(pSlider->GetValue(), 65.0f);
    }
}
