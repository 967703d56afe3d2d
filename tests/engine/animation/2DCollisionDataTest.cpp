/*
 * Checks a collision set built from disks and rectangles: point containment, rectangle and disk
 * intersection, and the bounding rectangle that joins the shapes. Each test fills a fresh
 * C2DCollisionData and then queries it. Some tests gather their results into a table of labelled
 * cases, so that one loop reports each failing label. Touching an edge counts as a hit, a value a
 * thousandth past the edge does not, and a NaN operand never hits.
 */
#include "engine/animation/2DCollisionData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using namespace Engine;
    using Vector = Maths::C2DVector<float>;
    using Rect = Maths::CRect<float>;

    // Quiet NaN, put into points, rectangle edges, centres and radii to check that none of these
    // comparisons reports a hit.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

    struct CQueryCase
    {
        const char* m_szWhat;
        bool m_bExpected;
    };

    TEST(C2DCollisionData, AnEmptyDataMeetsNothingAndIsBoundedByTheOrigin)
    {
        // With no shapes the bounds collapse to the origin. Even a rectangle or disk that covers
        // the origin misses, so the bounds alone never give a hit.
        C2DCollisionData data;
        EXPECT_EQ(data.GetBoundingRect(), Rect(0, 0, 0, 0));
        EXPECT_FALSE(data.Contains(Vector(0, 0)));
        EXPECT_FALSE(data.Intersects(Rect(-1, -1, 1, 1)));
        EXPECT_FALSE(data.IntersectsDisk(CCollisionDisk(Vector(0, 0), 5)));
    }

    // One disk at the origin of radius 1: every query kind at and just past
    // its edge.
    TEST(C2DCollisionData, ADiskMeetsWhatTouchesItsEdgeAndNothingBeyond)
    {
        C2DCollisionData data;
        data.AddDisk(CCollisionDisk(Vector(0, 0), 1));
        // Each query runs while the array is initialised, so every result is taken before the loop
        // checks any of them. (0.7, 0.7) lies about 0.990 from the centre and (0.71, 0.71) about
        // 1.004 from it, so only the first is inside. The rectangle from (0.8, 0.8) overlaps the
        // disk's bounding square, but its nearest corner is about 1.131 away. Disks of radius 1
        // whose centres are 2 apart just touch.
        const struct
        {
            const char* m_szWhat;
            bool m_bResult;
            bool m_bExpected;
        } cases[] = {
            {"point (1, 0)", data.Contains(Vector(1, 0)), true},
            {"point (1.001, 0)", data.Contains(Vector(1.001f, 0)), false},
            {"point (0.7, 0.7)", data.Contains(Vector(0.7f, 0.7f)), true},
            {"point (0.71, 0.71)", data.Contains(Vector(0.71f, 0.71f)), false},
            {"rect touching at x = 1", data.Intersects(Rect(1, -5, 3, 5)), true},
            {"rect from x = 1.001", data.Intersects(Rect(1.001f, -5, 3, 5)), false},
            {"rect past the corner of the bounds", data.Intersects(Rect(0.8f, 0.8f, 2, 2)), false},
            {"disk at (2, 0) radius 1", data.IntersectsDisk(CCollisionDisk(Vector(2, 0), 1)), true},
            {"disk at (2.001, 0) radius 1", data.IntersectsDisk(CCollisionDisk(Vector(2.001f, 0), 1)), false},
            {"disk inside", data.IntersectsDisk(CCollisionDisk(Vector(0.1f, 0), 0.1f)), true},
        };
        for (const auto& testCase : cases)
            EXPECT_EQ(testCase.m_bResult, testCase.m_bExpected) << testCase.m_szWhat;
    }

    TEST(C2DCollisionData, ARectangleMeetsWhatTouchesItsEdgesAndCorners)
    {
        C2DCollisionData data;
        data.AddRect(Rect(0, 0, 1, 1));
        // The disk at (2, 1) is exactly 1 from the edge point (1, 1), so it touches. The disk at
        // (1.8, 1.8) overlaps the rectangle's box but is about 1.131 from the corner (1, 1), which
        // is beyond its radius 1.
        const struct
        {
            const char* m_szWhat;
            bool m_bResult;
            bool m_bExpected;
        } cases[] = {
            {"point (1, 1)", data.Contains(Vector(1, 1)), true},
            {"point (0.5, 1.001)", data.Contains(Vector(0.5f, 1.001f)), false},
            {"rect touching at a corner", data.Intersects(Rect(1, 1, 2, 2)), true},
            {"rect inside", data.Intersects(Rect(0.25f, 0.25f, 0.5f, 0.5f)), true},
            {"rect beside", data.Intersects(Rect(1.001f, 0, 2, 1)), false},
            {"disk touching the corner", data.IntersectsDisk(CCollisionDisk(Vector(2, 1), 1)), true},
            {"disk near the corner", data.IntersectsDisk(CCollisionDisk(Vector(1.8f, 1.8f), 1)), false},
        };
        for (const auto& testCase : cases)
            EXPECT_EQ(testCase.m_bResult, testCase.m_bExpected) << testCase.m_szWhat;
    }

    TEST(C2DCollisionData, TheBoundsJoinRectanglesAndDiskSquares)
    {
        // The disk contributes its bounding square from 9 to 11 on each axis. Joined with the
        // origin this gives 0 to 11. The point (5, 5) lies inside those bounds yet outside every
        // shape.
        C2DCollisionData disks;
        disks.AddDisk(CCollisionDisk(Vector(10, 10), 1));
        // Without rectangles the bounds still cover the origin.
        EXPECT_EQ(disks.GetBoundingRect(), Rect(0, 0, 11, 11));
        EXPECT_FALSE(disks.Contains(Vector(5, 5)));

        C2DCollisionData rects;
        rects.AddRect(Rect(0, 0, 2, 2));
        rects.AddRect(Rect(5, 5, 5, 5));
        // A later rectangle without area does not widen the bounds, which
        // then reject a point it holds.
        EXPECT_EQ(rects.GetBoundingRect(), Rect(0, 0, 2, 2));
        EXPECT_FALSE(rects.Contains(Vector(5, 5)));
    }

    TEST(C2DCollisionData, AShapeAddedAfterAQueryIsSeenByTheNext)
    {
        C2DCollisionData data;
        data.AddRect(Rect(0, 0, 1, 1));
        EXPECT_FALSE(data.Contains(Vector(3, 3)));
        data.AddRect(Rect(2, 2, 4, 4));
        EXPECT_TRUE(data.Contains(Vector(3, 3)));
        data.AddDisk(CCollisionDisk(Vector(-5, 0), 1));
        EXPECT_TRUE(data.IntersectsDisk(CCollisionDisk(Vector(-7, 0), 1)));
        // The rectangles span 0 to 4 and the disk's square spans -6 to -4 by -1 to 1, so the union
        // runs from (-6, -1) to (4, 4). The disk at (-7, 0) touches the added disk because the
        // centres are 2 apart and the radii are 1 and 1.
        EXPECT_EQ(data.GetBoundingRect(), Rect(-6, -1, 4, 4));
        EXPECT_EQ(data.GetRectCount(), 2u);
        EXPECT_EQ(data.GetDisk(0).m_fRadius, 1.0f);
    }

    TEST(C2DCollisionData, NaNOperandsMeetNothing)
    {
        C2DCollisionData data;
        data.AddRect(Rect(-10, -10, 10, 10));
        data.AddDisk(CCollisionDisk(Vector(0, 0), 5));
        EXPECT_FALSE(data.Contains(Vector(NaN, 0)));
        EXPECT_FALSE(data.Intersects(Rect(NaN, 0, 1, 1)));
        EXPECT_FALSE(data.Intersects(Rect(0, 0, 1, NaN)));
        EXPECT_FALSE(data.IntersectsDisk(CCollisionDisk(Vector(0, NaN), 1)));
        EXPECT_FALSE(data.IntersectsDisk(CCollisionDisk(Vector(0, 0), NaN)));

        // A rectangle of the data with a NaN edge is never hit.
        C2DCollisionData broken;
        broken.AddRect(Rect(0, 0, 1, 1));
        broken.AddRect(Rect(0, 0, NaN, 3));
        // The disk spans y 2.4 to 2.6. That is outside the first rectangle and only within the y
        // range of the rectangle with a NaN edge, so the miss comes from that NaN edge.
        EXPECT_FALSE(broken.IntersectsDisk(CCollisionDisk(Vector(0.5f, 2.5f), 0.1f)));
    }
}
