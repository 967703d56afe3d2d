#include "engine/platform/WindowSystemClock.h"

#include "engine/platform/Mouse.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/support/AppTestSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using Engine::CWindowSystemClock;

    constexpr std::uint32_t s_uWindow = 78;
    constexpr std::uint64_t s_uMillisecond = 1000;

    // The presses the mouse tells, each with its press time.
    struct CPressTimes : public Engine::IHandlesMouseEvents
    {
        std::vector<std::uint64_t> m_Times;

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type) override
        {
            m_Times.push_back(_pMouse->GetPressTime());
            return false;
        }
        bool OnMouseButtonReleased(const Engine::CMouse*, Engine::MouseButton::Type) override { return false; }
        bool OnMouseMoved(const Engine::CMouse*, const Maths::C2DVector<float>&) override { return false; }
        bool OnMouseWheel(const Engine::CMouse*, float) override { return false; }
    };

    // The X server's own event for a button, as SDL's X11 driver queues it
    // right before the button event.
    void PushServerButton(int _iType, unsigned int _uButton, std::uint32_t _uServerTime)
    {
        SDL_SysWMmsg message;
        std::memset(&message, 0, sizeof(message));
        SDL_VERSION(&message.version);
        message.subsystem = SDL_SYSWM_X11;
        message.msg.x11.event.type = _iType;
        message.msg.x11.event.xbutton.type = _iType;
        message.msg.x11.event.xbutton.button = _uButton;
        message.msg.x11.event.xbutton.time = _uServerTime;
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &message;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // A left click as the X11 driver queues it: the server's press with its
    // time, the press, the server's release and the release.
    void PushServerClick(std::uint32_t _uServerTime)
    {
        PushServerButton(ButtonPress, Button1, _uServerTime);
        ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEBUTTONDOWN, s_uWindow, 10, 10));
        PushServerButton(ButtonRelease, Button1, _uServerTime + 40);
        ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEBUTTONUP, s_uWindow, 10, 10));
    }

    class WindowSystemClockTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            m_Manager.GetMouse()->AddListener(&m_Presses);
            m_Manager.Activate();
        }

        void Frame() { EXPECT_TRUE(m_Manager.Update(0.016f)); }
        std::uint64_t Now() const { return Engine::CApplication::ReadClock(); }

        ::Test::CFakeClock m_Clock;
        Engine::CSdlInputManager m_Manager{s_uWindow};
        CPressTimes m_Presses;
    };

    // The second press of a double-click, made 150 ms after the first but
    // read by a frame that came 900 ms after the one that read the first,
    // keeps its 150 ms. Each press is timed no later than it was read.
    TEST_F(WindowSystemClockTest, APressKeepsTheServersTimeHoweverLateAFrameReadsIt)
    {
        PushServerClick(5000);
        Frame();
        const std::uint64_t uFirstRead = Now();
        m_Clock.Advance(900 * s_uMillisecond);
        PushServerClick(5150);
        Frame();
        ASSERT_EQ(m_Presses.m_Times.size(), 2u);
        EXPECT_EQ(m_Presses.m_Times[0], uFirstRead);
        EXPECT_EQ(m_Presses.m_Times[1] - m_Presses.m_Times[0], 150 * s_uMillisecond);
    }

    // Only a press right after the server's own event of that press takes
    // its time; any other is untimed (0), and the GUI reads the clock.
    TEST_F(WindowSystemClockTest, APressWithoutTheServersEventRightBeforeItHasNoTime)
    {
        struct SCase
        {
            const char* m_szWhat;
            void (*m_pPush)();
        };
        const SCase cases[] = {
            {"a press pushed into the queue", []() {}},
            {"a press after the server's wheel notch (button 4)",
             []() {
                 PushServerButton(ButtonPress, Button4, 7000);
                 SDL_Event wheel;
                 std::memset(&wheel, 0, sizeof(wheel));
                 wheel.type = SDL_MOUSEWHEEL;
                 wheel.wheel.windowID = s_uWindow;
                 wheel.wheel.y = 1;
                 ASSERT_EQ(SDL_PushEvent(&wheel), 1) << SDL_GetError();
             }},
            {"a press after the server's press of another button",
             []() { PushServerButton(ButtonPress, Button3, 7000); }},
            {"a press after the server's release", []() { PushServerButton(ButtonRelease, Button1, 7000); }},
            {"a press after a move that followed the server's press",
             []() {
                 PushServerButton(ButtonPress, Button1, 7000);
                 ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEMOTION, s_uWindow, 20, 20));
             }},
        };
        for (const SCase& test : cases)
        {
            SCOPED_TRACE(test.m_szWhat);
            m_Presses.m_Times.clear();
            test.m_pPush();
            ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEBUTTONDOWN, s_uWindow, 10, 10));
            ASSERT_TRUE(::Test::PushMouseEvent(SDL_MOUSEBUTTONUP, s_uWindow, 10, 10));
            Frame();
            EXPECT_EQ(m_Presses.m_Times, std::vector<std::uint64_t>{0});
        }
    }

    // The two clocks' difference is the smallest gap seen between an
    // event's time and its reading; the server's clock turning over goes
    // on counting.
    TEST(WindowSystemClock, ServerTimesGoOnTheApplicationClockAtTheSmallestGapSeen)
    {
        ::Test::CFakeClock fakeClock;
        const std::uint64_t uStart = Engine::CApplication::ReadClock();
        CWindowSystemClock clock;
        const std::uint32_t uFirst = 0xFFFFFC00u;
        // Taken as read at once until a reading says better.
        EXPECT_EQ(clock.ToApplicationTime(uFirst), uStart);
        // 700 ms after the first, read at once 400 ms after it: the first
        // was read 300 ms late.
        fakeClock.Advance(400 * s_uMillisecond);
        EXPECT_EQ(clock.ToApplicationTime(uFirst + 700), uStart + 400 * s_uMillisecond);
        EXPECT_EQ(clock.ToApplicationTime(uFirst), uStart - 300 * s_uMillisecond);
        // A reading later than the best changes nothing; the server's clock
        // turns over 1024 ms after the first.
        fakeClock.Advance(1000 * s_uMillisecond);
        EXPECT_EQ(clock.ToApplicationTime(0x64u), uStart + 824 * s_uMillisecond);
        EXPECT_EQ(clock.ToApplicationTime(uFirst + 700), uStart + 400 * s_uMillisecond);
    }
}
