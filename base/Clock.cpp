/*
 * Turns the CLOCK_MONOTONIC reading into one nanosecond count and derives the coarser units from
 * it by integer division. With a frequency of 10^9, CounterToNanoseconds returns the reading
 * unchanged; it also serves counters of other rates.
 */
#include "base/Clock.h"

#include <time.h>

namespace Base
{
    namespace
    {
        // The monotonic clock counts in nanoseconds.
        constexpr std::uint64_t c_CounterFrequency = 1000000000ull;

        std::uint64_t ReadCounter()
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return static_cast<std::uint64_t>(now.tv_sec) * c_CounterFrequency +
                   static_cast<std::uint64_t>(now.tv_nsec);
        }
    }

    std::uint64_t CounterToNanoseconds(std::uint64_t _counter, std::uint64_t _frequency)
    {
        if (_frequency == 0)
            return 0;
        // Whole seconds and remainder, so counter x 10^9 never has to fit.
        const std::uint64_t seconds = _counter / _frequency;
        const std::uint64_t remainder = _counter % _frequency;
        // The 128-bit product holds remainder x 10^9 because the remainder is below the frequency.
        // At 3 MHz, counter 7 500 000 gives 2 s and remainder 1 500 000, so 2 000 000 000 + 500
        // 000 000 = 2 500 000 000 ns.
        return seconds * 1000000000ull +
               static_cast<std::uint64_t>(static_cast<unsigned __int128>(remainder) * 1000000000ull / _frequency);
    }

    std::uint64_t GetTimeNanoseconds()
    {
        return CounterToNanoseconds(ReadCounter(), c_CounterFrequency);
    }

    std::uint64_t GetTimeMicroseconds()
    {
        return GetTimeNanoseconds() / 1000ull;
    }

    std::uint64_t GetTimeMilliseconds()
    {
        return GetTimeNanoseconds() / 1000000ull;
    }
}
