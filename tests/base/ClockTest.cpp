#include "base/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ClockTest, ReadingsNeverDecrease)
{
    std::uint64_t previousNs = Base::GetTimeNanoseconds();
    std::uint64_t previousUs = Base::GetTimeMicroseconds();
    std::uint64_t previousMs = Base::GetTimeMilliseconds();
    for (int i = 0; i < 100000; ++i)
    {
        const std::uint64_t ns = Base::GetTimeNanoseconds();
        const std::uint64_t us = Base::GetTimeMicroseconds();
        const std::uint64_t ms = Base::GetTimeMilliseconds();
        ASSERT_GE(ns, previousNs);
        ASSERT_GE(us, previousUs);
        ASSERT_GE(ms, previousMs);
        previousNs = ns;
        previousUs = us;
        previousMs = ms;
    }
}

TEST(ClockTest, CoarserUnitsTruncateTheNanosecondReading)
{
    // Read between two nanosecond readings, each unit lies between their
    // truncated values.
    const std::uint64_t before = Base::GetTimeNanoseconds();
    const std::uint64_t us = Base::GetTimeMicroseconds();
    const std::uint64_t ms = Base::GetTimeMilliseconds();
    const std::uint64_t after = Base::GetTimeNanoseconds();
    EXPECT_GE(us, before / 1000u);
    EXPECT_LE(us, after / 1000u);
    EXPECT_GE(ms, before / 1000000u);
    EXPECT_LE(ms, after / 1000000u);
}

TEST(ClockTest, CounterConversionIsExactWithoutOverflow)
{
    struct SCase
    {
        std::uint64_t m_Counter;
        std::uint64_t m_Frequency;
        std::uint64_t m_Expected;
    };
    const SCase cases[] = {
        {0u, 10000000u, 0u},
        {1u, 10000000u, 100u},
        {123456789u, 1000000000u, 123456789u},
        // A 10 MHz counter after a year: counter x 10^9 alone would overflow.
        {315360000000000u, 10000000u, 31536000000000000u},
        // An odd frequency truncates the fraction.
        {10u, 3u, 3333333333u},
        {5u, 3000000000u, 1u},
        // Ten years of a 3.579545 MHz counter plus a fraction of a second.
        {1128845312434567u, 3579545u, 315360000344894951u},
        {7u, 0u, 0u},
    };
    for (const SCase& oCase : cases)
        EXPECT_EQ(Base::CounterToNanoseconds(oCase.m_Counter, oCase.m_Frequency), oCase.m_Expected)
            << oCase.m_Counter << " at " << oCase.m_Frequency;
}
