#pragma once

#include <sys/types.h>

namespace Bench
{
    // A child process drawing a scene on request, so that a reference
    // renderer (llvmpipe and its threads) runs apart from the one measured.
    // The child's body gets the request pipe, the answer pipe and the
    // thread count; it answers "ready" (1) or "failed" (0) first, then one
    // frame's duration in seconds (a double) per request byte, until the
    // request pipe closes, and never returns.
    class CChildFrameTimer
    {
    public:
        using TChildBody = void (*)(int _iRequests, int _iAnswers, int _iThreads);

        // _iThreads 0 leaves llvmpipe its default threads.
        CChildFrameTimer(TChildBody _pChildBody, int _iThreads);
        ~CChildFrameTimer();

        CChildFrameTimer(const CChildFrameTimer&) = delete;
        CChildFrameTimer& operator=(const CChildFrameTimer&) = delete;

        bool IsReady() const { return m_bReady; }

        // The duration of one frame in seconds; a negative value when the
        // child is gone.
        double DrawFrame();

    private:
        pid_t m_Child = -1;
        int m_iRequests = -1;
        int m_iAnswers = -1;
        bool m_bReady = false;
    };
}
