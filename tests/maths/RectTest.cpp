/*
 * Checks CRect, a rectangle held as left, top, right and bottom, and the MathUtils helpers built
 * on it. Building from a corner and a size, or from two corners, must give the same rectangle as
 * the four-coordinate form. GetBoundingRect merges a list of rectangles, ComputeBoundingBox
 * encloses a list of points, and IntersectsCircleRect tests a circle against a rectangle. In these
 * tests a circle that only touches an edge counts as intersecting.
 */
#include "maths/Rect.h"

#include "maths/MathUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    using CRectF = Maths::CRect<float>;
    using CFloat2 = Maths::C2DVector<float>;

    TEST(CRectTest, SizeOffsetAndConstruction)
    {
        const CRectF rect(1.0f, 2.0f, 4.0f, 8.0f);
        EXPECT_EQ(rect.GetSize(), Maths::C2DSize<float>(3.0f, 6.0f));
        EXPECT_EQ(rect.Offset(CFloat2(1.0f, -1.0f)), CRectF(2.0f, 1.0f, 5.0f, 7.0f));
        EXPECT_EQ(rect - CFloat2(1.0f, 2.0f), CRectF(0.0f, 0.0f, 3.0f, 6.0f));
        EXPECT_EQ(CRectF(CFloat2(1.0f, 2.0f), 3.0f, 6.0f), rect);
        EXPECT_EQ(CRectF(CFloat2(1.0f, 2.0f), CFloat2(4.0f, 8.0f)), rect);
        EXPECT_EQ(CRectF::Zero(), CRectF(0, 0, 0, 0));

        // GetSize subtracts without checks. With unsigned coordinates, right 3 and left 5 give a
        // width of 3 - 5, which wraps to 4294967294.
        const Maths::CRect<std::uint32_t> pixels(5, 5, 3, 9);
        const Maths::C2DSize<std::uint32_t> size = pixels.GetSize();
        EXPECT_EQ(size.width, 4294967294u);
        EXPECT_EQ(size.height, 4u);
    }

    TEST(CRectTest, BoundingRectSkipsLaterZeroAreaRectangles)
    {
        // An empty list gives the zero rectangle.
        EXPECT_EQ(Maths::GetBoundingRect({}), CRectF(0, 0, 0, 0));
        // A zero-area rectangle that comes first still seeds the result: (5,5,5,5) then (0,0,1,1)
        // gives (0,0,5,5).
        EXPECT_EQ(Maths::GetBoundingRect({CRectF(5, 5, 5, 5), CRectF(0, 0, 1, 1)}), CRectF(0, 0, 5, 5));
        // Once a rectangle has been taken, a later zero-area one is dropped, so the point (5,5)
        // does not widen the result.
        EXPECT_EQ(Maths::GetBoundingRect({CRectF(0, 0, 1, 1), CRectF(5, 5, 5, 5)}), CRectF(0, 0, 1, 1));
        // (7,7,9,7) has zero height and is skipped. (-2,3,0.5,4) moves the left edge to -2 and the
        // bottom edge to 4.
        EXPECT_EQ(Maths::GetBoundingRect({CRectF(0, 0, 1, 1), CRectF(-2, 3, 0.5f, 4), CRectF(7, 7, 9, 7)}),
                  CRectF(-2, 0, 1, 4));
        // A rectangle of negative size still counts.
        EXPECT_EQ(Maths::GetBoundingRect({CRectF(0, 0, 1, 1), CRectF(3, 3, 2, 2)}), CRectF(0, 0, 2, 2));
    }

    TEST(CRectTest, BoundingBoxOfPoints)
    {
        // No points gives the zero rectangle. One point gives a rectangle of zero size at that
        // point.
        EXPECT_EQ(Maths::ComputeBoundingBox({}), CRectF(0, 0, 0, 0));
        EXPECT_EQ(Maths::ComputeBoundingBox({CFloat2(2, 3)}), CRectF(2, 3, 2, 3));
        EXPECT_EQ(Maths::ComputeBoundingBox({CFloat2(2, 3), CFloat2(-1, 5), CFloat2(4, -2), CFloat2(0, 0)}),
                  CRectF(-1, -2, 4, 5));
    }

    TEST(CRectTest, CircleRectangleIntersection)
    {
        const CRectF rect(0, 0, 1, 1);
        struct SCase
        {
            CFloat2 m_vCenter;
            float m_fRadius;
            bool m_bExpected;
        };
        // From (-1,-1) the nearest point of the rectangle is the corner (0,0), about 1.414 away,
        // so radius 1.4 misses and 1.5 reaches it. From (0.5,-2.5), radius 2 only gets down to y =
        // -0.5, which is short of the top edge at 0.
        const SCase aCases[] = {
            {CFloat2(2.0f, 0.5f), 1.0f, true},     // touches the right edge
            {CFloat2(2.001f, 0.5f), 1.0f, false},  // just beyond it
            {CFloat2(0.5f, 0.5f), 0.0f, true},     // centre inside
            {CFloat2(-1.0f, -1.0f), 1.4f, false},  // off the corner: distance sqrt 2
            {CFloat2(-1.0f, -1.0f), 1.5f, true},
            {CFloat2(0.5f, 3.0f), 2.0f, true},     // touches the bottom edge
            {CFloat2(0.5f, -2.5f), 2.0f, false},
        };
        for (const SCase& oCase : aCases)
            EXPECT_EQ(Maths::IntersectsCircleRect(oCase.m_vCenter, oCase.m_fRadius, rect), oCase.m_bExpected)
                << oCase.m_vCenter.x << ", " << oCase.m_vCenter.y << " r " << oCase.m_fRadius;
    }
}
