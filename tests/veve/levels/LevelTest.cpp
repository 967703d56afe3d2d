/*
 * Plays CLevel inside a started Haldrun application to test its entropy gauge, timer and medals,
 * endless rounds, product deliveries and wins, and how the application answers a level's result.
 * CLevelFixture starts the application and writes the shared patch, product and world files
 * through the savers. Its helpers cover each step: WriteLevel saves a level file, MakeInfo and
 * MakeLevel build and start a level under the main actor, LoadCurrentLevel goes through the
 * application's own launch and load, and DropLevel destroys both kinds. Tests either call Update
 * with fixed seconds or tick the application and its fake clock until a game state is reached, and
 * TearDown requires the application to stop without reports.
 */
#include "veve/levels/Level.h"

#include "engine/animation/PatchData.h"
#include "engine/animation/Vfx.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/MainActor.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameActor.h"
#include "game/GameObjectData.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameState.h"
#include "game/Traveler.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "game/WorldData.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/PopupForm.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/support/HaldrunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using LevelHandle = Engine::CTypedResourceHandle<Orx::CLevelData>;
    using ProductHandle = Orx::CLevel::ProductHandle;
    using Vector = Maths::C2DVector<float>;
    using ::Test::Files;

    // Records each entropy change as an old and new pair, to check when the event fires and with
    // which values.
    class CEntropyRecorder : public Orx::CLevel::EntropyChangedEvent::Subscriber
    {
    public:
        void Invoke(float _fOld, float _fNew) override { m_Changes.emplace_back(_fOld, _fNew); }
        std::vector<std::pair<float, float>> m_Changes;
    };

    // Counts a signal with no arguments; used for the timer-changed and cycle-won events.
    class CSignalCounter : public Base::CEventSubscriber<void()>
    {
    public:
        void Invoke() override { ++m_iCount; }
        int m_iCount = 0;
    };

    // Records the objective index passed by each objectives-updated event.
    class CIndexRecorder : public Orx::CLevel::ObjectivesUpdatedEvent::Subscriber
    {
    public:
        void Invoke(std::uint32_t _uIndex) override { m_Indices.push_back(_uIndex); }
        std::vector<std::uint32_t> m_Indices;
    };

    // Text of a level-info file with a version 2 header, naming the level file and, when one is
    // given, a single level it unlocks.
    std::string LevelInfoFile(const std::string& _strLevel, const std::string& _strUnlocked = "")
    {
        std::string strText = "ROOT\n{\n\tStepFileName " + _strLevel + "\n";
        if (!_strUnlocked.empty())
            strText += "\tLevelUnlocked\n\t{\n\t\tLevel " + _strUnlocked + "\n\t}\n";
        return ::Test::MakeHeaderFile('A', "ahs", "levelinfo", 2, strText + "}\n");
    }

    // Text of a progression file with a version 1 header, listing the steps in order.
    std::string ProgressionFile(const std::vector<std::string>& _steps)
    {
        std::string strText = "ROOT\n{\n\tSteps\n\t{\n";
        for (const std::string& strStep : _steps)
            strText += "\t\tStep " + strStep + "\n";
        return ::Test::MakeHeaderFile('A', "ahs", "progression", 1, strText + "\t}\n}\n");
    }

    // The files no saver writes: two tutorials of one long scene, a story
    // line of three levels (the first unlocks the third endless level) and
    // an endless collection of three.
    Files TextFiles()
    {
        // Both tutorial files share this text: one scene named Only of length 100.
        const std::string strTutorial = ::Test::MakeHeaderFile(
            'A', "ahs", "tutorial", 1, "ROOT\n{\n\tScenes\n\t{\n\t\tScene\n\t\t{\n\t\t\tName Only\n\t\t\tLength 100\n\t\t}\n\t}\n}\n");
        return {{"Data\\Intro.ahstutorial", strTutorial},
                {"Data\\InGame.ahstutorial", strTutorial},
                {"Data\\One.ahslevelinfo", LevelInfoFile("Data/One.ahslevel", "Data/E2.ahslevel")},
                {"Data\\Two.ahslevelinfo", LevelInfoFile("Data/Two.ahslevel")},
                {"Data\\Three.ahslevelinfo", LevelInfoFile("Data/Three.ahslevel")},
                {"Data\\E0.ahslevelinfo", LevelInfoFile("Data/E0.ahslevel")},
                {"Data\\E1.ahslevelinfo", LevelInfoFile("Data/E1.ahslevel")},
                {"Data\\E2.ahslevelinfo", LevelInfoFile("Data/E2.ahslevel")},
                {"Data\\Story.ahsprogression",
                 ProgressionFile({"Data/One.ahslevelinfo", "Data/Two.ahslevelinfo", "Data/Three.ahslevelinfo"})},
                {"Data\\Endless.ahsprogression",
                 ProgressionFile({"Data/E0.ahslevelinfo", "Data/E1.ahslevelinfo", "Data/E2.ahslevelinfo"})}};
    }

    // One objective for WriteLevel; a negative quantity means the objective gets no quantity entry
    // at all.
    struct CObjective
    {
        const char* m_szProduct;
        std::int32_t m_iQuantity;
        std::int32_t m_iScore;
    };

    // The started farm application, reading its data unchecked, with a
    // patch of 32 x 16 ("Data/Egg.ahspatch"), the products "Egg" (with that
    // patch), "Milk" and "Wool" and an empty world ("Data/Field.ahsworld"),
    // all written through the savers. Levels are written the same way by
    // each test and played either by the test itself (fixed steps, no
    // frames) or through the game's flow.
    class CLevelFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Resources are written only after the application has reached the main menu.
            ASSERT_TRUE(m_Application.InitWith("-unsafe"));
            m_Application.PerformInitActions();
            ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
            {
                // The block ends the scratch patch handle right after saving. The Egg product then
                // refers to the saved file through LoadResourceNow, not to this scratch resource.
                Engine::CTypedResourceHandle<Engine::CPatchData> hPatch = Scratch<Engine::CPatchData>();
                hPatch->SetSize(Maths::C2DSize<float>(32.0f, 16.0f));
                Manager().Save(hPatch, Base::CFileName("Data/Egg.ahspatch"));
            }
            for (const char* szProduct : {"Egg", "Milk", "Wool"})
            {
                Engine::CTypedResourceHandle<Orx::CProductData> hProduct = Scratch<Orx::CProductData>();
                hProduct->m_strName = szProduct;
                // Only Egg gets a patch, which gives delivered eggs their 32 x 16 size in flight.
                if (std::string(szProduct) == "Egg")
                    hProduct->m_hPatch = Engine::LoadResourceNow("Data/Egg.ahspatch");
                Manager().Save(hProduct, Base::CFileName(std::string("Data/") + szProduct + ".ahsproduct"));
            }
            Manager().Save(Scratch<Game::CWorldData>(), Base::CFileName("Data/Field.ahsworld"));
        }

        void TearDown() override
        {
            // The test's level goes first, then the GUI modules MakeHud created, so that Stop
            // finds nothing of them still held.
            DropLevel();
            for (GUI::CGuiModule* pModule : m_Modules)
            {
                pModule->Clear(true);
                Gui()->DestroyModule(pModule);
            }
            // Nothing of the level may outlive it: the resource manager
            // stops only with every resource released.
            ::Test::CLogCapture log;
            m_Application.Stop();
            // Any report logged while stopping, such as one for a resource still held, fails the
            // test.
            EXPECT_EQ(::Test::Reports(log), "");
        }

        Engine::CResourceManager& Manager() { return *m_Application.GetResourceManager(); }
        GUI::CGuiManager* Gui() { return m_Application.GetGuiManager(); }

        // A resource of its own name that only the saver sees.
        template <class T>
        Engine::CTypedResourceHandle<T> Scratch()
        {
            // Names run Scratch1, Scratch2 and so on, counted per fixture, so no two scratch
            // resources share a name.
            return Manager().GetOrCreateResource<T>("Scratch" + std::to_string(++m_iScratch));
        }

        ProductHandle Product(const std::string& _strName)
        {
            // Loads a product file written in SetUp by its short name, such as Egg.
            return ProductHandle(Engine::LoadResourceNow("Data/" + _strName + ".ahsproduct"));
        }

        // The level file of the empty world, the objectives and what the
        // test fills in, written by the level saver.
        void WriteLevel(const std::string& _strFile, const std::vector<CObjective>& _objectives,
                        const std::function<void(Orx::CLevelData&)>& _fill = {})
        {
            // Scores are pushed for every objective but quantities only for non-negative ones, so
            // the quantity list can end before the product list. _fill runs last and can override
            // anything set here, including the world.
            LevelHandle hData = Scratch<Orx::CLevelData>();
            hData->m_hWorld = Engine::LoadResourceNow("Data/Field.ahsworld");
            for (const CObjective& objective : _objectives)
            {
                hData->m_Products.push_back(Product(objective.m_szProduct));
                if (objective.m_iQuantity >= 0)
                    hData->m_Quantities.push_back(objective.m_iQuantity);
                hData->m_Scores.push_back(objective.m_iScore);
            }
            if (_fill)
                _fill(*hData);
            Manager().Save(hData, Base::CFileName(_strFile));
        }

        // A level info of that level file, not part of any progression.
        Orx::CLevelInfo* MakeInfo(const std::string& _strFile)
        {
            Engine::CTypedResourceHandle<Orx::CLevelInfoData> hInfoData = Scratch<Orx::CLevelInfoData>();
            hInfoData->m_StepFileName = Base::CFileName(_strFile);
            hInfoData->SetReady();
            // Assigning destroys the previous info, so a pointer returned by an earlier call is no
            // longer valid after the next one.
            m_pInfo = std::make_unique<Orx::CLevelInfo>(hInfoData);
            return m_pInfo.get();
        }

        // The level of the file, read at once, under the main actor and,
        // when asked, started.
        Orx::CLevel* MakeLevel(const std::string& _strFile, bool _bStart = true)
        {
            const LevelHandle hData(Engine::LoadResourceNow(_strFile));
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions returning void; a level whose data failed to load is still built.
            EXPECT_TRUE(hData.IsValidHandle() && hData->IsReady()) << _strFile;
            // The level keeps the info pointer owned by m_pInfo. Becoming a child of the main
            // actor is what makes it build its world and tutorial.
            m_pLevel = new Orx::CLevel(hData, MakeInfo(_strFile));
            m_Application.GetMainActor()->AddChild(m_pLevel);
            if (_bStart)
                m_pLevel->Start();
            return m_pLevel;
        }

        // Destroys the test's own level, then whatever the game runs, and
        // clears the result.
        void DropLevel()
        {
            if (m_pLevel)
            {
                m_pLevel->Unload();
                m_Application.GetMainActor()->DestroyChild(m_pLevel);
                m_pLevel = nullptr;
            }
            // Also unloads any level the application loaded through its own flow. The info is
            // reset last because either level may still point to it.
            m_Application.UnloadLevel();
            m_pInfo.reset();
        }

        // The level of the info, loaded as the flow loads it but at once,
        // with the launch request consumed: whatever the level then
        // requests is its own.
        Orx::CLevel* LoadCurrentLevel(Orx::CLevelInfo* _pInfo)
        {
            // Deferred loading is switched off only around LoadLevel, so the level's data is read
            // during that call; it is then turned back on for the rest of the test. Consuming the
            // launch request leaves the requested state free for whatever the level asks after a
            // result.
            m_Application.LaunchLevel(_pInfo);
            Manager().SetDeferredLoading(false);
            m_Application.LoadLevel();
            Manager().SetDeferredLoading(true);
            m_Application.ConsumeRequestedState();
            Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
            EXPECT_NE(pLevel, nullptr);
            if (pLevel)
                pLevel->Start();
            return pLevel;
        }

        // A heads-up display module with one form at (100, 20) holding one
        // window at (40, 8) inside it.
        GUI::CGuiModule* MakeHud(const char* _szModule, const char* _szForm, const char* _szWindow)
        {
            // The module is recorded so TearDown clears and destroys it. With no form name it
            // stays empty, which is one of the missing-display cases.
            GUI::CGuiModule* pModule = Gui()->CreateModule(_szModule);
            m_Modules.push_back(pModule);
            if (!_szForm)
                return pModule;
            GUI::CForm* pForm = new GUI::CForm(Base::CCRCString(_szForm));
            pForm->SetPosition(Vector(100.0f, 20.0f));
            pModule->AddForm(pForm);
            if (_szWindow)
            {
                GUI::CWindow* pWindow = new GUI::CWindow(Base::CCRCString(_szWindow));
                // The window's position is relative to the form, so in interface space it lies at
                // (100 + 40, 20 + 8) = (140, 28), the end point the traveler tests check.
                pWindow->SetPosition(Vector(40.0f, 8.0f));
                pForm->AddChildOnEnd(pWindow);
            }
            return pModule;
        }

        // Updates the level in steps of 0.1 s until its product in flight
        // has arrived.
        void FlyIn(Orx::CLevel& _level)
        {
            // At most ten steps, one second in all; a flight that lasts longer fails the check
            // below.
            for (int i = 0; i < 10 && _level.IsFlyInBusy(); ++i)
                _level.Update(0.1f);
            EXPECT_FALSE(_level.IsFlyInBusy());
        }

        const Game::CTraveler* OnlyTraveler(const Orx::CLevel& _level)
        {
            // Tests that deliver one product expect exactly one traveler. The last one is
            // returned, or null when there is none.
            const std::vector<Game::CTraveler*>& travelers = _level.GetTravelerManager()->GetTravelers();
            EXPECT_EQ(travelers.size(), 1u);
            return travelers.empty() ? nullptr : travelers.back();
        }

        ::Test::CNullSoundDevice m_SoundDevice;
        ::Test::CDataFolder m_Data{::Test::s_szInitScripts, TextFiles()};
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;
        // Info made by the latest MakeInfo; DropLevel resets it after the levels that point to it.
        std::unique_ptr<Orx::CLevelInfo> m_pInfo;
        // The level MakeLevel built, destroyed through the main actor in DropLevel; null when no
        // test level is live.
        Orx::CLevel* m_pLevel = nullptr;
        // Modules made by MakeHud, cleared and destroyed in TearDown.
        std::vector<GUI::CGuiModule*> m_Modules;
        int m_iScratch = 0;
    };

    // --- Entropy ------------------------------------------------------------

    TEST_F(CLevelFixture, TheGaugeStartsByTheSignOfItsRateAndIntegratesWithItsEvent)
    {
        // A rate of 0 means no gauge and a value of -1. A positive rate starts the gauge at 0 and
        // a negative one at 1. For a rate of 0.5, one Update of 0.5 s adds 0.5 × 0.5 = 0.25 and
        // fires one event, from 0 to 0.25.
        const struct
        {
            float m_fRate;
            bool m_bGauge;
            float m_fStart;
        } cases[] = {{0.0f, false, -1.0f}, {0.5f, true, 0.0f}, {-0.5f, true, 1.0f}};
        for (const auto& testCase : cases)
        {
            // The same file name is rewritten in each row; DropLevel at the end of the row removes
            // the level built from the previous version.
            WriteLevel("Data/Gauge.ahslevel", {{"Egg", 1, 10}},
                       [&](Orx::CLevelData& _data) { _data.m_fEntropyRate = testCase.m_fRate; });
            Orx::CLevel* pLevel = MakeLevel("Data/Gauge.ahslevel");
            EXPECT_EQ(pLevel->HasEntropyGauge(), testCase.m_bGauge) << testCase.m_fRate;
            EXPECT_EQ(pLevel->GetEntropyValue(), testCase.m_fStart) << testCase.m_fRate;
            EXPECT_EQ(pLevel->GetEntropyRate(), testCase.m_fRate);
            if (testCase.m_fRate == 0.5f)
            {
                CEntropyRecorder recorder;
                pLevel->RegisterToEventEntropyChanged(&recorder);
                EXPECT_TRUE(pLevel->Update(0.5f));
                EXPECT_EQ(pLevel->GetEntropyValue(), 0.25f);
                EXPECT_EQ(recorder.m_Changes, (std::vector<std::pair<float, float>>{{0.0f, 0.25f}}));
                pLevel->UnregisterFromEventEntropyChanged(&recorder);
            }
            DropLevel();
        }
    }

    TEST_F(CLevelFixture, AtTheGaugesLostEndOnlyDefeatLosesAndTheLostCountStays)
    {
        for (bool bDefeat : {true, false})
        {
            // Adding 1.0 fills the gauge from 0 to its lost end. Only with Defeat set does the
            // next update lose the level, and either way the info's lost count stays at 0.
            WriteLevel("Data/Gauge.ahslevel", {{"Egg", 1, 10}}, [&](Orx::CLevelData& _data) {
                _data.m_fEntropyRate = 0.5f;
                _data.m_bEntropyDefeat = bDefeat;
            });
            Orx::CLevel* pLevel = MakeLevel("Data/Gauge.ahslevel");
            pLevel->AddEntropy(1.0f);
            pLevel->Update(0.1f);
            EXPECT_EQ(m_Application.IsLevelLost(), bDefeat);
            EXPECT_FALSE(m_Application.IsLevelWon());
            EXPECT_EQ(pLevel->GetEntropyValue(), 1.0f);
            EXPECT_EQ(pLevel->GetLevelInfo()->GetResults().m_uLostCount, 0u);
            DropLevel();
        }
    }

    TEST_F(CLevelFixture, CompletedObjectivesWinAtTheWonEndOrWithDefeatAnywhereButTheLostEnd)
    {
        // Objectives are complete from the start and the rate is 0.5. Without Defeat, only the row
        // adding nothing wins; adding 0.5 or 1.0 decides nothing. With Defeat, the 0 and 0.5 rows
        // win and the full gauge loses. The won count follows each win.
        const struct
        {
            bool m_bDefeat;
            float m_fAdded;
            bool m_bWon;
            bool m_bLost;
        } cases[] = {{false, 0.0f, true, false}, {false, 0.5f, false, false}, {false, 1.0f, false, false},
                     {true, 0.0f, true, false},  {true, 0.5f, true, false},   {true, 1.0f, false, true}};
        for (const auto& testCase : cases)
        {
            // No quantities: the objectives are complete from the start.
            WriteLevel("Data/Gauge.ahslevel", {}, [&](Orx::CLevelData& _data) {
                _data.m_fEntropyRate = 0.5f;
                _data.m_bEntropyDefeat = testCase.m_bDefeat;
            });
            Orx::CLevel* pLevel = MakeLevel("Data/Gauge.ahslevel");
            pLevel->AddEntropy(testCase.m_fAdded);
            pLevel->Update(0.1f);
            EXPECT_EQ(m_Application.IsLevelWon(), testCase.m_bWon) << testCase.m_bDefeat << " " << testCase.m_fAdded;
            EXPECT_EQ(m_Application.IsLevelLost(), testCase.m_bLost) << testCase.m_bDefeat << " " << testCase.m_fAdded;
            EXPECT_EQ(pLevel->GetLevelInfo()->GetWonCount(), testCase.m_bWon ? 1u : 0u);
            DropLevel();
        }
    }

    TEST_F(CLevelFixture, AddedEntropyIsClampedWithoutEventAndALevelWithoutGaugeGetsOneOnlyForAnAmount)
    {
        // AddEntropy sums at once, 0.5 + 0.3 = 0.8, without firing the event. The update then adds
        // 0.2 s × 0.5 = 0.1 and fires once, from 0.8 to 0.9.
        WriteLevel("Data/Gauge.ahslevel", {{"Egg", 1, 10}}, [](Orx::CLevelData& _data) { _data.m_fEntropyRate = 0.5f; });
        Orx::CLevel* pLevel = MakeLevel("Data/Gauge.ahslevel");
        CEntropyRecorder recorder;
        pLevel->RegisterToEventEntropyChanged(&recorder);
        pLevel->AddEntropy(0.5f);
        pLevel->AddEntropy(0.3f);
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.8f);
        EXPECT_TRUE(recorder.m_Changes.empty());
        pLevel->Update(0.2f);
        ASSERT_EQ(recorder.m_Changes.size(), 1u);
        EXPECT_FLOAT_EQ(recorder.m_Changes[0].first, 0.8f);
        EXPECT_FLOAT_EQ(recorder.m_Changes[0].second, 0.9f);
        // Amounts beyond the range are clamped to 1 and to 0, again without an event.
        pLevel->AddEntropy(5.0f);
        EXPECT_EQ(pLevel->GetEntropyValue(), 1.0f);
        pLevel->AddEntropy(-5.0f);
        EXPECT_EQ(pLevel->GetEntropyValue(), 0.0f);
        pLevel->UnregisterFromEventEntropyChanged(&recorder);
        DropLevel();

        WriteLevel("Data/NoGauge.ahslevel", {{"Egg", 1, 10}});
        pLevel = MakeLevel("Data/NoGauge.ahslevel");
        ::Test::CLogCapture log;
        // An amount of 0 is ignored silently and creates no gauge. A non-zero amount is reported
        // and leaves the level with a gauge that still reads 0.
        pLevel->AddEntropy(0.0f);
        EXPECT_FALSE(pLevel->HasEntropyGauge());
        EXPECT_EQ(::Test::Reports(log), "");
        pLevel->AddEntropy(0.25f);
        EXPECT_TRUE(log.HasContaining("Try to increase entropy in a level without entropy"));
        EXPECT_TRUE(pLevel->HasEntropyGauge());
        EXPECT_EQ(pLevel->GetEntropyValue(), 0.0f);
    }

    // --- Timer, medals and the flow ---------------------------------------------

    TEST_F(CLevelFixture, EnteringGameplayStartsTheLevelAndGameplayAfterPausedGoesOn)
    {
        // Both tutorials are set: the intro plays before gameplay and the in-game one during it.
        WriteLevel("Data/Flow.ahslevel", {{"Egg", 1, 10}}, [](Orx::CLevelData& _data) {
            _data.m_hIntro = Engine::LoadResourceNow("Data/Intro.ahstutorial");
            _data.m_hInGameTutorial = Engine::LoadResourceNow("Data/InGame.ahstutorial");
        });
        Orx::CLevelInfo* pInfo = MakeInfo("Data/Flow.ahslevel");
        m_Application.LaunchLevel(pInfo);
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::AfterLoadingLevel));
        Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(pLevel->GetParent(), m_Application.GetMainActor());
        EXPECT_EQ(pLevel->GetLevelInfo(), pInfo);
        // The intro waits beside the level, not launched.
        ASSERT_NE(pLevel->GetTutorial(), nullptr);
        EXPECT_EQ(pLevel->GetTutorial()->GetParent(), m_Application.GetMainActor());
        EXPECT_FALSE(pLevel->GetTutorial()->IsActive());
        EXPECT_FALSE(pLevel->IsActive());
        // Nothing counts as played until gameplay begins.
        EXPECT_EQ(pInfo->GetPlayCount(), 0u);

        // The intro plays before gameplay, which waits for its end.
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::BeforeGameplay));
        // Three more ticks. The state stays BeforeGameplay while the intro is active, and only
        // Skip lets the flow go on.
        for (int i = 0; i < 3; ++i)
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        EXPECT_EQ(m_Application.GetCurrentState()->GetId(), Game::State::BeforeGameplay);
        ASSERT_NE(pLevel->GetTutorial(), nullptr);
        EXPECT_TRUE(pLevel->GetTutorial()->IsActive());
        pLevel->GetTutorial()->Skip();

        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::Gameplay));
        EXPECT_TRUE(pLevel->IsActive());
        // Started at 0, then updated once in the frame that entered gameplay.
        EXPECT_LE(pLevel->GetTimer(), 0.03f);
        // Entering gameplay counts one play.
        EXPECT_EQ(pInfo->GetPlayCount(), 1u);
        // One tutorial beside the level, and it plays: the in-game one.
        int iTutorials = 0;
        // Walks the main actor's children and counts those of the tutorial type.
        for (auto* pNode = m_Application.GetMainActor()->GetNode()->GetFirstChild(); pNode;
             pNode = pNode->GetNextSibling())
            iTutorials += pNode->GetData()->IsTypeOf(Game::CTutorial::GetStaticType()) ? 1 : 0;
        EXPECT_EQ(iTutorials, 1);
        ASSERT_NE(pLevel->GetTutorial(), nullptr);
        EXPECT_TRUE(pLevel->GetTutorial()->IsActive());
        EXPECT_FALSE(pLevel->GetTutorial()->IsEnded());

        for (int i = 0; i < 5; ++i)
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        const float fBeforePause = pLevel->GetTimer();
        EXPECT_GT(fBeforePause, 0.0f);
        // While paused the level is inactive, and five ticks leave its timer unchanged.
        ASSERT_TRUE(m_Application.Pause());
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::Paused));
        EXPECT_FALSE(pLevel->IsActive());
        const float fPaused = pLevel->GetTimer();
        for (int i = 0; i < 5; ++i)
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
        }
        EXPECT_EQ(pLevel->GetTimer(), fPaused);
        // Resuming returns to gameplay without counting another play, and the same level goes on.
        m_Application.Resume();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::Gameplay));
        EXPECT_TRUE(pLevel->IsActive());
        m_Clock.Advance(20000);
        m_Application.Tick();
        EXPECT_GT(pLevel->GetTimer(), fPaused);
        EXPECT_EQ(pInfo->GetPlayCount(), 1u);
        EXPECT_EQ(m_Application.GetCurrentLevel(), pLevel);
    }

    TEST_F(CLevelFixture, AWinAtExactlyMaxGoldTimeEarnsGold)
    {
        // Two updates of 0.25 s bring the timer to 0.5. The win is decided only by the next
        // update, which leaves the timer at 0.5. With MaxGoldTime 0.5 the time equals the limit
        // and earns gold; with 0.25 it does not.
        for (float fMaxGoldTime : {0.5f, 0.25f})
        {
            WriteLevel("Data/Gold.ahslevel", {{"Egg", 1, 10}},
                       [&](Orx::CLevelData& _data) { _data.m_fMaxGoldTime = fMaxGoldTime; });
            Orx::CLevel* pLevel = MakeLevel("Data/Gold.ahslevel");
            EXPECT_EQ(pLevel->GetMaxGoldTime(), fMaxGoldTime);
            pLevel->Update(0.25f);
            pLevel->Update(0.25f);
            // Without a display the product counts at once.
            ::Test::CLogCapture log;
            EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 10.0f, 10.0f));
            EXPECT_FALSE(m_Application.IsLevelWon());
            pLevel->Update(0.25f);
            EXPECT_TRUE(m_Application.IsLevelWon());
            EXPECT_EQ(pLevel->GetTimer(), 0.5f);
            EXPECT_EQ(pLevel->GetLevelInfo()->GetWonCount(), 1u);
            EXPECT_EQ(pLevel->GetLevelInfo()->GetGoldCount(), fMaxGoldTime == 0.5f ? 1u : 0u) << fMaxGoldTime;
            DropLevel();
        }
    }

    TEST_F(CLevelFixture, ANormalLevelRunsOutOfTimeOnlyOutOfCasualMode)
    {
        // LoseTime is 1.0 and each update is 0.6 s. Out of casual mode the level has a timer
        // gauge: the second update, at 1.2 s, loses it, the timer is set to -1, and the timer
        // event has fired twice, never after the loss. In casual mode there is no gauge and no
        // loss: eleven updates give 11 × 0.6 = 6.6 s and eleven events.
        WriteLevel("Data/Timed.ahslevel", {{"Egg", 1, 10}}, [](Orx::CLevelData& _data) { _data.m_fLoseTime = 1.0f; });
        for (bool bCasual : {false, true})
        {
            m_Application.GetPlayer()->SetCasualMode(bCasual);
            // MakeLevel makes a fresh info on each pass, so each pass counts only its own loss.
            Orx::CLevel* pLevel = MakeLevel("Data/Timed.ahslevel");
            EXPECT_EQ(pLevel->HasTimerGauge(), !bCasual);
            CSignalCounter timerChanges;
            pLevel->RegisterToEventTimerChanged(&timerChanges);
            pLevel->Update(0.6f);
            EXPECT_FALSE(m_Application.IsLevelLost());
            for (int i = 0; i < 10; ++i)
                pLevel->Update(0.6f);
            EXPECT_EQ(m_Application.IsLevelLost(), !bCasual) << bCasual;
            EXPECT_EQ(pLevel->GetLevelInfo()->GetResults().m_uLostCount, bCasual ? 0u : 1u);
            if (bCasual)
            {
                EXPECT_NEAR(pLevel->GetTimer(), 6.6f, 1e-4f);
                EXPECT_EQ(timerChanges.m_iCount, 11);
            }
            else
            {
                EXPECT_EQ(pLevel->GetTimer(), -1.0f);
                EXPECT_EQ(timerChanges.m_iCount, 2);
            }
            pLevel->UnregisterFromEventTimerChanged(&timerChanges);
            DropLevel();
        }
    }

    // --- Endless rounds ---------------------------------------------------------

    TEST_F(CLevelFixture, EndlessRoundsRaiseTheGoalKeepTheScoreAndAreNeverWon)
    {
        // An endless level with a first goal of 100, a ratio of 1.5, a first round of 10 s, later
        // rounds of 5 s and 3 lives. One egg scores 200.
        WriteLevel("Data/Endless.ahslevel", {{"Egg", 1, 200}}, [](Orx::CLevelData& _data) {
            _data.m_bEndless = true;
            _data.m_uFirstScoreGoal = 100;
            _data.m_fScoreRatio = 1.5f;
            _data.m_fFirstLoseTime = 10.0f;
            _data.m_fLoseTime = 5.0f;
            _data.m_iLifeCount = 3;
        });
        // The endless HUD uses its own module, form and window names; the window still sits at
        // (140, 28).
        MakeHud("EndlessInGame", "ScoreForm", "MoneyValue");
        // Casual mode changes nothing to the rounds.
        ASSERT_TRUE(m_Application.GetPlayer()->IsInCasualMode());
        Orx::CLevel* pLevel = MakeLevel("Data/Endless.ahslevel");
        CSignalCounter cycles;
        pLevel->RegisterToEventCycleWon(&cycles);
        EXPECT_TRUE(pLevel->IsEndless());
        EXPECT_EQ(pLevel->GetScoreGoal(), 100u);
        EXPECT_EQ(pLevel->GetTotalTime(), 10.0f);

        EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 100.0f, 100.0f));
        const Game::CTraveler* pTraveler = OnlyTraveler(*pLevel);
        ASSERT_NE(pTraveler, nullptr);
        EXPECT_EQ(pTraveler->GetEnd(),
                  m_Application.GetWorldPositionFromInterface(Vector(140.0f, 28.0f), m_Modules.back()));
        FlyIn(*pLevel);
        // Endless levels score products but do not count their quantities, so the egg is still
        // listed as missing.
        EXPECT_EQ(pLevel->GetScore(), 200u);
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(0), 1u);

        // The round ends when its 10 s are up. After 9 s it is still round 0. After one more
        // second it is round 1, with goal 100 × 1.5 = 150, the timer back at 0 and 5 s to go.
        pLevel->Update(9.0f);
        EXPECT_EQ(pLevel->GetCurrentCycle(), 0u);
        pLevel->Update(1.0f);
        EXPECT_EQ(pLevel->GetCurrentCycle(), 1u);
        EXPECT_EQ(pLevel->GetScoreGoal(), 150u);
        EXPECT_EQ(pLevel->GetTimer(), 0.0f);
        EXPECT_EQ(pLevel->GetTotalTime(), 5.0f);
        EXPECT_EQ(cycles.m_iCount, 1);

        // The score of 200 meets 150, so no life is lost; the goal becomes 150 × 1.5 = 225.
        pLevel->Update(5.0f);
        EXPECT_EQ(pLevel->GetScoreGoal(), 225u);
        EXPECT_EQ(pLevel->GetLives(), 3);
        // Missed: a life goes, the round still passes.
        pLevel->Update(5.0f);
        // 225 × 1.5 = 337.5 is kept as 337. The score stays 200 across rounds, and with lives left
        // the level is neither won nor lost.
        EXPECT_EQ(pLevel->GetScoreGoal(), 337u);
        EXPECT_EQ(pLevel->GetLives(), 2);
        EXPECT_EQ(pLevel->GetCurrentCycle(), 3u);
        EXPECT_EQ(cycles.m_iCount, 3);
        EXPECT_EQ(pLevel->GetScore(), 200u);
        EXPECT_FALSE(m_Application.IsLevelWon());
        EXPECT_FALSE(m_Application.IsLevelLost());
        pLevel->UnregisterFromEventCycleWon(&cycles);
    }

    TEST_F(CLevelFixture, AnEndlessLevelIsLostAtTheMissedGoalThatTakesItsLastLife)
    {
        // Each row gives the lives set and the round at whose end the level is lost. -1, 0 and 1
        // all lose at the first miss, while 3 lives last three missed rounds. The cycle count is
        // one below the losing round, so the losing round does not advance it.
        const struct
        {
            std::int32_t m_iLifeCount;
            std::uint32_t m_uLosingRound;
        } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {3, 3}};
        for (const auto& testCase : cases)
        {
            // Nothing to deliver: every goal is missed.
            WriteLevel("Data/Endless.ahslevel", {}, [&](Orx::CLevelData& _data) {
                _data.m_bEndless = true;
                _data.m_uFirstScoreGoal = 100;
                _data.m_fScoreRatio = 1.5f;
                _data.m_fFirstLoseTime = 1.0f;
                _data.m_fLoseTime = 1.0f;
                _data.m_iLifeCount = testCase.m_iLifeCount;
            });
            Orx::CLevel* pLevel = MakeLevel("Data/Endless.ahslevel");
            std::uint32_t uRounds = 0;
            // At most ten rounds of 1 s, stopping as soon as the level is lost.
            while (uRounds < 10 && !m_Application.IsLevelLost())
            {
                pLevel->Update(1.0f);
                ++uRounds;
            }
            EXPECT_EQ(uRounds, testCase.m_uLosingRound) << testCase.m_iLifeCount;
            EXPECT_EQ(pLevel->GetCurrentCycle(), testCase.m_uLosingRound - 1) << testCase.m_iLifeCount;
            EXPECT_EQ(pLevel->GetLevelInfo()->GetResults().m_uLostCount, 1u);
            EXPECT_FALSE(m_Application.IsLevelWon());
            DropLevel();
        }
    }

    // --- Products ---------------------------------------------------------------

    TEST_F(CLevelFixture, ADeliveredProductFliesToItsObjectiveAndCountsOnArrival)
    {
        // Egg is objective 1, and the HUD window ObjectiveImage1 is its display; no material was
        // set, so the objective's material handle is invalid.
        WriteLevel("Data/Farm.ahslevel", {{"Milk", 1, 5}, {"Egg", 2, 10}});
        GUI::CGuiModule* pModule = MakeHud("InGame", "ObjectivesForm", "ObjectiveImage1");
        Orx::CLevel* pLevel = MakeLevel("Data/Farm.ahslevel");
        CIndexRecorder objectives;
        pLevel->RegisterToEventObjectivesUpdated(&objectives);
        EXPECT_EQ(pLevel->GetGoalProductCount(), 2u);
        EXPECT_EQ(pLevel->GetScoreForProduct(1), 10u);
        EXPECT_FALSE(pLevel->GetGoalProductMaterial(1).IsValidHandle());

        // Delivered at (100, 100), the traveler starts at the point minus half the Egg patch size:
        // (100 − 16, 100 − 8) = (84, 92). It ends at the window's (140, 28) in world space, and
        // its user value is the objective index.
        EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 100.0f, 100.0f));
        const Game::CTraveler* pTraveler = OnlyTraveler(*pLevel);
        ASSERT_NE(pTraveler, nullptr);
        EXPECT_EQ(pTraveler->GetStart(), Vector(84.0f, 92.0f));
        EXPECT_EQ(pTraveler->GetEnd(), m_Application.GetWorldPositionFromInterface(Vector(140.0f, 28.0f), pModule));
        EXPECT_EQ(pTraveler->GetDuration(), 0.2f);
        EXPECT_EQ(pTraveler->GetSize(), Maths::C2DSize<float>(32.0f, 16.0f));
        EXPECT_FALSE(pTraveler->IsInApplicationViewport());
        EXPECT_EQ(pTraveler->GetUserValue(), 1u);
        // Until arrival nothing is counted: quantity, score and event all wait for the flight.
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(1), 2u);
        EXPECT_EQ(pLevel->GetScore(), 0u);
        EXPECT_TRUE(objectives.m_Indices.empty());

        FlyIn(*pLevel);
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(1), 1u);
        EXPECT_EQ(pLevel->GetScore(), 10u);
        EXPECT_EQ(objectives.m_Indices, std::vector<std::uint32_t>{1});
        pLevel->UnregisterFromEventObjectivesUpdated(&objectives);
    }

    TEST_F(CLevelFixture, SurplusCopiesAreAcceptedThenDroppedOnTheirTurnAndTheNextProductStillFlies)
    {
        // Egg and Milk each need one. ObjectiveImage1 is added to the form with no position of its
        // own, so both objectives have a window.
        WriteLevel("Data/Farm.ahslevel", {{"Egg", 1, 10}, {"Milk", 1, 5}});
        MakeHud("InGame", "ObjectivesForm", "ObjectiveImage0");
        GUI::CForm* pForm = m_Modules.back()->GetForm("ObjectivesForm");
        pForm->AddChildOnEnd(new GUI::CWindow(Base::CCRCString("ObjectiveImage1")));
        Orx::CLevel* pLevel = MakeLevel("Data/Farm.ahslevel");
        CIndexRecorder objectives;
        pLevel->RegisterToEventObjectivesUpdated(&objectives);

        // Wool is not an objective, so it is refused and nothing is queued or flying.
        EXPECT_FALSE(pLevel->DeliverProduct(Product("Wool"), 0.0f, 0.0f));
        EXPECT_EQ(pLevel->GetQueuedProductCount(), 0u);
        EXPECT_FALSE(pLevel->IsFlyInBusy());

        // Both eggs and the milk are accepted while the first egg still flies, and the other two
        // wait in the queue. The second egg's turn comes after the first has completed its
        // objective, so it is dropped and the milk flies next.
        EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 0.0f, 0.0f));
        EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 0.0f, 0.0f));
        EXPECT_TRUE(pLevel->DeliverProduct(Product("Milk"), 0.0f, 0.0f));
        EXPECT_EQ(pLevel->GetQueuedProductCount(), 2u);
        FlyIn(*pLevel);
        // The surplus egg went without a trace; the milk behind it flew.
        EXPECT_EQ(pLevel->GetQueuedProductCount(), 0u);
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(0), 0u);
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(1), 0u);
        // 10 for the egg plus 5 for the milk; the dropped egg scores nothing.
        EXPECT_EQ(pLevel->GetScore(), 15u);
        EXPECT_EQ(objectives.m_Indices, (std::vector<std::uint32_t>{0, 1}));
        EXPECT_FALSE(pLevel->IsProductNeeded(Product("Egg")));
        pLevel->UnregisterFromEventObjectivesUpdated(&objectives);
    }

    TEST_F(CLevelFixture, WithoutItsDisplayAProductIsReportedAndCountsAtOnce)
    {
        // Each row lacks one level of the display: no module, a form of another name, or a window
        // of another index. Each row gives its report, and the product counts at once without a
        // flight.
        const struct
        {
            const char* m_szForm;
            const char* m_szWindow;
            const char* m_szReport;
        } cases[] = {{nullptr, nullptr, "GUI module 'InGame' not found"},
                     {"OtherForm", nullptr, "Form 'ObjectivesForm' not found in GUI module 'InGame'"},
                     {"ObjectivesForm", "ObjectiveImage1", "Window 'ObjectiveImage0' not found in form 'ObjectivesForm'"}};
        WriteLevel("Data/Farm.ahslevel", {{"Egg", 2, 10}});
        for (const auto& testCase : cases)
        {
            if (testCase.m_szForm)
                MakeHud("InGame", testCase.m_szForm, testCase.m_szWindow);
            Orx::CLevel* pLevel = MakeLevel("Data/Farm.ahslevel");
            CIndexRecorder objectives;
            pLevel->RegisterToEventObjectivesUpdated(&objectives);
            ::Test::CLogCapture log;
            EXPECT_TRUE(pLevel->DeliverProduct(Product("Egg"), 0.0f, 0.0f));
            EXPECT_TRUE(log.HasContaining(testCase.m_szReport)) << testCase.m_szReport;
            EXPECT_FALSE(pLevel->IsFlyInBusy());
            EXPECT_EQ(pLevel->GetGoalMissingQuantity(0), 1u);
            EXPECT_EQ(pLevel->GetScore(), 10u);
            EXPECT_EQ(objectives.m_Indices, std::vector<std::uint32_t>{0});
            pLevel->UnregisterFromEventObjectivesUpdated(&objectives);
            DropLevel();
            // The module name InGame is reused in the next row, so this row's modules are
            // destroyed and the list emptied here.
            for (GUI::CGuiModule* pModule : m_Modules)
            {
                pModule->Clear(true);
                Gui()->DestroyModule(pModule);
            }
            m_Modules.clear();
        }
    }

    TEST_F(CLevelFixture, AnObjectiveWithoutQuantityNeedsNothing)
    {
        // The second objective has no quantity: the list stops short.
        WriteLevel("Data/Short.ahslevel", {{"Egg", 1, 10}, {"Milk", -1, 5}});
        Orx::CLevel* pLevel = MakeLevel("Data/Short.ahslevel");
        // The goal count follows the quantity list, so Milk is not needed and its delivery is
        // refused.
        EXPECT_EQ(pLevel->GetGoalProductCount(), 1u);
        EXPECT_TRUE(pLevel->IsProductNeeded(Product("Egg")));
        EXPECT_FALSE(pLevel->IsProductNeeded(Product("Milk")));
        EXPECT_FALSE(pLevel->DeliverProduct(Product("Milk"), 0.0f, 0.0f));
        EXPECT_EQ(pLevel->GetQueuedProductCount(), 0u);
    }

    // --- Winning ----------------------------------------------------------------

    TEST_F(CLevelFixture, AVisibleRewardFreezesTheFieldEachFrameAndTheWinFollowsOnceItIsHidden)
    {
        // With no objectives, the first update wins.
        WriteLevel("Data/Empty.ahslevel", {});
        Orx::CLevel* pLevel = MakeLevel("Data/Empty.ahslevel");
        pLevel->Update(0.1f);
        EXPECT_TRUE(m_Application.IsLevelWon());
        DropLevel();

        pLevel = MakeLevel("Data/Empty.ahslevel");
        Game::CWorld* pWorld = pLevel->GetWorld();
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(m_Application.GetGameWorld(), pWorld);
        // A ready actor named Cow is added so the world has something to freeze.
        Engine::CTypedResourceHandle<Game::CGameActorData> hActorData = Scratch<Game::CGameActorData>();
        hActorData->SetReady();
        Game::CGameObjectInstanceInfo info;
        info.m_hData = hActorData;
        info.m_strName = "Cow";
        info.m_strTypeName = "Actor";
        pWorld->AddObject(nullptr, m_Application.CreateGameObject(info));
        hActorData.Release();

        // While the reward popup is shown, each update deactivates the world again and holds back
        // the win. The world is reactivated before every frame to show that the freeze happens
        // frame by frame.
        GUI::CPopupForm* pPopup = new GUI::CPopupForm(Base::CCRCString("RewardPopup"));
        Gui()->GetSystemModule()->AddForm(pPopup);
        pPopup->Show();
        for (int iFrame = 1; iFrame <= 2; ++iFrame)
        {
            pWorld->Activate();
            ::Test::CLogCapture log;
            pLevel->Update(0.1f);
            EXPECT_FALSE(pWorld->IsActive()) << iFrame;
            // The actor has no skin to stop: asking it says so.
            EXPECT_TRUE(log.HasContaining("Trying to stop animation on NULL Skin")) << iFrame;
            EXPECT_FALSE(m_Application.IsLevelWon());
        }
        // Once the popup is hidden, the next update wins and the popup has nothing left queued.
        pPopup->Hide();
        pLevel->Update(0.1f);
        EXPECT_TRUE(m_Application.IsLevelWon());
        EXPECT_EQ(pPopup->GetQueuedCount(), 0u);
        EXPECT_EQ(pLevel->GetLevelInfo()->GetWonCount(), 1u);
    }

    TEST_F(CLevelFixture, TheWinPreludeHaltsTheLevelAndGoingBackToTheMenuDestroysItWithTheEffects)
    {
        WriteLevel("Data/Empty.ahslevel", {});
        // Through the flow, the empty level reaches WinLevel on its own, with both level and world
        // inactive.
        m_Application.LaunchLevel(MakeInfo("Data/Empty.ahslevel"));
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::WinLevel));
        Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
        ASSERT_NE(pLevel, nullptr);
        EXPECT_FALSE(pLevel->IsActive());
        ASSERT_NE(pLevel->GetWorld(), nullptr);
        EXPECT_FALSE(pLevel->GetWorld()->IsActive());

        // Constructing an effect registers it with the VFX manager, as the count of one shows.
        // Going back to the menu must destroy it along with the level and the world.
        new Engine::CVfx(Engine::CTypedResourceHandle<Engine::CVfxData>());
        ASSERT_EQ(m_Application.GetVfxManager()->GetLiveEffects().size(), 1u);
        m_Application.GoBackToMainMenu();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
        EXPECT_EQ(m_Application.GetCurrentLevel(), nullptr);
        EXPECT_EQ(m_Application.GetGameWorld(), nullptr);
        EXPECT_TRUE(m_Application.GetVfxManager()->GetLiveEffects().empty());
    }

    TEST_F(CLevelFixture, LevelDataReadyAtConstructionIsBuiltOnceTheLevelHasItsParent)
    {
        // Data read before the level is constructed. The world and tutorial stay null until
        // AddChild gives the level its parent, and the objective quantity of 3 is already in place
        // although the level is never started.
        WriteLevel("Data/Intro.ahslevel", {{"Egg", 3, 10}}, [](Orx::CLevelData& _data) {
            _data.m_hIntro = Engine::LoadResourceNow("Data/Intro.ahstutorial");
        });
        const LevelHandle hData(Engine::LoadResourceNow("Data/Intro.ahslevel"));
        ASSERT_TRUE(hData->IsReady());
        m_pLevel = new Orx::CLevel(hData, MakeInfo("Data/Intro.ahslevel"));
        EXPECT_EQ(m_pLevel->GetWorld(), nullptr);
        EXPECT_EQ(m_pLevel->GetTutorial(), nullptr);
        m_Application.GetMainActor()->AddChild(m_pLevel);
        ASSERT_NE(m_pLevel->GetWorld(), nullptr);
        EXPECT_EQ(m_pLevel->GetWorld()->GetName(), "Data\\Field.ahsworld");
        ASSERT_NE(m_pLevel->GetTutorial(), nullptr);
        EXPECT_EQ(m_pLevel->GetTutorial()->GetParent(), m_Application.GetMainActor());
        EXPECT_EQ(m_pLevel->GetGoalMissingQuantity(0), 3u);
    }

    TEST_F(CLevelFixture, ALevelWithoutWorldIsReportedAndPlayedEmpty)
    {
        // _fill releases the world that WriteLevel set, so the saved level names none.
        WriteLevel("Data/NoWorld.ahslevel", {{"Egg", 1, 10}},
                   [](Orx::CLevelData& _data) { _data.m_hWorld.Release(); });
        ::Test::CLogCapture log;
        Orx::CLevel* pLevel = MakeLevel("Data/NoWorld.ahslevel");
        // The report starts with the level's file name. An empty world is made instead and becomes
        // the game world.
        EXPECT_TRUE(log.HasContaining("Data\\NoWorld.ahslevel: the level has no loaded world"));
        ASSERT_NE(pLevel->GetWorld(), nullptr);
        EXPECT_EQ(pLevel->GetWorld()->GetObjectCount(), 0u);
        EXPECT_EQ(m_Application.GetGameWorld(), pLevel->GetWorld());
    }

    TEST_F(CLevelFixture, ALevelWhoseDataIsNotReadyDecidesNothing)
    {
        // Its empty objective list would otherwise win it at once.
        const LevelHandle hData = Scratch<Orx::CLevelData>();
        // Scratch data is never marked ready. The level is started and updated, yet it builds no
        // world and decides neither a win nor a loss.
        m_pLevel = new Orx::CLevel(hData, MakeInfo("Data/Waiting.ahslevel"));
        m_Application.GetMainActor()->AddChild(m_pLevel);
        m_pLevel->Start();
        m_pLevel->Update(0.1f);
        EXPECT_TRUE(m_pLevel->IsActive());
        EXPECT_EQ(m_pLevel->GetWorld(), nullptr);
        EXPECT_FALSE(m_Application.IsLevelWon());
        EXPECT_FALSE(m_Application.IsLevelLost());
    }

    // --- The application's answers to a result -----------------------------------

    struct CStoryFixture : public CLevelFixture
    {
        void SetUp() override
        {
            // Writes one level file per story step, each needing one egg, then loads the story and
            // endless progressions from the text files. Up to 20 ticks wait until both have their
            // three infos.
            CLevelFixture::SetUp();
            for (const char* szLevel : {"Data/One.ahslevel", "Data/Two.ahslevel", "Data/Three.ahslevel"})
                WriteLevel(szLevel, {{"Egg", 1, 10}});
            m_Application.SetStoryLineFromFile(Base::CFileName("Data/Story.ahsprogression"));
            m_Application.SetEndlessLevelsFromFile(Base::CFileName("Data/Endless.ahsprogression"));
            for (int i = 0; i < 20 && (Story().GetLevelInfoCount() == 0 || Endless().GetLevelInfoCount() == 0); ++i)
                m_Application.Tick();
            ASSERT_EQ(Story().GetLevelInfoCount(), 3u);
            ASSERT_EQ(Endless().GetLevelInfoCount(), 3u);
        }

        Orx::CLevelProgression& Story() { return *m_Application.GetStoryLine(); }
        Orx::CLevelProgression& Endless() { return *m_Application.GetEndlessLevels(); }

        // Plays the level of the info to a win after that many seconds.
        void Win(Orx::CLevelInfo* _pInfo, float _fSeconds)
        {
            // The level goes through the application's launch and load. Delivering the egg without
            // a HUD reports the missing display, which the capture takes, and counts the egg at
            // once; the update of 0 s then decides the win.
            Orx::CLevel* pLevel = LoadCurrentLevel(_pInfo);
            ASSERT_NE(pLevel, nullptr);
            pLevel->Update(_fSeconds);
            ::Test::CLogCapture log;
            pLevel->DeliverProduct(Product("Egg"), 0.0f, 0.0f);
            pLevel->Update(0.0f);
            ASSERT_TRUE(m_Application.IsLevelWon());
        }
    };

    TEST_F(CStoryFixture, WinningTheCurrentStoryLevelKeepsTheBestTimeProgressesAndLaunchesTheNext)
    {
        Orx::CLevelInfo* pOne = Story().GetLevelInfo(0);
        ASSERT_EQ(Story().GetCurrentLevelInfo(), pOne);
        // 12.34 s is kept as best score 1234, the time in hundredths of a second.
        Win(pOne, 12.34f);
        EXPECT_EQ(pOne->GetBestScore(), 1234u);
        EXPECT_EQ(pOne->GetWonCount(), 1u);
        EXPECT_EQ(Story().GetCurrentIndex(), 1u);
        EXPECT_FALSE(Story().GetLevelInfo(1)->IsLocked());
        // One names the third endless level: it and the first are unlocked.
        EXPECT_FALSE(Endless().GetLevelInfo(0)->IsLocked());
        EXPECT_TRUE(Endless().GetLevelInfo(1)->IsLocked());
        EXPECT_FALSE(Endless().GetLevelInfo(2)->IsLocked());
        // Winning the current story level requests the next one.
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestLevel);
        EXPECT_EQ(m_Application.GetLevelInfoToLaunch(), Story().GetLevelInfo(1));

        // The flow loads the next level's file.
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::LoadingLevel));
        ASSERT_NE(m_Application.GetCurrentLevel(), nullptr);
        EXPECT_EQ(m_Application.GetCurrentLevel()->GetLevelInfo(), Story().GetLevelInfo(1));
        EXPECT_EQ(m_Application.GetCurrentLevel()->GetLevelData()->GetFileName(), Base::CFileName("Data/Two.ahslevel"));

        // A slower replay of the first level keeps the time and launches nothing.
        Win(pOne, 20.0f);
        // Replaying level one, which is not the current level, leaves the index at 1.
        // LoadCurrentLevel consumed the launch request and the win adds none.
        EXPECT_EQ(pOne->GetBestScore(), 1234u);
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestConsumed);
        EXPECT_EQ(Story().GetCurrentIndex(), 1u);
    }

    TEST_F(CStoryFixture, WithATimerGaugeTheStoryProgressesButNothingIsLaunched)
    {
        // Out of casual mode the level has a timer gauge. The win still advances the story and
        // unlocks, but no launch is requested and the info to launch is still the first.
        m_Application.GetPlayer()->SetCasualMode(false);
        Orx::CLevelInfo* pOne = Story().GetLevelInfo(0);
        Win(pOne, 1.0f);
        EXPECT_EQ(Story().GetCurrentIndex(), 1u);
        EXPECT_FALSE(Endless().GetLevelInfo(2)->IsLocked());
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestConsumed);
        EXPECT_EQ(m_Application.GetLevelInfoToLaunch(), pOne);
    }

    TEST_F(CStoryFixture, WinningTheLastStoryLevelRequestsTheMainMenu)
    {
        // The third level is unlocked and made current by hand.
        Story().GetLevelInfo(2)->Unlock();
        ASSERT_TRUE(Story().SetCurrent(2));
        Win(Story().GetLevelInfo(2), 1.0f);
        EXPECT_TRUE(Story().IsOver());
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestMainMenu);
    }

    TEST_F(CLevelFixture, ALostLevelIsLaunchedAgainAndALostEndlessLevelKeepsItsBestCycle)
    {
        // Casual mode is off so the timed level can be lost, and the loss requests the same info
        // again.
        m_Application.GetPlayer()->SetCasualMode(false);
        WriteLevel("Data/Timed.ahslevel", {{"Egg", 1, 10}}, [](Orx::CLevelData& _data) { _data.m_fLoseTime = 1.0f; });
        Orx::CLevelInfo* pInfo = MakeInfo("Data/Timed.ahslevel");
        Orx::CLevel* pLevel = LoadCurrentLevel(pInfo);
        ASSERT_NE(pLevel, nullptr);
        pLevel->Update(1.5f);
        ASSERT_TRUE(m_Application.IsLevelLost());
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestLevel);
        EXPECT_EQ(m_Application.GetLevelInfoToLaunch(), pInfo);
        DropLevel();

        // An endless level with nothing to deliver and 3 lives: three 1 s updates miss three goals
        // and lose it at cycle 2. The best cycle keeps the higher of 2 and the submitted value,
        // and no launch follows.
        WriteLevel("Data/Endless.ahslevel", {}, [](Orx::CLevelData& _data) {
            _data.m_bEndless = true;
            _data.m_uFirstScoreGoal = 100;
            _data.m_fFirstLoseTime = 1.0f;
            _data.m_fLoseTime = 1.0f;
            _data.m_iLifeCount = 3;
        });
        for (std::uint32_t uBest : {0u, 5u})
        {
            pInfo = MakeInfo("Data/Endless.ahslevel");
            pInfo->SubmitCycleCount(uBest);
            pLevel = LoadCurrentLevel(pInfo);
            ASSERT_NE(pLevel, nullptr);
            for (int i = 0; i < 3; ++i)
                pLevel->Update(1.0f);
            ASSERT_TRUE(m_Application.IsLevelLost());
            EXPECT_EQ(pLevel->GetCurrentCycle(), 2u);
            EXPECT_EQ(pInfo->GetBestCycleCount(), uBest == 0 ? 2u : 5u);
            EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iRequestConsumed);
            DropLevel();
        }
    }

    TEST_F(CLevelFixture, WithoutALevelInfoNothingIsLaunchedOrLoaded)
    {
        ::Test::CLogCapture log;
        // A null info is reported and requests nothing; LoadLevel then reports that nothing was
        // launched.
        m_Application.LaunchLevel(nullptr);
        EXPECT_EQ(m_Application.GetRequestedState(), Game::CGame::s_iNoRequest);
        EXPECT_TRUE(log.HasContaining("LaunchLevel without a level info"));
        m_Application.LoadLevel();
        EXPECT_EQ(m_Application.GetCurrentLevel(), nullptr);
        EXPECT_TRUE(log.HasContaining("No level info was launched: no level is loaded"));

        // A level info without level file.
        m_Application.LaunchLevel(MakeInfo(""));
        // An info with an empty file name is launched, but loading reports that there is no level
        // data.
        m_Application.LoadLevel();
        EXPECT_EQ(m_Application.GetCurrentLevel(), nullptr);
        EXPECT_TRUE(log.HasContaining(": no level data: no level is loaded"));
    }
}
