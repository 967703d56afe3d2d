// The game scripts of the generated data, run by the real farm application
// in this process: checked data, a user folder of the test's own, the dummy
// video driver; the first menu with the null renderer, the whole program's
// runs with the renderer it picks (the software device).
#include "engine/application/EntryPoint.h"
#include "game/GameState.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/core/WindowState.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Image.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/support/GameRun.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Save.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/HaldrunFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

namespace
{
    GUI::CWindow* FindWindow(const char* _szModule, const char* _szForm, const char* _szWindow)
    {
        return ::Test::CGameRun::FindWindow(_szModule, _szForm, _szWindow);
    }

    TEST(GameScriptsTest, TheFirstMainMenuHasThePlayersSaveTheFirstStoryLevelAndTheForms)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.StartToMainMenu());
        Orx::CHaldrun& application = run.Game();

        // One save, the player's, current and on disk.
        Orx::CSaveManager* pSaves = application.GetSaveManager();
        ASSERT_NE(pSaves, nullptr);
        ASSERT_EQ(pSaves->GetProfileCount(), 1u);
        EXPECT_EQ(pSaves->GetSave(0)->GetName(), "Player");
        EXPECT_EQ(pSaves->GetCurrentProfile(), pSaves->GetSave(0));
        EXPECT_EQ(::Test::SaveFileNames(), std::vector<std::string>{Orx::CSaveManager::EncodeProfileName("Player") + "." +
                                                        Orx::CSaveManager::s_szExtension});
        // The save's casual mode is off, so time limits count.
        ASSERT_NE(application.GetPlayer(), nullptr);
        EXPECT_FALSE(application.GetPlayer()->IsInCasualMode());

        Orx::CLevelProgression* pStory = application.GetStoryLine();
        ASSERT_EQ(pStory->GetLevelInfoCount(), static_cast<std::uint32_t>(Tools::StoryLevelCount));
        EXPECT_EQ(pStory->GetCurrentIndex(), 0u);
        EXPECT_EQ(pStory->GetCurrentLevelInfo(), pStory->GetLevelInfo(0));
        EXPECT_FALSE(pStory->GetLevelInfo(0)->IsLocked());
        EXPECT_TRUE(pStory->GetLevelInfo(1)->IsLocked());

        // The display the level fills: the cargo slots Marvin's products fly
        // to and the objectives, in a module that lets clicks through.
        for (int i = 0; i < 4; ++i)
        {
            const std::string strSlot = "CargoImage" + std::to_string(i);
            EXPECT_NE(Base::DynamicCast<GUI::CImage>(FindWindow("InGame", "MarvinCargo", strSlot.c_str())), nullptr)
                << strSlot;
            const std::string strObjective = "ObjectiveImage" + std::to_string(i);
            EXPECT_NE(Base::DynamicCast<GUI::CImage>(FindWindow("InGame", "ObjectivesForm", strObjective.c_str())),
                      nullptr)
                << strObjective;
        }
        GUI::CGuiManager* pGui = application.GetGuiManager();
        ASSERT_NE(pGui->GetModule("InGame"), nullptr);
        EXPECT_FALSE(pGui->GetModule("InGame")->DoesHandleInputs());
        EXPECT_EQ(pGui->GetSystemModule()->GetForm("RewardPopup"), nullptr);
        // The menu takes clicks on its two buttons.
        ASSERT_NE(pGui->GetModule("MainMenu"), nullptr);
        EXPECT_TRUE(pGui->GetModule("MainMenu")->DoesHandleInputs());
        EXPECT_TRUE(pGui->GetModule("MainMenu")->IsVisible());
        ASSERT_NE(pGui->GetModule("MainMenu")->GetForm("MainMenuForm"), nullptr);
        EXPECT_TRUE(pGui->GetModule("MainMenu")->GetForm("MainMenuForm")->IsVisible());
        EXPECT_NE(Base::DynamicCast<GUI::CButton>(FindWindow("MainMenu", "MainMenuForm", "PlayButton")), nullptr);
        EXPECT_NE(Base::DynamicCast<GUI::CButton>(FindWindow("MainMenu", "MainMenuForm", "QuitButton")), nullptr);
        EXPECT_TRUE(pGui->IsStyleAvailable());

        run.Stop();
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Two saves whose files carry the write time 0 (some restores and
    // copies leave it): none is the newest, and the first listed is
    // continued, so that the session's progress has a save to go to.
    TEST(GameScriptsTest, SavesOfWriteTimeZeroContinueTheFirstListed)
    {
        ::Test::CTempDir home;
        ::Test::CGameRunOptions options;
        options.m_strHome = home.GetPath();
        std::string strSaves;
        {
            ::Test::CGameRun run(options);
            ASSERT_TRUE(run.StartToMainMenu());
            ASSERT_NE(run.Game().GetSaveManager()->CreateNewSave("Second"), nullptr);
            strSaves = std::string(Orx::CSaveManager::GetSaveFolder());
            run.Stop();
        }
        std::replace(strSaves.begin(), strSaves.end(), '\\', '/');
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(strSaves), std::filesystem::directory_iterator()), 2);
        for (const auto& entry : std::filesystem::directory_iterator(strSaves))
        {
            const timespec aTimes[2] = {{0, 0}, {0, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), aTimes, 0), 0) << entry.path();
        }

        ::Test::CGameRun run(options);
        ASSERT_TRUE(run.StartToMainMenu());
        Orx::CSaveManager* pSaves = run.Game().GetSaveManager();
        ASSERT_EQ(pSaves->GetProfileCount(), 2u);
        EXPECT_EQ(pSaves->GetNewestSave(), nullptr);
        EXPECT_NE(pSaves->GetCurrentProfile(), nullptr);
        EXPECT_EQ(pSaves->GetCurrentProfile(), pSaves->GetSave(0));
        run.Stop();
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // A page of the menu opens and leaves a button of it under the pointer,
    // which does not move: the button lights. A double-click's second click
    // there was aimed at the menu's button: the page stays, no level
    // starts. Once the double-click time has passed, the player's press and
    // release there, without a move, click it. The menu's "Endless farm"
    // lies where the endless page puts its second level's Play (shown once
    // that level is open).
    TEST(GameScriptsTest, AButtonThatComesUnderAStillPointerTakesTheNextClickButNotADoubleClicks)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        Orx::CHaldrun& game = run.Game();
        game.GetEndlessLevels()->GetLevelInfo(1)->Unlock();
        Maths::C2DVector<float> vClick;
        ASSERT_TRUE(::Test::ScreenOfWindow("MainMenu", "MainMenuForm", "EndlessButton", vClick));
        ASSERT_TRUE(run.ClickScreen(vClick));

        const GUI::CWindow* pUnder = FindWindow("MainMenu", "EndlessForm", "EndlessPlay1");
        ASSERT_NE(pUnder, nullptr);
        ASSERT_TRUE(pUnder->IsShownInTree());
        ASSERT_TRUE(pUnder->ContainsPoint(vClick)) << "the menu's picture is the screen's, pixel for pixel";
        EXPECT_EQ(pUnder->GetStateFlags() & GUI::WindowState::Over, GUI::WindowState::Over);
        EXPECT_EQ(game.GetRequestedState(), Game::CGame::s_iNoRequest);

        ASSERT_TRUE(run.ClickAgainInPlace(vClick));
        EXPECT_TRUE(pUnder->IsShownInTree());
        EXPECT_EQ(pUnder->GetStateFlags() & GUI::WindowState::Over, GUI::WindowState::Over);
        EXPECT_EQ(game.GetRequestedState(), Game::CGame::s_iNoRequest);

        ASSERT_TRUE(run.WaitOutDoubleClick());
        ASSERT_TRUE(run.ClickInPlace(vClick));
        EXPECT_EQ(game.GetRequestedState(), Game::CGame::s_iRequestLevel);
        EXPECT_EQ(game.GetLevelInfoToLaunch(), game.GetEndlessLevels()->GetLevelInfo(1));
        run.Stop();
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Each page's Back brings the menu back under a pointer that has not
    // moved: no part of Back lies over a button of the menu, so a
    // double-click on it leaves the menu up, nothing lit, the game running.
    // Back lies on its page, clear of the page's other children.
    TEST(GameScriptsTest, APagesBackLeavesAStillPointerOverNoButtonOfTheMenu)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        const char* const menuButtons[] = {"PlayButton", "EndlessButton", "AchievementsButton", "QuitButton"};
        const char* const pages[][3] = {{"AchievementsButton", "AchievementsForm", "AchievementsBackButton"},
                                        {"EndlessButton", "EndlessForm", "EndlessBackButton"}};
        for (const auto& page : pages)
        {
            SCOPED_TRACE(page[1]);
            ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", page[0]));
            const GUI::CWindow* pBack = FindWindow("MainMenu", page[1], page[2]);
            ASSERT_NE(pBack, nullptr);
            ASSERT_TRUE(pBack->IsShownInTree());
            const Maths::CRect<float> back = pBack->GetAbsoluteRect();
            const Maths::CRect<float> form = FindWindow("MainMenu", page[1], "")->GetAbsoluteRect();
            EXPECT_TRUE(form.left <= back.left && back.right <= form.right && form.top <= back.top &&
                        back.bottom <= form.bottom);
            EXPECT_EQ(::Test::CrampedChildren("MainMenu", page[1]), "");
            for (const char* szButton : menuButtons)
            {
                const Maths::CRect<float> button = FindWindow("MainMenu", "MainMenuForm", szButton)->GetAbsoluteRect();
                // Edges included, as a click on one is the button's.
                EXPECT_FALSE(back.left <= button.right && button.left <= back.right && back.top <= button.bottom &&
                             button.top <= back.bottom)
                    << szButton;
            }

            ASSERT_TRUE(run.DoubleClickWindow("MainMenu", page[1], page[2]));
            EXPECT_EQ(run.CheckGoesOnInTheMainMenu(), "");
            EXPECT_FALSE(pBack->IsShownInTree());
            for (const char* szButton : menuButtons)
                EXPECT_EQ(FindWindow("MainMenu", "MainMenuForm", szButton)->GetStateFlags() & GUI::WindowState::Over, 0u)
                    << szButton;
        }
        run.Stop();
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // The farm application of a whole program run that, once in the main
    // menu, either asks for an ordered end (exit code 0) or clicks the
    // menu's "Quit" as a player does: the platform's mouse events, one a
    // frame (the pointer onto the button, the press, the release).
    bool s_bClickQuit = false;

    class CMenuHaldrun : public Orx::CHaldrun
    {
    public:
        static void CreateInstance() { SetInstance(new CMenuHaldrun()); }

        bool Update(float _fDt) override
        {
            const bool bGoOn = Orx::CHaldrun::Update(_fDt);
            // The menu takes clicks once the screen has faded in.
            const GUI::CGuiManager* pGui = GetGuiManager();
            if (!m_bActed && GetCurrentState() && GetCurrentState()->GetId() == Game::State::MainMenu && pGui &&
                !pGui->IsFading())
            {
                m_bActed = true;
                m_uActedFrame = GetFrameCount();
                if (!s_bClickQuit)
                    RequestQuit(0);
                else
                    EXPECT_TRUE(::Test::ScreenOfWindow("MainMenu", "MainMenuForm", "QuitButton", m_vQuit));
            }
            // Each event is read by the next frame.
            if (m_bActed && s_bClickQuit && m_uClickStep < 3)
            {
                static const std::uint32_t s_auEvents[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
                EXPECT_TRUE(::Test::PushMouseEvent(*this, s_auEvents[m_uClickStep++], m_vQuit));
            }
            // A click that does nothing must not keep the test waiting.
            if (m_bActed && GetFrameCount() > m_uActedFrame + 300)
                RequestQuit(1);
            return bGoOn;
        }

    private:
        bool m_bActed = false;
        std::uint64_t m_uActedFrame = 0;
        std::uint32_t m_uClickStep = 0;
        Maths::C2DVector<float> m_vQuit;
    };

    struct CGameProgramTest : public ::testing::Test
    {
        ::Test::CGameFolder m_Folder;
        // The real clock: the screen's fade-in takes its time.
        ::Test::CLogCapture m_Log;

        void TearDown() override
        {
            if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            {
                pApplication->Stop();
                Engine::CApplication::DestroyInstance();
            }
        }
        std::int32_t Run(bool _bClickQuit)
        {
            s_bClickQuit = _bClickQuit;
            return Engine::RunEntryPoint("-windowed", &CMenuHaldrun::CreateInstance, &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CGameProgramTest, AnOrderedEndReleasesTheScripts)
    {
        EXPECT_EQ(Run(false), 0);
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Entering MainMenu", "[Information] Game scripts released",
                                      "[System][Information] Stopping Gui Manager"}));
        EXPECT_FALSE(m_Log.HasContaining("Entry point '"));
        EXPECT_EQ(::Test::ErrorLines(m_Log), "");
    }

    TEST_F(CGameProgramTest, TheMenusQuitEndsTheProgramWithMinusOne)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(true)), 255);
        EXPECT_TRUE(m_Log.Has("[Information] Entering MainMenu"));
        // ExitGame leaves at once, without the ordered end.
        EXPECT_FALSE(m_Log.Has("[Information] Game scripts released"));
        EXPECT_EQ(::Test::ErrorLines(m_Log), "");
    }
}
