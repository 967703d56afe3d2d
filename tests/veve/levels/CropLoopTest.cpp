/*
 * Tests the farming loop end to end through the whole application. SetUp starts the application at
 * the main menu, writes every data file the level needs through the resource manager's saver,
 * edits the loaded Marvin and Tobrin data in memory and builds the display forms that products fly
 * to. Launch plays the level as a player would, and the tests act only through Click and Order,
 * which push mouse events and tick the fake clock until Marvin has finished what the click
 * started. One test walks seed, water, harvest and delivery to a win; the other leaves the crop
 * dry until the level is lost. TearDown unloads the level before freeing what it uses, then checks
 * that stopping reports nothing.
 */
#include "veve/levels/Level.h"

#include "engine/animation/PatchData.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "game/GameState.h"
#include "game/GameZone.h"
#include "game/Traveler.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"
#include "engine/sound/SoundTestSupport.h"
#include "support/TempDir.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/Seed.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/TobrinData.h"
#include "veve/actors/VeveLand.h"
#include "veve/actors/VeveLandData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/support/ActorResources.h"
#include "veve/support/HaldrunFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
    using Vector = Maths::C2DVector<float>;
    namespace State = Orx::MarvinState;

    // The world of the loop, as a level file names it: Marvin, the zone he
    // works in, one plot, a seed bag and a watering can, and the buyer.
    const char* const s_szWorld = "ROOT\n{\n\tNodes\n\t{\n"
                                  "\t\tNode Zone\n\t\t{\n\t\t\tName GameplayZone\n\t\t\tPosition 0 0\n"
                                  "\t\t\tResource Data/Zone.ahsgamezone\n\t\t}\n"
                                  "\t\tNode VeveLand\n\t\t{\n\t\t\tName Field\n\t\t\tPosition 300 300\n"
                                  "\t\t\tResource Data/Field.ahsfarmland\n\t\t}\n"
                                  "\t\tNode MarvinTool\n\t\t{\n\t\t\tName Bag\n\t\t\tPosition 100 200\n"
                                  "\t\t\tResource Data/Bag.ahsmarvintool\n\t\t}\n"
                                  "\t\tNode MarvinTool\n\t\t{\n\t\t\tName Can\n\t\t\tPosition 200 200\n"
                                  "\t\t\tResource Data/Can.ahsmarvintool\n\t\t}\n"
                                  "\t\tNode Tobrin\n\t\t{\n\t\t\tName Tobrin\n\t\t\tPosition 500 300\n"
                                  "\t\t\tResource Data/Tobrin.ahstobrin\n\t\t}\n"
                                  "\t\tNode Marvin\n\t\t{\n\t\t\tName Marvin\n\t\t\tPosition 100 400\n"
                                  "\t\t\tResource Data/Marvin.ahsmarvin\n\t\t}\n"
                                  "\t}\n}\n";

    // The started farm application, reading its data unchecked, with the
    // loop's files written through the savers (and the order's tick): a crop that grows a stage a
    // second and drinks 0.6 a second, on a plot holding 1 of water, and a
    // level that wants one of its products. Marvin's and Tobrin's skins and
    // Marvin's action animations (each with its "DoEvent") are given to
    // their loaded data.
    class CropLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Each step needs the previous one: init, then the init actions, then ticking to the
            // main menu before any resource is saved.
            ASSERT_TRUE(m_Application.InitWith("-unsafe"));
            m_Application.PerformInitActions();
            ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::MainMenu));

            // Patch sizes fix the click points below: the 64 x 32 field puts a plot's centre at
            // its position plus (32, 16), and the 16 x 16 tool patch puts a tool's centre at plus
            // (8, 8).
            Save<Engine::CPatchData>("Data/Field.ahspatch",
                                     [](auto& _patch) { _patch.SetSize(Maths::C2DSize<float>(64.0f, 32.0f)); });
            Save<Engine::CPatchData>("Data/Tool.ahspatch",
                                     [](auto& _patch) { _patch.SetSize(Maths::C2DSize<float>(16.0f, 16.0f)); });
            Save<Orx::CProductData>("Data/Corn.ahsproduct", [](auto& _product) {
                _product.m_strName = "Corn";
                _product.m_hPatch = Engine::LoadResourceNow("Data/Tool.ahspatch");
            });
            // One second and 0.6 of water per stage mean the crop drinks 0.6 a second, so the
            // plot's 1 of water lasts about 1.67 s: past stage 0 but not through stage 1.
            Save<Orx::CSeedData>("Data/Corn.ahsseed", [](auto& _seed) {
                _seed.m_hProductGrown = Engine::LoadResourceNow("Data/Corn.ahsproduct");
                _seed.m_fMinGrowTime = 1.0f;
                _seed.m_fBonusGrowTime = 0.0f;
                _seed.m_fMinWaterNeeded = 0.6f;
                _seed.m_fBonusWaterNeeded = 0.0f;
            });
            Save<Orx::CVeveLandData>("Data/Field.ahsfarmland", [](auto& _land) {
                _land.m_hPatch = Engine::LoadResourceNow("Data/Field.ahspatch");
                _land.m_fWaterAmount = 1.0f;
                // Only the can is named as this plot's watering tool.
                _land.m_strWateringToolName = "Can";
            });
            Save<Orx::CMarvinToolData>("Data/Bag.ahsmarvintool", [](auto& _tool) {
                _tool.m_strName = "Bag";
                // The bag carries the corn seed, so using it on the plot plants corn.
                _tool.m_hResource = Engine::LoadResourceNow("Data/Corn.ahsseed");
                _tool.m_hPatch = Engine::LoadResourceNow("Data/Tool.ahspatch");
            });
            Save<Orx::CMarvinToolData>("Data/Can.ahsmarvintool", [](auto& _tool) {
                _tool.m_strName = "Can";
                _tool.m_hPatch = Engine::LoadResourceNow("Data/Tool.ahspatch");
            });
            Save<Orx::CMarvinData>("Data/Marvin.ahsmarvin", [](auto& _marvin) { _marvin.m_fSpeed = 500.0f; });
            Save<Orx::CTobrinData>("Data/Tobrin.ahstobrin", [](auto&) {});
            Save<Game::CGameZoneData>("Data/Zone.ahsgamezone",
                                      [](auto& _zone) { _zone.m_Size = Maths::C2DSize<float>(1024.0f, 768.0f); });
            // Each folder must be new, since mkdir failing on an existing one fails the assertion.
            for (const char* szFolder : {"Data/Entities", "Data/Entities/Marvin", "Data/Entities/Marvin/SFX"})
                ASSERT_EQ(mkdir(szFolder, 0755), 0) << szFolder;
            ::Test::WriteWholeFile("Data/Entities/Marvin/SFX/TicOrder.ogg", ::Test::Sound::Ogg(1, 22050, 200));
            ::Test::WriteWholeFile("Data/Crop.ahsworld", ::Test::MakeHeaderFile('A', "ahs", "world", 2, s_szWorld));
            // The level wants one corn for a score of 10, and m_fLoseTime 20 serves the lost case.
            Save<Orx::CLevelData>("Data/Crop.ahslevel", [](auto& _level) {
                _level.m_hWorld = Engine::LoadResourceNow("Data/Crop.ahsworld");
                _level.m_Products.push_back(Engine::LoadResourceNow("Data/Corn.ahsproduct"));
                _level.m_Quantities.push_back(1);
                _level.m_Scores.push_back(10);
                _level.m_fLoseTime = 20.0f;
            });

            m_hMarvin = Engine::LoadResourceNow("Data/Marvin.ahsmarvin");
            // The loaded data is edited in place through const_cast rather than saved, with skins
            // and animations built in memory by the manager.
            auto& marvin = const_cast<Orx::CMarvinData&>(*m_hMarvin);
            marvin.m_hSkin = ::Test::MakeTriangleSkin(Manager(), "MarvinSkin");
            // Only these actions get animations, and the tests reach each of them.
            for (const char* szName : {"Seed", "Water", "Harvest", "Drop"})
                marvin.SetAnimation(szName, ::Test::MakeAnimation(Manager(), std::string("Marvin") + szName, 0.2f, 0.1f));
            m_hTobrin = Engine::LoadResourceNow("Data/Tobrin.ahstobrin");
            const_cast<Orx::CTobrinData&>(*m_hTobrin).m_hSkin = ::Test::MakeTriangleSkin(Manager(), "TobrinSkin");

            // The heads-up display the products fly to.
            m_pHud = Gui()->CreateModule("InGame");
            // The names matter: the tests wait for products to arrive at the four CargoImage
            // windows and at ObjectiveImage0.
            GUI::CForm* pCargo = new GUI::CForm(Base::CCRCString("MarvinCargo"));
            pCargo->SetPosition(Vector(600.0f, 20.0f));
            m_pHud->AddForm(pCargo);
            for (int i = 0; i < 4; ++i)
                pCargo->AddChildOnEnd(new GUI::CWindow(Base::CCRCString("CargoImage" + std::to_string(i))));
            GUI::CForm* pObjectives = new GUI::CForm(Base::CCRCString("ObjectivesForm"));
            pObjectives->SetPosition(Vector(800.0f, 20.0f));
            m_pHud->AddForm(pObjectives);
            pObjectives->AddChildOnEnd(new GUI::CWindow(Base::CCRCString("ObjectiveImage0")));
        }

        void TearDown() override
        {
            // The level goes first, since LaunchLevel was given m_pInfo's raw pointer; the info is
            // reset only afterwards.
            m_Application.UnloadLevel();
            m_pInfo.reset();
            m_hMarvin.Release();
            m_hTobrin.Release();
            if (m_pHud)
            {
                m_pHud->Clear(true);
                Gui()->DestroyModule(m_pHud);
            }
            ::Test::CLogCapture log;
            m_Application.Stop();
            EXPECT_EQ(::Test::Reports(log), "");
        }

        Engine::CResourceManager& Manager() { return *m_Application.GetResourceManager(); }
        GUI::CGuiManager* Gui() { return m_Application.GetGuiManager(); }

        // A resource only the saver sees, filled and written to the file.
        template <class T>
        void Save(const std::string& _strFile, const std::function<void(T&)>& _fill)
        {
            // Each call takes a new name from m_iScratch, so no saver reuses another's resource;
            // the handle gives const access, hence the const_cast to fill it.
            Engine::CTypedResourceHandle<T> hScratch =
                Manager().GetOrCreateResource<T>("Scratch" + std::to_string(++m_iScratch));
            _fill(const_cast<T&>(*hScratch));
            Manager().Save(hScratch, Base::CFileName(_strFile));
        }

        // The level launched as the player launches one, played until the
        // gameplay starts.
        Orx::CLevel* Launch()
        {
            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfo =
                Manager().GetOrCreateResource<Orx::CLevelInfoData>("Crop.ahslevelinfo");
            hInfo->m_StepFileName = Base::CFileName("Data/Crop.ahslevel");
            hInfo->SetReady();
            // m_pInfo keeps the info alive for the level and for the won and lost counts the tests
            // read.
            m_pInfo = std::make_unique<Orx::CLevelInfo>(hInfo);
            m_Application.LaunchLevel(m_pInfo.get());
            EXPECT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::Gameplay));
            return m_Application.GetCurrentLevel();
        }

        void Tick()
        {
            // Each tick advances the fake clock by the same amount, so timing depends only on the
            // number of ticks.
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        // Ticks until the condition holds, at most the frames; whether it does.
        bool TickUntil(const std::function<bool()>& _condition, int _iFrames = 1000)
        {
            // The condition is checked before every tick; when it already holds, no tick runs.
            for (int i = 0; i < _iFrames && !_condition(); ++i)
                Tick();
            // Checked once more, so a condition that turns true on the last tick still counts.
            return _condition();
        }

        // A left click on the world position: a press read by one frame, the
        // release by the next.
        void Click(const Vector& _vWorld)
        {
            // Adding 0.5 before the int cast rounds the positive screen coordinates to the nearest
            // pixel.
            const Vector vWhere = ::Test::ScreenOfWorld(m_Application, _vWorld);
            auto* pInput = dynamic_cast<Engine::CSdlInputManager*>(m_Application.GetInputManager());
            ASSERT_NE(pInput, nullptr);
            // Press and release get a tick each, so the press is read before the release arrives.
            for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            {
                ASSERT_TRUE(::Test::PushMouseEvent(uType, pInput->GetWindowID(), static_cast<int>(vWhere.x + 0.5f),
                                                   static_cast<int>(vWhere.y + 0.5f)));
                Tick();
            }
        }

        // A click, then the frames until Marvin is back in Idle after what
        // the click made him do; the state he was in before that.
        std::int32_t Order(Orx::CMarvin& _marvin, const Vector& _vWhere)
        {
            Click(_vWhere);
            // Stays -1 when no action state appears within TickUntil's 1000 frames.
            std::int32_t iAction = -1;
            TickUntil([&] {
                const std::int32_t iState = _marvin.GetCurrentState()->GetId();
                // Idle and Move are passed over; any other state is taken as the action, with the
                // latest one kept.
                if (iState != State::Idle && iState != State::Move)
                    iAction = iState;
                // The wait ends only once an action has been seen and Marvin is Idle again, so the
                // Idle before his walk does not end it.
                return iAction != -1 && iState == State::Idle;
            });
            return iAction;
        }

        ::Test::CNullSoundDevice m_SoundDevice;
        ::Test::CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;
        // Owns the level info handed by raw pointer to the level; it is reset in TearDown after
        // the level is unloaded.
        std::unique_ptr<Orx::CLevelInfo> m_pInfo;
        // Loaded Marvin data, edited in SetUp and released in TearDown.
        Engine::CTypedResourceHandle<Orx::CMarvinData> m_hMarvin;
        Engine::CTypedResourceHandle<Orx::CTobrinData> m_hTobrin;
        GUI::CGuiModule* m_pHud = nullptr;
        // Counter behind the unique scratch resource names in Save.
        int m_iScratch = 0;
    };

    // The world places the clicks aim at: the bag's and the can's pictures,
    // the plot's centre and Tobrin's skin.
    const Vector s_vBag(108.0f, 208.0f);
    // A tool's point is its position plus half its 16 x 16 patch: (200, 200) + (8, 8).
    const Vector s_vCan(208.0f, 208.0f);
    // The field's position (300, 300) plus half its 64 x 32 patch.
    const Vector s_vPlot(332.0f, 316.0f);
    const Vector s_vTobrin(502.0f, 301.0f);

    TEST_F(CropLoopTest, FromSeedToDeliveryWithClicksOnly)
    {
        Orx::CLevel* pLevel = Launch();
        ASSERT_NE(pLevel, nullptr);
        Game::CWorld* pWorld = pLevel->GetWorld();
        ASSERT_NE(pWorld, nullptr);
        Orx::CMarvin* pMarvin = pLevel->GetMarvin();
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pWorld->GetGameObject("Field"));
        ASSERT_NE(pMarvin, nullptr);
        ASSERT_NE(pPlot, nullptr);

        // Clicking a tool makes Marvin pick it up; the action state is not checked here.
        Order(*pMarvin, s_vBag);
        ASSERT_NE(pMarvin->GetTool(), nullptr);
        EXPECT_EQ(pMarvin->GetTool()->GetName(), "Bag");
        EXPECT_EQ(Order(*pMarvin, s_vPlot), State::Seed);
        Orx::CSeed* pSeed = pPlot->GetSeed();
        ASSERT_NE(pSeed, nullptr);
        EXPECT_EQ(pMarvin->GetTool(), nullptr) << "the bag served once";

        // Waits for the single fill of water to run out, by which time the crop has finished stage
        // 0 only.
        ASSERT_TRUE(TickUntil([&] { return pPlot->GetWater() == 0.0f; }));
        EXPECT_EQ(pSeed->GetGrowthStage(), 1);
        Order(*pMarvin, s_vCan);
        ASSERT_NE(pMarvin->GetTool(), nullptr);
        EXPECT_EQ(Order(*pMarvin, s_vPlot), State::Water);
        // Watering refills toward 1, less what the crop has drunk since.
        EXPECT_GT(pPlot->GetWater(), 0.9f);

        ASSERT_TRUE(TickUntil([&] { return pSeed->IsGrown(); }));
        // A grown crop drinks nothing, so some water is still left.
        EXPECT_GT(pPlot->GetWater(), 0.0f);
        EXPECT_EQ(Order(*pMarvin, s_vPlot), State::Harvest);
        // The product must fly into the cargo within 50 ticks before it counts.
        ASSERT_TRUE(TickUntil([&] { return pMarvin->GetProductCount() == 1; }, 50)) << "the product reaches the cargo";
        EXPECT_EQ(pSeed->GetGrowthStage(), 0) << "the crop grows again";

        // Nothing has been delivered yet, so the level is not won.
        EXPECT_FALSE(m_Application.IsLevelWon());
        // Clicking Tobrin with a product in cargo makes Marvin drop it.
        EXPECT_EQ(Order(*pMarvin, s_vTobrin), State::Drop);
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        ASSERT_TRUE(TickUntil([&] { return pLevel->GetGoalMissingQuantity(0) == 0; }, 50))
            << "the product reaches ObjectiveImage0";
        // One corn delivered gives the level's score of 10.
        EXPECT_EQ(pLevel->GetScore(), 10u);
        ASSERT_TRUE(TickUntil([&] { return m_Application.IsLevelWon(); }, 50));
        EXPECT_EQ(m_pInfo->GetWonCount(), 1u);
    }

    TEST_F(CropLoopTest, UnwateredTheCropStaysDryAndOutOfCasualModeTheLevelIsLostInTime)
    {
        // With casual mode off, the level can be lost when its time runs out.
        m_Application.GetPlayer()->SetCasualMode(false);
        Orx::CLevel* pLevel = Launch();
        ASSERT_NE(pLevel, nullptr);
        Orx::CMarvin* pMarvin = pLevel->GetMarvin();
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pLevel->GetWorld()->GetGameObject("Field"));
        ASSERT_NE(pMarvin, nullptr);
        ASSERT_NE(pPlot, nullptr);
        Order(*pMarvin, s_vBag);
        EXPECT_EQ(Order(*pMarvin, s_vPlot), State::Seed);
        Orx::CSeed* pSeed = pPlot->GetSeed();
        ASSERT_NE(pSeed, nullptr);

        // Up to 2000 ticks, twice TickUntil's default, for the loss to come.
        ASSERT_TRUE(TickUntil([&] { return m_Application.IsLevelLost(); }, 2000));
        EXPECT_EQ(pPlot->GetSeed(), pSeed);
        EXPECT_EQ(pPlot->GetWater(), 0.0f);
        EXPECT_EQ(pSeed->GetGrowthStage(), 1) << "dry since the first stage";
        // The loss is recorded in the level info's results.
        EXPECT_GE(pLevel->GetLevelInfo()->GetResults().m_uLostCount, 1u);
        EXPECT_FALSE(m_Application.IsLevelWon());
    }
}
