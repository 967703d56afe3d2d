#include "engine/render/FramePacer.h"

namespace Engine
{
    CFramePacer::CFramePacer(ClockFunction _pClock, WaitFunction _pWait) : m_pClock(_pClock), m_pWait(_pWait)
    {
        SetRefreshRate(DefaultRefreshRate);
    }

    void CFramePacer::SetRefreshRate(std::uint32_t _uHertz)
    {
        m_uRefreshRate = _uHertz != 0 ? _uHertz : DefaultRefreshRate;
        m_uInterval = (1000000u + m_uRefreshRate / 2) / m_uRefreshRate;
        if (m_uInterval == 0)
            m_uInterval = 1;
    }

    void CFramePacer::WaitForNextRefresh()
    {
        const std::uint64_t uNow = m_pClock();
        // Time since the last refresh; a clock that did not move on while
        // waiting (or went back) counts as none.
        const std::uint64_t uElapsed = m_bStarted && uNow > m_uLastRefresh ? uNow - m_uLastRefresh : 0;
        const std::uint64_t uWait = m_uInterval - uElapsed % m_uInterval;
        m_pWait(uWait);
        // The refresh is taken to come when the wait ends, whatever the
        // clock says, so that the grid does not drift with a late wake-up.
        m_uLastRefresh = uNow + uWait;
        m_bStarted = true;
    }
}
