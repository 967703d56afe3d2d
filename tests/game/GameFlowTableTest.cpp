/*
 * Checks the twenty-one game flow states by id. Each state's factory must build an object of that
 * id's class and the three base classes, and each state must log its entry and its exit. A
 * headless fixture then drives the real start-up one frame at a time on a fake clock. It checks
 * the order of states on winning, losing, relaunching and pausing. The fixture's Start has to run
 * before any frame: it initialises, performs the init actions, waits for the main menu, and only
 * then activates and installs the world.
 */
#include "game/GameFlowStates.h"

#include "base/TypeInfo.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/platform/SdlInputManager.h"
#include "game/Game.h"
#include "game/GameTestSupport.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using Ids = std::vector<std::int32_t>;
    using Changes = std::vector<std::pair<std::int32_t, std::int32_t>>;

    // Indexed like s_aTypes, so entry 0 is InitGame and entry 20 is AfterGoBackToMainMenu; the log
    // test builds its expected "Entering"/"Exiting" lines from these.
    const char* const s_aszNames[21] = {
        "InitGame",       "FirstLoading",      "MainMenu",         "BeforeLoadingLevel",
        "LoadingLevel",   "AfterLoadingLevel", "BeforeGameplay",   "Gameplay",
        "Paused",         "BeforeEdition",     "Edition",          "AfterEdition",
        "BeforeWinLevel", "WinLevel",          "AfterWinLevel",    "BeforeLoseLevel",
        "LoseLevel",      "AfterLoseLevel",    "BeforeGoBackToMainMenu", "GoBackToMainMenu",
        "AfterGoBackToMainMenu"};

    // Each state's class identity, by id.
    const Base::CTypeID s_aTypes[21] = {
        Game::CInitGame::GetStaticType(),         Game::CFirstLoading::GetStaticType(),
        Game::CMainMenu::GetStaticType(),         Game::CBeforeLoadingLevel::GetStaticType(),
        Game::CLoadingLevel::GetStaticType(),     Game::CAfterLoadingLevel::GetStaticType(),
        Game::CBeforeGameplay::GetStaticType(),   Game::CGameplay::GetStaticType(),
        Game::CPaused::GetStaticType(),           Game::CBeforeEdition::GetStaticType(),
        Game::CEdition::GetStaticType(),          Game::CAfterEdition::GetStaticType(),
        Game::CBeforeWinLevel::GetStaticType(),   Game::CWinLevel::GetStaticType(),
        Game::CAfterWinLevel::GetStaticType(),    Game::CBeforeLoseLevel::GetStaticType(),
        Game::CLoseLevel::GetStaticType(),        Game::CAfterLoseLevel::GetStaticType(),
        Game::CBeforeGoBackToMainMenu::GetStaticType(), Game::CGoBackToMainMenu::GetStaticType(),
        Game::CAfterGoBackToMainMenu::GetStaticType()};

    // The factory is handed an unrelated id, but the state must still report the table's id and
    // class.
    TEST(GameFlowTable, EveryStateHasItsOwnIdentityAndIdWhateverItsFactoryIsGiven)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        for (std::int32_t i = 0; i < 21; ++i)
        {
            // Each factory gets a shifted id, for example (3 + 5) % 21 = 8 for id 3, and (18 + 5)
            // % 21 = 2 for id 18.
            Base::CState* pState = game.GetStateInfo(i).m_pFactory->Create((i + 5) % 21);
            EXPECT_EQ(pState->GetId(), i);
            EXPECT_EQ(pState->GetType(), s_aTypes[i]) << i;
            EXPECT_TRUE(pState->IsTypeOf(s_aTypes[i])) << i;
            // The next id's class, which wraps from 20 to 0, must not match, so no state's class
            // counts as its neighbour's.
            EXPECT_FALSE(pState->IsTypeOf(s_aTypes[(i + 1) % 21])) << i;
            EXPECT_TRUE(pState->IsTypeOf(Game::CGameState::GetStaticType())) << i;
            EXPECT_TRUE(pState->IsTypeOf(Engine::CApplicationState::GetStaticType())) << i;
            EXPECT_TRUE(pState->IsTypeOf(Base::CState::GetStaticType())) << i;
            // The state is released through the same factory that created it.
            game.GetStateInfo(i).m_pFactory->Destroy(pState);
        }
        game.Stop();
    }

    TEST(GameFlowTable, EveryStateLogsItsEntryAndExit)
    {
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        // Walks ids 1 to 20 in order; the final switch to MainMenu makes state 20 exit, so every
        // state in the walk has an exit line.
        for (std::int32_t i = 1; i < 21; ++i)
            game.ChangeState(i, nullptr);
        game.ChangeState(Game::State::MainMenu, nullptr);
        // The exit of InitGame is logged as "Game::State::InitApplication" rather than its own
        // name, so it is checked here and the loop starts at 1.
        EXPECT_TRUE(log.HasInOrder({"[Information] Entering InitGame",
                                    "[Information] Exiting Game::State::InitApplication"}));
        for (std::int32_t i = 1; i < 21; ++i)
        {
            const std::string strName = s_aszNames[i];
            // HasInOrder needs the entry line before the matching exit line.
            EXPECT_TRUE(log.HasInOrder({"[Information] Entering " + strName,
                                        "[Information] Exiting Game::State::" + strName}))
                << strName;
        }
        game.Stop();
    }

    TEST(GameFlowTable, UpdatingBeforeEditionEndsTheProgram)
    {
        // The block runs in a child process that must die with this message, so it builds its own
        // clock and game rather than sharing them.
        EXPECT_DEATH(
            {
                ::Test::CFakeClock clock;
                ::Test::CGameApp game;
                game.InitWith("");
                game.ChangeState(Game::State::BeforeEdition, nullptr);
                game.Update(0.016f);
            },
            "Should not be in beforeEditon as editors are not availaible");
    }

    // The real start-up, headless, one frame every 1/60 s; keys come
    // through the platform's event queue.
    class CGameFlowTableTest : public ::testing::Test
    {
    protected:
        // The recorder is attached before anything runs so it sees every change, and it is
        // detached only after Stop.
        CGameFlowTableTest() { m_States.Attach(m_Game); }
        ~CGameFlowTableTest() override
        {
            // The world member is declared last and so is destroyed first; clearing it here keeps
            // the game from holding a pointer to it through Stop.
            m_Game.SetCurrentWorld(nullptr);
            m_Game.Stop();
            m_States.Detach(m_Game);
        }

        void Start()
        {
            ASSERT_TRUE(m_Game.InitWith("-windowed"));
            m_Game.PerformInitActions();
            // The main menu must be reached within RunUntil's 600 frames, or the test stops here.
            ASSERT_TRUE(RunUntil(Game::State::MainMenu));
            // The world becomes active and current only once the menu is up, so menu frames run
            // without it.
            m_World.Activate();
            m_Game.SetCurrentWorld(&m_World);
        }

        void Frame()
        {
            // One sixtieth of a second per frame, 16667 in the fake clock's units, matching the
            // fixture's 60 frames a second.
            m_Clock.Advance(16667);
            m_Game.Tick();
        }

        bool RunUntil(std::int32_t _iId)
        {
            // Capped at 600 frames (10 s at 60 a second), so a flow that stalls returns false
            // instead of hanging.
            for (int i = 0; i < 600 && m_Game.GetStateId() != _iId; ++i)
                Frame();
            return m_Game.GetStateId() == _iId;
        }

        // Frames spent in the state until it is left.
        int FramesIn(std::int32_t _iId)
        {
            int iFrames = 0;
            // Stops at 600 as well, so a state that is never left returns 600 and fails the tests'
            // 11 to 14 frame range.
            while (m_Game.GetStateId() == _iId && iFrames < 600)
            {
                Frame();
                ++iFrames;
            }
            return iFrames;
        }

        // Escape pressed and released, read by the next frame's input.
        void PressEscape()
        {
            // The window id is only reachable on the SDL manager. A failed ASSERT here returns
            // from PressEscape alone, and the caller goes on.
            auto* pInput = dynamic_cast<Engine::CSdlInputManager*>(m_Game.GetInputManager());
            ASSERT_NE(pInput, nullptr);
            SDL_Event events[2];
            // Zeroing both events leaves every field not set below, such as modifiers and repeat,
            // at 0.
            std::memset(events, 0, sizeof(events));
            events[0].type = SDL_KEYDOWN;
            events[0].key.state = SDL_PRESSED;
            events[1].type = SDL_KEYUP;
            events[1].key.state = SDL_RELEASED;
            for (SDL_Event& event : events)
            {
                // Each event carries the input manager's own window id.
                event.key.windowID = pInput->GetWindowID();
                event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                event.key.keysym.sym = SDLK_ESCAPE;
                // SDL_PushEvent returns 1 when the event was queued; any other value reports SDL's
                // error text.
                ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            }
        }

        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;
        ::Test::CGameApp m_Game;
        ::Test::CStateRecorder m_States;
        Game::CWorld m_World{"Level"};
    };

    TEST_F(CGameFlowTableTest, WonThenBackToTheMenuWaitsForBothFades)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        m_States.Clear();
        // Winning takes one frame per step: BeforeWinLevel on the first frame, WinLevel on the
        // second.
        m_Game.SetLevelWon();
        Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::BeforeWinLevel);
        Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::WinLevel);
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::WinLevel) << "waits for a request";

        // The request is taken on the next frame: WinLevel gives way to AfterWinLevel, then to
        // BeforeGoBackToMainMenu.
        m_Game.GoBackToMainMenu();
        Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::AfterWinLevel);
        Frame();
        ASSERT_EQ(m_Game.GetStateId(), Game::State::BeforeGoBackToMainMenu);
        EXPECT_TRUE(m_Game.GetGuiManager()->IsFading());
        // 0.2 s at 60 frames a second: about 12 frames each.
        const int iToBlack = FramesIn(Game::State::BeforeGoBackToMainMenu);
        // A 0.2 s fade at 60 frames a second is 12 frames; the 11 to 14 window allows for the
        // frame that starts and the frame that ends the fade.
        EXPECT_GE(iToBlack, 11);
        EXPECT_LE(iToBlack, 14);
        EXPECT_EQ(m_Game.GetStateId(), Game::State::GoBackToMainMenu);
        ASSERT_TRUE(RunUntil(Game::State::AfterGoBackToMainMenu));
        EXPECT_TRUE(m_Game.GetGuiManager()->IsFading());
        const int iBack = FramesIn(Game::State::AfterGoBackToMainMenu);
        EXPECT_GE(iBack, 11);
        EXPECT_LE(iBack, 14);
        EXPECT_EQ(m_Game.GetStateId(), Game::State::MainMenu);
        // GoBackToMainMenu (19) passes straight on to 20; only the states either side of it hold
        // for a fade.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{12, 13, 14, 18, 19, 20, 2}));
        // After the return to the menu, the requested state reads 1.
        EXPECT_EQ(m_Game.GetRequestedState(), 1);

        // Lost: through 15 to 16.
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        m_States.Clear();
        m_Game.SetLevelLost();
        Frame();
        Frame();
        // Losing mirrors winning: BeforeLoseLevel after the first frame, LoseLevel after the
        // second.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{15, 16}));
    }

    TEST_F(CGameFlowTableTest, ALaunchDuringGameplayWaitsForTheLevelsEnd)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        m_States.Clear();
        // A second launch during gameplay is only stored as the request (7); ten frames bring no
        // change of state.
        m_Game.LaunchLevel();
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::Gameplay);
        EXPECT_TRUE(m_States.GetNewIds().empty());
        EXPECT_EQ(m_Game.GetRequestedState(), 7);

        m_Game.SetLevelWon();
        for (int i = 0; i < 3; ++i)
            Frame();
        // BeforeWinLevel, WinLevel and AfterWinLevel are entered within three frames: with a
        // request already waiting, WinLevel moves on at its first update.
        EXPECT_EQ(m_States.GetNewIds(), (Ids{12, 13, 14})) << "13 acts at its first update";
        for (int i = 0; i < 600 && m_Game.GetStateId() != Game::State::Gameplay; ++i)
        {
            Frame();
            const std::int32_t iState = m_Game.GetStateId();
            // Through BeforeLoadingLevel to BeforeGameplay (3 to 6), the stored request must stay
            // 7 until gameplay is reached.
            if (iState >= Game::State::BeforeLoadingLevel && iState <= Game::State::BeforeGameplay)
            {
                EXPECT_EQ(m_Game.GetRequestedState(), 7) << "in " << iState;
            }
        }
        EXPECT_EQ(m_States.GetNewIds(), (Ids{12, 13, 14, 3, 4, 5, 6, 7}));
        // Once gameplay is reached again, the request reads 1 and the level is no longer marked
        // won.
        EXPECT_EQ(m_Game.GetRequestedState(), 1);
        EXPECT_FALSE(m_Game.IsLevelWon());
    }

    TEST_F(CGameFlowTableTest, EscapeReleasedPausesAndResumesTheGameplay)
    {
        Start();
        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        Engine::CAnimationPlayer* pPlayer = m_Game.GetAnimationPlayer();
        ASSERT_NE(pPlayer, nullptr);
        const int iGameplayEntries = m_Log.Count("[Information] Entering Gameplay");
        m_States.Clear();

        PressEscape();
        // The first frame reads the key and sets the pause flag; the state changes only on the
        // second frame.
        Frame();
        EXPECT_TRUE(m_Game.IsPaused());
        Frame();
        EXPECT_EQ(m_States.GetChanges(), (Changes{{7, 8}}));
        // Paused is pushed over Gameplay, so two states are stacked and Gameplay logs no exit.
        EXPECT_EQ(m_Game.GetStateCount(), 2u);
        EXPECT_FALSE(m_Log.Has("[Information] Exiting Game::State::Gameplay")) << "pushed over, not left";
        // While paused, both the animation player and the world are inactive.
        EXPECT_FALSE(pPlayer->IsActive());
        EXPECT_FALSE(m_World.IsActive());
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(m_Game.GetStateId(), Game::State::Paused);

        PressEscape();
        Frame();
        EXPECT_FALSE(m_Game.IsPaused());
        Frame();
        // The second Escape pops Paused, back to a single state. Gameplay logs one more entry,
        // even though it logged no exit.
        EXPECT_EQ(m_States.GetChanges(), (Changes{{7, 8}, {8, 7}}));
        EXPECT_EQ(m_Game.GetStateCount(), 1u);
        EXPECT_TRUE(pPlayer->IsActive());
        EXPECT_TRUE(m_World.IsActive());
        EXPECT_EQ(m_Log.Count("[Information] Entering Gameplay"), iGameplayEntries + 1);
    }

    TEST_F(CGameFlowTableTest, EscapeInTheMenuDoesNothingAndAResultWaitsForThePauseToEnd)
    {
        Start();
        m_States.Clear();
        PressEscape();
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_FALSE(m_Game.IsPaused());
        // In the menu, Escape neither pauses nor counts a pause.
        EXPECT_EQ(m_Game.m_iPauses, 0);
        EXPECT_TRUE(m_States.GetChanges().empty());

        m_Game.LaunchLevel();
        ASSERT_TRUE(RunUntil(Game::State::Gameplay));
        PressEscape();
        ASSERT_TRUE(RunUntil(Game::State::Paused));
        m_States.Clear();
        // A win set while paused changes nothing for ten frames; the result waits until the pause
        // ends.
        m_Game.SetLevelWon();
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_TRUE(m_States.GetChanges().empty());

        PressEscape();
        ASSERT_TRUE(RunUntil(Game::State::WinLevel));
        // After unpausing, the stored win runs at once: 8 back to 7, then into BeforeWinLevel and
        // WinLevel.
        EXPECT_EQ(m_States.GetChanges(), (Changes{{8, 7}, {7, 12}, {12, 13}}));
    }
}
