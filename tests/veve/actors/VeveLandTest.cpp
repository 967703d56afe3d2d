/*
 * Tests drive plots (CVeveLand) and their crops (CSeed) through the crop fixture. They cover the
 * Marvin state a plot's Interact chooses and how it counts useful actions, plus water, digging,
 * hit areas, instance info, planting, stage timing, rotting, harvest cycles, infestation and its
 * spread, seed state names and Marvin's click-driven plot actions. Each test first edits the
 * fixture's shared seed and land data through Seed() and Land(), then places plots and plants
 * crops. Time moves only through Frame or Frames at a given step, so growth is measured in frames.
 * GrowTo pushes a crop through stages without time passing, so tests can reach the grown stage 3
 * or the rotten stage 5 directly.
 */
#include "veve/actors/VeveLand.h"

#include "game/WorldNode.h"
#include "support/LogFile.h"
#include "veve/actors/Product.h"
#include "veve/actors/Seed.h"
#include "veve/support/CropFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using Vector = Maths::C2DVector<float>;
    namespace State = Orx::MarvinState;

    // Fixture for the plot tests; GrowTo is its only addition to the crop fixture.
    class VeveLandTest : public ::Test::CCropFixture
    {
    protected:
        // Stage by stage, as growing would.
        static void GrowTo(Orx::CSeed& _seed, std::int32_t _iStage)
        {
            // NextStage is called until the stage reaches the target, so a target of 5 passes
            // through 3 and 4; a seed already at or past the target is left unchanged.
            while (_seed.GetGrowthStage() < _iStage)
                _seed.NextStage();
        }
    };

    TEST_F(VeveLandTest, ThePlotsRulesChooseMarvinsStateAndEachFirstCountsAUsefulAction)
    {
        // Allows the rotten cases at stage 5.
        Seed().m_bCanRot = true;
        Orx::CMarvinTool* pCan = PlaceTool("Can");
        Orx::CMarvinTool* pHoe = PlaceTool("Hoe");
        Orx::CMarvinTool* pSpray = PlaceTool("Spray");
        // The bag and the nameless tool both carry the fixture's seed, so either can plant.
        Orx::CMarvinTool* pBag = PlaceTool("Bag", m_hSeed);
        Orx::CMarvinTool* pNameless = PlaceTool("", m_hSeed);
        Orx::CMarvinTool* pRake = PlaceTool("Rake");
        // In these cases stages 3 and 4 count as grown and 5 as rotten. A rotten crop is still
        // chosen for HarvestRotten with a full cargo, since that harvest brings no product.
        const struct
        {
            const char* m_szCase;
            Orx::CMarvinTool* m_pTool;
            // Any level above zero blocks seeding, as the obstacle case shows.
            std::uint32_t m_uObstacleLevel;
            std::int32_t m_iStage; // -1: no crop
            bool m_bInfested;
            // When set, four products are given to Marvin before interacting; with them a grown
            // crop gives Idle rather than Harvest.
            bool m_bCargoFull;
            State::Type m_eState;
            bool m_bUseful;
        } cases[] = {
            {"watering tool, grown crop", pCan, 0, 3, false, false, State::Water, true},
            {"watering tool, empty plot", pCan, 0, -1, false, false, State::Water, true},
            {"cleaning tool, growing crop", pHoe, 0, 1, false, false, State::Dig, true},
            {"cleaning tool, empty plot", pHoe, 0, -1, false, false, State::Idle, false},
            {"seed bag, empty plot, obstacle", pBag, 1, -1, false, false, State::Idle, false},
            {"seed bag, empty plot", pBag, 0, -1, false, false, State::Seed, true},
            {"seed bag, growing crop", pBag, 0, 1, false, false, State::Idle, false},
            {"grown infested crop, spray tool", pSpray, 0, 3, true, false, State::Spray, true},
            {"grown infested crop, no tool", nullptr, 0, 3, true, false, State::Idle, false},
            {"growing infested crop, other tool", pRake, 0, 1, true, false, State::Idle, false},
            {"grown crop, room", nullptr, 0, 3, false, false, State::Harvest, true},
            {"grown crop, rake, room", pRake, 0, 4, false, false, State::Harvest, true},
            {"grown crop, full cargo", nullptr, 0, 3, false, true, State::Idle, false},
            {"rotten crop", nullptr, 0, 5, false, true, State::HarvestRotten, true},
            {"rotten infested crop, spray tool", pSpray, 0, 5, true, false, State::Spray, true},
            {"growing crop", nullptr, 0, 2, false, false, State::Idle, false},
            // A tool without name is none of the plot's tools.
            {"nameless bag, empty plot", pNameless, 0, -1, false, false, State::Seed, true},
            {"nameless bag, growing crop", pNameless, 0, 1, false, false, State::Idle, false},
        };
        // Each case gets its own plot, 100 apart along y = 300.
        float fX = 0.0f;
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szCase);
            // A plot named for no tool but the one the case needs.
            Land().m_strCleaningToolName = testCase.m_pTool == pNameless ? "" : "Hoe";
            Land().m_strWateringToolName = testCase.m_pTool == pNameless ? "" : "Can";
            Land().m_strSprayToolName = testCase.m_pTool == pNameless ? "" : "Spray";
            Orx::CVeveLand* pPlot = PlacePlot(fX, 300.0f, testCase.m_uObstacleLevel);
            fX += 100.0f;
            // Stage -1 skips planting, so infestation is only ever set on a planted crop.
            if (testCase.m_iStage >= 0)
            {
                Orx::CSeed* pSeed = Plant(*pPlot);
                ASSERT_NE(pSeed, nullptr);
                GrowTo(*pSeed, testCase.m_iStage);
                if (testCase.m_bInfested)
                    pPlot->Infest();
            }
            Orx::CMarvin* pMarvin = MakeMarvin();
            if (testCase.m_pTool)
                pMarvin->SetTool(*testCase.m_pTool);
            // Four products fill the cargo; the loop runs no times when the case wants room.
            for (std::uint32_t i = 0; testCase.m_bCargoFull && i < 4; ++i)
                pMarvin->AddProduct(MakeProduct(m_hProduct));
            // Two useful deliveries counted beforehand show whether Interact adds one or resets
            // the count: a useful action gives 3, any other gives 0.
            pMarvin->CountUsefulDelivery();
            pMarvin->CountUsefulDelivery();

            // The plot is made Marvin's target before Interact picks his state.
            pPlot->SetAsTarget(*pMarvin);
            EXPECT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pPlot));
            pPlot->Interact(*pMarvin);
            EXPECT_EQ(StateOf(*pMarvin), testCase.m_eState);
            EXPECT_EQ(pMarvin->GetUsefulDeliveries(), testCase.m_bUseful ? 3 : 0);
        }
    }

    TEST_F(VeveLandTest, WaterRefillsDiggingLowersObstaclesAndPickingIncludesTheEdges)
    {
        // Water refills to this amount, whatever was left.
        Land().m_fWaterAmount = 6.0f;
        Orx::CVeveLand* pPlot = PlacePlot(100.0f, 50.0f);
        EXPECT_EQ(pPlot->GetWater(), 6.0f);
        // ConsumeWater returns true only while something remains afterwards. Taking 2 of 6 leaves
        // 4; taking exactly the 4 left, or 10 when 6 are left, empties the plot to 0, never below,
        // and returns false.
        EXPECT_TRUE(pPlot->ConsumeWater(2.0f));
        EXPECT_EQ(pPlot->GetWater(), 4.0f);
        EXPECT_FALSE(pPlot->ConsumeWater(4.0f)) << "exactly what is left";
        EXPECT_EQ(pPlot->GetWater(), 0.0f);
        // Water sets the level back to the full 6 rather than adding to what is left.
        pPlot->Water();
        EXPECT_EQ(pPlot->GetWater(), 6.0f);
        EXPECT_FALSE(pPlot->ConsumeWater(10.0f)) << "more than is left";
        EXPECT_EQ(pPlot->GetWater(), 0.0f);

        // Digging a plot without obstacles leaves the level at 0, never below, and the plot stays
        // empty.
        pPlot->Dig();
        EXPECT_EQ(pPlot->GetObstacleLevel(), 0u);
        EXPECT_EQ(pPlot->GetSeed(), nullptr);
        Orx::CVeveLand* pRocky = PlacePlot(300.0f, 50.0f, 2);
        // One dig removes one obstacle level: 2 becomes 1.
        pRocky->Dig();
        EXPECT_EQ(pRocky->GetObstacleLevel(), 1u);
        ASSERT_NE(Plant(*pPlot), nullptr);
        // Digging a planted plot removes its crop.
        pPlot->Dig();
        EXPECT_EQ(pPlot->GetSeed(), nullptr);

        // The 64 x 32 patch puts the centre at (132, 66); the area is 32
        // each way from it.
        Vector vPoint;
        EXPECT_EQ(pPlot->GetInteractionPoint(vPoint, Vector(0.0f, 0.0f)), Vector(132.0f, 66.0f));
        // The area is inclusive: x edges 100 and 164 and y edges 34 and 98 (66 ± 32) are inside,
        // while points 0.1 beyond each edge are out.
        for (const Vector& vInside : {Vector(100.0f, 34.0f), Vector(164.0f, 98.0f), Vector(100.0f, 98.0f), Vector(132.0f, 66.0f)})
            EXPECT_TRUE(pPlot->Contains(vInside)) << vInside.x << "," << vInside.y;
        for (const Vector& vOutside : {Vector(99.9f, 66.0f), Vector(164.1f, 66.0f), Vector(132.0f, 33.9f), Vector(132.0f, 98.1f)})
            EXPECT_FALSE(pPlot->Contains(vOutside)) << vOutside.x << "," << vOutside.y;

        // Without patch: no bounds, the area around the position itself.
        Land().m_hPatch.Release();
        Orx::CVeveLand* pBare = PlacePlot(500.0f, 500.0f);
        // Without a patch the local bounds are the zero rectangle and the interaction point is the
        // plot's own position.
        EXPECT_EQ(pBare->GetLocalBounds(), Maths::CRect<float>::Zero());
        EXPECT_EQ(pBare->GetInteractionPoint(vPoint, Vector(0.0f, 0.0f)), Vector(500.0f, 500.0f));
        // 468 and 532 are 500 ∓ 32, still inside; 533 is one past the edge.
        EXPECT_TRUE(pBare->Contains(Vector(468.0f, 532.0f)));
        EXPECT_FALSE(pBare->Contains(Vector(533.0f, 500.0f)));
        // Drawing yields at least one item with a patchless plot in the world.
        EXPECT_TRUE(DrawWorld().size() >= 1u);
    }

    TEST_F(VeveLandTest, APlotFromAPlainInstanceKeepsOnlyDataNameAndType)
    {
        Game::CGameObjectInstanceInfo info;
        info.m_hData = m_hLand;
        info.m_strTypeName = "VeveLand";
        info.m_strName = "Plain";
        info.m_vPosition = Vector(10.0f, 20.0f);
        Game::CGameObject* pObject = m_Game.CreateGameObject(info);
        // CreateGameObject with the type name VeveLand gives a plot even from a plain instance
        // info.
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pObject);
        ASSERT_NE(pPlot, nullptr);
        const auto* pInstance = dynamic_cast<const Orx::CVeveLandInstanceInfo*>(pPlot->GetInstanceInfo());
        ASSERT_NE(pInstance, nullptr);
        EXPECT_EQ(pInstance->m_strName, "Plain");
        // Obstacle level defaults to 0, and the instance's position stays (0, 0) although the info
        // gave (10, 20).
        EXPECT_EQ(pInstance->m_uObstacleLevel, 0u);
        EXPECT_EQ(pInstance->m_vPosition, Vector(0.0f, 0.0f));
        // The clone is a CVeveLandInstanceInfo owned by the caller, hence the delete.
        Game::CGameObjectInstanceInfo* pClone = pPlot->CloneInstanceInfo();
        EXPECT_NE(dynamic_cast<Orx::CVeveLandInstanceInfo*>(pClone), nullptr);
        delete pClone;
        // The object made by CreateGameObject is owned and deleted by the test itself.
        delete pObject;
    }

    TEST_F(VeveLandTest, APlantedCropIsTheCentredChildOfItsPlotAndDrinksAtTheRateOfItsFirstStage)
    {
        // Water 4 over a 2-second stage gives the rate of 2 per second checked below.
        Seed().m_fMinWaterNeeded = 4.0f;
        Seed().m_fBonusWaterNeeded = 0.0f;
        Seed().m_fMinGrowTime = 2.0f;
        Seed().m_fBonusGrowTime = 0.0f;
        Land().m_fWaterAmount = 100.0f;
        for (const float fFactor : {1.0f, 2.0f})
        {
            SCOPED_TRACE(fFactor);
            Orx::CVeveLand* pPlot = PlacePlot(100.0f, 50.0f + 200.0f * fFactor);
            Orx::CSeed* pSeed = Plant(*pPlot);
            ASSERT_NE(pSeed, nullptr);
            // The crop sits at half the 64 x 32 patch, (32, 16), relative to its plot, as a child
            // of the plot's node.
            EXPECT_EQ(pSeed->GetPosition(), Vector(32.0f, 16.0f));
            EXPECT_EQ(pSeed->GetWorldPosition(), pPlot->GetWorldPosition() + Vector(32.0f, 16.0f));
            EXPECT_EQ(pSeed->Game::CGameObject::GetNode()->GetParentNode(), pPlot->GetNode());
            EXPECT_EQ(pSeed->GetPlot(), pPlot);
            EXPECT_EQ(pSeed->GetGrowthStage(), 0);
            EXPECT_EQ(pSeed->GetCurrentState()->GetId(), Orx::SeedState::Idle);
            EXPECT_FLOAT_EQ(pSeed->GetWaterRate(), 2.0f);
            pSeed->SetGrowthFactor(fFactor);

            // One second: twice the progress at factor 2, the same water.
            Frames(4, 0.25f);
            // Four 0.25 s frames make one second, so 100 - 2 = 98 at either factor, while only
            // factor 2 has finished stage 0.
            EXPECT_FLOAT_EQ(pPlot->GetWater(), 98.0f);
            EXPECT_EQ(pSeed->GetGrowthStage(), fFactor == 1.0f ? 0 : 1);
            Frames(4, 0.25f);
            // After two seconds both factors are at stage 1.
            EXPECT_EQ(pSeed->GetGrowthStage(), 1);
            EXPECT_FLOAT_EQ(pSeed->GetWaterRate(), 2.0f) << "kept in the later stages";
        }

        ::Test::CLogFile log;
        Orx::CVeveLand* pPlot = PlacePlot(600.0f, 50.0f);
        // A product handle is not a seed handle: no crop is planted and the failed cast is logged.
        pPlot->PlantSeed(m_hProduct);
        EXPECT_EQ(pPlot->GetSeed(), nullptr);
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
    }

    TEST_F(VeveLandTest, StagesLastTheirTimesRottingOnlyWhenAllowedAndNothingHappensWithoutWater)
    {
        // One second and 1 of water per stage give a rate of 1 per second.
        Seed().m_fMinGrowTime = 1.0f;
        Seed().m_fBonusGrowTime = 0.0f;
        Seed().m_fMinWaterNeeded = 1.0f;
        Seed().m_fBonusWaterNeeded = 0.0f;
        Land().m_fWaterAmount = 100.0f;
        for (const bool bCanRot : {true, false})
        {
            SCOPED_TRACE(bCanRot);
            Seed().m_bCanRot = bCanRot;
            Orx::CVeveLand* pPlot = PlacePlot(100.0f, bCanRot ? 50.0f : 250.0f);
            Orx::CSeed* pSeed = Plant(*pPlot);
            ASSERT_NE(pSeed, nullptr);
            // Steps of 0.25 s; a stage's change takes one frame of its own.
            std::vector<int> changes;
            float fWaterAtThree = -1.0f;
            // Sixty 0.25 s frames make 15 seconds, enough for both rotting stages to finish.
            for (int iFrame = 1; iFrame <= 60; ++iFrame)
            {
                const std::int32_t iBefore = pSeed->GetGrowthStage();
                Frame(0.25f);
                if (pSeed->GetGrowthStage() != iBefore)
                    changes.push_back(iFrame);
                // Water is read once, at the first frame the crop stands at stage 3.
                if (pSeed->GetGrowthStage() == 3 && fWaterAtThree < 0.0f)
                    fWaterAtThree = pPlot->GetWater();
            }
            if (bCanRot)
            {
                // Growth changes come every five frames after frame 4, four frames of growth plus
                // the change's own frame; each rotting stage takes 11 frames.
                EXPECT_EQ(changes, (std::vector<int>{4, 9, 14, 25, 36}));
                EXPECT_TRUE(pSeed->IsRotten());
            }
            else
            {
                EXPECT_EQ(changes, (std::vector<int>{4, 9, 14}));
                EXPECT_TRUE(pSeed->IsGrown());
            }
            EXPECT_FLOAT_EQ(pPlot->GetWater(), fWaterAtThree) << "grown crops drink nothing";
            // Three stages at 1 of water each take 100 down to 97.
            EXPECT_FLOAT_EQ(fWaterAtThree, 97.0f);
        }

        Seed().m_bCanRot = true;
        Orx::CVeveLand* pPlot = PlacePlot(400.0f, 50.0f);
        Orx::CSeed* pSeed = Plant(*pPlot);
        GrowTo(*pSeed, 3);
        pPlot->ConsumeWater(1000.0f);
        // Ten seconds on a dry plot leave the grown crop at stage 3.
        Frames(40, 0.25f);
        EXPECT_EQ(pSeed->GetGrowthStage(), 3) << "no water, no rotting";
        Orx::CSeed* pDry = Plant(*PlacePlot(600.0f, 50.0f));
        pDry->GetPlot()->ConsumeWater(1000.0f);
        Frames(40, 0.25f);
        EXPECT_EQ(pDry->GetGrowthStage(), 0) << "no water, no growth";
        // Refilled, the crop grows again and reaches stage 1 within five frames.
        pDry->GetPlot()->Water();
        Frames(5, 0.25f);
        EXPECT_EQ(pDry->GetGrowthStage(), 1);
    }

    TEST_F(VeveLandTest, HarvestsYieldTheProductRestartTheCropAndEndWithTheCycles)
    {
        Seed().m_bCanRot = true;
        Orx::CVeveLand* pPlot = PlacePlot(100.0f, 50.0f);
        Orx::CSeed* pSeed = Plant(*pPlot);
        ASSERT_NE(pSeed, nullptr);
        EXPECT_EQ(pSeed->GetCycles(), 10) << "no skin";
        EXPECT_EQ(pPlot->Harvest(), nullptr) << "not grown";
        EXPECT_EQ(pSeed->GetCycles(), 9) << "a cycle spent all the same";

        GrowTo(*pSeed, 3);
        pPlot->Infest();
        // An infested grown crop still yields the product at the crop's position; the caller owns
        // it and deletes it.
        Orx::CProduct* pProduct = pPlot->Harvest();
        ASSERT_NE(pProduct, nullptr);
        EXPECT_TRUE(pProduct->GetData() == m_hProduct);
        EXPECT_EQ(pProduct->GetPosition(), pSeed->GetPosition());
        delete pProduct;
        // Harvest restarts the same seed at stage 0 instead of removing it.
        EXPECT_EQ(pPlot->GetSeed(), pSeed);
        EXPECT_EQ(pSeed->GetGrowthStage(), 0);
        EXPECT_TRUE(pSeed->IsInfested()) << "replanted still infested";
        EXPECT_EQ(pSeed->GetCycles(), 8);

        GrowTo(*pSeed, 5);
        // A rotten harvest yields nothing, yet it restarts the crop and spends a cycle: 8 becomes
        // 7.
        EXPECT_EQ(pPlot->Harvest(), nullptr) << "rotten";
        EXPECT_EQ(pSeed->GetCycles(), 7);
        EXPECT_EQ(pSeed->GetGrowthStage(), 0);

        int iHarvests = 0;
        // With 7 cycles left, seven harvests spend them and an eighth ends the crop, leaving the
        // plot without a seed; 20 only bounds the loop.
        while (pPlot->GetSeed() && iHarvests < 20)
        {
            GrowTo(*pSeed, 3);
            delete pPlot->Harvest();
            ++iHarvests;
        }
        EXPECT_EQ(iHarvests, 8) << "cycles 7, then the last harvest";
        // The finished crop leaves the world on the next frame.
        Frame();
        EXPECT_FALSE(m_pWorld->HasObject(pSeed));
        EXPECT_EQ(pPlot->Harvest(), nullptr);
    }

    TEST_F(VeveLandTest, WithASkinTheCyclesAreDrawnAndNeverComeFromAModuloByZero)
    {
        // With a skin the cycle count varies between crops instead of the fixed 10 seen without
        // one.
        Seed().m_hSkin = m_hData->m_hSkin;
        const struct
        {
            std::int32_t m_iMinCycles;
            std::uint32_t m_uBonusCycles;
            int m_iLeast;
            int m_iMost;
        } cases[] = {{5, 5, 6, 11}, {2, 0, 3, 3}, {0, 4294967295u, 1, 32768}, {-3, 0, 1, 1}};
        float fY = 0.0f;
        for (const auto& testCase : cases)
        {
            Seed().m_iMinCycles = testCase.m_iMinCycles;
            Seed().m_uBonusCycles = testCase.m_uBonusCycles;
            // Only two crops for the huge bonus, as each may take up to 32768 harvests.
            const int iCrops = testCase.m_uBonusCycles > 100 ? 2 : 12;
            for (int iCrop = 0; iCrop < iCrops; ++iCrop)
            {
                Orx::CVeveLand* pPlot = PlacePlot(0.0f, fY += 40.0f);
                Orx::CSeed* pSeed = Plant(*pPlot);
                ASSERT_NE(pSeed, nullptr);
                int iHarvests = 0;
                // 40000 stays above the largest expected count, so hitting the guard fails the
                // upper bound.
                while (pPlot->GetSeed() && iHarvests < 40000)
                {
                    GrowTo(*pSeed, 3);
                    delete pPlot->Harvest();
                    ++iHarvests;
                }
                EXPECT_GE(iHarvests, testCase.m_iLeast) << testCase.m_iMinCycles << " " << testCase.m_uBonusCycles;
                EXPECT_LE(iHarvests, testCase.m_iMost) << testCase.m_iMinCycles << " " << testCase.m_uBonusCycles;
            }
            // The finished crops leave the world before the next case.
            Frame();
        }
    }

    TEST_F(VeveLandTest, InfestationNeverComesWithDefaultsAndAtZeroTimeTheCropIsEatenAtOnce)
    {
        Orx::CVeveLand* pPlot = PlacePlot(100.0f, 50.0f);
        Orx::CSeed* pSeed = Plant(*pPlot);
        // The default countdown is negative, and Cure does not start one, checked 30 times.
        for (int i = 0; i < 30; ++i)
        {
            EXPECT_LT(pSeed->GetInfestationCountdown(), 0.0f);
            pSeed->Cure();
        }
        // 25 seconds of frames still bring no infestation.
        Frames(100, 0.25f);
        EXPECT_FALSE(pSeed->IsInfested());

        // With zero infestation time, even an uninfested crop turns Eaten on its first frame.
        Seed().m_fInfestationTime = 0.0f;
        for (const bool bInfested : {false, true})
        {
            Orx::CVeveLand* pOther = PlacePlot(300.0f, bInfested ? 50.0f : 250.0f);
            Orx::CSeed* pEaten = Plant(*pOther);
            if (bInfested)
                pOther->Infest();
            Frame(0.25f);
            EXPECT_EQ(pEaten->GetCurrentState()->GetId(), Orx::SeedState::Eaten) << bInfested;
            // The second frame ends the Eaten animation and empties the plot; the third removes
            // the crop from the world.
            Frame(0.25f);
            EXPECT_EQ(pOther->GetSeed(), nullptr) << "the Eaten animation is over";
            Frame(0.25f);
            EXPECT_FALSE(m_pWorld->HasObject(pEaten));
        }
    }

    TEST_F(VeveLandTest, AnInfestedCropSpreadsEachFrameToThePlotsWithinItsWidthAndSprayDoesNotSaveIt)
    {
        Seed().m_fInfestationTime = 1.0f;
        // A 100-second grow time keeps every crop at stage 0 throughout.
        Seed().m_fMinGrowTime = 100.0f;
        // The neighbour's centre is exactly one width away; the far one is not.
        Orx::CVeveLand* pSource = PlacePlot(0.0f, 0.0f);
        Orx::CVeveLand* pNeighbour = PlacePlot(64.0f, 0.0f);
        // The far plot's centre is sqrt(64² + 40²) ≈ 75.5 away, more than the 64 width.
        Orx::CVeveLand* pFar = PlacePlot(64.0f, 40.0f);
        Orx::CVeveLand* pEmpty = PlacePlot(-64.0f, 0.0f);
        Plant(*pSource);
        Orx::CSeed* pNear = Plant(*pNeighbour);
        Orx::CSeed* pAway = Plant(*pFar);
        pSource->Infest();
        // Three frames, 0.75 s, do not reach the neighbour; the fourth, at 1 s, does.
        Frames(3, 0.25f);
        EXPECT_FALSE(pNear->IsInfested());
        Frame(0.25f);
        EXPECT_TRUE(pNear->IsInfested());
        EXPECT_LE(pNear->GetInfestedTime(), 0.25f) << "from 0, and at most this frame's time";
        EXPECT_FALSE(pAway->IsInfested());
        EXPECT_EQ(pEmpty->GetSeed(), nullptr);

        // Cured, infested again by the next frame's spreading, in which the
        // source is being eaten; spraying does not stop that.
        pNeighbour->Spray();
        EXPECT_FALSE(pNear->IsInfested());
        Frame(0.25f);
        EXPECT_TRUE(pNear->IsInfested());
        Orx::CSeed* pEaten = pSource->GetSeed();
        ASSERT_NE(pEaten, nullptr);
        EXPECT_EQ(pEaten->GetCurrentState()->GetId(), Orx::SeedState::Eaten);
        // Spraying the Eaten source clears its infestation, yet the next frame still removes its
        // crop.
        pSource->Spray();
        EXPECT_FALSE(pEaten->IsInfested());
        Frame(0.25f);
        EXPECT_EQ(pSource->GetSeed(), nullptr);
    }

    TEST_F(VeveLandTest, SeedStatesConvertByExactName)
    {
        for (std::int32_t i = 0; i < Orx::SeedState::Count; ++i)
            EXPECT_EQ(Orx::ConvertToSeedState(Orx::ConvertToString(static_cast<Orx::SeedState::Type>(i))), i);
        EXPECT_EQ(Orx::ConvertToString(Orx::SeedState::Transition), "Transition");
        // Names must match exactly, so the lower-case name aborts.
        EXPECT_DEATH(Orx::ConvertToSeedState("eaten"), "Cannot convert string 'eaten' to Seed State");
        // The value 3 has no name and aborts too.
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::SeedState::Type>(3)), "Cannot convert SeedState to string");
    }

    // Marvin's plot actions, each at the "DoEvent" of its animation.
    TEST_F(VeveLandTest, MarvinsPlotActionsCallThePlot)
    {
        for (const char* szName : {"Seed", "Water", "Harvest", "HarvestRotten", "Spray", "Dig"})
            Data().SetAnimation(szName, Animation(std::string(szName) + ".anim", 0.5f, 0.25f));
        Seed().m_bCanRot = true;
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        // Marvin stands at (100, 100) and the plot at (200, 84); the click at (232, 100) is the
        // plot's centre, 200 + 32 and 84 + 16.
        Orx::CVeveLand* pPlot = PlacePlot(200.0f, 84.0f);
        // act drops the current tool, hands over the given one and clicks the plot. It then waits
        // up to 400 frames of moving, checks the action state and, six frames later, checks that
        // Marvin is Idle again.
        const auto act = [&](Orx::CMarvinTool* _pTool, State::Type _eState) {
            pMarvin->DropTool();
            if (_pTool)
                pMarvin->SetTool(*_pTool);
            Click(232, 100);
            Frame();
            for (int i = 0; i < 400 && StateOf(*pMarvin) == State::Move; ++i)
                Frame();
            EXPECT_EQ(StateOf(*pMarvin), _eState);
            Frames(6);
            EXPECT_EQ(StateOf(*pMarvin), State::Idle);
        };

        Orx::CMarvinTool* pBag = PlaceTool("Bag", m_hSeed);
        act(pBag, State::Seed);
        Orx::CSeed* pSeed = pPlot->GetSeed();
        ASSERT_NE(pSeed, nullptr);
        EXPECT_EQ(pBag->GetUses(), 1u);

        // Water is lowered below full so that the refill shows.
        pPlot->ConsumeWater(3.0f);
        ASSERT_LT(pPlot->GetWater(), 7.01f);
        act(PlaceTool("Can"), State::Water);
        EXPECT_GT(pPlot->GetWater(), 9.0f) << "full, less what the crop drank since";

        GrowTo(*pSeed, 3);
        act(nullptr, State::Harvest);
        // The harvested product is in Marvin's cargo, and the crop restarts.
        ASSERT_EQ(pMarvin->GetProductCount(), 1u);
        EXPECT_TRUE(pMarvin->GetProduct(0)->GetData() == m_hProduct);
        EXPECT_EQ(pSeed->GetGrowthStage(), 0);

        GrowTo(*pSeed, 5);
        const std::int32_t iCycles = pSeed->GetCycles();
        // A rotten harvest adds no product but spends a cycle.
        act(nullptr, State::HarvestRotten);
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
        EXPECT_EQ(pSeed->GetCycles(), iCycles - 1);

        GrowTo(*pSeed, 3);
        pPlot->Infest();
        act(PlaceTool("Spray"), State::Spray);
        EXPECT_FALSE(pSeed->IsInfested());

        // The hoe digs the crop out.
        act(PlaceTool("Hoe"), State::Dig);
        EXPECT_EQ(pPlot->GetSeed(), nullptr);
    }
}
