/*
 * Tests the random helpers by replaying the raw generator. RawSequence reseeds the global
 * generator with RuntimeSRand and records what RuntimeRand draws. Each test then builds a CRandom
 * from the same seed and expects each of its calls to use exactly one raw draw. From the matching
 * raw value it recomputes the expected Chance, integer Range and float Range results. CLogCapture
 * subscribes to the logger for the scope of one case so reports can be counted.
 */
#include "base/Random.h"

#include "base/Logger.h"
#include "base/Range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // A fixed seed makes every run draw the same numbers.
    constexpr std::int32_t c_Seed = 20260101;
    // 2^20 = 1048576 draws per sequence.
    constexpr int c_Draws = 1 << 20;

    // The raw values the generator gives after the seed.
    std::vector<std::int32_t> RawSequence(std::int32_t _iSeed, int _count)
    {
        // Reseeding restarts the global generator, so two calls with one seed return equal
        // vectors.
        Base::RuntimeSRand(static_cast<std::uint32_t>(_iSeed));
        std::vector<std::int32_t> values(_count);
        for (std::int32_t& value : values)
            value = Base::RuntimeRand();
        return values;
    }
}

TEST(RandomTest, GeneratorHasTheCLibraryFifteenBitRange)
{
    // The C library's classic generator: seed 1 starts with 16838.
    EXPECT_EQ(RawSequence(1, 3), (std::vector<std::int32_t>{16838, 5758, 10113}));
    // RandMax is 2^15 - 1, so draws cover 0..32767.
    EXPECT_EQ(Base::RandMax, 32767);

    const std::vector<std::int32_t> values = RawSequence(c_Seed, c_Draws);
    EXPECT_EQ(values, RawSequence(c_Seed, c_Draws)) << "a seed always gives the same sequence";
    // One counter per value in 0..32767.
    std::vector<int> counts(Base::RandMax + 1, 0);
    for (std::int32_t value : values)
    {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Base::RandMax);
        ++counts[value];
    }
    // Every 15-bit value comes out, none far from its share (32 each).
    for (int value = 0; value <= Base::RandMax; ++value)
    {
        EXPECT_GT(counts[value], 0) << value;
        // 2^20 draws over 32768 values give 32 per value on average; 80 is far above ordinary
        // spread.
        EXPECT_LT(counts[value], 80) << value;
    }
}

// Chance(p) is true exactly when p >= r / 32767 for the matching draw r. So p >= 1 is always true,
// a negative p never is, and p = 0 is true only for r = 0.
TEST(RandomTest, ChanceComparesWithTheDrawOverRandMax)
{
    const std::vector<std::int32_t> raw = RawSequence(c_Seed, c_Draws);
    const float probabilities[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, -1.0f};
    for (float fProbability : probabilities)
    {
        Base::CRandom random(c_Seed);
        int trueCount = 0;
        for (std::int32_t r : raw)
        {
            const bool bChance = random.Chance(fProbability);
            // Example with p = 0.5: r = 16383 gives 0.499985 and is true, while r = 16384 gives
            // 0.500015 and is false.
            ASSERT_EQ(bChance, fProbability >= static_cast<float>(r) / 32767.0f) << fProbability << " r=" << r;
            trueCount += bChance ? 1 : 0;
        }
        const double share = static_cast<double>(trueCount) / c_Draws;
        if (fProbability >= 1.0f)
        {
            EXPECT_EQ(trueCount, c_Draws);
        }
        else if (fProbability < 0.0f)
        {
            EXPECT_EQ(trueCount, 0);
        }
        else
        {
            // Between 0 and 1, the share of true results must be within 0.005 of p.
            EXPECT_NEAR(share, fProbability, 0.005) << fProbability;
        }
    }

    // Probability 0 is true exactly for the draws of 0.
    Base::CRandom random(c_Seed);
    int zeros = 0;
    int trueCount = 0;
    for (std::int32_t r : raw)
    {
        zeros += r == 0 ? 1 : 0;
        trueCount += random.Chance(0.0f) ? 1 : 0;
    }
    EXPECT_GT(zeros, 0);
    EXPECT_EQ(trueCount, zeros);
}

