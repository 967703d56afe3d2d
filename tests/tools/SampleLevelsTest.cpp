// The generated levels played by the farm application itself, on the
// generated tree read checked against its master file.
#include "base/Buffer.h"
#include "base/DirName.h"
#include "base/FileName.h"
#include "base/FileSystem.h"
#include "base/StreamReader.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "engine/animation/Patch.h"
#include "game/GameResource.h"
#include "game/GameState.h"
#include "game/GameZone.h"
#include "game/TileManager.h"
#include "game/World.h"
#include "support/TempDir.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/sampledata/SampleMachines.h"
#include "tools/sampledata/SampleObjects.h"
#include "tools/support/GameRun.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/Factory.h"
#include "veve/actors/Incubator.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/Multibot.h"
#include "veve/actors/Seed.h"
#include "veve/actors/StockPad.h"
#include "veve/actors/Tobrin.h"
#include "veve/actors/VeveLand.h"
#include "veve/actors/VeveLandData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/HaldrunFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Vector = Maths::C2DVector<float>;

    // The generated tree the game works in: "<folder>/Data".
    const fs::path& GeneratedFolder()
    {
        return ::Test::GeneratedGameFolder();
    }

    // The farm application started in the generated folder, reading its
    // data checked (no "-unsafe"), its user folder the test platform's
    // temporary home, frames of 20 ms on a fake clock.
    class CSampleLevelsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The buffer starts zeroed; getcwd returns null when it fails (for example when the
            // path is longer than 4096 bytes), and the root "/" is remembered in that case, so
            // TearDown always has a folder to return to.
            char szFolder[4096] = {};
            m_strPrevious = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            // This must come before InitWith: every file name the game reads here is relative,
            // such as "Data/Levels/Story.ahsprogression", and it resolves in the generated folder.
            // A failed ASSERT in SetUp stops the test before its body runs.
            ASSERT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(
                Base::CDirName((GeneratedFolder().string() + "/").c_str())));
            // An empty string gives the application no command-line options at all.
            ASSERT_TRUE(m_Application.InitWith(""));
            m_Application.PerformInitActions();
            // PerformInitActions is called once before any frame; the fake clock is then ticked
            // until the state reaches MainMenu, so every test body starts from the menu.
            ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
        }

        // The order is kept: the level is unloaded first, and the log capture opens only around
        // Stop, so only what Stop itself reports can fail the test.
        void TearDown() override
        {
            m_Application.UnloadLevel();
            ::Test::CLogCapture log;
            m_Application.Stop();
            // Reports gives the text of what the capture recorded while it lived; expecting ""
            // turns any report during shutdown into a failure.
            EXPECT_EQ(::Test::Reports(log), "");
            // Returns to the folder remembered in SetUp, so the next test in the same process
            // starts where this one did.
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(
                Base::CDirName((m_strPrevious + "/").c_str())));
        }

        // Dereferenced without a check; it relies on InitWith having succeeded in SetUp.
        Engine::CResourceManager& Manager() { return *m_Application.GetResourceManager(); }

        // The story line as the scripts request it, when they have not yet.
        Orx::CLevelProgression& Story()
        {
            // The story line object exists before it is filled; it counts as not yet requested
            // while it holds no level info.
            Orx::CLevelProgression* pStory = m_Application.GetStoryLine();
            // The file is loaded only while the story is empty, so a story that the scripts have
            // already set is never replaced.
            if (pStory->GetLevelInfoCount() == 0)
                m_Application.SetStoryLineFromFile(Base::CFileName("Data/Levels/Story.ahsprogression"));
            // The entries may arrive on later frames: up to 20 ticks (0.4 s of fake time) are
            // allowed, and the loop stops at the first entry. If none comes, the empty story is
            // returned and the count check in Launch fails.
            for (int i = 0; i < 20 && pStory->GetLevelInfoCount() == 0; ++i)
                Tick();
            return *pStory;
        }

        // The level of the story line's step, launched as the player
        // launches one and played until the gameplay starts.
        Orx::CLevel* Launch(std::uint32_t _uStep)
        {
            Orx::CLevelProgression& story = Story();
            // Every launch expects the whole story of StoryLevelCount steps, whichever step it
            // asks for.
            EXPECT_EQ(story.GetLevelInfoCount(), static_cast<std::uint32_t>(Tools::StoryLevelCount));
            // A step past the end gives null rather than reading out of range; each test ASSERTs
            // that the level it gets is not null.
            Orx::CLevelInfo* pInfo = _uStep < story.GetLevelInfoCount() ? story.GetLevelInfo(_uStep) : nullptr;
            if (!pInfo)
                return nullptr;
            // The level is launched from its info, the way the player starts one, not loaded by
            // file name.
            m_Application.LaunchLevel(pInfo);
            // Level 1's lessons take 18 seconds when nobody clicks.
            EXPECT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::Gameplay, 1000));
            // Returned even if Gameplay was never reached; the EXPECT above has already recorded
            // that failure, and a null level stops the caller.
            return m_Application.GetCurrentLevel();
        }

        // One frame: the clock moves first, so the application sees 20 ms pass on this tick. At 20
        // ms a frame, 50 ticks make one second, the factor TickUntil uses.
        void Tick()
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        // Ticks until the condition holds, at most the seconds; whether it
        // does.
        bool TickUntil(const std::function<bool()>& _condition, float _fSeconds)
        {
            // The limit is the number of seconds times 50 ticks; 3.0f allows at most 150 ticks.
            // The condition is tested before each tick, so a condition that is already true costs
            // no tick.
            for (int i = 0; i < static_cast<int>(_fSeconds * 50.0f) && !_condition(); ++i)
                Tick();
            // It is tested once more after the loop, so a condition met on the last allowed tick
            // still counts. A condition that is never true, used as a plain wait, ticks the whole
            // time and returns false.
            return _condition();
        }

        ::Test::CNullSoundDevice m_SoundDevice;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;
        // The working directory from before SetUp, which TearDown restores.
        std::string m_strPrevious;
    };

    // The names of the objects Marvin can be ordered to that a click on
    // the point reaches.
    std::vector<std::string> ObjectsAt(const Game::CWorld& _world, const Vector& _vPoint)
    {
        std::vector<std::string> names;
        // The tile manager's cell for the point gives the candidates; names are kept in the cell's
        // order.
        for (Game::CGameObject* pObject : _world.GetTileManager()->GetCell(_vPoint))
        {
            // Both checks are needed: an object that is not IInteractiveStuff is never listed,
            // even when its own shape covers the point.
            if (dynamic_cast<Orx::IInteractiveStuff*>(pObject) && pObject->Contains(_vPoint))
                names.push_back(pObject->GetName().c_str());
        }
        return names;
    }

    // Where a player clicks each interactive object, from its placement:
    // a plot's and a tool's picture in the middle, Tobrin's body, the
    // juicer's input and output trays.
    std::vector<std::pair<std::string, Vector>> ClickPoints(int _iLevel)
    {
        namespace Offset = ::Test::ClickOffset;
        // Built from the generator's placements, not from the loaded world, so what the game read
        // is checked against what was meant to be placed.
        std::vector<std::pair<std::string, Vector>> points;
        for (const Tools::CPlacement& placement : Tools::GetLevelPlacements(_iLevel))
        {
            const Vector& v = placement.m_vPosition;
            std::vector<Vector> offsets;
            // The types are tried before the data names; a placement that matches none of these
            // branches gets no offsets and so no click point.
            if (placement.m_strType == "VeveLand")
                offsets = {Offset::PlotMiddle};
            else if (placement.m_strType == "MarvinTool")
                offsets = {Offset::ToolMiddle};
            else if (placement.m_strType == "StockPad")
                offsets = {Offset::StockPadMiddle};
            else if (placement.m_strType == "Tobrin")
                offsets = {Offset::TobrinBody};
            else if (placement.m_strData == Tools::SampleObjects::Juicer)
                offsets = {Offset::JuicerInput, Offset::JuicerOutput};
            else if (placement.m_strData == Tools::SampleMachines::JarMaker ||
                     placement.m_strData == Tools::SampleMachines::JarBot ||
                     placement.m_strData == Tools::SampleMachines::CalmJarBot)
                offsets = {Offset::JarMakerStart, Offset::JarMakerOutput};
            else if (placement.m_strData == Tools::SampleMachines::SauceMaker)
                offsets = {Offset::SauceMakerTomato, Offset::SauceMakerJar, Offset::SauceMakerOutput};
            // One pair for each offset, all carrying the placement's name; the sauce maker's three
            // trays give three entries. Each offset is added to the placement's position.
            for (const Vector& vOffset : offsets)
                points.emplace_back(placement.m_strName, v + vOffset);
        }
        return points;
    }

    // Every placed object exists as its type; each click point reaches its
    // object and no other; Marvin stands inside the gameplay zone.
    void ExpectPlacedAndReachable(const Orx::CLevel& _level, int _iLevel)
    {
        Game::CWorld* pWorld = _level.GetWorld();
        // An ASSERT inside a helper returns only from the helper; the calling test goes on after
        // it.
        ASSERT_NE(pWorld, nullptr);
        for (const Tools::CPlacement& placement : Tools::GetLevelPlacements(_iLevel))
        {
            SCOPED_TRACE(placement.m_strName);
            // Looked up by the name the generator gave it; a missing object ends the helper at
            // once for this level.
            const Game::CGameObject* pObject = pWorld->GetGameObject(placement.m_strName.c_str());
            ASSERT_NE(pObject, nullptr);
            const std::string& strType = placement.m_strType;
            // At most one branch can match a type name; a type that none of them names leaves this
            // false, so a new placement type fails here until a branch is added for it.
            const bool bOfType = (strType == "Patch" && dynamic_cast<const Game::CGameResource<Engine::CPatch>*>(pObject)) ||
                                 (strType == "Zone" && dynamic_cast<const Game::CGameZone*>(pObject)) ||
                                 (strType == "VeveLand" && dynamic_cast<const Orx::CVeveLand*>(pObject)) ||
                                 (strType == "MarvinTool" && dynamic_cast<const Orx::CMarvinTool*>(pObject)) ||
                                 (strType == "Tobrin" && dynamic_cast<const Orx::CTobrin*>(pObject)) ||
                                 (strType == "Factory" && dynamic_cast<const Orx::CFactory*>(pObject)) ||
                                 (strType == "StockPad" && dynamic_cast<const Orx::CStockPad*>(pObject)) ||
                                 (strType == "Multibot" && dynamic_cast<const Orx::CMultibot*>(pObject)) ||
                                 (strType == "AnimalComplex" && dynamic_cast<const Orx::CAnimalComplex*>(pObject)) ||
                                 (strType == "Marvin" && dynamic_cast<const Orx::CMarvin*>(pObject));
            EXPECT_TRUE(bOfType) << strType;
        }
        // Comparing with a one-name vector fails both when a click misses and when a second object
        // overlaps the point.
        for (const auto& [strName, vPoint] : ClickPoints(_iLevel))
            EXPECT_EQ(ObjectsAt(*pWorld, vPoint), std::vector<std::string>{strName})
                << "a click at " << vPoint.x << " " << vPoint.y;

        const Orx::CMarvin* pMarvin = _level.GetMarvin();
        ASSERT_NE(pMarvin, nullptr);
        // Marvin needs a skin to be drawn.
        EXPECT_NE(pMarvin->GetSkin(), nullptr);
        const Game::CGameObject* pZone = pWorld->GetGameObject("GameplayZone");
        ASSERT_NE(pZone, nullptr);
        // The qualified calls use CGameObject's own Contains and GetWorldPosition, not any
        // override in the zone's or Marvin's class.
        EXPECT_TRUE(pZone->Game::CGameObject::Contains(pMarvin->Game::CGameObject::GetWorldPosition()));
        // The zone spreads from its position over the whole screen.
        EXPECT_TRUE(pZone->Game::CGameObject::Contains(pZone->Game::CGameObject::GetWorldPosition() +
                                                       Vector(1000.0f, 740.0f)));
    }

    TEST_F(CSampleLevelsTest, LevelOneComesFromTheStoryLineWithMarvinThePlotItsToolsAndTobrin)
    {
        // Steps count from 0, so step 0 is level 1.
        Orx::CLevel* pLevel = Launch(0);
        ASSERT_NE(pLevel, nullptr);
        // The launched level must be the file generated for that step, not merely some level.
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level1.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 1);

        const Orx::CLevelData& data = *pLevel->GetLevelData();
        EXPECT_EQ(data.m_fLoseTime, 60.0f);
        EXPECT_EQ(data.m_fMaxGoldTime, 40.0f);
        EXPECT_FALSE(pLevel->HasEntropyGauge());
        ASSERT_EQ(data.m_Products.size(), 1u);
        EXPECT_EQ(data.m_Products[0]->m_strName, "Carrot");
        // Index 0 is the only goal, and one carrot of it is missing at the start.
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(0), 1u);

        Game::CWorld& world = *pLevel->GetWorld();
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(world.GetGameObject("Plot"));
        auto* pCan = dynamic_cast<Orx::CMarvinTool*>(world.GetGameObject("WateringCan"));
        auto* pBag = dynamic_cast<Orx::CMarvinTool*>(world.GetGameObject("SeedBag"));
        ASSERT_TRUE(pPlot && pCan && pBag);
        EXPECT_FALSE(pCan->GetName().IsEmpty());
        EXPECT_NE(pBag->GetName(), pCan->GetName());
        // The plot names the tool that waters it; the two names must match, or the can would not
        // water this plot.
        EXPECT_EQ(pPlot->GetLandData()->m_strWateringToolName, pCan->GetName());
        EXPECT_EQ(pCan->GetToolData()->m_uUsesCount, 1u);
        // The seed that gets planted is the resource held in the bag's data.
        EXPECT_TRUE(pBag->GetToolData()->m_hResource.IsValidHandle()) << "the bag holds the seed";

        // What Marvin plays, with or without a tool, is in his data.
        const Orx::CMarvinData& marvin = *pLevel->GetMarvin()->GetMarvinData();
        EXPECT_TRUE(marvin.m_hTickMaterial.IsValidHandle()) << "orders show their markers";
        // For both tools, each of the three animations that the tool names for Marvin must resolve
        // to a valid handle in Marvin's own data.
        for (const Orx::CMarvinTool* pTool : {pCan, pBag})
        {
            const Orx::CMarvinToolData& tool = *pTool->GetToolData();
            for (const Base::CString& strAnimation :
                 {tool.m_strMarvinIdleAnim, tool.m_strMarvinMoveAnim, tool.m_strMarvinPickUpAnim})
                EXPECT_TRUE(marvin.GetAnimation(strAnimation).IsValidHandle()) << strAnimation.c_str();
        }
    }

    TEST_F(CSampleLevelsTest, LevelTwoHasTwoPlotsTheJuicerAndTheClockWithoutAnEntropyGauge)
    {
        Orx::CLevel* pLevel = Launch(1);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level2.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 2);

        const Orx::CLevelData& data = *pLevel->GetLevelData();
        EXPECT_FALSE(pLevel->HasEntropyGauge());
        // Only the order is fixed here, unlike the exact times checked for level 1.
        EXPECT_GT(data.m_fLoseTime, data.m_fMaxGoldTime);
        ASSERT_EQ(data.m_Products.size(), 1u);
        EXPECT_EQ(data.m_Products[0]->m_strName, "Juice");

        auto* pJuicer = dynamic_cast<Orx::CFactory*>(pLevel->GetWorld()->GetGameObject("Juicer"));
        ASSERT_NE(pJuicer, nullptr);
        const Orx::CFactoryData& juicer = *pJuicer->GetFactoryData();
        ASSERT_EQ(juicer.m_InputProducts.size(), 1u);
        EXPECT_EQ(juicer.m_InputProducts[0]->m_strName, "Carrot");
        // One input, needed two at a time.
        EXPECT_EQ(juicer.m_Quantities, std::vector<std::uint32_t>{2});
        // The product handles are compared, so this must be the very product the level asks for,
        // not one merely named alike.
        EXPECT_EQ(juicer.m_hOutputProduct, data.m_Products[0]) << "the juice it makes is the one the level wants";
        EXPECT_FALSE(juicer.m_bNeedsMarvin);
        EXPECT_FALSE(juicer.m_bBreakable);
        EXPECT_NE(pJuicer->GetSkin(), nullptr);

        // Nobody needs to operate it: two carrots in, one juice out.
        pJuicer->AddInput();
        // A plain wait of one full cycle plus a second: the condition is never true, so all
        // (m_fCycleLength + 1) × 50 ticks run.
        TickUntil([] { return false; }, juicer.m_fCycleLength + 1.0f);
        EXPECT_TRUE(pJuicer->GetOutputStore().empty()) << "one carrot makes nothing";
        pJuicer->AddInput();
        // With the second carrot the input is complete; a cycle plus a second of margin is allowed
        // again for the juice to appear.
        ASSERT_TRUE(TickUntil([&] { return !pJuicer->GetOutputStore().empty(); }, juicer.m_fCycleLength + 1.0f));
        EXPECT_EQ(pJuicer->GetOutputStore().size(), 1u);
        // Both carrots were used up, leaving the one input stock at 0.
        EXPECT_EQ(pJuicer->GetInputStocks(), std::vector<std::uint32_t>{0});
    }

    // The later levels, each from its step of the story line: every object
    // placed as its type and reachable by its click point.
    TEST_F(CSampleLevelsTest, LevelThreeHasTwoCropsTheSprayAndAStockPad)
    {
        Orx::CLevel* pLevel = Launch(2);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level3.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 3);
        // Two products, one for each crop.
        EXPECT_EQ(pLevel->GetLevelData()->m_Products.size(), 2u);
        EXPECT_FALSE(pLevel->HasEntropyGauge());
    }

    TEST_F(CSampleLevelsTest, LevelFourHasTheJarMakerAndTheSauceMakerThatBreaksDown)
    {
        Orx::CLevel* pLevel = Launch(3);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level4.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 4);
        auto* pSauce = dynamic_cast<Orx::CFactory*>(pLevel->GetWorld()->GetGameObject("SauceMaker"));
        auto* pJars = dynamic_cast<Orx::CFactory*>(pLevel->GetWorld()->GetGameObject("JarMaker"));
        ASSERT_TRUE(pSauce && pJars);
        EXPECT_TRUE(pSauce->GetFactoryData()->m_bBreakable);
        EXPECT_EQ(pSauce->GetFactoryData()->m_strRepairToolName, Tools::SampleMachines::WrenchName);
        // With no inputs at all, it only works when Marvin starts it.
        EXPECT_TRUE(pJars->GetFactoryData()->m_InputProducts.empty()) << "started by Marvin";
        EXPECT_EQ(pSauce->GetFactoryData()->m_hOutputProduct, pLevel->GetLevelData()->m_Products[0]);
    }

    TEST_F(CSampleLevelsTest, LevelFiveHasTheJarBotInTheJarMakersPlace)
    {
        Orx::CLevel* pLevel = Launch(4);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level5.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 5);
        // No object keeps the name JarMaker; the bot stands in its place.
        EXPECT_EQ(pLevel->GetWorld()->GetGameObject("JarMaker"), nullptr);
        auto* pBot = dynamic_cast<Orx::CMultibot*>(pLevel->GetWorld()->GetGameObject("JarBot"));
        ASSERT_NE(pBot, nullptr);
        // A positive time limit means a jar not clicked in time is lost.
        EXPECT_GT(pBot->GetMultibotData()->m_fInteractionTimeLimit, 0.0f) << "an unclicked jar is lost";
    }

    TEST_F(CSampleLevelsTest, LevelSixHasTheGoatsPenWithItsTroughsMilkerAndTwoGoats)
    {
        Orx::CLevel* pLevel = Launch(5);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level6.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 6);
        auto* pPen = dynamic_cast<Orx::CAnimalComplex*>(pLevel->GetWorld()->GetGameObject("GoatPen"));
        ASSERT_NE(pPen, nullptr);
        EXPECT_NE(pPen->GetWaterTrough(), nullptr);
        EXPECT_NE(pPen->GetFoodTrough(), nullptr);
        ASSERT_NE(pPen->GetFactory(), nullptr);
        // The milker's output is the level's first goal.
        EXPECT_EQ(pPen->GetFactory()->GetFactoryData()->m_hOutputProduct, pLevel->GetLevelData()->m_Products[0]);
        // A second goat, at index 1, must exist.
        EXPECT_NE(pPen->GetAnimal(1), nullptr);
    }

    TEST_F(CSampleLevelsTest, LevelSevenHasOneGoatAndTheNurseryThatRaisesKidsOnMilk)
    {
        Orx::CLevel* pLevel = Launch(6);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level7.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 7);
        auto* pPen = dynamic_cast<Orx::CAnimalComplex*>(pLevel->GetWorld()->GetGameObject("GoatPen"));
        ASSERT_NE(pPen, nullptr);
        EXPECT_EQ(pPen->GetAnimalCount(), 1u);
        ASSERT_NE(pPen->GetIncubator(), nullptr);
        // The nursery takes the level's first product as its input.
        EXPECT_EQ(pPen->GetIncubator()->GetIncubatorData()->m_hProductInput, pLevel->GetLevelData()->m_Products[0]);
    }

    // Level 8 brings the farm together: crops, both jar makers, the sauce
    // maker that breaks down, the goats' pen with the nursery; its goals
    // take sauces and milk; the gauge that the calm jar bot lowers ends the
    // level first.
    TEST_F(CSampleLevelsTest, LevelEightHasTheMachinesAndThePenUnderAnEntropyGaugeTheJarsLower)
    {
        Orx::CLevel* pLevel = Launch(7);
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetLevelData()->GetFileName(), Base::CFileName("Data/Levels/Level8.ahslevel"));
        ExpectPlacedAndReachable(*pLevel, 8);
        ASSERT_TRUE(pLevel->HasEntropyGauge());
        EXPECT_TRUE(pLevel->GetLevelData()->m_bEntropyDefeat);
        // If the gauge fills at GetEntropyRate each second, 1 / rate is the seconds it takes to
        // fill; a rate of 0.02 gives 50 s, and this must be under m_fLoseTime.
        EXPECT_LT(1.0f / pLevel->GetEntropyRate(), pLevel->GetLevelData()->m_fLoseTime) << "the gauge ends it first";
        Game::CWorld& world = *pLevel->GetWorld();
        auto* pBot = dynamic_cast<Orx::CMultibot*>(world.GetGameObject("JarBot"));
        ASSERT_NE(pBot, nullptr);
        // A negative amount: each use of the calm jar bot lowers the gauge.
        EXPECT_LT(pBot->GetMultibotData()->m_fEntropyProduced, 0.0f);
        auto* pJars = dynamic_cast<Orx::CFactory*>(world.GetGameObject("JarMaker"));
        auto* pSauce = dynamic_cast<Orx::CFactory*>(world.GetGameObject("SauceMaker"));
        auto* pPen = dynamic_cast<Orx::CAnimalComplex*>(world.GetGameObject("GoatPen"));
        ASSERT_TRUE(pJars && pSauce && pPen);
        EXPECT_TRUE(pSauce->GetFactoryData()->m_bBreakable);
        ASSERT_NE(pPen->GetFactory(), nullptr);
        EXPECT_NE(pPen->GetWaterTrough(), nullptr);
        EXPECT_NE(pPen->GetFoodTrough(), nullptr);
        EXPECT_EQ(pPen->GetAnimalCount(), 2u);
        ASSERT_NE(pPen->GetIncubator(), nullptr);
        const auto& products = pLevel->GetLevelData()->m_Products;
        ASSERT_EQ(products.size(), 2u);
        // The goals in order: sauce first, then the pen's output.
        EXPECT_EQ(products[0], pSauce->GetFactoryData()->m_hOutputProduct);
        EXPECT_EQ(products[1], pPen->GetFactory()->GetFactoryData()->m_hOutputProduct);
        // All six tools must be placed, each as a CMarvinTool.
        for (const char* szTool : {"TomatoSeeds", "SeedBag", "WateringCan", "Spray", "Wrench", "Medicine"})
            EXPECT_NE(dynamic_cast<Orx::CMarvinTool*>(world.GetGameObject(szTool)), nullptr) << szTool;
    }

    // The crop drinks 1 a second over its 15 seconds of growth on a plot
    // holding 14: dry, it stops in its third stage; watered once when it has
    // drunk more than 1 (here 2), it ripens. Exactly 1 leaves no margin.
    TEST_F(CSampleLevelsTest, TheCropStallsUnwateredAndRipensAfterOneWatering)
    {
        Orx::CLevel* pLevel = Launch(1);
        ASSERT_NE(pLevel, nullptr);
        Game::CWorld& world = *pLevel->GetWorld();
        auto* pDry = dynamic_cast<Orx::CVeveLand*>(world.GetGameObject("Plot1"));
        auto* pWatered = dynamic_cast<Orx::CVeveLand*>(world.GetGameObject("Plot2"));
        auto* pBag = dynamic_cast<Orx::CMarvinTool*>(world.GetGameObject("SeedBag"));
        ASSERT_TRUE(pDry && pWatered && pBag);
        // Plots start full, at 14.
        EXPECT_EQ(pDry->GetWater(), 14.0f);
        pDry->PlantSeed(pBag->GetToolData()->m_hResource);
        pWatered->PlantSeed(pBag->GetToolData()->m_hResource);
        ASSERT_TRUE(pDry->GetSeed() && pWatered->GetSeed());

        // At 1 a second, 2 has been drunk after about 2 s; up to 3 s are allowed.
        ASSERT_TRUE(TickUntil([&] { return pWatered->GetWater() <= 12.0f; }, 3.0f));
        // Watering refills the plot to 14; it does not add to the water left.
        pWatered->Water();
        EXPECT_EQ(pWatered->GetWater(), 14.0f);

        // Growth takes 15 s, and the limit is 20 s.
        ASSERT_TRUE(TickUntil([&] { return pWatered->GetSeed()->IsGrown(); }, 20.0f));
        EXPECT_GT(pWatered->GetWater(), 0.0f);
        // At 1 a second the dry plot's 14 runs out at 14 s, before the 15 s of growth, so it
        // stalls.
        EXPECT_EQ(pDry->GetWater(), 0.0f);
        // Stages count from 0, so 2 is the third stage.
        EXPECT_EQ(pDry->GetSeed()->GetGrowthStage(), 2);
        // A plain wait of 10 s (500 ticks) to show the stall lasts.
        TickUntil([] { return false; }, 10.0f);
        EXPECT_EQ(pDry->GetSeed()->GetGrowthStage(), 2) << "dry, it grows no further";
        EXPECT_FALSE(pDry->GetSeed()->IsGrown());
    }

    // The files only the farm application reads: each loads with its
    // registered version and without a report, and saves back to its bytes.
    TEST_F(CSampleLevelsTest, TheWorldAndLevelFilesLoadAndSaveBackToTheirBytes)
    {
        ::Test::CTempDir saved;
        // A world and a level for each step of the story, a world and an animal complex for each
        // of the three pens, and the two endless levels.
        std::vector<std::string> names;
        for (int iLevel = 1; iLevel <= Tools::StoryLevelCount; ++iLevel)
            for (const char* szExtension : {".ahsworld", ".ahslevel"})
                names.push_back("Data/Levels/Level" + std::to_string(iLevel) + szExtension);
        for (const char* szPen : {"Level6Pen", "Level7Pen", "Level8Pen"})
            for (const char* szExtension : {".ahsworld", ".ahsanimalcomplex"})
                names.push_back(std::string("Data/Levels/") + szPen + szExtension);
        for (const char* szName : {"Data/Levels/Endless1.ahslevel", "Data/Levels/Endless2.ahslevel"})
            names.push_back(szName);
        for (const std::string& strName : names)
        {
            const char* szName = strName.c_str();
            SCOPED_TRACE(szName);
            const Base::CFileName fileName(szName);
            // The file is read straight from disk, not through the resource manager, so the exact
            // bytes are available for the comparison below.
            const std::string strBytes = ::Test::ReadWholeFile((GeneratedFolder() / szName).string());
            Base::CBuffer bytes(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
            Base::CStreamReader reader(&bytes);
            Engine::CResourceFileHeader header(true);
            Base::CString strError;
            // The header is parsed on its own first, so that a bad header fails with its error
            // text before any load is tried.
            ASSERT_TRUE(header.TryRead(reader, strError)) << strError.c_str();
            const Engine::CResourceInfo* pInfo = Manager().GetLoaderManager()->FindResourceInfo(fileName);
            ASSERT_NE(pInfo, nullptr);
            // The version written in the file must equal the version registered for that kind of
            // resource.
            EXPECT_EQ(header.GetDataVersion(), pInfo->m_Version);

            Engine::CResourceHandle hResource;
            {
                ::Test::CLogCapture log;
                hResource = Manager().TryLoadResource(fileName, &strError);
                ASSERT_TRUE(hResource.IsValidHandle()) << strError.c_str();
                // front() is never called on an empty list: the text after << is only evaluated
                // when the expectation fails.
                EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();
            }
            // Saved under its bare file name in a temporary folder, so the generated tree is left
            // untouched; no two names in the list share a file name.
            const std::string strCopy = saved.File(fs::path(szName).filename().string());
            // Whether the save worked is judged by the byte comparison that follows.
            Manager().TrySave(hResource, Base::CFileName(strCopy.c_str()), &strError);
            // Compared with == inside EXPECT_TRUE, so a mismatch prints the short message instead
            // of two whole files.
            EXPECT_TRUE(::Test::ReadWholeFile(strCopy) == strBytes) << "saved again differently";
        }
    }
}
