/*
 * Tests a pacer that sleeps each frame until the next refresh on a fixed grid spaced by the
 * display interval. The fake clock advances only through the test or through Wait. Wait also
 * records every wait, so each test compares the whole sequence of waits. SetUp puts the clock at
 * 5000000 microseconds and empties the record before each test.
 */
#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    // A clock that only moves when the test or a wait moves it.
    std::uint64_t s_uNow = 0;
    std::vector<std::uint64_t> s_Waits;

    std::uint64_t Now()
    {
        return s_uNow;
    }

    void Wait(std::uint64_t _uMicroseconds)
    {
        s_Waits.push_back(_uMicroseconds);
        s_uNow += _uMicroseconds;
    }

    struct CFramePacerTest : public ::testing::Test
    {
        void SetUp() override
        {
            s_uNow = 5000000;
            s_Waits.clear();
        }
        Engine::CFramePacer m_Pacer{&Now, &Wait};
    };

    TEST_F(CFramePacerTest, TheIntervalIsTheDisplaysAndSixtyHertzWhenUnknown)
    {
        // The interval is 1000000 divided by the rate, rounded to the nearest microsecond and
        // never below 1: 144 Hz gives 6944.4, so 6944, and 3000000 Hz gives 0.33, so 1. A rate of
        // 0 reports 60 Hz.
        const std::pair<std::uint32_t, std::uint64_t> cases[] = {
            {0, 16667}, {60, 16667}, {75, 13333}, {144, 6944}, {1, 1000000}, {3000000, 1},
        };
        for (const auto& [uRate, uInterval] : cases)
        {
            m_Pacer.SetRefreshRate(uRate);
            EXPECT_EQ(m_Pacer.GetRefreshInterval(), uInterval) << uRate;
            EXPECT_EQ(m_Pacer.GetRefreshRate(), uRate == 0 ? 60u : uRate);
        }
    }

    TEST_F(CFramePacerTest, AFrameWaitsForTheNextRefreshAfterItAndNeverCatchesUp)
    {
        // Frames of 0, 5 ms, exactly one interval, 20 ms (one refresh
        // missed), 40 ms (two missed), then 0 again.
        const std::uint64_t aFrames[] = {0, 5000, 16667, 20000, 40000, 0};
        for (std::uint64_t uFrame : aFrames)
        {
            s_uNow += uFrame;
            m_Pacer.WaitForNextRefresh();
        }
        // Traced from 5000000: the 5 ms frame ends at 5021667 and waits 11667 to 5033334. The
        // one-interval frame lands exactly on a refresh and still waits a full 16667.
        EXPECT_EQ(s_Waits, (std::vector<std::uint64_t>{16667, 11667, 16667, 13334, 10001, 16667}));
    }

    TEST_F(CFramePacerTest, AfterARestartTheGridBeginsAtTheNextFrame)
    {
        m_Pacer.WaitForNextRefresh();
        s_uNow += 123456;
        m_Pacer.Restart();
        m_Pacer.WaitForNextRefresh();
        s_uNow += 1000;
        m_Pacer.WaitForNextRefresh();
        EXPECT_EQ(s_Waits, (std::vector<std::uint64_t>{16667, 16667, 15667}));
    }

    TEST_F(CFramePacerTest, AClockThatStandsStillOrGoesBackGivesWholeIntervals)
    {
        m_Pacer.WaitForNextRefresh();
        // A wait that does not move the clock (a test's recording wait).
        s_uNow -= 16667;
        m_Pacer.WaitForNextRefresh();
        s_uNow -= 1000000;
        m_Pacer.WaitForNextRefresh();
        // Stepping back to before the last refresh waits one interval, not the 33334 to the grid
        // point after it.
        EXPECT_EQ(s_Waits, (std::vector<std::uint64_t>{16667, 16667, 16667}));
    }
}
