/*
 * Tests the flow states a running level goes through, using the running-level fixture. Before
 * gameplay, the level's tutorial may be awaited. After a win or a loss, an optional cut-scene is
 * played as an Rtc object in the level's world. Cut-scenes that cannot be played are reported and
 * skipped. A chain of states runs from the tutorial on to gameplay. The Frames helper steps the
 * application and records each state it passes through, collapsing repeats, so one check shows
 * both the states reached and that a state is held.
 */
#include "veve/levels/VeveFlowStates.h"

#include "engine/animation/Rtc.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameResource.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/support/RunningLevelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Ids = std::vector<std::int32_t>;

    class VeveFlowStatesTest : public ::Test::CRunningLevelFixture
    {
    protected:
        // The flow states of the frames, each new one once.
        Ids Frames(int _iCount)
        {
            // An id is appended only when it differs from the last one recorded: ten frames in
            // BeforeGameplay give {BeforeGameplay}, while states A, B, A would give three entries.
            Ids ids;
            for (int i = 0; i < _iCount; ++i)
            {
                Frame();
                if (ids.empty() || ids.back() != StateId())
                    ids.push_back(StateId());
            }
            return ids;
        }

        // Finds a named object in the current level's world as an Rtc resource; each step gives
        // nullptr when the one before is missing, so it can be called with no level or world.
        Game::CGameResource<Engine::CRtc>* CutSceneObject(const char* _szName)
        {
            Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
            Game::CWorld* pWorld = pLevel ? pLevel->GetWorld() : nullptr;
            Game::CGameObject* pObject = pWorld ? pWorld->GetGameObject(_szName) : nullptr;
            return Base::DynamicCast<Game::CGameResource<Engine::CRtc>>(pObject);
        }
    };

    TEST_F(VeveFlowStatesTest, WithoutTutorialBeforeGameplayLeadsToGameplayAtTheFirstUpdate)
    {
        Launch(Game::State::BeforeGameplay);
        EXPECT_EQ(m_Application.GetCurrentState()->GetType(), Orx::CBeforeGameplay::GetStaticType());
        // Without a tutorial, a single frame leaves BeforeGameplay.
        Frame();
        EXPECT_EQ(StateId(), Game::State::Gameplay);
    }

    TEST_F(VeveFlowStatesTest, TheLevelsTutorialRunsBeforeGameplayAndAPauseMeanwhileIsDropped)
    {
        // Launched with the flag set, the level has a tutorial, which keeps BeforeGameplay for all
        // ten frames.
        Launch(Game::State::BeforeGameplay, true);
        EXPECT_EQ(Frames(10), (Ids{Game::State::BeforeGameplay}));
        Game::CTutorial* pTutorial = m_Application.GetCurrentLevel()->GetTutorial();
        ASSERT_NE(pTutorial, nullptr);
        EXPECT_TRUE(pTutorial->IsActive());

        // A pause asked for while the tutorial runs is dropped: the state is held, the application
        // is not paused and the tutorial stays active.
        m_Application.Pause();
        EXPECT_EQ(Frames(3), (Ids{Game::State::BeforeGameplay}));
        EXPECT_FALSE(m_Application.IsPaused());
        EXPECT_TRUE(pTutorial->IsActive());

        // Once the tutorial is skipped, the next frame reaches Gameplay.
        pTutorial->Skip();
        EXPECT_EQ(Frames(1), (Ids{Game::State::Gameplay}));
    }

    TEST_F(VeveFlowStatesTest, WithoutCutSceneTheWinWaitsOnlyForARequest)
    {
        Launch(Game::State::Gameplay);
        // Winning does not change the state at once; the clock is ticked until WinLevel is
        // reached.
        m_Application.SetLevelWon();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::WinLevel));
        EXPECT_EQ(m_Application.GetCurrentState()->GetType(), Orx::CWinLevel::GetStaticType());
        // With no cut-scene, WinLevel is held until a request; GoBackToMainMenu is that request,
        // and the next frame moves to AfterWinLevel.
        EXPECT_EQ(Frames(10), (Ids{Game::State::WinLevel}));
        EXPECT_EQ(CutSceneObject("WinLevelRtc"), nullptr);
        m_Application.GoBackToMainMenu();
        EXPECT_EQ(Frames(1), (Ids{Game::State::AfterWinLevel}));
    }

    TEST_F(VeveFlowStatesTest, TheWinCutScenePlaysInTheLevelsWorldAndARequestWaitsForItsEnd)
    {
        // GiveCutScene supplies texts naming a file for "WinCut"; Launch's third argument names
        // the win cut-scene and its fourth the lose one.
        GiveCutScene("WinCut");
        Launch(Game::State::Gameplay, false, "WinCut");
        m_Application.SetLevelWon();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::WinLevel));
        Game::CGameResource<Engine::CRtc>* pObject = CutSceneObject("WinLevelRtc");
        ASSERT_NE(pObject, nullptr);
        // The cut-scene object is shown under the GUI, has type name "Rtc" and hangs from the
        // world's root node.
        EXPECT_EQ(pObject->GetInstanceInfo()->m_DisplayLayer, Game::DisplayLayer::UnderGUI);
        EXPECT_EQ(pObject->GetInstanceInfo()->m_strTypeName, "Rtc");
        Game::CWorld* pWorld = m_Application.GetCurrentLevel()->GetWorld();
        EXPECT_EQ(pObject->GetNode()->GetParent(), pWorld->GetRootNode());
        ASSERT_NE(pObject->GetRtc(), nullptr);
        EXPECT_TRUE(pObject->GetRtc()->IsPlaying());

        // A request made while the cut-scene plays is held: WinLevel stays for ten frames, and
        // AfterWinLevel comes within 40 ticks, once the Rtc has stopped.
        m_Application.LaunchLevel(m_pInfo.get());
        EXPECT_EQ(Frames(10), (Ids{Game::State::WinLevel}));
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::AfterWinLevel, 40));
        EXPECT_FALSE(pObject->GetRtc()->IsPlaying());
    }

    TEST_F(VeveFlowStatesTest, TheLoseCutSceneHoldsTheReplayUntilItsEnd)
    {
        GiveCutScene("LoseCut");
        Launch(Game::State::Gameplay, false, "", "LoseCut");
        // A lost level asks to be played again at once.
        m_Application.SetLevelLost();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::LoseLevel));
        EXPECT_EQ(m_Application.GetCurrentState()->GetType(), Orx::CLoseLevel::GetStaticType());
        Game::CGameResource<Engine::CRtc>* pObject = CutSceneObject("LoseLevelRtc");
        ASSERT_NE(pObject, nullptr);
        // Only the lose cut-scene object is made; no win object exists.
        EXPECT_EQ(CutSceneObject("WinLevelRtc"), nullptr);
        EXPECT_EQ(Frames(10), (Ids{Game::State::LoseLevel}));
        // The replay asked for on losing waits until the lose cut-scene ends, within 40 ticks.
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::AfterLoseLevel, 40));
    }

    TEST_F(VeveFlowStatesTest, ACutSceneWithoutFileIsReportedAndSkipped)
    {
        struct CCase
        {
            bool m_bTexts;
            const char* m_szReport;
        };
        // The first case has no texts at all; the second has texts for "OtherCut" only, so
        // "WinCut" is given no file.
        for (const CCase& test : {CCase{false, "there are no localized texts to name its file"},
                                  CCase{true, "the localized texts give it no file"}})
        {
            if (test.m_bTexts)
                GiveCutScene("OtherCut");
            Launch(Game::State::Gameplay, false, "WinCut");
            ::Test::CLogCapture log;
            m_Application.SetLevelWon();
            ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::WinLevel));
            EXPECT_TRUE(log.HasContaining("The cut-scene \"WinCut\" is not played: " + std::string(test.m_szReport)));
            // A cut-scene that is not played makes no object, and the win then behaves as if there
            // were none.
            EXPECT_EQ(CutSceneObject("WinLevelRtc"), nullptr);
            m_Application.GoBackToMainMenu();
            EXPECT_EQ(Frames(1), (Ids{Game::State::AfterWinLevel}));
            // Each case goes back to MainMenu so that the next Launch starts from there.
            ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
        }
        // A named file that is missing.
        std::remove("Data/Cut.ahsrtc");
        // The texts given for "OtherCut" name Data/Cut.ahsrtc, which was just removed, so this
        // launch reaches the third report.
        Launch(Game::State::Gameplay, false, "OtherCut");
        ::Test::CLogCapture log;
        m_Application.SetLevelWon();
        ASSERT_TRUE(::Test::TickUntilState(m_Application, m_Clock, Game::State::WinLevel));
        EXPECT_TRUE(log.HasContaining("its file Data/Cut.ahsrtc does not exist"));
        m_Application.GoBackToMainMenu();
        EXPECT_EQ(Frames(1), (Ids{Game::State::AfterWinLevel}));
    }

    TEST_F(VeveFlowStatesTest, TheStatesFromTheTutorialOnFormOneChainToGameplay)
    {
        // Without a level there is no tutorial to wait for.
        m_Application.ChangeState(Orx::State::Tutorial, nullptr);
        EXPECT_EQ(m_Application.GetCurrentState()->GetType(), Orx::CTutorial::GetStaticType());
        // Six frames pass from the tutorial through AfterTutorial and BeforeFieldPreview to
        // FieldPreview, which is then held.
        EXPECT_EQ(Frames(6), (Ids{Orx::State::AfterTutorial, Orx::State::BeforeFieldPreview, Orx::State::FieldPreview}));
        // The cast calls the CGame LaunchLevel that takes no level info.
        static_cast<Game::CGame&>(m_Application).LaunchLevel();
        // From the field preview, launching leads through BeforeStartGameplay to Gameplay within
        // three frames.
        EXPECT_EQ(Frames(3), (Ids{Orx::State::BeforeStartGameplay, Game::State::Gameplay}));
    }
}
