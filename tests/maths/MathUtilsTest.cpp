/*
 * Pins down Maths helpers where a naive reading could differ: Floor and Ceil on negatives and
 * exact integers, Round taking halves away from zero, Max returning its first argument on ties,
 * InvSqrt accuracy, Cotangent, and ACos at the ends of its domain and outside it.
 */
#include "maths/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    TEST(MathUtilsTest, FloorAndCeil)
    {
        struct SCase
        {
            float m_fValue;
            int m_iFloor;
            int m_iCeil;
        };
        // These cases rule out truncation toward zero: -0.1 floors to -1, and 2.7 ceils to 3.
        const SCase aCases[] = {
            {-2.5f, -3, -2}, {-2.0f, -2, -2}, {2.7f, 2, 3}, {0.0f, 0, 0}, {-0.1f, -1, 0},
            {2.0f, 2, 2},    {1.5f, 1, 2},    {-1.5f, -2, -1},
        };
        for (const SCase& oCase : aCases)
        {
            EXPECT_EQ(Maths::Floor(oCase.m_fValue), oCase.m_iFloor) << oCase.m_fValue;
            EXPECT_EQ(Maths::Ceil(oCase.m_fValue), oCase.m_iCeil) << oCase.m_fValue;
        }
    }

    TEST(MathUtilsTest, RoundHalvesAwayFromZero)
    {
        EXPECT_EQ(Maths::Round(2.5f), 3.0f);
        EXPECT_EQ(Maths::Round(-2.5f), -3.0f);
        EXPECT_EQ(Maths::Round(-0.4f), 0.0f);
        EXPECT_EQ(Maths::Round(2.49f), 2.0f);
        EXPECT_EQ(Maths::Round(-7.6f), -8.0f);
    }

    TEST(MathUtilsTest, MaxReturnsFirstWhenEqual)
    {
        const float a = 0.0f;
        const float b = -0.0f;
        // 0 and -0 compare equal, so only the sign bit shows which argument came back.
        EXPECT_FALSE(std::signbit(Maths::Max(a, b)));
        EXPECT_TRUE(std::signbit(Maths::Max(b, a)));
        EXPECT_EQ(Maths::Max(1.0f, 2.0f), 2.0f);
        EXPECT_EQ(Maths::Max(3.0f, 2.0f), 3.0f);
    }

    TEST(MathUtilsTest, InvSqrtApproximatesWithinAFewThousandths)
    {
        for (float fX : {0.25f, 1.0f, 2.0f, 100.0f, 12345.0f})
            EXPECT_NEAR(Maths::InvSqrt(fX) * std::sqrt(fX), 1.0f, 2e-3f) << fX;
    }

    TEST(MathUtilsTest, Cotangent)
    {
        EXPECT_NEAR(Maths::Cotangent(0.25f * 3.14159265f), 1.0f, 1e-5f);
        EXPECT_NEAR(Maths::Cotangent(0.3f), std::cos(0.3f) / std::sin(0.3f), 1e-4f);
    }

    TEST(MathUtilsTest, ACosCoversTheWholeDomain)
    {
        EXPECT_EQ(Maths::ACos(1.0f), 0.0f);
        EXPECT_EQ(Maths::ACos(-1.0f), static_cast<float>(3.14159265358979323846));
        EXPECT_NEAR(Maths::ACos(0.0f), 1.5707963f, 1e-6f);
        EXPECT_NEAR(Maths::ACos(0.5f), 1.0471976f, 1e-6f);
        // Outside [-1, 1] the result is NaN rather than a clamped angle.
        EXPECT_TRUE(std::isnan(Maths::ACos(2.0f)));
        EXPECT_TRUE(std::isnan(Maths::ACos(-1.5f)));
    }
}
