#pragma once

#include "base/Range.h"

#include <cstdint>

namespace Base
{
    // The C library's generator as this system relies on it: 15-bit values,
    // 0 to RandMax, from one process-wide state; the same seed gives the same
    // sequence on every machine.
    constexpr std::int32_t RandMax = 32767;
    std::int32_t RuntimeRand();
    void RuntimeSRand(std::uint32_t _seed);

    // The shared random generator over RuntimeRand: a chance test and picks
    // in integer and float ranges.
    class CRandom
    {
    public:
        // Seeds the process-wide generator with the seed.
        explicit CRandom(std::int32_t _iSeed);

        // The shared generator, seeded once with the low 32 bits of the
        // microsecond clock at its first use.
        static CRandom& GetInstance();

        // The next raw value, 0 to RandMax.
        std::int32_t Rand();
        // True when the probability is at least the next value / RandMax:
        // always for 1 or more, for 0 only when the value is 0.
        bool Chance(float _fProbability);
        // Minimum + value mod (maximum - minimum + 1): both ends included. A
        // range whose maximum is below its minimum is reported and gives the
        // minimum.
        std::int32_t Range(const CRange<std::int32_t>& _range);
        // Minimum + (maximum - minimum) x value / RandMax: both ends included.
        float Range(const CRange<float>& _range);

    private:
        [[maybe_unused]] std::int32_t m_iSeed;
        std::int32_t m_iMax;
        float m_fMax;
    };
}
