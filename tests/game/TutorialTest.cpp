/*
 * Tests how a tutorial runs through its scenes, using a fake script compiler whose programs record
 * the entry point of each execution in one shared list. The fixture builds tutorial data in code
 * over one script, with the Init and Release functions. MakeScene names each scene's enter, update
 * and exit functions after the scene. Start registers an end counter and then calls Prepare and
 * Launch in that order, which the tests expect to run Init and the first scene's enter. The tests
 * cover scene length, skipping by click, navigation, Skip, a tutorial without scenes, and the
 * choice between the game's world and a world of the tutorial's own.
 */
#include "game/Tutorial.h"

#include "engine/resources/FakeScriptCompiler.h"
#include "game/GameActor.h"
#include "game/World.h"
#include "game/WorldTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using ::Test::CJournalObject;

    // A function-local static shared by every program; the fixture constructor clears it, so each
    // test starts from an empty record.
    std::vector<std::string>& Runs()
    {
        static std::vector<std::string> s_Runs;
        return s_Runs;
    }

    // A program that records the entry point of every execution.
    class CRunProgram : public ::Test::CFakeProgram
    {
    public:
        using ::Test::CFakeProgram::CFakeProgram;
        // Records the entry point and reports success, so the tutorial sees every call succeed.
        bool Execute(Engine::ScriptArgumentList*, bool, bool) override
        {
            Runs().push_back(GetEntryPoint());
            return true;
        }
    };

    class CRunCompiler : public ::Test::CFakeScriptCompiler
    {
    public:
        // Makes every program the tutorial compiles a recording one.
        Engine::CProgram* CreateProgram(const Base::CString& _strName, const Base::CString& _strSecondText) override
        {
            auto* pProgram = new CRunProgram(_strName, _strSecondText);
            pProgram->Init();
            return pProgram;
        }
    };

    class CEndCounter : public Game::CTutorial::EndedSubscriber
    {
    public:
        // Counts each end and keeps the tutorial it came from, so the tests can check that the
        // event is raised once and carries the right pointer.
        void Invoke(Game::CTutorial* _pTutorial) override
        {
            ++m_iEnded;
            m_pLast = _pTutorial;
        }
        int m_iEnded = 0;
        Game::CTutorial* m_pLast = nullptr;
    };

    using Scene = Game::CTutorialData::SScene;

    class TutorialTest : public ::Test::CWorldFixture
    {
    protected:
        TutorialTest()
        {
            Runs().clear();
            // The recording compiler is installed before any tutorial is built, so the tutorial's
            // script is compiled by it.
            m_Game.SetScriptCompiler(new CRunCompiler());
            m_hScript = m_pManager->GetOrCreateResource<Engine::CTypedScript<0>>("Tutorial.kvass");
            m_hScript->SetFileName(Base::CFileName("Tutorial.kvass"));
            m_hScript->SetText("void Init() {}");
        }
        ~TutorialTest() override
        {
            // Removes the compiler and drops both handles in the derived destructor, which runs
            // before the base fixture's.
            m_Game.SetScriptCompiler(nullptr);
            m_hScript.Release();
            m_hData.Release();
        }

        // Ready tutorial data over the game's own world.
        Engine::CTypedResourceHandle<Game::CTutorialData> Data(const std::vector<Scene>& _scenes)
        {
            m_hData = m_pManager->GetOrCreateResource<Game::CTutorialData>("Tutorial.ahstutorial");
            // The data is filled in place through the manager's handle, so const is cast away;
            // SetReady marks it as loaded so the tutorial can use it.
            auto* pData = const_cast<Game::CTutorialData*>(m_hData.Get());
            pData->m_hScript = m_hScript;
            pData->m_strInitFunction = "Init";
            pData->m_strReleaseFunction = "Release";
            pData->m_Scenes = _scenes;
            pData->SetReady();
            return m_hData;
        }

        static Scene MakeScene(const char* _szName, float _fLength, std::int32_t _iSkip = 0)
        {
            Scene scene;
            scene.m_strName = _szName;
            scene.m_strEnterFunction = std::string("Enter") + _szName;
            scene.m_strUpdateFunction = std::string("Update") + _szName;
            scene.m_strExitFunction = std::string("Exit") + _szName;
            // The integer is cast straight to the enum; the tests use 0 for a scene that ignores
            // clicks and 1 for one that ends on a left click.
            scene.m_eSkipType = static_cast<Game::SkipType::Type>(_iSkip);
            scene.m_fLength = _fLength;
            return scene;
        }

        std::unique_ptr<Game::CTutorial> Start(const std::vector<Scene>& _scenes)
        {
            auto pTutorial = std::make_unique<Game::CTutorial>(Data(_scenes));
            pTutorial->RegisterToEventEnded(&m_Ended);
            pTutorial->Prepare();
            pTutorial->Launch();
            return pTutorial;
        }

        Engine::CTypedResourceHandle<Engine::CTypedScript<0>> m_hScript;
        Engine::CTypedResourceHandle<Game::CTutorialData> m_hData;
        CEndCounter m_Ended;
    };

    TEST_F(TutorialTest, AScenesLengthEndsItOnTheFirstFrameThatStartsPastIt)
    {
        auto pTutorial = Start({MakeScene("A", 0.25f), MakeScene("B", -1.0f)});
        EXPECT_EQ(Runs(), (std::vector<std::string>{"Init", "EnterA"}));
        // After launch, the program is left pointing at the current scene's update function for
        // the next frame.
        EXPECT_EQ(pTutorial->GetProgram()->GetEntryPoint(), "UpdateA");
        // Times before each frame: 0, 0.1, 0.2, 0.3 (past 0.25).
        for (int i = 0; i < 3; ++i)
        {
            pTutorial->Update(0.1f);
            EXPECT_EQ(pTutorial->GetSceneIndex(), 0u) << i;
        }
        Runs().clear();
        // The fourth update starts at 0.3, which is past 0.25. It still runs UpdateA, and only
        // then ExitA and EnterB. The new scene's time is the 0.1 of that frame.
        pTutorial->Update(0.1f);
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u);
        EXPECT_EQ(Runs(), (std::vector<std::string>{"UpdateA", "ExitA", "EnterB"}));
        EXPECT_FLOAT_EQ(pTutorial->GetTimeInScene(), 0.1f) << "reset, then the frame's time";
        // Each scene's Update results here come from the run above; a scene length of -1 is never
        // reached by adding time.
        for (int i = 0; i < 100; ++i)
            pTutorial->Update(1.0f);
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u) << "a length of -1 never ends by time";
        EXPECT_FLOAT_EQ(pTutorial->GetSceneLength(), -1.0f);
        EXPECT_EQ(m_Ended.m_iEnded, 0);
    }

    TEST_F(TutorialTest, ASkippableSceneEndsOnALeftClickTheGuiDidNotTake)
    {
        auto pTutorial = Start({MakeScene("A", -1.0f, 1), MakeScene("B", -1.0f, 0)});
        // A right click, and a left click with the flag set, leave the scene and return false.
        // Only a left click with the flag clear ends it and returns true.
        EXPECT_FALSE(pTutorial->OnMouseButtonUp(nullptr, Engine::MouseButton::RightButton, false));
        EXPECT_FALSE(pTutorial->OnMouseButtonUp(nullptr, Engine::MouseButton::LeftButton, true));
        EXPECT_EQ(pTutorial->GetSceneIndex(), 0u);
        EXPECT_TRUE(pTutorial->OnMouseButtonUp(nullptr, Engine::MouseButton::LeftButton, false));
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u);
        EXPECT_FALSE(pTutorial->OnMouseButtonUp(nullptr, Engine::MouseButton::LeftButton, false))
            << "skip type 0";
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u);
    }

    TEST_F(TutorialTest, SceneNavigationStopsAtBothEnds)
    {
        ::Test::CLogFile log;
        auto pTutorial = Start({MakeScene("A", -1.0f), MakeScene("B", -1.0f)});
        // Going back from the first scene keeps index 0.
        pTutorial->GoToPreviousScene();
        EXPECT_EQ(pTutorial->GetSceneIndex(), 0u);
        pTutorial->GoToScene("B");
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u);
        // An unknown name is logged with the failed check text, and the current scene stays.
        pTutorial->GoToScene("Nowhere");
        EXPECT_TRUE(log.Contains("Scene named 'Nowhere' not found in current tutorial RTC"));
        EXPECT_TRUE(log.Contains("i < count"));
        EXPECT_EQ(pTutorial->GetSceneIndex(), 1u);
        pTutorial->GoToPreviousScene();
        EXPECT_EQ(pTutorial->GetSceneIndex(), 0u);
        pTutorial->GoToNextScene();
        pTutorial->GoToNextScene();
        // Moving past the last scene sets the index to the scene count, 2, and raises the end
        // event. A further move keeps both the index and the count.
        EXPECT_EQ(pTutorial->GetSceneIndex(), 2u);
        EXPECT_EQ(m_Ended.m_iEnded, 1);
        pTutorial->GoToNextScene();
        EXPECT_EQ(pTutorial->GetSceneIndex(), 2u);
        EXPECT_EQ(m_Ended.m_iEnded, 1);

        // Still active after its end: nothing reads past the scenes.
        EXPECT_TRUE(pTutorial->Update(0.1f));
        EXPECT_FALSE(pTutorial->OnMouseButtonUp(nullptr, Engine::MouseButton::LeftButton, false));
        EXPECT_EQ(m_Ended.m_iEnded, 1);
    }

    TEST_F(TutorialTest, SkipRunsTheExitThenTheReleaseAndEndsOnce)
    {
        auto pTutorial = Start({MakeScene("A", -1.0f), MakeScene("B", -1.0f)});
        pTutorial->GoToNextScene();
        Runs().clear();
        // Skip runs the current scene's exit, then the release function, and raises the end event
        // once.
        pTutorial->Skip();
        EXPECT_EQ(Runs(), (std::vector<std::string>{"ExitB", "Release"}));
        EXPECT_EQ(m_Ended.m_iEnded, 1);
        EXPECT_EQ(m_Ended.m_pLast, pTutorial.get());
        EXPECT_TRUE(pTutorial->IsEnded());
    }

    TEST_F(TutorialTest, ATutorialWithoutScenesEndsOnLaunch)
    {
        // With no scenes, Launch runs Init and then goes straight to Release and the end event.
        auto pTutorial = Start({});
        EXPECT_EQ(Runs(), (std::vector<std::string>{"Init", "Release"}));
        EXPECT_EQ(m_Ended.m_iEnded, 1);
    }

    TEST_F(TutorialTest, InGameWorldUsesTheGamesWorldAndLeavesIt)
    {
        // The tutorial data sets no world handle, so the tutorial takes the game's current world.
        auto* pWorld = new Game::CWorld("Farm");
        m_Game.SetCurrentWorld(pWorld);
        CJournalObject* pBarn = Make("Barn");
        pWorld->AddObject(nullptr, pBarn);
        {
            ::Test::CLogFile log;
            auto pTutorial = Start({MakeScene("A", -1.0f)});
            EXPECT_TRUE(pTutorial->IsInGameWorld());
            EXPECT_EQ(pTutorial->GetWorld(), pWorld);
            EXPECT_EQ(pTutorial->GetGameObject("Barn"), pBarn);
            EXPECT_EQ(pTutorial->GetGameObject("Silo"), nullptr);
            // Barn is a journal object, not an actor, so the actor lookup fails, logs a bad cast
            // and returns null. The text lookup returns null both for a missing name and for a
            // name of another kind.
            EXPECT_EQ(pTutorial->GetGameActor("Barn"), nullptr);
            EXPECT_TRUE(log.Contains("Bad cast, object type is not this one"));
            EXPECT_EQ(pTutorial->GetGameText("Barn"), nullptr);
            EXPECT_EQ(pTutorial->GetGameText("Silo"), nullptr);
            pTutorial->Skip();
        }
        EXPECT_EQ(m_Game.GetGameWorld(), pWorld) << "the tutorial does not delete the game's world";
        EXPECT_EQ(pWorld->GetGameObject("Barn"), pBarn);
        // The world is taken off the game before being deleted, since the game still points at it.
        m_Game.SetCurrentWorld(nullptr);
        delete pWorld;
    }

    TEST_F(TutorialTest, AnOwnWorldIsUpdatedWithTheTutorialUntilItsEndAndDrawnUntilItGoes)
    {
        Engine::CTypedResourceHandle<Game::CWorldData> hWorld =
            m_pManager->GetOrCreateResource<Game::CWorldData>("Lesson.ahsworld");
        const_cast<Game::CWorldData*>(hWorld.Get())->SetReady();
        auto hData = Data({MakeScene("A", -1.0f)});
        // With its own world data, the tutorial creates its own world at construction, not the
        // game's.
        const_cast<Game::CTutorialData*>(hData.Get())->m_hWorld = hWorld;
        {
            Game::CTutorial tutorial(hData);
            ASSERT_NE(tutorial.GetWorld(), nullptr);
            EXPECT_FALSE(tutorial.IsInGameWorld());
            EXPECT_EQ(tutorial.GetWorld()->GetName(), "Lesson.ahsworld");
            tutorial.Prepare();
            tutorial.Launch();
            const auto& preRender = m_Game.GetPreRenderList();
            // Launch puts the world in the pre-render list once, makes the tutorial its parent and
            // activates it.
            EXPECT_EQ(std::count(preRender.begin(), preRender.end(), tutorial.GetWorld()), 1);
            EXPECT_EQ(tutorial.GetWorld()->GetParent(), &tutorial);
            EXPECT_TRUE(tutorial.GetWorld()->IsActive());
            tutorial.Skip();
            // Skip detaches the world from the tutorial but leaves it in the pre-render list,
            // which empties only when the tutorial is destroyed.
            EXPECT_EQ(tutorial.GetWorld()->GetParent(), nullptr);
            EXPECT_EQ(std::count(preRender.begin(), preRender.end(), tutorial.GetWorld()), 1);
        }
        EXPECT_TRUE(m_Game.GetPreRenderList().empty());
        // Drops the handle the test set, so the data does not keep the world data.
        const_cast<Game::CTutorialData*>(hData.Get())->m_hWorld.Release();
    }
}
