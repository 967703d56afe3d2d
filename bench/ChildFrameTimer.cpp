#include "ChildFrameTimer.h"

#include <sys/wait.h>
#include <unistd.h>

namespace Bench
{
    CChildFrameTimer::CChildFrameTimer(TChildBody _pChildBody, int _iThreads)
    {
        int aRequests[2];
        int aAnswers[2];
        if (pipe(aRequests) != 0)
            return;
        if (pipe(aAnswers) != 0)
        {
            close(aRequests[0]);
            close(aRequests[1]);
            return;
        }
        m_Child = fork();
        if (m_Child == 0)
        {
            close(aRequests[1]);
            close(aAnswers[0]);
            _pChildBody(aRequests[0], aAnswers[1], _iThreads);
        }
        close(aRequests[0]);
        close(aAnswers[1]);
        m_iRequests = aRequests[1];
        m_iAnswers = aAnswers[0];
        char cReady = 0;
        m_bReady = m_Child > 0 && read(m_iAnswers, &cReady, 1) == 1 && cReady == 1;
    }

    CChildFrameTimer::~CChildFrameTimer()
    {
        if (m_iRequests >= 0)
            close(m_iRequests);
        if (m_iAnswers >= 0)
            close(m_iAnswers);
        if (m_Child > 0)
            waitpid(m_Child, nullptr, 0);
    }

    double CChildFrameTimer::DrawFrame()
    {
        const char cRequest = 1;
        double dSeconds = -1.0;
        if (write(m_iRequests, &cRequest, 1) != 1 ||
            read(m_iAnswers, &dSeconds, sizeof(dSeconds)) != sizeof(dSeconds))
            return -1.0;
        return dSeconds;
    }
}
