#include "engine/platform/Mouse.h"

#include "engine/platform/InputRecorder.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CMouse;
    using Engine::MouseButton::LeftButton;
    using Engine::MouseButton::MiddleButton;
    using Engine::MouseButton::RightButton;
    using Strings = std::vector<std::string>;

    struct CMouseFixture : public ::testing::Test
    {
        Strings m_Log;
        ::Test::CInputRecorder m_First{m_Log, "a"};
        ::Test::CInputRecorder m_Second{m_Log, "b"};
        CMouse m_Mouse;

        void SetUp() override
        {
            m_Mouse.AddListener(&m_First);
            m_Mouse.AddListener(&m_Second);
        }

        // One frame: age, record what the pump would, dispatch.
        template <class TRecord>
        Strings Frame(TRecord _record)
        {
            m_Log.clear();
            m_Mouse.BeginFrame();
            _record(m_Mouse);
            m_Mouse.Dispatch();
            return m_Log;
        }
    };

    TEST_F(CMouseFixture, PressAndReleaseWithinOneFrameIsOnlyARelease)
    {
        const Strings log = Frame([](CMouse& _m) {
            _m.OnButtonsPressed(LeftButton);
            _m.OnButtonsReleased(LeftButton);
        });
        EXPECT_EQ(log, (Strings{"a released 1", "b released 1"}));
        EXPECT_FALSE(m_Mouse.IsLeftButtonDown());
    }

    TEST_F(CMouseFixture, ButtonsGoLeftRightMiddleThenWheelThenMovementAndATakerStopsOnlyItsChange)
    {
        m_First.m_bTake = true;
        const Strings log = Frame([](CMouse& _m) {
            _m.OnButtonsPressed(LeftButton | MiddleButton | RightButton);
            _m.SetWheelDelta(-1.0f);
            _m.SetPosition(Maths::C2DVector<float>(5.0f, -3.0f));
        });
        EXPECT_EQ(log, (Strings{"a pressed 1", "a pressed 4", "a pressed 2", "a wheel", "a moved 5,-3"}));

        m_First.m_bTake = false;
        EXPECT_EQ(Frame([](CMouse&) {}), Strings{}) << "held buttons, no wheel and no movement say nothing";
        EXPECT_TRUE(m_Mouse.IsLeftButtonDown());
        EXPECT_TRUE(m_Mouse.IsMiddleButtonDown());
        EXPECT_TRUE(m_Mouse.IsRightButtonDown());
        EXPECT_EQ(m_Mouse.GetWheelDelta(), 0.0f);

        EXPECT_EQ(Frame([](CMouse& _m) { _m.OnButtonsReleased(RightButton); }),
                  (Strings{"a released 4", "b released 4"}));
        EXPECT_FALSE(m_Mouse.IsRightButtonDown());
        EXPECT_EQ(Frame([](CMouse&) {}), Strings{});
    }

    TEST_F(CMouseFixture, AMoveThatComesBackWithinTheFrameIsNoMovement)
    {
        m_Mouse.SetPosition(Maths::C2DVector<float>(10.0f, 10.0f));
        Frame([](CMouse&) {});
        const Strings log = Frame([](CMouse& _m) {
            _m.SetPosition(Maths::C2DVector<float>(40.0f, 2.0f));
            _m.SetPosition(Maths::C2DVector<float>(10.0f, 10.0f));
        });
        EXPECT_EQ(log, Strings{});
    }

    TEST_F(CMouseFixture, ACopyTakesPositionButtonsAndListeners)
    {
        m_Mouse.OnButtonsPressed(RightButton);
        m_Mouse.SetPosition(Maths::C2DVector<float>(7.0f, 8.0f));
        CMouse copy(m_Mouse);
        EXPECT_TRUE(copy.IsRightButtonDown());
        EXPECT_EQ(copy.GetPosition(), Maths::C2DVector<float>(7.0f, 8.0f));
        EXPECT_EQ(copy.GetListeners(), m_Mouse.GetListeners());
    }

    TEST_F(CMouseFixture, RemoveListenerRemovesEveryEntry)
    {
        m_Mouse.AddListener(&m_First);
        m_Mouse.RemoveListener(&m_First);
        EXPECT_EQ(m_Mouse.GetListeners(), (std::vector<Engine::IHandlesMouseEvents*>{&m_Second}));
    }

    TEST_F(CMouseFixture, ResetKeepsThePreviousPosition)
    {
        m_Mouse.SetPosition(Maths::C2DVector<float>(3.0f, 4.0f));
        m_Mouse.BeginFrame();
        m_Mouse.OnButtonsPressed(LeftButton);
        m_Mouse.SetWheelDelta(2.0f);
        m_Mouse.Reset();
        EXPECT_FALSE(m_Mouse.IsLeftButtonDown());
        EXPECT_EQ(m_Mouse.GetWheelDelta(), 0.0f);
        EXPECT_EQ(m_Mouse.GetPosition(), Maths::C2DVector<float>(0.0f, 0.0f));
        m_Log.clear();
        m_Mouse.Dispatch();
        // The origin differs from the remembered (3, 4).
        EXPECT_EQ(m_Log, (Strings{"a moved -3,-4", "b moved -3,-4"}));
    }
}
