#pragma once

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace Bench
{
    // A child process drawing a scene on request, so that a reference
    // renderer (llvmpipe and its threads) runs apart from the one measured.
    // The child's body gets the request pipe, the answer pipe and the
    // thread count; it answers "ready" (1) or "failed" (0) first, then, until
    // the request pipe closes, one answer per request byte, and never
    // returns: to s_cDrawFrame, one frame's duration in seconds (a double);
    // to s_cSendPicture (a body that takes it), the last frame's pixels as
    // their byte count (std::uint64_t) and the bytes.
    class CChildFrameTimer
    {
    public:
        using TChildBody = void (*)(int _iRequests, int _iAnswers, int _iThreads);
        static constexpr char s_cDrawFrame = 1;
        static constexpr char s_cSendPicture = 2;

        // Sends the pixels as the answer to s_cSendPicture; false when the
        // parent is gone.
        static bool SendPicture(int _iAnswers, const void* _pPixels, std::uint64_t _uBytes);

        // _iThreads 0 leaves llvmpipe its default threads.
        CChildFrameTimer(TChildBody _pChildBody, int _iThreads);
        ~CChildFrameTimer();

        CChildFrameTimer(const CChildFrameTimer&) = delete;
        CChildFrameTimer& operator=(const CChildFrameTimer&) = delete;

        bool IsReady() const { return m_bReady; }

        // The duration of one frame in seconds; a negative value when the
        // child is gone.
        double DrawFrame();
        // The last frame's pixels; empty when the child is gone.
        std::vector<std::uint8_t> ReadPicture();

    private:
        pid_t m_Child = -1;
        int m_iRequests = -1;
        int m_iAnswers = -1;
        bool m_bReady = false;
    };
}
