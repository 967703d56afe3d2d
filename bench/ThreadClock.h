#pragma once

#include <ctime>

namespace Bench
{
    // The processor time the calling thread has used, in seconds. On a
    // machine shared with other work, the time the measured code itself ran,
    // whatever the wait for a processor.
    inline double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
}
