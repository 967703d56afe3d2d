/*
 * Checks CJoystick's axis mapping, its button state machine, the order in which Dispatch tells
 * listeners about a frame's changes, and that out-of-range indices are ignored. Each frame ages
 * state with BeginFrame, records changes with SetButton and SetAxis, then calls Dispatch. Judging
 * by the indices each test uses, the constructor's last two numbers are the axis count and then
 * the button count.
 */
#include "engine/platform/Joystick.h"

#include "engine/platform/InputRecorder.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CJoystick;
    namespace State = Engine::ButtonState;
    using Strings = std::vector<std::string>;

    TEST(Joystick, AxesMapZeroToOneOntoMinusOneToOneWithADeadZone)
    {
        CJoystick joystick(0, "Pad", 1, 0);
        // Raw values map as 2x-1. So 0.6 gives 0.2 and 0.4 gives -0.2, and both are kept, while
        // 0.55 gives 0.1 and comes out as 0. The dead zone therefore swallows a magnitude of 0.1
        // but not 0.2.
        const std::pair<float, float> cases[] = {{0.55f, 0.0f}, {0.6f, 0.2f}, {0.0f, -1.0f}, {1.0f, 1.0f},
                                                 {0.4f, -0.2f}, {0.5f, 0.0f}};
        for (const auto& test : cases)
        {
            joystick.SetAxis(0, test.first);
            EXPECT_NEAR(joystick.GetAxisValue(0), test.second, 1e-6f) << test.first;
        }
    }

    TEST(Joystick, ButtonTransitions)
    {
        struct CCase
        {
            State::Type m_eBefore;
            bool m_bPressed;
            State::Type m_eAfter;
        };
        const CCase cases[] = {{State::Up, true, State::Pressed},        {State::Held, true, State::Held},
                               {State::Released, true, State::Pressed},  {State::Pressed, false, State::Released},
                               {State::Held, false, State::Released},    {State::Up, false, State::Up}};
        for (const CCase& test : cases)
        {
            // A fresh joystick for each case keeps one case's state from leaking into the next.
            CJoystick joystick(0, "Pad", 0, 1);
            // Reach the starting state through presses, releases and aging.
            if (test.m_eBefore != State::Up)
                joystick.SetButton(0, true);
            // BeginFrame ages a Pressed button to Held, and a press followed by a release in the
            // same frame leaves the button Released.
            if (test.m_eBefore == State::Held)
                joystick.BeginFrame();
            if (test.m_eBefore == State::Released)
                joystick.SetButton(0, false);
            // The ASSERT stops the case if the setup did not reach the intended state, so any
            // failure points at the transition itself.
            ASSERT_EQ(joystick.GetButtonState(0), test.m_eBefore);
            joystick.SetButton(0, test.m_bPressed);
            EXPECT_EQ(joystick.GetButtonState(0), test.m_eAfter) << test.m_eBefore << " " << test.m_bPressed;
        }
    }

    TEST(Joystick, DispatchSaysNothingUntilSetThenButtonsThenChangedAxes)
    {
        Strings log;
        ::Test::CInputRecorder first(log, "a");
        ::Test::CInputRecorder second(log, "b");
        CJoystick joystick(3, "Pad", 2, 3);
        joystick.AddListener(&first);
        joystick.AddListener(&second);

        joystick.BeginFrame();
        joystick.Dispatch();
        EXPECT_EQ(log, Strings{});

        // With the first listener taking everything, the second is told nothing. Buttons come out
        // in ascending index (0 before 2, though 2 was set first), and the changed axis comes
        // after them.
        first.m_bTake = true;
        joystick.BeginFrame();
        joystick.SetButton(2, true);
        joystick.SetButton(0, true);
        joystick.SetAxis(1, 1.0f);
        joystick.Dispatch();
        EXPECT_EQ(log, (Strings{"a button pressed 0", "a button pressed 2", "a axis 1"}));

        log.clear();
        first.m_bTake = false;
        // Once no one takes, each change goes to both listeners before the next change is told.
        // Button 2, still down, is told held in every later frame.
        joystick.BeginFrame();
        joystick.SetButton(0, false);
        joystick.Dispatch();
        EXPECT_EQ(log, (Strings{"a button released 0", "b button released 0", "a button held 2", "b button held 2"}));
    }

    TEST(Joystick, IndicesPastTheCountsAreIgnored)
    {
        CJoystick joystick(1, "Pad", 1, 1);
        joystick.SetButton(5, true);
        joystick.SetAxis(5, 1.0f);
        joystick.SetAxisPair(5, CJoystick::AxisPair(1, 2));
        EXPECT_EQ(joystick.GetButtonState(5), State::Up);
        EXPECT_EQ(joystick.GetAxisValue(5), 0.0f);
        EXPECT_EQ(joystick.GetAxisPair(5), CJoystick::AxisPair(0, 0));
        joystick.SetAxisPair(0, CJoystick::AxisPair(-4, 9));
        EXPECT_EQ(joystick.GetAxisPair(0), CJoystick::AxisPair(-4, 9));
    }
}
