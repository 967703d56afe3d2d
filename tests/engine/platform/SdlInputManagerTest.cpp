/*
 * Drives a CSdlInputManager through SDL's own event queue: each test pushes hand-built SDL events,
 * runs one Update as a frame, and compares the lines a CInputRecorder logged as keyboard, mouse
 * and focus listener with the expected ones. The manager serves a window id with no real window
 * behind it, and events are told only when their window id is that one or zero. Other tests call
 * WindowProc with window messages built by hand, check the scan-code table and the window-surface
 * lock the pump waits on, and check that the id-to-manager map follows the manager's life.
 */
#include "engine/platform/SdlInputManager.h"

#include "engine/application/Application.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlWindowCalls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
    using Engine::CApplication;
    using Engine::CSdlInputManager;
    namespace Key = Engine::KeyScanCode;
    namespace State = Engine::ButtonState;
    namespace Message = Engine::WindowMessage;
    using Strings = std::vector<std::string>;

    // The SDL id the manager under test serves; no real window is needed.
    constexpr std::uint32_t s_uWindow = 77;

    // A manager of a (pretended) window whose frames the test drives with
    // events pushed into SDL's queue.
    struct CPumpFixture : public ::testing::Test
    {
        // Declared before the recorder because the recorder is built with a reference to it, and
        // members are constructed in declaration order.
        Strings m_Log;
        ::Test::CInputRecorder m_Recorder{m_Log, "app"};
        // Listeners and activation come in SetUp, so the manager reads no events before the
        // recorder is attached.
        CSdlInputManager m_Manager{s_uWindow};

        void SetUp() override
        {
            // Drops any event an earlier test left in SDL's process-wide queue, so each test's
            // first frame reads only what that test pushed.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            m_Manager.GetMouse()->AddListener(&m_Recorder);
            m_Manager.GetKeyboard()->AddListener(&m_Recorder);
            m_Manager.AddFocusListener(&m_Recorder);
            // An inactive manager leaves events queued, as a test below shows, so activation is
            // needed before any frame tells anything.
            m_Manager.Activate();
        }

        // One frame of input: what it told the listener.
        Strings Frame()
        {
            // Clearing first makes the returned copy hold this frame's lines only; an active
            // manager's Update must return true.
            m_Log.clear();
            EXPECT_TRUE(m_Manager.Update(0.016f));
            return m_Log;
        }

        // Builds a zeroed SDL key event whose state follows its type; a _uRepeat of 1 marks an
        // auto-repeat, which the tests expect to read as Held, never as a new press.
        static void PushKey(Uint32 _uType, SDL_Scancode _eScanCode, Uint8 _uRepeat = 0,
                            std::uint32_t _uWindow = s_uWindow)
        {
            SDL_Event event;
            std::memset(&event, 0, sizeof(event));
            event.type = _uType;
            event.key.windowID = _uWindow;
            event.key.state = _uType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.repeat = _uRepeat;
            event.key.keysym.scancode = _eScanCode;
            // A failed ASSERT in this void helper returns from the helper only, so the calling
            // test goes on after a refused push.
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }

        static void PushWindowEvent(Uint8 _uEvent, std::uint32_t _uWindow = s_uWindow)
        {
            SDL_Event event;
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = _uWindow;
            event.window.event = _uEvent;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }

        static void PushWheel(float _fNotches, bool _bFlipped = false)
        {
            SDL_Event event;
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = s_uWindow;
            // y holds the notches cut to a whole number and preciseY the exact value; the flipped
            // direction asks for the sign to be turned, so a flipped 2 is expected as -2.
            event.wheel.y = static_cast<Sint32>(_fNotches);
            event.wheel.preciseY = _fNotches;
            event.wheel.direction = _bFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }

        static void PushButton(Uint32 _uType, Uint8 _uButton, Sint32 _iX, Sint32 _iY)
        {
            ASSERT_TRUE(::Test::PushMouseEvent(_uType, s_uWindow, _iX, _iY, _uButton));
        }

        static void PushMotion(Sint32 _iX, Sint32 _iY)
        {
            ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEMOTION, s_uWindow, _iX, _iY));
        }

        static void PushText(const char* _szText)
        {
            SDL_Event event;
            std::memset(&event, 0, sizeof(event));
            event.type = SDL_TEXTINPUT;
            event.text.windowID = s_uWindow;
            // At most one byte short of the buffer is copied and the memset left that last byte
            // zero, so a long text is cut but stays terminated.
            std::strncpy(event.text.text, _szText, sizeof(event.text.text) - 1);
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    };

    TEST_F(CPumpFixture, AKeyHeldForFiveFramesReadsPressedThenHeldFourTimes)
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        Strings log;
        std::vector<State::Type> states;
        // Frame one reads the down event as Pressed; frames two to five each carry an auto-repeat
        // down, and the key reads Held with one "held" line per frame.
        for (int i = 0; i < 5; ++i)
        {
            // Auto-repeat messages while the key is held change nothing here.
            if (i > 0)
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);
            const Strings frame = Frame();
            log.insert(log.end(), frame.begin(), frame.end());
            states.push_back(m_Manager.GetKeyboard()->GetKeyState(Key::Space));
        }
        EXPECT_EQ(states, (std::vector<State::Type>{State::Pressed, State::Held, State::Held, State::Held,
                                                    State::Held}));
        EXPECT_EQ(log, (Strings{"app key pressed 57", "app key held 57", "app key held 57", "app key held 57",
                                "app key held 57"}));
        // Repeated holds after the repeats and is cleared by the release below.
        EXPECT_TRUE(m_Manager.GetKeyboard()->IsKeyRepeated(Key::Space));

        PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
        EXPECT_EQ(Frame(), (Strings{"app key released 57"}));
        EXPECT_FALSE(m_Manager.GetKeyboard()->IsKeyRepeated(Key::Space));
        // A frame with no event after the release tells nothing and does not tell the release
        // again.
        EXPECT_EQ(Frame(), Strings{});
    }

    TEST_F(CPumpFixture, PressAndReleaseWithinOnePumpAreBothTold)
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        PushKey(SDL_KEYUP, SDL_SCANCODE_A);
        // Both edges arrive in one pump and both are told, in order; the state after the frame is
        // Released, not Pressed.
        EXPECT_EQ(Frame(), (Strings{"app key pressed 30", "app key released 30"}));
        EXPECT_EQ(m_Manager.GetKeyboard()->GetKeyState(Key::A), State::Released);
        EXPECT_EQ(Frame(), Strings{});
    }

    // Reading in the window system's events resizes the window and drops
    // its surface; a renderer copying a frame into the surface from its own
    // thread holds the lock meanwhile, and the pump waits for it. (Without
    // the wait, a window cut to a small screen at its first frames could
    // keep a surface whose rows are those of the size before.)
    TEST_F(CPumpFixture, TheEventsAreReadInOnlyWhileNoFrameIsCopiedIntoTheWindow)
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        // The test holds the surface mutex as a renderer thread copying a frame would, before the
        // update thread starts.
        std::unique_lock<std::mutex> copying(Engine::GetSdlWindowSurfaceMutex());
        std::atomic<bool> bUpdated{false};
        std::thread frame([&]() {
            m_Manager.Update(0.016f);
            bUpdated = true;
        });
        // Ample time to read the queue for a pump that did not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Read before unlocking: a pump that did not wait would have set the flag during the 500
        // ms sleep.
        const bool bUpdatedWhileCopying = bUpdated;
        copying.unlock();
        frame.join();
        EXPECT_FALSE(bUpdatedWhileCopying);
        // Once the lock is given up, the waiting update finishes and tells the key pushed before
        // it started.
        EXPECT_EQ(m_Log, (Strings{"app key pressed 30"}));
    }

    TEST_F(CPumpFixture, ExtendedKeysAre128AboveTheirBaseKey)
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
        // Right Control is pushed first, yet the expected lines list 29 (left) before 157 (right),
        // so this test fixes that order.
        EXPECT_EQ(Frame(), (Strings{"app key pressed 29", "app key pressed 157"}));
        EXPECT_EQ(Key::RightControl, Key::LeftControl + 128);
    }

    TEST(SdlKeyCodes, SdlScanCodesBecomeTheKeyboardsCodes)
    {
        const std::pair<SDL_Scancode, Key::Value> cases[] = {
            {SDL_SCANCODE_ESCAPE, Key::Escape},        {SDL_SCANCODE_A, Key::A},
            {SDL_SCANCODE_RETURN, Key::Return},        {SDL_SCANCODE_KP_ENTER, Key::NumpadEnter},
            {SDL_SCANCODE_LALT, Key::LeftAlt},         {SDL_SCANCODE_RALT, Key::RightAlt},
            {SDL_SCANCODE_PAUSE, Key::Pause},          {SDL_SCANCODE_NUMLOCKCLEAR, Key::NumLock},
            {SDL_SCANCODE_DELETE, Key::Suppr},         {SDL_SCANCODE_BACKSPACE, Key::BackSpace},
            {SDL_SCANCODE_LEFT, Key::LeftArrow},       {SDL_SCANCODE_KP_4, Key::NumPad4},
            {SDL_SCANCODE_KP_DIVIDE, Key::Divide},     {SDL_SCANCODE_F12, Key::F12},
            {SDL_SCANCODE_LGUI, Key::LeftWindows},     {SDL_SCANCODE_PRINTSCREEN, Key::PrintScreen},
            {SDL_SCANCODE_GRAVE, Key::Tild},           {SDL_SCANCODE_UNKNOWN, Key::Error},
            {SDL_SCANCODE_F24, Key::Error}};
        for (const auto& test : cases)
            EXPECT_EQ(Engine::KeyScanCodeFromSdl(test.first), test.second) << SDL_GetScancodeName(test.first);
        // Values outside SDL's scan-code range, -1 and SDL_NUM_SCANCODES itself, give Key::Error
        // as SDL codes without a key here (unknown, F24) do.
        EXPECT_EQ(Engine::KeyScanCodeFromSdl(-1), Key::Error);
        EXPECT_EQ(Engine::KeyScanCodeFromSdl(SDL_NUM_SCANCODES), Key::Error);
    }

    TEST_F(CPumpFixture, EachWheelTurnOfThePumpIsToldInNotches)
    {
        m_Recorder.m_bWhere = true;
        PushWheel(1.0f);
        PushWheel(-1.0f);
        // Two turns in one pump are told one line each, not summed into zero.
        EXPECT_EQ(Frame(), (Strings{"app wheel 1", "app wheel -1"}));

        PushWheel(2.0f, true);
        // The flipped turn of 2 is told as -2.
        EXPECT_EQ(Frame(), (Strings{"app wheel -2"}));
        EXPECT_EQ(Frame(), Strings{}) << "the wheel is still the next frame";
    }

    TEST_F(CPumpFixture, ClosingTheWindowRequestsQuitWithMinusOne)
    {
        // The quit request is read through CApplication's static calls while an application object
        // lives for the test.
        Engine::CApplication application;
        EXPECT_FALSE(CApplication::IsQuitRequested());
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        Frame();
        EXPECT_TRUE(CApplication::IsQuitRequested());
        // -1 is the exit code a window close asks for.
        EXPECT_EQ(CApplication::GetExitCode(), -1);
    }

    TEST_F(CPumpFixture, SdlsQuitEventRequestsQuitWithMinusOne)
    {
        Engine::CApplication application;
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        // SDL_QUIT carries no window id and still requests quit with -1.
        event.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        Frame();
        EXPECT_TRUE(CApplication::IsQuitRequested());
        EXPECT_EQ(CApplication::GetExitCode(), -1);
    }

    TEST_F(CPumpFixture, TypedTextBecomesCharactersAfterTheKeys)
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_H);
        // "h", e acute, the euro sign (not a single byte, left out), "!".
        PushText("h\xC3\xA9\xE2\x82\xAC!");
        // The key's line comes first, then one line per character of the text event.
        EXPECT_EQ(Frame(), (Strings{"app key pressed 35", "app char 104", "app char 233", "app char 33"}));
        EXPECT_EQ(Frame(), (Strings{"app key held 35"})) << "characters last one frame";
    }

    TEST_F(CPumpFixture, MouseButtonsAndMovesSetThePosition)
    {
        PushMotion(100, 50);
        EXPECT_EQ(Frame(), (Strings{"app moved 100,50"}));

        // A button that goes down where the pointer was not yet: the move
        // there is told first, so that what lies there knows it is pointed at.
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 110, 40);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 300, 300);
        // The right press at 110,40 after the pointer stood at 100,50 is told as a move by the
        // difference, 10 and -10, then the press of button 4; the X1 press at 300,300 adds no
        // line, not even a move.
        EXPECT_EQ(Frame(), (Strings{"app moved 10,-10", "app pressed 4"}));
        EXPECT_TRUE(m_Manager.GetMouse()->IsRightButtonDown());

        // Changes of different buttons are told together, left, right,
        // middle; a button's second change in the pump after them.
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 110, 40);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 110, 40);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 110, 40);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 40);
        // Left press (1), right release (4), middle press (2), then the left button's second
        // change, its release (1), last.
        EXPECT_EQ(Frame(), (Strings{"app pressed 1", "app released 4", "app pressed 2", "app released 1"}));
        // The position is that of the last button events, 110,40.
        EXPECT_EQ(m_Manager.GetMouse()->GetPosition(), Maths::C2DVector<float>(110.0f, 40.0f));
    }

    TEST_F(CPumpFixture, FocusChangesReachTheFocusListeners)
    {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        // The exposed event is no focus change and tells nothing.
        EXPECT_EQ(Frame(), (Strings{"app focus lost", "app focus gained"}));
    }

    TEST_F(CPumpFixture, EventsOfAnotherWindowAreIgnoredAndWindowlessOnesAreTheMainWindows)
    {
        // Window 5 is another window and its key is ignored; window 0 counts as the managed one,
        // so only C (46) is told.
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, 0, 5);
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_C, 0, 0);
        EXPECT_EQ(Frame(), (Strings{"app key pressed 46"}));
    }

    TEST_F(CPumpFixture, AnInactiveManagerLeavesTheEventsQueued)
    {
        m_Manager.Deactivate();
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
        // Update returns false and reads nothing; the key stays queued and is told by the first
        // frame after activation.
        EXPECT_FALSE(m_Manager.Update(0.016f));
        EXPECT_TRUE(m_Log.empty());
        m_Manager.Activate();
        EXPECT_EQ(Frame(), (Strings{"app key pressed 32"}));
    }

    TEST_F(CPumpFixture, WindowProcedureCases)
    {
        // Builds a key message's long parameter: repeat count in the low 16 bits, scan code from
        // bit 16, extended flag at bit 24, previous-down flag at bit 30, sign-extended from 32
        // bits.
        auto keyParam = [](std::uint32_t _uCode, bool _bExtended, bool _bWasDown, std::uint32_t _uCount) {
            return static_cast<std::intptr_t>(static_cast<std::int32_t>(
                _uCount | (_uCode << 16) | (_bExtended ? 1u << 24 : 0u) | (_bWasDown ? 1u << 30 : 0u)));
        };
        Engine::CKeyboard* pKeyboard = m_Manager.GetKeyboard();
        Engine::CMouse* pMouse = m_Manager.GetMouse();

        // Alt and F10 never open the window menu.
        EXPECT_EQ(Engine::WindowProc(s_uWindow, Message::SysCommand, Message::s_uKeyMenu, 0), 0);

        // Scan code 0x38 with the extended bit reads as right Alt, the extended key 128 above its
        // base.
        Engine::WindowProc(s_uWindow, Message::SysKeyDown, 0, keyParam(0x38, true, false, 1));
        EXPECT_EQ(pKeyboard->GetKeyState(Key::RightAlt), State::Pressed);
        // A repeat with a count of 0 is no repeat.
        Engine::WindowProc(s_uWindow, Message::KeyDown, 0, keyParam(0x1E, false, true, 0));
        EXPECT_FALSE(pKeyboard->IsKeyRepeated(Key::A));
        // The zero-count message leaves the key up as well; the same message with a count of 3
        // marks it repeated.
        EXPECT_TRUE(pKeyboard->IsKeyUp(Key::A));
        Engine::WindowProc(s_uWindow, Message::KeyDown, 0, keyParam(0x1E, false, true, 3));
        EXPECT_TRUE(pKeyboard->IsKeyRepeated(Key::A));

        // Coordinates are signed 16-bit values.
        Engine::WindowProc(s_uWindow, Message::MouseMove, 0, static_cast<std::intptr_t>(0x0014FFFB));
        // 0x0014FFFB splits into a low word 0xFFFB, -5 as a signed 16-bit value, and a high word
        // 0x0014, 20, so x is -5 and y is 20.
        EXPECT_EQ(pMouse->GetPosition(), Maths::C2DVector<float>(-5.0f, 20.0f));
        // The wheel delta sits in the high word of the first parameter; 0xFF10 is -240 as a signed
        // 16-bit value and is expected as -2, so 120 of these units make one notch.
        Engine::WindowProc(s_uWindow, Message::MouseWheel, static_cast<std::uintptr_t>(0xFF10) << 16, 0);
        EXPECT_EQ(pMouse->GetWheelDelta(), -2.0f);

        // An activation message whose low word is 2 is told as focus gained, and KillFocus as
        // focus lost.
        Engine::WindowProc(s_uWindow, Message::Activate, 0x00010002, 0);
        Engine::WindowProc(s_uWindow, Message::KillFocus, 0, 0);
        EXPECT_EQ(m_Log, (Strings{"app focus gained", "app focus lost"}));

        // A window nobody serves changes nothing.
        Engine::WindowProc(s_uWindow + 1, Message::KeyDown, 0, keyParam(0x10, false, false, 1));
        // The key message for the unserved window leaves Q up.
        EXPECT_TRUE(pKeyboard->IsKeyUp(Key::Q));
    }

    TEST(SdlInputManager, TheWindowMapFollowsTheManagersLife)
    {
        {
            CSdlInputManager manager(91);
            // Constructing the manager enters it in the map under its id and destroying it removes
            // it, so the lookup after the scope finds nothing.
            EXPECT_EQ(CSdlInputManager::FindManager(91), &manager);
        }
        EXPECT_EQ(CSdlInputManager::FindManager(91), nullptr);
    }
}
