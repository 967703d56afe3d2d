/*
 * Tests loading of trail files, where each of the optional keys SampleLifeTime, MaxSampleCount,
 * SampleSize and SampleMaterial fills one field of the trail data.
 */
#include "engine/resources/AhsTrailLoader.h"

#include "engine/animation/TrailData.h"
#include "engine/resources/DataFileTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using TrailHandle = Engine::CTypedResourceHandle<Engine::CTrailData>;
    using AhsTrailLoaderTest = ::Test::CDataFileFixture;

    TEST_F(AhsTrailLoaderTest, AFileWithoutKeysLeavesEveryFieldAtZero)
    {
        // An empty ROOT block still loads: every number reads as zero and no material is bound.
        const TrailHandle hTrail(LoadText("ahstrail", "empty.ahstrail", "ROOT {\n}\n"));
        ASSERT_TRUE(hTrail.IsValidHandle());
        EXPECT_EQ(hTrail->GetSampleLifeTime(), 0.0f);
        EXPECT_EQ(hTrail->GetMaxSampleCount(), 0u);
        EXPECT_EQ(hTrail->GetSampleSize().width, 0.0f);
        EXPECT_EQ(hTrail->GetSampleSize().height, 0.0f);
        EXPECT_FALSE(hTrail->GetSampleMaterial().IsValidHandle());
    }

    TEST_F(AhsTrailLoaderTest, EveryKeyFillsItsField)
    {
        const TrailHandle hTrail(Manager().LoadResource(WriteAhs(
            "sword.ahstrail", "trail",
            "ROOT\r\n{\r\n\tSampleLifeTime 0.5\r\n\tMaxSampleCount 24\r\n\tSampleSize 8 2.5\r\n}\r\n")));
        EXPECT_TRUE(hTrail->IsReady());
        EXPECT_FLOAT_EQ(hTrail->GetSampleLifeTime(), 0.5f);
        EXPECT_EQ(hTrail->GetMaxSampleCount(), 24u);
        EXPECT_FLOAT_EQ(hTrail->GetSampleSize().width, 8.0f);
        EXPECT_FLOAT_EQ(hTrail->GetSampleSize().height, 2.5f);

        // The material is tested in a separate file; its name is read with forward slashes and
        // stored with backslashes.
        const TrailHandle hMaterial(
            LoadText("ahstrail", "material.ahstrail", "ROOT {\n SampleMaterial Data/Materials/Trail.ahsmaterial\n}\n"));
        ASSERT_TRUE(hMaterial->GetSampleMaterial().IsValidHandle());
        EXPECT_EQ(hMaterial->GetSampleMaterial()->GetName(), "Data\\Materials\\Trail.ahsmaterial");
    }
}