// The integer Range returns min + r % span, where span = max - min + 1. Span is computed in 64
// bits so the full int32 range, span 2^32, does not overflow. Example: {-10, 10} has span 21, so r
// = 100 gives -10 + 16 = 6.
TEST(RandomTest, IntegerRangeIncludesBothEnds)
{
    struct SCase
    {
        std::int32_t m_Min;
        std::int32_t m_Max;
    };
    const SCase cases[] = {{3, 3}, {0, 1}, {1, 3}, {-10, 10}, {0, 32767}, {-5, 100000},
                           {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}};
    const std::vector<std::int32_t> raw = RawSequence(c_Seed, 200000);
    for (const SCase& oCase : cases)
    {
        Base::CRandom random(c_Seed);
        const Base::CRange<std::int32_t> range(oCase.m_Min, oCase.m_Max);
        const std::int64_t span = static_cast<std::int64_t>(oCase.m_Max) - oCase.m_Min + 1;
        bool bMinSeen = false;
        bool bMaxSeen = false;
        // Counts are kept only for spans of at most 3, where each value's share can be checked.
        std::vector<int> counts(span <= 3 ? span : 0, 0);
        for (std::int32_t r : raw)
        {
            const std::int32_t value = random.Range(range);
            ASSERT_EQ(value, static_cast<std::int32_t>(oCase.m_Min + r % span)) << oCase.m_Min << ".." << oCase.m_Max;
            ASSERT_GE(value, oCase.m_Min);
            ASSERT_LE(value, oCase.m_Max);
            bMinSeen |= value == oCase.m_Min;
            bMaxSeen |= value == oCase.m_Max;
            if (!counts.empty())
                ++counts[value - oCase.m_Min];
        }
        EXPECT_TRUE(bMinSeen) << oCase.m_Min << ".." << oCase.m_Max;
        // r never exceeds 32767, so the maximum is reachable only when span is at most 32768.
        // Wider ranges such as {-5, 100000} never reach it.
        if (span <= 32768)
        {
            EXPECT_TRUE(bMaxSeen) << oCase.m_Min << ".." << oCase.m_Max;
        }
        for (int count : counts)
            EXPECT_NEAR(static_cast<double>(count) / raw.size(), 1.0 / span, 0.01) << oCase.m_Min << ".." << oCase.m_Max;
    }
}

// The float Range gives min + size * (r / 32767), computed in double, so r = 0 lands exactly on
// min and r = 32767 exactly on max. Example: {0.5, 2.5} with r = 16383 gives about 1.49997.
TEST(RandomTest, FloatRangeScalesTheDrawAndReachesBothEnds)
{
    const std::vector<std::int32_t> raw = RawSequence(c_Seed, c_Draws);
    const Base::CRange<float> ranges[] = {{3.0f, 3.0f}, {0.0f, 1.0f}, {-10.0f, 10.0f}, {0.5f, 2.5f}};
    for (const Base::CRange<float>& range : ranges)
    {
        Base::CRandom random(c_Seed);
        double sum = 0.0;
        float fLowest = range.m_Max;
        float fHighest = range.m_Min;
        for (std::int32_t r : raw)
        {
            const float fValue = random.Range(range);
            ASSERT_EQ(fValue, static_cast<float>(range.m_Min + range.GetSize() * (r / 32767.0)));
            sum += fValue;
            fLowest = std::min(fLowest, fValue);
            fHighest = std::max(fHighest, fValue);
        }
        EXPECT_EQ(fLowest, range.m_Min);
        EXPECT_EQ(fHighest, range.m_Max);
        // The mean must sit near the midpoint. The tolerance scales with size + 1 so the zero-size
        // range {3, 3} still gets some slack.
        EXPECT_NEAR(sum / c_Draws, (range.m_Min + range.m_Max) / 2.0, 0.01 * (range.GetSize() + 1.0f));
    }
}

namespace
{
    // Subscribes only for its own lifetime and unregisters when destroyed, so each case's capture
    // sees only its own lines.
    class CLogCapture : public Base::CEventSubscriber<void(const Base::CString&)>
    {
    public:
        CLogCapture() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogCapture() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }
        std::vector<std::string> m_Lines;
    };
}

// A minimum above the maximum writes one "Invalid random range" line and returns the minimum. The
// cases include the lowest int32 as the maximum.
TEST(RandomTest, InvertedIntegerRangeIsReportedAndGivesTheMinimum)
{
    Base::CRandom random(c_Seed);
    const std::int32_t invalid[][2] = {{5, 4}, {5, -5}, {0, std::numeric_limits<std::int32_t>::min()}};
    for (const auto& bounds : invalid)
    {
        CLogCapture log;
        EXPECT_EQ(random.Range(Base::CRange<std::int32_t>(bounds[0], bounds[1])), bounds[0]);
        ASSERT_EQ(log.m_Lines.size(), 1u);
        EXPECT_NE(log.m_Lines[0].find("Invalid random range"), std::string::npos);
    }
}

// GetInstance is taken first and the generator is reseeded afterwards. If the second GetInstance
// seeded again, the next Rand would not equal the first draw after seed 5.
TEST(RandomTest, SharedGeneratorIsSeededOnlyOnce)
{
    Base::CRandom& shared = Base::CRandom::GetInstance();
    Base::RuntimeSRand(5);
    EXPECT_EQ(&Base::CRandom::GetInstance(), &shared);
    const std::int32_t first = shared.Rand();
    EXPECT_EQ(first, RawSequence(5, 1)[0]) << "a second GetInstance must not seed again";
}

// The size is max - min, not the count of values: -3..4 gives 7. A default range is 0..0.
TEST(RandomTest, RangeSizeIsMaximumMinusMinimum)
{
    EXPECT_EQ(Base::CRange<std::int32_t>(-3, 4).GetSize(), 7);
    EXPECT_FLOAT_EQ(Base::CRange<float>(0.5f, 2.0f).GetSize(), 1.5f);
    const Base::CRange<std::int32_t> empty;
    EXPECT_EQ(empty.m_Min, 0);
    EXPECT_EQ(empty.m_Max, 0);
}
