/*
 * Checks the text form of two-component float vectors and sizes. Base::ToString writes both
 * components with one blank between them, and Base::FromString reads them back. The parsing cases
 * show how the text is split: on single blanks only, so an empty or non-numeric piece reads as 0,
 * a missing piece gives 0, and pieces after the second are ignored. The last test checks that
 * reading what was written gives back the value.
 */
#include "maths/PairText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using CFloat2 = Maths::C2DVector<float>;
    using CSize2f = Maths::C2DSize<float>;

    TEST(PairTextTest, ToString)
    {
        // Whole numbers print without a decimal point, as 100 and -3 show.
        EXPECT_EQ(Base::ToString(CFloat2(0.5f, 100.0f)), "0.5 100");
        EXPECT_EQ(Base::ToString(CSize2f(-3.0f, 0.125f)), "-3 0.125");
    }

    TEST(PairTextTest, FloatPairsFromText)
    {
        struct SCase
        {
            const char* m_szText;
            float m_fX;
            float m_fY;
        };
        // A leading blank makes the first piece empty, so " 5 6" gives x 0 and y 5; in "abc 2" the
        // non-number reads as 0.
        const SCase aCases[] = {
            {"1.5 -2", 1.5f, -2.0f},
            {"1  2", 1.0f, 0.0f},   // two blanks make an empty piece
            {"3 4 5", 3.0f, 4.0f},  // further pieces ignored
            {"1\t2", 1.0f, 0.0f},   // a tab does not separate
            {"7", 7.0f, 0.0f},      // a missing piece reads as 0
            {"", 0.0f, 0.0f},
            {" 5 6", 0.0f, 5.0f},
            {"abc 2", 0.0f, 2.0f},
        };
        for (const SCase& oCase : aCases)
        {
            // The same text goes through both types, so vectors and sizes must split it alike.
            const CFloat2 v = Base::FromString<CFloat2>(oCase.m_szText);
            EXPECT_EQ(v.x, oCase.m_fX) << '"' << oCase.m_szText << '"';
            EXPECT_EQ(v.y, oCase.m_fY) << '"' << oCase.m_szText << '"';
            const CSize2f size = Base::FromString<CSize2f>(oCase.m_szText);
            EXPECT_EQ(size.width, oCase.m_fX) << '"' << oCase.m_szText << '"';
            EXPECT_EQ(size.height, oCase.m_fY) << '"' << oCase.m_szText << '"';
        }
    }

    TEST(PairTextTest, UnsignedPairsFromText)
    {
        const auto v = Base::FromString<Maths::C2DVector<std::uint32_t>>("800 600 32");
        EXPECT_EQ(v.x, 800u);
        EXPECT_EQ(v.y, 600u);
        // A leading minus wraps in unsigned reading: -1 gives 4294967295. "12abc" stops at the
        // first non-digit and gives 12.
        const auto size = Base::FromString<Maths::C2DSize<std::uint32_t>>("-1 12abc");
        EXPECT_EQ(size.width, 4294967295u);
        EXPECT_EQ(size.height, 12u);
        const auto single = Base::FromString<Maths::C2DSize<std::uint32_t>>("5");
        EXPECT_EQ(single.width, 5u);
        EXPECT_EQ(single.height, 0u);
    }

    TEST(PairTextTest, RoundTrip)
    {
        const CFloat2 v(0.001f, -12345.5f);
        // Compares against a newly built vector rather than v itself.
        EXPECT_EQ(Base::FromString<CFloat2>(Base::ToString(v)), CFloat2(0.001f, -12345.5f));
        const CSize2f size(640.0f, 480.0f);
        EXPECT_EQ(Base::FromString<CSize2f>(Base::ToString(size)), size);
    }
}
