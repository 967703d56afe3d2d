/*
 * Tests CMouse: BeginFrame ages the frame, OnButtonsPressed, OnButtonsReleased, OnMoved,
 * OnWheelTurned and the setters record what the platform reports, and Dispatch tells listeners.
 * The expected logs show three things. Changes that cannot share one telling are split into
 * rounds, told in order. Within a round the buttons come left, right, middle, then the wheel, then
 * the movement. Held buttons say nothing in later frames. Other cases cover the state the mouse
 * reports while a round is told, copying, listener removal and Reset.
 */
#include "engine/platform/Mouse.h"

#include "engine/platform/InputRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using Engine::CMouse;
    using Engine::MouseButton::LeftButton;
    using Engine::MouseButton::MiddleButton;
    using Engine::MouseButton::RightButton;
    using Strings = std::vector<std::string>;

    struct CMouseFixture : public ::testing::Test
    {
        // Declared before the recorders that keep a reference to it.
        Strings m_Log;
        ::Test::CInputRecorder m_First{m_Log, "a"};
        ::Test::CInputRecorder m_Second{m_Log, "b"};
        CMouse m_Mouse;

        void SetUp() override
        {
            // Listener order decides telling order, so "a" precedes "b" for each change.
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

    // What the platform records within one frame, from the pointer resting
    // at (10, 10) with every button up (or the left one held): the listeners
    // are told it in the order it happened, each change where it happened,
    // as they would be told it over several frames.
    TEST_F(CMouseFixture, ChangesAFrameCannotHoldTogetherAreToldInRoundsInTheOrderTheyCame)
    {
        using FVector = Maths::C2DVector<float>;
        const FVector vRest(10.0f, 10.0f);
        const FVector vButton(50.0f, 20.0f);
        const FVector vAway(90.0f, 60.0f);
        struct SCase
        {
            const char* m_szWhat;
            bool m_bLeftHeld;
            std::function<void(CMouse&)> m_Record;
            Strings m_Told;
            bool m_bLeftDownAfter;
        };
        const SCase cases[] = {
            {"a quick click where the pointer rests", false,
             [&](CMouse& _m) {
                 _m.OnButtonsPressed(LeftButton, vRest);
                 _m.OnButtonsReleased(LeftButton, vRest);
             },
             {"a pressed 1 at 10,10", "a released 1 at 10,10"}, false},
            {"a move onto a button and a quick click there", false,
             [&](CMouse& _m) {
                 // Moving from (10, 10) to (50, 20) is told as the difference, 40,10, before the
                 // click there.
                 _m.OnMoved(vButton);
                 _m.OnButtonsPressed(LeftButton, vButton);
                 _m.OnButtonsReleased(LeftButton, vButton);
             },
             {"a moved 40,10", "a pressed 1 at 50,20", "a released 1 at 50,20"}, false},
            {"a press whose message alone tells the pointer moved", false,
             [&](CMouse& _m) { _m.OnButtonsPressed(LeftButton, vButton); },
             {"a moved 40,10", "a pressed 1 at 50,20"}, true},
            {"a press, a drag away and the release there", false,
             [&](CMouse& _m) {
                 // The press at rest, the drag of (80, 50) and the release at (90, 60) each get
                 // their own round.
                 _m.OnButtonsPressed(LeftButton, vRest);
                 _m.OnMoved(vAway);
                 _m.OnButtonsReleased(LeftButton, vAway);
             },
             {"a pressed 1 at 10,10", "a moved 80,50", "a released 1 at 90,60"}, false},
            {"a double click", false,
             [&](CMouse& _m) {
                 for (int i = 0; i < 2; ++i)
                 {
                     _m.OnButtonsPressed(LeftButton, vRest);
                     _m.OnButtonsReleased(LeftButton, vRest);
                 }
             },
             {"a pressed 1 at 10,10", "a released 1 at 10,10", "a pressed 1 at 10,10", "a released 1 at 10,10"},
             false},
            {"a held button let go and pressed again", true,
             [&](CMouse& _m) {
                 _m.OnButtonsReleased(LeftButton, vRest);
                 _m.OnButtonsPressed(LeftButton, vRest);
             },
             {"a released 1 at 10,10", "a pressed 1 at 10,10"}, true},
            {"two presses with no release between are one", false,
             [&](CMouse& _m) {
                 // The second press of a button already down is dropped, so only one line appears.
                 _m.OnButtonsPressed(LeftButton, vRest);
                 _m.OnButtonsPressed(LeftButton, vRest);
             },
             {"a pressed 1 at 10,10"}, true},
            {"two buttons pressed together, left before right as ever", false,
             [&](CMouse& _m) {
                 // Recorded right first, yet told left (1) before right (4).
                 _m.OnButtonsPressed(RightButton, vRest);
                 _m.OnButtonsPressed(LeftButton, vRest);
             },
             {"a pressed 1 at 10,10", "a pressed 4 at 10,10"}, true},
            {"each wheel turn, and a press after one", false,
             [&](CMouse& _m) {
                 // Each turn gets its own round with its own delta, and the middle press follows
                 // them.
                 _m.OnWheelTurned(1.0f);
                 _m.OnWheelTurned(-2.0f);
                 _m.OnButtonsPressed(MiddleButton, vRest);
             },
             {"a wheel 1", "a wheel -2", "a pressed 2 at 10,10"}, false},
            {"a move away and back", false,
             [&](CMouse& _m) {
                 // The net movement is zero, so nothing is told.
                 _m.OnMoved(vAway);
                 _m.OnMoved(vRest);
             },
             {}, false},
        };
        // Only the first recorder stays, and it logs positions and wheel deltas.
        m_Mouse.RemoveListener(&m_Second);
        m_First.m_bWhere = true;
        for (const SCase& test : cases)
        {
            Frame([&](CMouse& _m) {
                // The setup frame resets the mouse, places the pointer at rest and, if the case
                // asks, presses left; its log is dropped.
                _m.Reset();
                _m.SetPosition(vRest);
                if (test.m_bLeftHeld)
                    _m.OnButtonsPressed(LeftButton);
            });
            EXPECT_EQ(Frame(test.m_Record), test.m_Told) << test.m_szWhat;
            // The button state after all rounds is the last round's.
            EXPECT_EQ(m_Mouse.IsLeftButtonDown(), test.m_bLeftDownAfter) << test.m_szWhat;
            EXPECT_EQ(Frame([](CMouse&) {}), Strings{}) << test.m_szWhat << ": nothing is told twice";
        }
    }

    // While a round is told the mouse shows that round; afterwards the last.
    TEST_F(CMouseFixture, ARoundIsToldWithItsOwnStateAndTheLastStays)
    {
        struct CStateRecorder : Engine::IHandlesMouseEvents
        {
            Strings m_Seen;
            void Note(const CMouse* _pMouse, const std::string& _strWhat)
            {
                // Reads the mouse as it stands while each callback runs, not the event's
                // arguments.
                m_Seen.push_back(_strWhat + (_pMouse->IsLeftButtonDown() ? " down" : " up") + " wheel " +
                                 std::to_string(static_cast<int>(_pMouse->GetWheelDelta())));
            }
            bool OnMouseButtonPressed(const CMouse* _pMouse, Engine::MouseButton::Type) override
            {
                Note(_pMouse, "pressed");
                return false;
            }
            bool OnMouseButtonReleased(const CMouse* _pMouse, Engine::MouseButton::Type) override
            {
                Note(_pMouse, "released");
                return false;
            }
            bool OnMouseMoved(const CMouse* _pMouse, const Maths::C2DVector<float>&) override
            {
                Note(_pMouse, "moved");
                return false;
            }
            bool OnMouseWheel(const CMouse* _pMouse, float) override
            {
                Note(_pMouse, "wheel");
                return false;
            }
        } states;
        m_Mouse.AddListener(&states);
        // The press at the origin tells no move, and the wheel shares the press's round, so both
        // see wheel 3. The release at (4, 0) needs a move first, which starts a later round: there
        // the wheel is back to 0 and the button is still down.
        Frame([](CMouse& _m) {
            _m.OnButtonsPressed(LeftButton, Maths::C2DVector<float>(0.0f, 0.0f));
            _m.OnWheelTurned(3.0f);
            _m.OnButtonsReleased(LeftButton, Maths::C2DVector<float>(4.0f, 0.0f));
        });
        EXPECT_EQ(states.m_Seen, (Strings{"pressed down wheel 3", "wheel down wheel 3", "moved down wheel 0",
                                          "released up wheel 0"}));
        EXPECT_FALSE(m_Mouse.IsLeftButtonDown());
        EXPECT_EQ(m_Mouse.GetPosition(), Maths::C2DVector<float>(4.0f, 0.0f));
        EXPECT_EQ(m_Mouse.GetWheelDelta(), 0.0f);
        m_Mouse.RemoveListener(&states);
    }

    TEST_F(CMouseFixture, ButtonsGoLeftRightMiddleThenWheelThenMovementAndATakerStopsOnlyItsChange)
    {
        // With the first recorder taking each change, the second logs nothing, yet the first is
        // told every change. m_bWhere is off, so the wheel line is bare.
        m_First.m_bTake = true;
        const Strings log = Frame([](CMouse& _m) {
            _m.OnButtonsPressed(LeftButton | MiddleButton | RightButton);
            _m.SetWheelDelta(-1.0f);
            // The movement is told from the origin, giving 5,-3.
            _m.SetPosition(Maths::C2DVector<float>(5.0f, -3.0f));
        });
        EXPECT_EQ(log, (Strings{"a pressed 1", "a pressed 4", "a pressed 2", "a wheel", "a moved 5,-3"}));

        m_First.m_bTake = false;
        EXPECT_EQ(Frame([](CMouse&) {}), Strings{}) << "held buttons, no wheel and no movement say nothing";
        EXPECT_TRUE(m_Mouse.IsLeftButtonDown());
        EXPECT_TRUE(m_Mouse.IsMiddleButtonDown());
        EXPECT_TRUE(m_Mouse.IsRightButtonDown());
        // The wheel delta does not carry into the next frame.
        EXPECT_EQ(m_Mouse.GetWheelDelta(), 0.0f);

        // Once no one takes, the release of right is told to both listeners.
        EXPECT_EQ(Frame([](CMouse& _m) { _m.OnButtonsReleased(RightButton); }),
                  (Strings{"a released 4", "b released 4"}));
        EXPECT_FALSE(m_Mouse.IsRightButtonDown());
        EXPECT_EQ(Frame([](CMouse&) {}), Strings{});
    }

    TEST_F(CMouseFixture, AMoveThatComesBackWithinTheFrameIsNoMovement)
    {
        // This is set outside a frame. The empty frame that follows tells the move, so the next
        // frame starts at (10, 10).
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
        // The copy holds the same listener pointers; it does not start without listeners.
        CMouse copy(m_Mouse);
        EXPECT_TRUE(copy.IsRightButtonDown());
        EXPECT_EQ(copy.GetPosition(), Maths::C2DVector<float>(7.0f, 8.0f));
        EXPECT_EQ(copy.GetListeners(), m_Mouse.GetListeners());
    }

    TEST_F(CMouseFixture, RemoveListenerRemovesEveryEntry)
    {
        // The first recorder is now listed twice.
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
        // Reset clears the press, the wheel and the position, so the dropped press is never told.
        // Only the move from the position remembered at BeginFrame is told.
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
