/*
 * Tests the game's flow state machine: how its 21 states are registered over the engine's state
 * table, each state's id, name and pausability, and the transitions of a headless CGameApp driven
 * by a fake clock. CGameFlowTest runs the real start-up to MainMenu and then ticks frames of 1/60
 * s. Its CStateRecorder collects the ids of entered states, so the tests can assert the exact
 * sequences for loading, winning and losing levels, pausing, and menu requests. Other tests check
 * the load-ended event across focus changes, and that Stop removes every loader and saver the
 * start-up registered.
 */
#include "game/GameFlowStates.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/platform/Keyboard.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/resources/Script.h"
#include "game/Game.h"
#include "game/GameTestSupport.h"
#include "game/World.h"
#include "scripting/ExecuteContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Ids = std::vector<std::int32_t>;

    // The tests pass this scan code to OnKeyReleased wherever they mean Escape.
    const auto s_eEscape = static_cast<Engine::KeyScanCode::Value>(1);

    // A minimal state class, used to replace one registration and to append another.
    class CReplacementState : public Game::CGameState
    {
    public:
        explicit CReplacementState(std::int32_t _iId) : Game::CGameState(_iId) {}
    };

    TEST(GameFlowRegistry, TheFlowStatesTakeTheEnginesPlaceAndFollowInIdOrder)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        const std::vector<std::string> names = {
            "InitGame",       "FirstLoading",      "MainMenu",         "BeforeLoadingLevel",
            "LoadingLevel",   "AfterLoadingLevel", "BeforeGameplay",   "Gameplay",
            "Paused",         "BeforeEdition",     "Edition",          "AfterEdition",
            "BeforeWinLevel", "WinLevel",          "AfterWinLevel",    "BeforeLoseLevel",
            "LoseLevel",      "AfterLoseLevel",    "BeforeGoBackToMainMenu", "GoBackToMainMenu",
            "AfterGoBackToMainMenu"};
        // The engine's entry 0 became the first flow state in its place; the
        // others follow it in id order.
        const Base::CStateInfo* pFirst = &game.GetStateInfo(0);
        // Pointer arithmetic from entry 0 checks that the 21 infos sit in one contiguous table in
        // id order.
        for (std::int32_t i = 0; i < 21; ++i)
        {
            EXPECT_EQ(&game.GetStateInfo(i), pFirst + i) << i;
            EXPECT_EQ(game.GetStateName(i), names[static_cast<std::size_t>(i)]);
        }
        EXPECT_NE(dynamic_cast<Game::CInitGame*>(game.GetCurrentState()), nullptr);

        // Registering an id again replaces its class in place; a new id appends.
        game.RegisterState<CReplacementState>(6, "Replaced");
        EXPECT_EQ(&game.GetStateInfo(6), pFirst + 6);
        EXPECT_EQ(game.GetStateName(6), "Replaced");
        // Create and Destroy go through the factory directly, so the registered class is checked
        // without pushing it onto the stack.
        Base::CState* pState = game.GetStateInfo(6).m_pFactory->Create(6);
        EXPECT_NE(dynamic_cast<CReplacementState*>(pState), nullptr);
        game.GetStateInfo(6).m_pFactory->Destroy(pState);
        game.RegisterState<CReplacementState>(21, "Extra");
        // An appended id lands right after 20, and the table stays contiguous with entry 0.
        EXPECT_EQ(&game.GetStateInfo(21), &game.GetStateInfo(20) + 1);
        EXPECT_EQ(&game.GetStateInfo(0), &game.GetStateInfo(20) - 20);
        game.Stop();
    }

    TEST(GameFlowRegistry, StatesKnowTheirIdsAndTexts)
    {
        // The text for id 0 names InitApplication even though the state registered at 0 is
        // InitGame; ids outside 0 to 20 give an empty string.
        EXPECT_EQ(Game::ConvertToString(0), "Game::State::InitApplication");
        EXPECT_EQ(Game::ConvertToString(7), "Game::State::Gameplay");
        EXPECT_EQ(Game::ConvertToString(20), "Game::State::AfterGoBackToMainMenu");
        EXPECT_EQ(Game::ConvertToString(21), "");
        EXPECT_EQ(Game::ConvertToString(-1), "");

        // Whatever id a factory passes, a state keeps its own.
        Game::CGameplay gameplay(3);
        EXPECT_EQ(gameplay.GetId(), 7);
        EXPECT_TRUE(gameplay.IsTypeOf(Game::CGameState::GetStaticType()));
        EXPECT_TRUE(gameplay.IsTypeOf(Engine::CApplicationState::GetStaticType()));
        EXPECT_TRUE(gameplay.IsTypeOf(Base::CState::GetStaticType()));
        // Only these four may pause.
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        Ids pausable;
        for (std::int32_t i = 0; i < 21; ++i)
        {
            Base::CState* pState = game.GetStateInfo(i).m_pFactory->Create(i);
            // Each factory creates a state whose id matches its slot, since every state fixes its
            // own.
            EXPECT_EQ(pState->GetId(), i);
            if (static_cast<Game::CGameState*>(pState)->CanPause())
                pausable.push_back(i);
            game.GetStateInfo(i).m_pFactory->Destroy(pState);
        }
        game.Stop();
        // These ids are BeforeGameplay, Gameplay, BeforeWinLevel and BeforeLoseLevel.
        EXPECT_EQ(pausable, (Ids{6, 7, 12, 15}));
    }

    TEST(GameFlowRegistry, PausedWithoutAnimationPlayerOrWorldStopsWhatThereIs)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        ASSERT_EQ(game.GetAnimationPlayer(), nullptr);
        game.PushState(Game::State::Paused);
        EXPECT_EQ(game.GetStateId(), Game::State::Paused);
        // Not paused: it leaves at its first update.
        game.Update(0.016f);
        EXPECT_EQ(game.GetStateId(), Game::State::InitGame);

        Game::CWorld world;
        world.Activate();
        game.SetCurrentWorld(&world);
        game.PushState(Game::State::Paused);
        // Pushing Paused deactivates the current world, and popping it reactivates that world.
        EXPECT_FALSE(world.IsActive());
        game.PopState();
        EXPECT_TRUE(world.IsActive());
        // The world is a local variable, so it is detached before it goes out of scope.
        game.SetCurrentWorld(nullptr);
        game.Stop();
    }

    // A game that runs its real start-up, headless, with a clock the test
    // moves by 1/60 s per frame.
    class CGameFlowTest : public ::testing::Test
    {
    protected:
        CGameFlowTest() { m_States.Attach(m_Game); }
        ~CGameFlowTest() override
        {
            // Tests that call Stop themselves set m_bStopped, so the game is not stopped twice.
            if (!m_bStopped)
                m_Game.Stop();
            m_States.Detach(m_Game);
        }

        // Start runs the full start-up, including the init actions, and then ticks until the main
        // menu is on top.
        void Start(const std::string& _strCommandLine = "-windowed")
        {
            ASSERT_TRUE(m_Game.InitWith(_strCommandLine));
            m_Game.PerformInitActions();
            ASSERT_TRUE(RunUntil(Game::State::MainMenu));
        }

        void Frame()
        {
            // 16667 clock units make one frame of 1/60 s.
            m_Clock.Advance(16667);
            m_Game.Tick();
        }

        // Runs frames until the flow state on top has the id; false when it
        // has not after 10 s of frames.
        bool RunUntil(std::int32_t _iId)
        {
            // 600 frames at 1/60 s each make the 10 s limit.
            for (int i = 0; i < 600 && m_Game.GetStateId() != _iId; ++i)
                Frame();
            return m_Game.GetStateId() == _iId;
        }

        void Stop()
        {
            m_Game.Stop();
            m_bStopped = true;
        }

        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;
        ::Test::CGameApp m_Game;
        ::Test::CStateRecorder m_States;
        Engine::CKeyboard m_Keyboard;
        bool m_bStopped = false;
    };

    // The start-up ends once the first main menu is built: script
    // exceptions are fatal until then.
    TEST_F(CGameFlowTest, StartUpGoesThroughFirstLoadingToTheMainMenu)
    {
        Start();
        EXPECT_EQ(m_States.GetNewIds(), (Ids{0, 1, 2}));
        EXPECT_TRUE(m_Game.IsStarted());
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Entering InitGame", "[Information] Exiting Game::State::InitApplication",
                                      "[Information] Entering FirstLoading",
                                      "[Information] Exiting Game::State::FirstLoading",
                                      "[Information] Entering MainMenu"}));
        EXPECT_FALSE(Scripting::AreScriptExceptionsFatal());
        // -1 means no request is pending after start-up.
        EXPECT_EQ(m_Game.GetRequestedState(), -1);

        // A main-menu request in the main menu is not acted on.
        m_Game.GoBackToMainMenu();
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::MainMenu);
        // The request stays recorded as 2, the MainMenu id, because the main menu does not act on
        // it.
        EXPECT_EQ(m_Game.GetRequestedState(), 2);
    }

    TEST_F(CGameFlowTest, ALevelRequestLoadsTheLevelAndIsConsumedByTheGameplay)
    {
        Start();
        m_States.Clear();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        // A level request runs BeforeLoadingLevel through Gameplay, loading and starting the level
        // once.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{3, 4, 5, 6, 7}));
        EXPECT_EQ(m_Game.GetRequestedState(), 1);
        EXPECT_EQ(m_Game.m_iLevelLoads, 1);
        EXPECT_EQ(m_Game.m_iLevelStarts, 1);

        // Won: through 12 to 13, which waits for a request.
        m_States.Clear();
        m_Game.SetLevelWon();
        ASSERT_TRUE(RunUntil(Game::State::WinLevel));
        for (int i = 0; i < 3; ++i)
            Frame();
        // WinLevel (13) stays on top until something is requested.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{12, 13}));
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        // A level request from WinLevel passes through AfterWinLevel and then loads the level
        // again from 3, which clears the won flag.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{12, 13, 14, 3, 4, 5, 6, 7}));
        EXPECT_EQ(m_Game.m_iLevelLoads, 2);
        EXPECT_FALSE(m_Game.IsLevelWon());

        // Lost, then back to the menu.
        m_States.Clear();
        m_Game.SetLevelLost();
        ASSERT_TRUE(RunUntil(Game::State::LoseLevel));
        m_Game.GoBackToMainMenu();
        ASSERT_TRUE(RunUntil(Game::State::MainMenu));
        // Losing runs 15 to 17; the menu request then runs 18 to 20 and enters MainMenu.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{15, 16, 17, 18, 19, 20, 2}));
        EXPECT_EQ(m_Game.GetRequestedState(), 1);
    }

    TEST_F(CGameFlowTest, EscapePausesTheGameplayAndResumesIt)
    {
        Start();
        EXPECT_FALSE(m_Game.Pause()) << "the main menu cannot pause";
        EXPECT_FALSE(m_Game.IsPaused());
        // Escape outside gameplay neither pauses nor counts.
        m_Game.OnKeyReleased(&m_Keyboard, s_eEscape);
        EXPECT_FALSE(m_Game.IsPaused());

        Game::CWorld world("Level");
        world.Activate();
        m_Game.SetCurrentWorld(&world);
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        Engine::CAnimationPlayer* pPlayer = m_Game.GetAnimationPlayer();
        ASSERT_NE(pPlayer, nullptr);

        m_States.Clear();
        m_Game.OnKeyReleased(&m_Keyboard, s_eEscape);
        // The pause flag is set as soon as the key is released; the Paused state itself is entered
        // on a later frame, which is what stops the player and the world.
        EXPECT_TRUE(m_Game.IsPaused());
        EXPECT_EQ(m_Game.m_iPauses, 1);
        EXPECT_FALSE(m_Game.Pause()) << "paused already";
        ASSERT_TRUE(RunUntil(Game::State::Paused));
        EXPECT_FALSE(pPlayer->IsActive());
        EXPECT_FALSE(world.IsActive());
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::Paused);

        m_Game.OnKeyReleased(&m_Keyboard, s_eEscape);
        // A second Escape resumes at once, and the later frames do not count a second resume.
        EXPECT_FALSE(m_Game.IsPaused());
        EXPECT_EQ(m_Game.m_iResumes, 1);
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        EXPECT_EQ(m_Game.m_iResumes, 1);
        EXPECT_TRUE(pPlayer->IsActive());
        EXPECT_TRUE(world.IsActive());
        EXPECT_EQ(m_States.GetNewIds(), (Ids{8, 7}));
        // Paused was replaced by Gameplay rather than popped onto another Gameplay, leaving one
        // state on the stack.
        EXPECT_EQ(m_Game.GetStateCount(), 1u);

        // Through the script side's Pause too, once.
        EXPECT_TRUE(m_Game.Pause());
        EXPECT_FALSE(m_Game.Pause());
        m_Game.Resume();
        EXPECT_EQ(m_Game.m_iResumes, 2);
        // The local world is detached before the test ends.
        m_Game.SetCurrentWorld(nullptr);
    }

    TEST_F(CGameFlowTest, AMenuRequestDuringGameplayWaitsForThePause)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        m_States.Clear();
        m_Game.GoBackToMainMenu();
        for (int i = 0; i < 10; ++i)
            Frame();
        // The menu request is held while Gameplay runs; no state changes for ten frames.
        EXPECT_EQ(m_Game.GetStateId(), Game::State::Gameplay);
        EXPECT_TRUE(m_States.GetNewIds().empty());

        ASSERT_TRUE(m_Game.Pause());
        ASSERT_TRUE(RunUntil(Game::State::MainMenu));
        // The pause lets the held request through: Paused enters and resumes into Gameplay, which
        // then goes 18 to 20 to MainMenu.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{8, 7, 18, 19, 20, 2}));
        EXPECT_FALSE(m_Game.IsPaused());
        EXPECT_EQ(m_Game.m_iResumes, 1);
        EXPECT_EQ(m_Game.GetRequestedState(), 1);
        EXPECT_TRUE(m_Game.GetAnimationPlayer()->IsActive());
    }

    TEST_F(CGameFlowTest, ALevelRequestWhilePausedLoadsTheLevelAgain)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        ASSERT_TRUE(m_Game.Pause());
        ASSERT_TRUE(RunUntil(Game::State::Paused));
        m_States.Clear();
        m_Game.LaunchLevel();
        Frame();
        // The first frame leaves Paused for Gameplay, which acts on the level request right away
        // by entering BeforeLoadingLevel.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{7, 3}));
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        EXPECT_EQ(m_Game.m_iLevelLoads, 2);
        EXPECT_FALSE(m_Game.IsPaused());
    }

    TEST_F(CGameFlowTest, APauseInTheUpdateThatLeavesTheStateEntersAndLeavesPausedAtOnce)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::BeforeGameplay));
        ASSERT_TRUE(m_Game.Pause());
        m_States.Clear();
        Frame();
        // Paused pushed over BeforeGameplay, replaced at once by Gameplay.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{8, 7}));
        EXPECT_EQ(m_Game.GetStateCount(), 2u);
        EXPECT_FALSE(m_Game.IsPaused());
        EXPECT_EQ(m_Game.m_iResumes, 1);
        EXPECT_TRUE(m_Game.GetAnimationPlayer()->IsActive());
    }

    // The load-ended event, counted.
    struct CLoadEndedCounter
    {
        // The subscriber calls OnLoadEnded on this counter whenever the game raises the load-ended
        // event.
        CLoadEndedCounter() : m_Subscriber(this, &CLoadEndedCounter::OnLoadEnded) {}
        void OnLoadEnded() { ++m_iCount; }
        Base::CEventMemberSubscriber<CLoadEndedCounter, void()> m_Subscriber;
        int m_iCount = 0;
    };

    // Every read moves the resource pump's clock on by a whole frame's
    // budget, so the pump loads one request per frame.
    std::uint64_t SlowMilliseconds()
    {
        // The static counter is never reset, so the first call returns 100 and every later call
        // 100 more, across tests too.
        static std::uint64_t s_uNow = 0;
        return s_uNow += 100;
    }

    TEST_F(CGameFlowTest, ALoadEndingWithoutFocusIsToldOnceOnTheFirstFocusedFrame)
    {
        Start();
        ::Test::CTempDir dir;
        Engine::CResourceManager& manager = *m_Game.GetResourceManager();
        // Deferred loading with the slow clock means the three scripts take one frame each.
        manager.SetDeferredLoading(true);
        manager.SetClockFunction(&SlowMilliseconds);
        CLoadEndedCounter counter;
        m_Game.RegisterToEventLoadEnded(&counter.m_Subscriber);
        {
            std::vector<Engine::CResourceHandle> handles;
            for (const char* szName : {"a.kvass", "b.kvass", "c.kvass"})
            {
                ::Test::WriteWholeFile(dir.File(szName), "void main() {}\n");
                handles.push_back(manager.LoadResource(Base::CFileName(dir.File(szName))));
            }
            EXPECT_TRUE(m_Game.IsLoading());
            Frame();
            EXPECT_TRUE(m_Game.IsLoading());

            // Without focus the loading finishes within these three frames, but the event is held
            // back.
            m_Game.OnFocusLost();
            for (int i = 0; i < 3; ++i)
                Frame();
            EXPECT_FALSE(m_Game.IsLoading());
            EXPECT_EQ(counter.m_iCount, 0);

            m_Game.OnFocusGained();
            // The first focused frame raises the held event once; the frames after it do not
            // repeat it.
            Frame();
            EXPECT_EQ(counter.m_iCount, 1);
            EXPECT_EQ(m_Game.m_iLoadEnded, 1);
            Frame();
            Frame();
            EXPECT_EQ(counter.m_iCount, 1);
            for (const Engine::CResourceHandle& handle : handles)
                EXPECT_TRUE(handle.GetResource()->IsReady());
        }
        // Unsubscribing and clearing the clock function keep the manager from calling into this
        // test's locals after it ends.
        m_Game.UnregisterFromEventLoadEnded(&counter.m_Subscriber);
        manager.SetClockFunction(nullptr);
    }

    TEST_F(CGameFlowTest, TheScriptTypesLoadAndStopRemovesOnlyWhatIsRegistered)
    {
        Start();
        EXPECT_TRUE(m_Log.HasInOrder({"[System][Information] Adding GUI LoadersFactory",
                                      "[System][Information] Adding Game LoadersFactory",
                                      "[System][Information] Adding Game SaverFactory"}));
        Engine::CResourceManager& manager = *m_Game.GetResourceManager();
        manager.SetDeferredLoading(false);
        {
            ::Test::CTempDir dir;
            ::Test::WriteWholeFile(dir.File("Main.kvass"), "void main() {}\n");
            const Engine::CResourceHandle hSource = manager.LoadResource(Base::CFileName(dir.File("Main.kvass")));
            ASSERT_TRUE(hSource.IsValidHandle());
            EXPECT_TRUE(hSource.GetResource()->IsTypeOf(Engine::CTypedScript<0>::GetStaticType()));
            EXPECT_EQ(static_cast<Engine::CScript*>(hSource.GetResource())->GetText(), "void main() {}\n");
        }
        // The object script type is registered with no format, no header and version 1.
        const Engine::CResourceInfo* pObjectInfo = manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString("kvaso"));
        ASSERT_NE(pObjectInfo, nullptr);
        EXPECT_EQ(pObjectInfo->m_strFormat, "");
        EXPECT_EQ(pObjectInfo->m_strTypeName, "kvaso");
        EXPECT_EQ(pObjectInfo->m_Version, 1);
        EXPECT_FALSE(pObjectInfo->m_bHasHeader);
        // Neither script type nor the actor type has a saver.
        for (const char* szExtension : {"kvass", "kvaso", "ahsgameactor"})
            EXPECT_EQ(manager.GetSaverManager()->FindResourceInfo(Base::CCRCString(szExtension)), nullptr);
        // The game's data files, each read through its header's type.
        {
            ::Test::CTempDir dir;
            const struct
            {
                const char* m_szFile;
                const char* m_szType;
                bool m_bSaver;
            } types[] = {{"Step.ahsprogressionstep", "progressionstep", false},
                         {"Hero.ahsgameactor", "gameactor", false},
                         {"Rock.ahsgameobject", "gameobject", true},
                         {"Box.ahsworldcontainer", "worldcontainer", true}};
            for (const auto& type : types)
            {
                ::Test::WriteWholeFile(dir.File(type.m_szFile),
                                       ::Test::MakeHeaderFile('A', "ahs", type.m_szType, 1, "ROOT\n{\n}\n"));
                const Engine::CResourceHandle hData = manager.LoadResource(Base::CFileName(dir.File(type.m_szFile)));
                ASSERT_TRUE(hData.IsValidHandle()) << type.m_szFile;
                EXPECT_TRUE(hData.GetResource()->IsReady()) << type.m_szFile;
                const std::string strFile = type.m_szFile;
                // The extension is everything after the first dot, so "Step.ahsprogressionstep"
                // gives "ahsprogressionstep".
                const Base::CCRCString extension(strFile.substr(strFile.find('.') + 1));
                EXPECT_EQ(manager.GetSaverManager()->FindResourceInfo(extension) != nullptr, type.m_bSaver) << type.m_szFile;
            }
        }

        ::Test::CStopWatcher watcher(&manager,
                                     {"kvass", "kvaso", "ahsworld", "ahsgameactor", "ahsgameobject", "ahsworldcontainer",
                                      "ahsprogressionstep"},
                                     {"ahsworld", "ahsgameobject", "ahsworldcontainer"});
        // The watcher is set up before Stop with the seven loader extensions and the three saver
        // extensions to check; its flags tell whether it saw Stop and whether any of them were
        // left registered.
        Stop();
        EXPECT_TRUE(watcher.m_bSeen);
        EXPECT_FALSE(watcher.m_bLoadersLeft);
        EXPECT_FALSE(watcher.m_bSaversLeft);
    }
}
