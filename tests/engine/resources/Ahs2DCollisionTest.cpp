/*
 * Checks the 2D collision data resource in both directions through the engine data fixture:
 * reading text in its node format and writing it back out. The first test loads one file that
 * mixes Disk and Rect nodes with a Circle node and a nested Inner node. It checks the counts, the
 * values filled in for absent fields, and a containment query. The second test builds data in
 * code, checks that the saved text puts rectangles before disks, then reloads that text and
 * compares.
 */
#include "engine/animation/2DCollisionData.h"

#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Engine;
    using DataHandle = CTypedResourceHandle<C2DCollisionData>;
    using Vector = Maths::C2DVector<float>;
    using Rect = Maths::CRect<float>;

    using Ahs2DCollision = ::Test::CEngineDataFixture;

    TEST_F(Ahs2DCollision, DisksAndRectanglesAreReadInAnyMixAndOtherNodesIgnored)
    {
        // The Circle node is not counted as a disk, since the count below is 2. The second Disk
        // has its Radius only inside an Inner child node, yet it reads as 2.5, so the radius is
        // found in that nested node too.
        const DataHandle hData = DataHandle(LoadData(
            "c.ahs2dcollision", "2dcollision",
            "ROOT\r\n{\r\n\tDisk\r\n\t{\r\n\t\tCenter 1 2\r\n\t}\r\n\tRect\r\n\t{\r\n\t\tMin -1 -2\r\n\t\tMax 3 "
            "4\r\n\t}"
            "\r\n\tCircle\r\n\t{\r\n\t\tCenter 9 9\r\n\t\tRadius 9\r\n\t}\r\n\tDisk\r\n\t{\r\n\t\tInner\r\n\t\t{\r\n"
            "\t\t\tRadius 2.5\r\n\t\t}\r\n\t\tCenter 7\r\n\t}\r\n\tRect\r\n\t{\r\n\t\tMax 1 1\r\n\t}\r\n}\r\n"));
        ASSERT_TRUE(hData.IsValidHandle());
        ASSERT_EQ(hData->GetDiskCount(), 2u);
        // A disk without "Radius" has radius 0; a centre of one number reads
        // its y as 0.
        EXPECT_EQ(hData->GetDisk(0).m_vCenter, Vector(1, 2));
        EXPECT_EQ(hData->GetDisk(0).m_fRadius, 0.0f);
        EXPECT_EQ(hData->GetDisk(1).m_vCenter, Vector(7, 0));
        EXPECT_EQ(hData->GetDisk(1).m_fRadius, 2.5f);
        ASSERT_EQ(hData->GetRectCount(), 2u);
        EXPECT_EQ(hData->GetRect(0), Rect(-1, -2, 3, 4));
        // The second Rect gives only Max, so its minimum reads as 0, 0.
        EXPECT_EQ(hData->GetRect(1), Rect(0, 0, 1, 1));
        // (1, 2) is the first disk's centre with radius 0 and also lies inside the first
        // rectangle.
        EXPECT_TRUE(hData->Contains(Vector(1, 2)));
    }

    TEST_F(Ahs2DCollision, RectanglesAreSavedFirstAndEverythingLoadsBack)
    {
        const DataHandle hData = Manager().GetOrCreateResource<C2DCollisionData>("made");
        hData->AddDisk(CCollisionDisk(Vector(0.5f, -1.25f), 3));
        hData->AddRect(Rect(1, 2, 3, 4));
        hData->AddDisk(CCollisionDisk(Vector(6, 7), 0.125f));
        // The items were added as disk, rect, disk, but the text lists every Rect first and then
        // the disks in their added order. Numbers are written as short as they can be: 3, 0.5,
        // -1.25, 0.125.
        EXPECT_EQ(SavedText(hData, "ahs2dcollision"),
                  "ROOT \r\n{\r\n\tRect \r\n\t{\r\n\t\tMin 1 2\r\n\t\tMax 3 4\r\n\t}\r\n"
                  "\tDisk \r\n\t{\r\n\t\tCenter 0.5 -1.25\r\n\t\tRadius 3\r\n\t}\r\n"
                  "\tDisk \r\n\t{\r\n\t\tCenter 6 7\r\n\t\tRadius 0.125\r\n\t}\r\n}\r\n");

        const DataHandle hCopy = DataHandle(SaveAndReload(hData, "copy.ahs2dcollision"));
        ASSERT_EQ(hCopy->GetRectCount(), 1u);
        EXPECT_EQ(hCopy->GetRect(0), Rect(1, 2, 3, 4));
        ASSERT_EQ(hCopy->GetDiskCount(), 2u);
        EXPECT_EQ(hCopy->GetDisk(0).m_vCenter, Vector(0.5f, -1.25f));
        EXPECT_EQ(hCopy->GetDisk(1).m_fRadius, 0.125f);
        // The reloaded copy covers the same bounds as the data built in code.
        EXPECT_EQ(hCopy->GetBoundingRect(), hData->GetBoundingRect());
    }
}
