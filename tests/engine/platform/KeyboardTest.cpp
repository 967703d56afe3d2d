/*
 * Tests CKeyboard's frame cycle: BeginFrame ages key states, OnKeyPressed, OnKeyReleased and
 * OnKeyRepeat record what the platform reports, and Dispatch tells the listeners. The fixture's
 * Frame helper runs one such frame and returns only that frame's log, so each expectation covers
 * one frame. The cases cover held keys, several changes to one key within a frame, listeners that
 * take events, repeat flags, state queries, immediate character dispatch and an out-of-range scan
 * code.
 */
#include "engine/platform/Keyboard.h"

#include "engine/platform/InputRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using Engine::CKeyboard;
    using Engine::ButtonState::Type;
    namespace Key = Engine::KeyScanCode;
    namespace State = Engine::ButtonState;
    using Strings = std::vector<std::string>;

    struct CKeyboardFixture : public ::testing::Test
    {
        // Declared before the recorders that hold a reference to it, so it is built first and
        // destroyed last.
        Strings m_Log;
        ::Test::CInputRecorder m_First{m_Log, "a"};
        ::Test::CInputRecorder m_Second{m_Log, "b"};
        CKeyboard m_Keyboard;

        void SetUp() override
        {
            // Registration order is telling order: every expected log lists "a" before "b" for the
            // same key.
            m_Keyboard.AddListener(&m_First);
            m_Keyboard.AddListener(&m_Second);
        }

        template <class TRecord>
        Strings Frame(TRecord _record)
        {
            // Clearing first makes the returned copy hold only this frame's lines.
            m_Log.clear();
            m_Keyboard.BeginFrame();
            _record(m_Keyboard);
            m_Keyboard.Dispatch();
            return m_Log;
        }
    };

    TEST_F(CKeyboardFixture, AKeyHeldForFiveFramesIsPressedThenHeldFourTimes)
    {
        // The second recorder is last in line, so its taking stops no one and both names still
        // appear in each pair of lines.
        m_Second.m_bTake = true;
        std::vector<Type> states;
        Strings log = Frame([](CKeyboard& _k) { _k.OnKeyPressed(Key::Space); });
        states.push_back(m_Keyboard.GetKeyState(Key::Space));
        for (int i = 0; i < 4; ++i)
        {
            const Strings frame = Frame([](CKeyboard&) {});
            log.insert(log.end(), frame.begin(), frame.end());
            states.push_back(m_Keyboard.GetKeyState(Key::Space));
        }
        const Strings expected = {"a key pressed 57", "b key pressed 57", "a key held 57", "b key held 57",
                                  "a key held 57",    "b key held 57",    "a key held 57", "b key held 57",
                                  "a key held 57",    "b key held 57"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(states, (std::vector<Type>{State::Pressed, State::Held, State::Held, State::Held, State::Held}));

        // The release is told once. The next frame's BeginFrame ages Released to Up, so the empty
        // frame that follows says nothing.
        EXPECT_EQ(Frame([](CKeyboard& _k) { _k.OnKeyReleased(Key::Space); }),
                  (Strings{"a key released 57", "b key released 57"}));
        EXPECT_EQ(Frame([](CKeyboard&) {}), Strings{});
        EXPECT_EQ(m_Keyboard.GetKeyState(Key::Space), State::Up);
    }

    // Keys that change twice within one frame are told each change, in the
    // order they came; a key held from earlier frames is told held once, and
    // a key pressed in the frame is not told held in it.
    TEST_F(CKeyboardFixture, AKeyChangingTwiceInAFrameIsToldBothChangesInOrder)
    {
        struct SCase
        {
            const char* m_szWhat;
            // These keys are pressed in a setup frame, so they are Held by the time m_Record runs.
            std::vector<Key::Value> m_Held;
            std::function<void(CKeyboard&)> m_Record;
            Strings m_Told;
            Strings m_ToldNextFrame;
        };
        const SCase cases[] = {
            {"a quick key", {},
             [](CKeyboard& _k) {
                 _k.OnKeyPressed(Key::A);
                 _k.OnKeyReleased(Key::A);
             },
             {"a key pressed 30", "a key released 30"}, {}},
            {"a held key let go and pressed again", {Key::A},
             [](CKeyboard& _k) {
                 // A ends the frame pressed again, so the next frame ages it to Held and tells it
                 // held.
                 _k.OnKeyReleased(Key::A);
                 _k.OnKeyPressed(Key::A);
             },
             {"a key released 30", "a key pressed 30"}, {"a key held 30"}},
            {"a word typed quickly", {},
             [](CKeyboard& _k) {
                 // The expected log fits rounds in which each key changes at most once, with keys
                 // in a round told in ascending code: B down; then A down, B up; then A up, B
                 // down; then B up.
                 for (const Key::Value eKey : {Key::B, Key::A, Key::B})
                 {
                     _k.OnKeyPressed(eKey);
                     _k.OnKeyReleased(eKey);
                 }
             },
             {"a key pressed 48", "a key pressed 30", "a key released 48", "a key released 30", "a key pressed 48",
              "a key released 48"},
             {}},
            {"a quick key while another is held", {Key::A},
             [](CKeyboard& _k) {
                 // The held A is told once, after the round holding B's press, and B's release
                 // comes in a later round.
                 _k.OnKeyPressed(Key::B);
                 _k.OnKeyReleased(Key::B);
             },
             {"a key pressed 48", "a key held 30", "a key released 48"}, {"a key held 30"}},
            {"a key pressed with a quick one stays down", {},
             [](CKeyboard& _k) {
                 _k.OnKeyPressed(Key::A);
                 _k.OnKeyPressed(Key::B);
                 _k.OnKeyReleased(Key::B);
             },
             {"a key pressed 30", "a key pressed 48", "a key released 48"}, {"a key held 30"}},
        };
        // Only one listener is kept, which keeps the expected logs short.
        m_Keyboard.RemoveListener(&m_Second);
        for (const SCase& test : cases)
        {
            // Reset between cases clears whatever the previous case left down.
            m_Keyboard.Reset();
            Frame([&](CKeyboard& _k) {
                for (const Key::Value eKey : test.m_Held)
                    _k.OnKeyPressed(eKey);
            });
            EXPECT_EQ(Frame(test.m_Record), test.m_Told) << test.m_szWhat;
            EXPECT_EQ(Frame([](CKeyboard&) {}), test.m_ToldNextFrame) << test.m_szWhat;
        }
    }

    // The game's Alt+Return reads the Alt key while Return is told pressed:
    // a chord typed within one frame still has Alt down then, and a repeat
    // recorded before a round closed stays the frame's.
    TEST_F(CKeyboardFixture, AQuickChordIsToldWithItsKeysDown)
    {
        struct CChordWatcher : Engine::IHandlesKeyboardEvents
        {
            Strings m_Seen;
            bool OnKeyPressed(const CKeyboard* _pKeyboard, Key::Value _eKey) override
            {
                // IsKeyDown is asked while the round holding Return's press is told. The
                // expectation below needs Alt to be down at that point, even though Alt is
                // released later in the same frame.
                if (_eKey == Key::Return)
                    m_Seen.push_back(_pKeyboard->IsKeyDown(Key::LeftAlt) ? "return with alt" : "return alone");
                return false;
            }
            bool OnKeyReleased(const CKeyboard*, Key::Value) override { return false; }
            bool OnKeyHeld(const CKeyboard*, Key::Value) override { return false; }
            bool OnCharacter(const CKeyboard*, std::uint8_t) override { return false; }
        } watcher;
        m_Keyboard.AddListener(&watcher);
        // Pressing Suppr a frame earlier makes the next frame's repeat a repeat of a held key.
        Frame([](CKeyboard& _k) { _k.OnKeyPressed(Key::Suppr); });
        Frame([](CKeyboard& _k) {
            _k.OnKeyRepeat(Key::Suppr);
            _k.OnKeyPressed(Key::LeftAlt);
            _k.OnKeyPressed(Key::Return);
            _k.OnKeyReleased(Key::Return);
            _k.OnKeyReleased(Key::LeftAlt);
        });
        EXPECT_EQ(watcher.m_Seen, Strings{"return with alt"});
        // After all rounds the repeat flag still belongs to the frame, while Alt and Return show
        // their final, released state.
        EXPECT_TRUE(m_Keyboard.IsKeyRepeated(Key::Suppr));
        EXPECT_TRUE(m_Keyboard.IsKeyUpOrReleased(Key::LeftAlt));
        EXPECT_TRUE(m_Keyboard.IsKeyUpOrReleased(Key::Return));
        m_Keyboard.RemoveListener(&watcher);
    }

    TEST_F(CKeyboardFixture, KeysGoInAscendingOrderAndATakerStopsOnlyItsKey)
    {
        m_First.m_bTake = true;
        const Strings log = Frame([](CKeyboard& _k) {
            // Recorded in one order but told in ascending code order (1, 29, 157). The first
            // listener takes each key, so the second hears none, yet the taker still gets all
            // three.
            _k.OnKeyPressed(Key::RightControl);
            _k.OnKeyPressed(Key::Escape);
            _k.OnKeyPressed(Key::LeftControl);
        });
        EXPECT_EQ(log, (Strings{"a key pressed 1", "a key pressed 29", "a key pressed 157"}));
    }

    TEST_F(CKeyboardFixture, RepeatFlagsLastOneFrameAndAreNotDispatched)
    {
        Frame([](CKeyboard& _k) { _k.OnKeyPressed(Key::Suppr); });
        // The repeat raises no event of its own; the only lines are the held notices for a key
        // pressed the frame before.
        const Strings log = Frame([](CKeyboard& _k) { _k.OnKeyRepeat(Key::Suppr); });
        EXPECT_EQ(log, (Strings{"a key held 211", "b key held 211"}));
        EXPECT_TRUE(m_Keyboard.IsKeyRepeated(Key::Suppr));
        Frame([](CKeyboard&) {});
        // The next BeginFrame clears the flag.
        EXPECT_FALSE(m_Keyboard.IsKeyRepeated(Key::Suppr));
    }

    TEST(Keyboard, QueriesOfEachState)
    {
        struct CCase
        {
            Type m_eState;
            bool m_bDown;
            bool m_bUp;
            bool m_bUpOrReleased;
        };
        // IsKeyDown holds for Pressed and Held, IsKeyUp only for Up, and IsKeyUpOrReleased for
        // Released and Up.
        const CCase cases[] = {{State::Pressed, true, false, false},
                               {State::Held, true, false, false},
                               {State::Released, false, false, true},
                               {State::Up, false, true, true}};
        for (const CCase& test : cases)
        {
            CKeyboard keyboard;
            // Recording and aging reach every state.
            if (test.m_eState == State::Pressed || test.m_eState == State::Held)
                keyboard.OnKeyPressed(Key::F1);
            // BeginFrame ages the just-pressed F1 to Held.
            if (test.m_eState == State::Held)
                keyboard.BeginFrame();
            // Releasing a key that was never pressed still leaves it Released, as the ASSERT below
            // requires.
            if (test.m_eState == State::Released)
                keyboard.OnKeyReleased(Key::F1);
            ASSERT_EQ(keyboard.GetKeyState(Key::F1), test.m_eState);
            EXPECT_EQ(keyboard.IsKeyDown(Key::F1), test.m_bDown) << test.m_eState;
            EXPECT_EQ(keyboard.IsKeyUp(Key::F1), test.m_bUp) << test.m_eState;
            EXPECT_EQ(keyboard.IsKeyUpOrReleased(Key::F1), test.m_bUpOrReleased) << test.m_eState;
        }
    }

    TEST_F(CKeyboardFixture, CharactersStopAtTheFirstTakerAndResetClearsEverything)
    {
        m_First.m_bTake = true;
        // DispatchCharacter tells listeners at once, without any Dispatch, and stops at the first
        // taker, so only "a" logs 'x', as 120.
        m_Keyboard.DispatchCharacter('x');
        EXPECT_EQ(m_Log, (Strings{"a char 120"}));

        m_Keyboard.OnKeyPressed(Key::B);
        m_Keyboard.OnKeyRepeat(Key::B);
        // Reset clears both the pressed state and the repeat flag, which were recorded outside any
        // frame.
        m_Keyboard.Reset();
        EXPECT_TRUE(m_Keyboard.IsKeyUp(Key::B));
        EXPECT_FALSE(m_Keyboard.IsKeyRepeated(Key::B));
    }

    TEST(KeyboardDeathTest, ACodePastTheTableEndsTheProgram)
    {
        // EXPECT_DEATH runs the block in a child process, and the empty pattern accepts any
        // message, so only the exit is checked. The value 256 lies past the key table.
        EXPECT_DEATH(
            {
                CKeyboard keyboard;
                keyboard.GetKeyState(static_cast<Engine::KeyScanCode::Value>(256));
            },
            "");
    }
}
