#pragma once

#include <cstdint>

union SDL_Event;

namespace Engine
{
    // When a mouse button went down, as the window system saw it, on the
    // application clock (CApplication::ReadClock, microseconds).
    //
    // The pump reads a frame's events only when the frame comes, so a press
    // read after a frame that a page's loading or a busy machine held up
    // looks later than it was: a double-click's second press would pass for
    // a press of its own. The X server stamps every press with its own
    // clock, in milliseconds; SDL hands that out in its window-system event
    // (SDL_SYSWMEVENT), which comes right before the button event it stands
    // for.
    class CWindowSystemClock
    {
    public:
        // Has SDL queue its window-system events from now on, once its event
        // queue has started (starting it turns them off).
        static void ReadServerTimes();

        // Every event read from the queue goes through here, in order. For
        // a button press that the window system's event with the server's
        // time came right before: that time on the application clock.
        // Otherwise (a press pushed into the queue, a driver without such
        // events, any other event) 0.
        std::uint64_t TimeOf(const SDL_Event& _event);

        // The server's time on the application clock. The two clocks go at
        // the same pace but from different starts; the smallest gap between
        // an event's server time and the moment it was read is the closest
        // to their difference, each reading coming some time after the event.
        // The server's 32-bit clock turns over after 49 days; its times
        // count on past that.
        std::uint64_t ToApplicationTime(std::uint32_t _uServerMilliseconds);

    private:
        // The press the last window-system event told of, for the next event.
        bool m_bPressPending = false;
        std::uint8_t m_uPendingButton = 0;
        std::uint32_t m_uPendingTime = 0;

        bool m_bServerTimeKnown = false;
        std::uint32_t m_uLastServerTime = 0;
        // Milliseconds since the server's first time seen, turnovers counted.
        std::int64_t m_iServerMilliseconds = 0;
        // Application clock minus server clock, in microseconds.
        std::int64_t m_iOffset = 0;
    };
}
