/*
 * Starts a drawing child process and talks to it over two pipes: request bytes go to the child,
 * answers come back. The constructor forks, hands the child its ends of the pipes and waits for
 * the one-byte ready answer. DrawFrame and ReadPicture each write one request byte and read the
 * answer. The destructor closes both pipes, which ends the child's request loop, and then reaps
 * the child.
 */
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
            // The header requires the body never to return, so the child never reaches the
            // parent's code below.
            _pChildBody(aRequests[0], aAnswers[1], _iThreads);
        }
        close(aRequests[0]);
        close(aAnswers[1]);
        m_iRequests = aRequests[1];
        m_iAnswers = aAnswers[0];
        char cReady = 0;
        // Not ready when the fork failed, the read fell short or the child answered 0.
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
        const char cRequest = s_cDrawFrame;
        double dSeconds = -1.0;
        // A failed or short write or read returns -1, as the header promises when the child is
        // gone.
        if (write(m_iRequests, &cRequest, 1) != 1 ||
            read(m_iAnswers, &dSeconds, sizeof(dSeconds)) != sizeof(dSeconds))
            return -1.0;
        return dSeconds;
    }
}

namespace
{
    // The whole of the bytes, across as many reads or writes as the pipe
    // takes.
    template <class TBuffer, class TCall>
    bool Transfer(TCall _call, int _iPipe, TBuffer* _pBytes, std::uint64_t _uBytes)
    {
        while (_uBytes > 0)
        {
            const ssize_t iDone = _call(_iPipe, _pBytes, _uBytes);
            // A zero or failed transfer ends the loop with false; partial transfers advance the
            // pointer and shrink the count.
            if (iDone <= 0)
                return false;
            _pBytes += iDone;
            _uBytes -= static_cast<std::uint64_t>(iDone);
        }
        return true;
    }
}

namespace Bench
{
    bool CChildFrameTimer::SendPicture(int _iAnswers, const void* _pPixels, std::uint64_t _uBytes)
    {
        return Transfer(&write, _iAnswers, reinterpret_cast<const char*>(&_uBytes), sizeof(_uBytes)) &&
               Transfer(&write, _iAnswers, static_cast<const char*>(_pPixels), _uBytes);
    }

    std::vector<std::uint8_t> CChildFrameTimer::ReadPicture()
    {
        const char cRequest = s_cSendPicture;
        std::uint64_t uBytes = 0;
        if (write(m_iRequests, &cRequest, 1) != 1 ||
            !Transfer(&read, m_iAnswers, reinterpret_cast<char*>(&uBytes), sizeof(uBytes)) ||
            uBytes > (std::uint64_t(1) << 32))
            return {};
        std::vector<std::uint8_t> vPixels(uBytes);
        if (!Transfer(&read, m_iAnswers, reinterpret_cast<char*>(vPixels.data()), uBytes))
            return {};
        return vPixels;
    }
}
