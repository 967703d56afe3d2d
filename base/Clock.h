#pragma once

#include <cstdint>

namespace Base
{
    // Readings of the one high-resolution monotonic clock, counted from an
    // arbitrary origin: only differences are meaningful. Successive readings
    // never decrease. The coarser units truncate the nanosecond reading.
    std::uint64_t GetTimeNanoseconds();
    std::uint64_t GetTimeMicroseconds();
    std::uint64_t GetTimeMilliseconds();

    // Converts a counter reading of the given frequency (ticks per second) to
    // nanoseconds, exactly and without overflowing for any reading a running
    // machine reaches. A zero frequency gives 0.
    std::uint64_t CounterToNanoseconds(std::uint64_t _counter, std::uint64_t _frequency);
}
