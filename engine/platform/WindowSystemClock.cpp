/*
 * Pairs each X button-press message with the SDL event that comes right after it, and maps the
 * server's millisecond stamp onto the application clock. The offset kept is the smallest one seen
 * so far.
 */
#include "engine/platform/WindowSystemClock.h"

#include "engine/application/Application.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace Engine
{
    void CWindowSystemClock::ReadServerTimes()
    {
        // Must come after the event queue has started, since starting it turns these events off
        // again.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    std::uint64_t CWindowSystemClock::TimeOf(const SDL_Event& _event)
    {
        if (_event.type == SDL_SYSWMEVENT)
        {
            // Every window-system event first clears the press carried over, so only the latest
            // message counts.
            m_bPressPending = false;
            const SDL_SysWMmsg* pMessage = _event.syswm.msg;
#if defined(SDL_VIDEO_DRIVER_X11)
            if (pMessage && pMessage->subsystem == SDL_SYSWM_X11 && pMessage->msg.x11.event.type == ButtonPress)
            {
                const XButtonEvent& press = pMessage->msg.x11.event.xbutton;
                m_bPressPending = true;
                // X and SDL number the left, middle and right buttons alike.
                m_uPendingButton = static_cast<std::uint8_t>(press.button);
                m_uPendingTime = static_cast<std::uint32_t>(press.time);
            }
#else
            (void)pMessage;
#endif
            // The window-system event itself never carries a time.
            return 0;
        }
        const bool bPending = m_bPressPending;
        // The pending press is used up by whatever event comes next. A stamp is returned only when
        // that event is a press of the same button.
        m_bPressPending = false;
        if (bPending && _event.type == SDL_MOUSEBUTTONDOWN && _event.button.button == m_uPendingButton)
            return ToApplicationTime(m_uPendingTime);
        return 0;
    }

    std::uint64_t CWindowSystemClock::ToApplicationTime(std::uint32_t _uServerMilliseconds)
    {
        if (m_bServerTimeKnown)
        {
            // Times a little out of order count back, not a turnover ahead.
            m_iServerMilliseconds += static_cast<std::int32_t>(_uServerMilliseconds - m_uLastServerTime);
        }
        m_uLastServerTime = _uServerMilliseconds;
        const std::int64_t iServer = m_iServerMilliseconds * 1000;
        const std::int64_t iOffset = static_cast<std::int64_t>(CApplication::ReadClock()) - iServer;
        // The offset only shrinks. Server 1,000 ms read at 5,000,000 µs gives 4,000,000; a later
        // event read with more delay gives a larger gap, which is ignored.
        if (!m_bServerTimeKnown || iOffset < m_iOffset)
            m_iOffset = iOffset;
        m_bServerTimeKnown = true;
        const std::int64_t iTime = iServer + m_iOffset;
        // A result of at least 1 keeps it apart from 0, which TimeOf returns for no time.
        return iTime > 0 ? static_cast<std::uint64_t>(iTime) : 1;
    }
}
