#pragma once

#include <cstdint>

namespace Engine
{
    // Paces presented frames to the display's refresh, as a vertical sync
    // does: after each presented frame it waits for the next refresh.
    // Refreshes fall on a grid that starts at the first paced frame; a frame
    // that took longer than an interval waits for the next refresh after it
    // (it never catches up). Time is read and waited through the two
    // functions given, in microseconds, so a test can drive both.
    class CFramePacer
    {
    public:
        using ClockFunction = std::uint64_t (*)();
        using WaitFunction = void (*)(std::uint64_t _uMicroseconds);

        // The rate taken when the display's is unknown (0), as headless.
        static constexpr std::uint32_t DefaultRefreshRate = 60;

        CFramePacer(ClockFunction _pClock, WaitFunction _pWait);

        // The display's refresh rate in Hz; 0 gives DefaultRefreshRate.
        void SetRefreshRate(std::uint32_t _uHertz);
        std::uint32_t GetRefreshRate() const { return m_uRefreshRate; }
        // One refresh interval, rounded to the microsecond.
        std::uint64_t GetRefreshInterval() const { return m_uInterval; }

        // Called after a frame was presented: waits until the next refresh.
        void WaitForNextRefresh();
        // Forgets the grid: the next paced frame starts a new one (after
        // frames that were not paced).
        void Restart() { m_bStarted = false; }

    private:
        ClockFunction m_pClock;
        WaitFunction m_pWait;
        std::uint32_t m_uRefreshRate = DefaultRefreshRate;
        std::uint64_t m_uInterval = 0;
        // When the last waited-for refresh came, by the clock.
        std::uint64_t m_uLastRefresh = 0;
        bool m_bStarted = false;
    };
}
