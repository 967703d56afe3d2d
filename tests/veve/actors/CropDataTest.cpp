/*
 * Loads small text resources for the crop-related actor classes through the fixture's LoadText,
 * checks the fields each key fills, then writes them back with SaveText and compares the exact
 * text. The file extension picks the class that parses the text. Each text is a ROOT block whose
 * direct children are the keys. The saved order is fixed by the class and ignores the order of the
 * input. Forward slashes in file names come back as backslashes, and keys holding an invalid
 * handle or an empty list can be left out of the output. The instance-info case skips the fixture
 * and drives the parser and Load/Save by hand.
 */
#include "veve/actors/SeedData.h"
#include "veve/actors/StockPadData.h"
#include "veve/actors/TobrinData.h"
#include "veve/actors/VeveLandData.h"

#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "support/LogFile.h"
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using SeedHandle = Engine::CTypedResourceHandle<Orx::CSeedData>;
    using LandHandle = Engine::CTypedResourceHandle<Orx::CVeveLandData>;
    using PadHandle = Engine::CTypedResourceHandle<Orx::CStockPadData>;
    using TobrinHandle = Engine::CTypedResourceHandle<Orx::CTobrinData>;

    // Adds nothing to the fixture; the cases use its LoadText, SaveText and resource manager as
    // they are.
    class CropDataTest : public ::Test::CVeveDataFixture
    {
    };

    TEST_F(CropDataTest, FarmlandKeysLoadAndSaveInTheirOrderWithForbiddenSeedsOnlyWhenThereAreAny)
    {
        // Keys are given in roughly the reverse of their save order, so the saved text below shows
        // the class imposes its own order; the seed entries are keyed A and B to show their key
        // names play no part on load.
        LandHandle hLand = LoadText("ahsfarmland", "Field.ahsfarmland",
                                    "ROOT \n{\n\tForbiddenSeeds\n\t{\n\t\tA Data/Corn.ahsseed\n\t\tB Data/Beet.ahsseed\n\t}\n"
                                    "\tCleaningToolName Hoe\n\tInteractiveArea\n\t{\n\t\tMax 40 20\n\t\tMin -40 -10\n\t}\n"
                                    "\tSprayToolName Spray\n\tWateringToolName Can\n\tWateringRatio 0.5\n"
                                    "\tGrowingRatio 2\n\tWaterAmount 7.5\n\tPatch Data/Field.ahspatch\n}\n");
        ASSERT_NE(hLand.Get(), nullptr);
        EXPECT_FLOAT_EQ(hLand->m_fWaterAmount, 7.5f);
        EXPECT_FLOAT_EQ(hLand->m_fGrowingRatio, 2.0f);
        EXPECT_FLOAT_EQ(hLand->m_fWateringRatio, 0.5f);
        EXPECT_EQ(hLand->m_strCleaningToolName, "Hoe");
        EXPECT_EQ(hLand->m_strWateringToolName, "Can");
        EXPECT_EQ(hLand->m_strSprayToolName, "Spray");
        // Min -40 -10 and Max 40 20 from the file must equal this rectangle, even though Max comes
        // first in the text.
        EXPECT_EQ(hLand->m_InteractiveArea, Maths::CRect<float>(-40.0f, -10.0f, 40.0f, 20.0f));
        ASSERT_EQ(hLand->m_ForbiddenSeeds.size(), 2u);
        // Entries keep file order, so index 1 is the second one; its slash is stored as a
        // backslash in the resource name.
        EXPECT_EQ(Engine::GetResourceName(hLand->m_ForbiddenSeeds[1]), "Data\\Beet.ahsseed");
        // Every forbidden seed is written under the key Seed, not the A and B read in, and the
        // keys that open a block carry a trailing space with an empty value.
        EXPECT_EQ(SaveText("ahsfarmland", hLand),
                  "ROOT \n{\n\tPatch Data\\Field.ahspatch\n\tWaterAmount 7.5\n\tGrowingRatio 2\n\tWateringRatio 0.5\n"
                  "\tWateringToolName Can\n\tSprayToolName Spray\n\tInteractiveArea \n\t{\n\t\tMin -40 -10\n"
                  "\t\tMax 40 20\n\t}\n\tCleaningToolName Hoe\n\tForbiddenSeeds \n\t{\n\t\tSeed Data\\Corn.ahsseed\n"
                  "\t\tSeed Data\\Beet.ahsseed\n\t}\n}\n");

        // Defaults; an area with one corner keeps the other.
        LandHandle hPlain = LoadText("ahsfarmland", "Plain.ahsfarmland",
                                     "ROOT \n{\n\tInteractiveArea\n\t{\n\t\tMax 10 12\n\t}\n}\n");
        ASSERT_NE(hPlain.Get(), nullptr);
        // WaterAmount falls back to 10 when the file has no such key.
        EXPECT_FLOAT_EQ(hPlain->m_fWaterAmount, 10.0f);
        // With only Max given, Min keeps its default of -32 -32, so the area spans x from -32 to
        // 10 and y from -32 to 12.
        EXPECT_EQ(hPlain->m_InteractiveArea, Maths::CRect<float>(-32.0f, -32.0f, 10.0f, 12.0f));
        // With no Patch and no forbidden seeds those keys are absent from the output, while the
        // three tool names are still written with empty values and both ratios default to 1.
        EXPECT_EQ(SaveText("ahsfarmland", hPlain),
                  "ROOT \n{\n\tWaterAmount 10\n\tGrowingRatio 1\n\tWateringRatio 1\n\tWateringToolName \n"
                  "\tSprayToolName \n\tInteractiveArea \n\t{\n\t\tMin -32 -32\n\t\tMax 10 12\n\t}\n"
                  "\tCleaningToolName \n}\n");
    }

    // Instance info is not a resource, so each case builds its own buffer, reader and parser and
    // calls Load and Save directly.
    TEST_F(CropDataTest, ObstacleLevelIsFoundAnywhereBelowTheInstanceAndWrittenFirst)
    {
        // Each case pairs a body with the level expected from it: the key at the top, the key two
        // blocks deep, and no key at all.
        const struct
        {
            const char* m_szText;
            std::uint32_t m_uLevel;
        } cases[] = {{"Name Plot\nObstacleLevel 2\n", 2},
                     {"Name Plot\nDeep\n{\nDeeper\n{\nObstacleLevel 3\n}\n}\n", 3},
                     {"Name Plot\n", 0}};
        for (const auto& testCase : cases)
        {
            // Wraps the body in a ROOT block so Name and the other keys become children of the
            // parser's root.
            const std::string strText = std::string("ROOT\n{\n") + testCase.m_szText + "}\n";
            // Buffer, reader and Parse all take the string's exact byte count, cast to the 32-bit
            // size these interfaces use.
            Base::CBuffer buffer(strText.data(), static_cast<std::uint32_t>(strText.size()));
            Base::CStreamReader reader(&buffer);
            Engine::CAhsParser parser;
            parser.Parse(reader, static_cast<std::uint32_t>(strText.size()));
            Orx::CVeveLandInstanceInfo info;
            // The level is found however deep the key sits below the root, and stays 0 when no
            // node names it.
            info.Load(parser.GetRoot());
            EXPECT_EQ(info.m_uObstacleLevel, testCase.m_uLevel) << testCase.m_szText;
            EXPECT_EQ(info.m_strName, "Plot");

            // A fresh parser serves only as an empty tree for Save to write into.
            Engine::CAhsParser written;
            info.Save(written.GetRoot());
            // Save puts ObstacleLevel as the first child, written as a decimal string, even when
            // the level is 0.
            ASSERT_NE(written.GetRoot()->GetFirstChild(), nullptr);
            EXPECT_EQ(written.GetRoot()->GetFirstChild()->GetName(), "ObstacleLevel");
            EXPECT_EQ(written.GetRoot()->GetFirstChild()->GetValue(), std::to_string(testCase.m_uLevel));
        }
    }

    // The input lists the seed keys in roughly reverse save order; the actor keys Skin and
    // AdditionnalTexts come first in the output.
    TEST_F(CropDataTest, SeedKeysLoadAfterTheActorKeysAndSaveInTheirOrder)
    {
        SeedHandle hSeed = LoadText("ahsseed", "Corn.ahsseed",
                                    "ROOT \n{\n\tInfestedAlertMaterial Data/Bug.ahsmaterial\n"
                                    "\tThirstAlertMaterial Data/Drop.ahsmaterial\n\tTimeToRot 8\n\tCanRot true\n"
                                    "\tBonusCycles -1\n\tInfestationRisk 0.5\n\tInfestationTime 3\n"
                                    "\tBonusTimeBeforeInfestation 2\n\tMinTimeBeforeInfestation 1\n\tMinCycles 2\n"
                                    "\tBonusWaterNeeded 1.5\n\tMinWaterNeeded 4\n\tBonusGrowTime 0\n\tMinGrowTime 2\n"
                                    "\tProductGrown Data/Corn.ahsproduct\n\tSkin Data/Corn.ahsskin\n}\n");
        ASSERT_NE(hSeed.Get(), nullptr);
        EXPECT_TRUE(hSeed->m_hSkin.IsValidHandle());
        EXPECT_EQ(Engine::GetResourceName(hSeed->m_hProductGrown), "Data\\Corn.ahsproduct");
        EXPECT_FLOAT_EQ(hSeed->m_fMinGrowTime, 2.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fBonusGrowTime, 0.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fMinWaterNeeded, 4.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fBonusWaterNeeded, 1.5f);
        EXPECT_EQ(hSeed->m_iMinCycles, 2);
        // BonusCycles is unsigned, so the -1 in the file is stored as 4294967295, the largest
        // 32-bit value, and is saved back as that number, not as -1.
        EXPECT_EQ(hSeed->m_uBonusCycles, 4294967295u);
        EXPECT_FLOAT_EQ(hSeed->m_fMinTimeBeforeInfestation, 1.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fBonusTimeBeforeInfestation, 2.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fInfestationTime, 3.0f);
        EXPECT_FLOAT_EQ(hSeed->m_fInfestationRisk, 0.5f);
        EXPECT_TRUE(hSeed->m_bCanRot);
        EXPECT_FLOAT_EQ(hSeed->m_fTimeToRot, 8.0f);
        // AdditionnalTexts is written with an empty value although the input has none; Skin,
        // ProductGrown and both alert materials are written because their handles are valid.
        EXPECT_EQ(SaveText("ahsseed", hSeed),
                  "ROOT \n{\n\tSkin Data\\Corn.ahsskin\n\tAdditionnalTexts \n\tProductGrown Data\\Corn.ahsproduct\n"
                  "\tMinGrowTime 2\n\tBonusGrowTime 0\n\tMinWaterNeeded 4\n\tBonusWaterNeeded 1.5\n\tMinCycles 2\n"
                  "\tBonusCycles 4294967295\n\tCanRot true\n\tTimeToRot 8\n\tMinTimeBeforeInfestation 1\n"
                  "\tBonusTimeBeforeInfestation 2\n\tInfestationTime 3\n\tInfestationRisk 0.5\n"
                  "\tThirstAlertMaterial Data\\Drop.ahsmaterial\n\tInfestedAlertMaterial Data\\Bug.ahsmaterial\n}\n");

        // CanRot accepts only true, so yes leaves it false, and every key not in the file keeps
        // its default.
        SeedHandle hPlain = LoadText("ahsseed", "Plain.ahsseed", "ROOT \n{\n\tCanRot yes\n}\n");
        ASSERT_NE(hPlain.Get(), nullptr);
        EXPECT_FALSE(hPlain->m_bCanRot);
        EXPECT_EQ(hPlain->m_iMinCycles, 5);
        EXPECT_EQ(hPlain->m_uBonusCycles, 5u);
        // MinTimeBeforeInfestation defaults to -1, while MinCycles, BonusCycles and the grow and
        // water amounts default to 5.
        EXPECT_FLOAT_EQ(hPlain->m_fMinTimeBeforeInfestation, -1.0f);
        // With no valid Skin, ProductGrown or alert materials those keys drop out, while each
        // number and CanRot is still written with its default, such as InfestationTime 10 and
        // InfestationRisk 0.3.
        EXPECT_EQ(SaveText("ahsseed", hPlain),
                  "ROOT \n{\n\tAdditionnalTexts \n\tMinGrowTime 5\n\tBonusGrowTime 5\n\tMinWaterNeeded 5\n"
                  "\tBonusWaterNeeded 5\n\tMinCycles 5\n\tBonusCycles 5\n\tCanRot false\n\tTimeToRot 5\n"
                  "\tMinTimeBeforeInfestation -1\n\tBonusTimeBeforeInfestation 0\n\tInfestationTime 10\n"
                  "\tInfestationRisk 0.3\n}\n");
    }

    TEST_F(CropDataTest, StockPadWaysAreExactNamesAndAnUnknownOneIsReportedAsInOut)
    {
        // Each case gives the Ways text, the value it should load as, and the log text expected,
        // or null when nothing may be reported; names match exactly, so lowercase inout counts as
        // unknown.
        const struct
        {
            const char* m_szWays;
            Orx::StockPadWays::Type m_eWays;
            const char* m_szReport;
        } cases[] = {{"InOnly", Orx::StockPadWays::InOnly, nullptr},
                     {"OutOnly", Orx::StockPadWays::OutOnly, nullptr},
                     {"InOut", Orx::StockPadWays::InOut, nullptr},
                     {"inout", Orx::StockPadWays::InOut, "inout is not a StockPadWay"},
                     {"Both", Orx::StockPadWays::InOut, "Both is not a StockPadWay"}};
        // Counts cases so each one loads under a name of its own, Pad1 to Pad5.
        int iFile = 0;
        for (const auto& testCase : cases)
        {
            ::Test::CLogCapture log;
            const std::string strFile = "Pad" + std::to_string(++iFile) + ".ahsstockpad";
            PadHandle hPad = LoadText("ahsstockpad", strFile,
                                      std::string("ROOT \n{\n\tSize 3\n\tWays ") + testCase.m_szWays +
                                          "\n\tPatch Data/Pad.ahspatch\n}\n");
            ASSERT_NE(hPad.Get(), nullptr) << testCase.m_szWays;
            EXPECT_EQ(hPad->m_eWays, testCase.m_eWays) << testCase.m_szWays;
            EXPECT_EQ(hPad->m_uSize, 3u);
            // A known name must log nothing mentioning StockPadWay, while an unknown one falls
            // back to InOut and logs its own text.
            if (testCase.m_szReport)
                EXPECT_TRUE(log.HasContaining(testCase.m_szReport)) << testCase.m_szWays;
            else
                EXPECT_FALSE(log.HasContaining("StockPadWay")) << testCase.m_szWays;
        }

        // Ways and Size are saved in the same order they were read; no patch was loaded, so no
        // Patch key is written.
        PadHandle hPad = LoadText("ahsstockpad", "Saved.ahsstockpad", "ROOT \n{\n\tWays OutOnly\n\tSize 2\n}\n");
        EXPECT_EQ(SaveText("ahsstockpad", hPad), "ROOT \n{\n\tWays OutOnly\n\tSize 2\n}\n");
        // The handle gives only const access, so the casts are needed to set a patch and a ways
        // value directly on the loaded data.
        const_cast<Orx::CStockPadData&>(*hPad).m_hPatch =
            Manager().GetOrCreateResource<Engine::CPatchData>("Data\\Pad.ahspatch");
        // 7 is not one of the named ways; Save then writes Patch and Size, drops the Ways key and
        // logs unknown StockPadWays.
        const_cast<Orx::CStockPadData&>(*hPad).m_eWays = static_cast<Orx::StockPadWays::Type>(7);
        ::Test::CLogCapture log;
        EXPECT_EQ(SaveText("ahsstockpad", hPad), "ROOT \n{\n\tPatch Data\\Pad.ahspatch\n\tSize 2\n}\n");
        EXPECT_TRUE(log.HasContaining("unknown StockPadWays"));

        // An empty file gives InOut and a size of 1.
        PadHandle hPlain = LoadText("ahsstockpad", "Plain.ahsstockpad", "ROOT \n{\n}\n");
        EXPECT_EQ(hPlain->m_eWays, Orx::StockPadWays::InOut);
        EXPECT_EQ(hPlain->m_uSize, 1u);
    }

    TEST_F(CropDataTest, TobrinHasTheActorKeysOnlyAndAFileKeyOfAnotherClassIsLeftOut)
    {
        TobrinHandle hTobrin =
            LoadText("ahstobrin", "Tobrin.ahstobrin", "ROOT \n{\n\tSkin Data/Tobrin.ahsskin\n\tSpeed 3\n}\n");
        ASSERT_NE(hTobrin.Get(), nullptr);
        // Speed is not a key this class reads, so only Skin and the empty AdditionnalTexts come
        // back on save.
        EXPECT_EQ(SaveText("ahstobrin", hTobrin), "ROOT \n{\n\tSkin Data\\Tobrin.ahsskin\n\tAdditionnalTexts \n}\n");

        // Each case gives a file extension, one bad key line, and the log line expected: a file
        // whose extension belongs to another class, or a name that is not a valid file name.
        struct
        {
            const char* m_szExtension;
            const char* m_szText;
            const char* m_szReport;
        } const cases[] = {
            {"ahsseed", "ProductGrown Data/Corn.ahsseed", "Bad.ahsseed: 'ProductGrown' names a file of another class"},
            {"ahsseed", "ThirstAlertMaterial Data/Drop.ahspatch",
             "Bad.ahsseed: 'ThirstAlertMaterial' names a file of another class"},
            {"ahsfarmland", "Patch Data/Field.ahsmaterial", "Bad.ahsfarmland: 'Patch' names a file of another class"},
            {"ahsfarmland", "ForbiddenSeeds\n\t{\n\t\tSeed Data/Corn.ahsproduct\n\t}",
             "Bad.ahsfarmland: 'Seed' names a file of another class"},
            {"ahsstockpad", "Patch Data/P?d.ahspatch", "Bad.ahsstockpad: value of 'Patch' is not a valid file name"},
        };
        for (const auto& testCase : cases)
        {
            ::Test::CLogCapture log;
            // The load still yields a resource; the bad key is dropped and reported with the file
            // name as prefix.
            Engine::CResourceHandle hData = LoadText(testCase.m_szExtension, std::string("Bad.") + testCase.m_szExtension,
                                                     std::string("ROOT \n{\n\t") + testCase.m_szText + "\n}\n");
            ASSERT_TRUE(hData.IsValidHandle()) << testCase.m_szText;
            EXPECT_TRUE(log.HasContaining(testCase.m_szReport)) << testCase.m_szText;
            // The dynamic casts pick the checks that fit the loaded class; the stock pad case
            // matches neither and is checked only by its log line.
            if (const auto* pSeed = dynamic_cast<const Orx::CSeedData*>(hData.GetResource()))
            {
                EXPECT_FALSE(pSeed->m_hProductGrown.IsValidHandle());
                EXPECT_FALSE(pSeed->m_hThirstAlertMaterial.IsValidHandle());
            }
            if (const auto* pLand = dynamic_cast<const Orx::CVeveLandData*>(hData.GetResource()))
            {
                EXPECT_FALSE(pLand->m_hPatch.IsValidHandle());
                // A wrong-class entry inside ForbiddenSeeds is not added, so the list stays empty.
                EXPECT_TRUE(pLand->m_ForbiddenSeeds.empty());
            }
            // Releases this case's handle before the next one loads; two cases share the name
            // Bad.ahsseed and expect their own results.
            hData.Release();
        }
    }
}
