/*
 * Reproduces the C library's linear congruential generator in one process-wide state, with CRandom
 * as a front end that maps its 15-bit values onto a chance test and onto integer and float ranges.
 * Constructing any CRandom reseeds that single shared state.
 */
#include "base/Random.h"

#include "base/Assert.h"
#include "base/Clock.h"

namespace Base
{
    namespace
    {
        std::uint32_t& RandState()
        {
            static std::uint32_t s_State = 1;
            return s_State;
        }
    }

    std::int32_t RuntimeRand()
    {
        std::uint32_t& state = RandState();
        // The state wraps modulo 2^32; from seed 1 it becomes 1103527590.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 30 of the state, so 1103527590 / 65536 = 16838 is the first value.
        return static_cast<std::int32_t>((state / 65536u) % 32768u);
    }

    void RuntimeSRand(std::uint32_t _seed)
    {
        RandState() = _seed;
    }

    CRandom::CRandom(std::int32_t _iSeed) : m_iSeed(_iSeed), m_iMax(RandMax), m_fMax(static_cast<float>(RandMax))
    {
        RuntimeSRand(static_cast<std::uint32_t>(_iSeed));
    }

    CRandom& CRandom::GetInstance()
    {
        // The seed is taken only at first use, so any RuntimeSRand made before that point is
        // overwritten.
        static CRandom s_Instance(static_cast<std::int32_t>(static_cast<std::uint32_t>(GetTimeMicroseconds())));
        return s_Instance;
    }

    std::int32_t CRandom::Rand()
    {
        return RuntimeRand();
    }

    bool CRandom::Chance(float _fProbability)
    {
        const std::int32_t r = RuntimeRand();
        // r / RandMax lies in 0 to 1.
        return _fProbability >= static_cast<float>(r) / m_fMax;
    }

    // Reports a maximum below the minimum and returns the minimum.
    std::int32_t CRandom::Range(const CRange<std::int32_t>& _range)
    {
        if (!Verify(_range.m_Max >= _range.m_Min, "_range.m_Max >= _range.m_Min", "Invalid random range"))
            return _range.m_Min;
        // 64-bit span: the full 32-bit range must not overflow.
        const std::int64_t span = static_cast<std::int64_t>(_range.m_Max) - _range.m_Min + 1;
        const std::int32_t r = RuntimeRand();
        // Example: range -2 to 3 has span 6, and r = 16838 gives 16838 mod 6 = 2, so the result is
        // 0.
        return static_cast<std::int32_t>(_range.m_Min + r % span);
    }

    float CRandom::Range(const CRange<float>& _range)
    {
        const float fSize = _range.m_Max - _range.m_Min;
        const std::int32_t r = RuntimeRand();
        // r / RandMax runs from 0 to 1, so the result spans minimum to maximum.
        return static_cast<float>(_range.m_Min + fSize * (r / static_cast<double>(m_iMax)));
    }
}
