// What the sample game offers around its story levels, played as a player
// plays it (clicks only, frames of 1/64 s, the null renderer): level 1's
// opening lessons, the win and lose cut-scenes, cogs and the upgrade
// window, achievements, the endless levels.
#include "engine/animation/Rtc.h"
#include "game/Achievement.h"
#include "game/AchievementManager.h"
#include "game/GameState.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/Window.h"
#include "gui/core/WindowState.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Text.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/Seed.h"
#include "veve/actors/VeveLand.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Upgrade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    // A spot of bare field, away from every object of level 1.
    const Maths::C2DVector<float> s_vBareField(620.0f, 700.0f);

    std::string WindowText(const char* _szModule, const char* _szForm, const char* _szWindow)
    {
        const auto* pText = Base::DynamicCast<GUI::CText>(::Test::CGameRun::FindWindow(_szModule, _szForm, _szWindow));
        return pText ? std::string(pText->GetText()) : std::string();
    }

    std::string ButtonText(const char* _szModule, const char* _szForm, const char* _szButton)
    {
        const auto* pButton =
            dynamic_cast<const GUI::IHasText*>(::Test::CGameRun::FindWindow(_szModule, _szForm, _szButton));
        return pButton ? std::string(pButton->GetText()) : std::string();
    }

    bool IsShownInAVisibleModule(const char* _szModule, const char* _szForm)
    {
        const GUI::CWindow* pForm = ::Test::CGameRun::FindWindow(_szModule, _szForm, "");
        return pForm && pForm->IsVisible() && GUI::GetGuiManager()->GetModule(_szModule)->IsVisible();
    }

    using ::Test::CEndCount;

    // Watches every frame of a run for the win cut-scene, whose rosette and
    // sparkles show while the won level's world holds it (its last pose
    // holds until the level goes): each such frame must show the win pop-up
    // too.
    struct CWinPanelWatch
    {
        void AfterFrame()
        {
            Orx::CLevel* pLevel = Orx::GetGame() ? Orx::GetGame()->GetCurrentLevel() : nullptr;
            if (!pLevel || !pLevel->GetWorld() || !pLevel->GetWorld()->GetGameObject("WinLevelRtc"))
                return;
            ++m_uFrames;
            if (!IsShownInAVisibleModule("Popups", "WinForm"))
                ++m_uWithoutPanel;
        }

        std::uint32_t m_uFrames = 0;
        std::uint32_t m_uWithoutPanel = 0;
    };

    std::uint32_t ButtonFlags(const char* _szButton)
    {
        const GUI::CWindow* pButton = ::Test::CGameRun::FindWindow("Popups", "WinForm", _szButton);
        return pButton ? pButton->GetStateFlags() &
                             (GUI::WindowState::Over | GUI::WindowState::Down | GUI::WindowState::Disabled |
                              GUI::WindowState::Locked)
                       : 0u;
    }

    // A button of the win pop-up clicked on its first frame: the click is
    // taken (the chosen button shows pressed, the other off, neither takes
    // another click), the pop-up stays while the cut-scene plays to its end
    // and the flow leaves the win at the next frame. The run's frames are
    // watched by the CWinPanelWatch. A double-click's second click changes
    // nothing.
    void ChooseOnTheWinPanelAtOnce(::Test::CGameRun& _run, const char* _szButton, const char* _szOther,
                                   bool _bDoubleClick = false)
    {
        ASSERT_EQ(_run.GetStateId(), Game::State::WinLevel);
        const std::uint64_t uWon = _run.GetFrameCount();
        Engine::CRtc* pWin = _run.GetCutScene("WinLevelRtc");
        ASSERT_NE(pWin, nullptr);
        EXPECT_TRUE(pWin->IsPlaying());
        CEndCount<Engine::CRtc> winEnds;
        pWin->RegisterToEventRtcEnded(&winEnds.m_Subscriber);
        Maths::C2DVector<float> vButton;
        ASSERT_TRUE(::Test::ScreenOfWindow("Popups", "WinForm", _szButton, vButton));
        for (int iClick = 0; iClick < (_bDoubleClick ? 2 : 1); ++iClick)
        {
            SCOPED_TRACE(iClick == 0 ? "the click" : "a double-click's second click");
            ASSERT_TRUE(iClick == 0 ? _run.ClickScreen(vButton) : _run.ClickAgainInPlace(vButton));
            EXPECT_EQ(ButtonFlags(_szButton), GUI::WindowState::Disabled | GUI::WindowState::Locked);
            EXPECT_EQ(ButtonFlags(_szOther), GUI::WindowState::Disabled);
            EXPECT_EQ(_run.GetStateId(), Game::State::WinLevel);
        }
        ASSERT_TRUE(_run.RunUntil([&] { return winEnds.m_uCount > 0 || _run.GetStateId() != Game::State::WinLevel; },
                                  64 * 3));
        pWin->UnregisterFromEventRtcEnded(&winEnds.m_Subscriber);
        EXPECT_EQ(winEnds.m_uCount, 1u);
        EXPECT_GE(_run.GetFrameCount() - uWon, 96u) << "the cut-scene plays its second and a half";
        EXPECT_TRUE(IsShownInAVisibleModule("Popups", "WinForm"));
        const std::uint64_t uEnded = _run.GetFrameCount();
        ASSERT_TRUE(_run.RunUntil([&] { return _run.GetStateId() != Game::State::WinLevel; }, 4));
        EXPECT_EQ(_run.GetFrameCount(), uEnded + 1) << "the flow leaves the win at the next frame";
    }

    // Level 1 from a fresh save: its three lessons, each moved on by a
    // double-click on the field that Marvin ignores, whose second click
    // neither skips the next lesson nor, after the last, orders Marvin or
    // ends the goal line; lost once the clock runs out, with the lose
    // cut-scene to its end; started again without the lessons; won, with
    // the win cut-scene to its end before the next level starts.
    TEST(PlaythroughExtrasTest, Level1sLessonsTheLoseAndTheWinCutScenesPlayToTheirEnds)
    {
        CWinPanelWatch watch;
        ::Test::CGameRunOptions options;
        options.m_AfterFrame = [&watch] { watch.AfterFrame(); };
        ::Test::CGameRun run(options);
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay));
        Orx::CLevel* pLevel = run.GetLevel();
        ASSERT_NE(pLevel, nullptr);
        Game::CTutorial* pTutorial = pLevel->GetTutorial();
        ASSERT_NE(pTutorial, nullptr);
        CEndCount<Game::CTutorial> lessons;
        pTutorial->RegisterToEventEnded(&lessons.m_Subscriber);

        const char* const lines[] = {"Welcome to Hollowmere! Marvin runs the farm:",
                                     "Click the seed bag, then the plot, to sow;",
                                     "Once the carrot is ripe, click the plot to"};
        for (std::size_t i = 0; i < 3; ++i)
        {
            const char* szLine = lines[i];
            ASSERT_TRUE(run.Frame());
            EXPECT_EQ(run.GetStateId(), Game::State::BeforeGameplay) << szLine;
            EXPECT_TRUE(IsShownInAVisibleModule("Tutorial", "TutorialForm")) << szLine;
            EXPECT_EQ(WindowText("Tutorial", "TutorialForm", "TutorialLine0"), szLine);
            EXPECT_EQ(WindowText("Tutorial", "TutorialForm", "TutorialHint"), "Click to go on");
            EXPECT_EQ(lessons.m_uCount, 0u);
            ASSERT_TRUE(run.ClickScreen(s_vBareField));
            if (i < 2)
            {
                ASSERT_TRUE(run.ClickAgainInPlace(s_vBareField));
                ASSERT_TRUE(run.WaitOutDoubleClick());
            }
        }
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 4));
        EXPECT_EQ(lessons.m_uCount, 1u);
        EXPECT_EQ(GUI::GetGuiManager()->GetModule("Tutorial"), nullptr) << "the lessons' pop-up is gone";
        EXPECT_LE(pLevel->GetTimer(), 1.0f / 32.0f) << "the clock starts after the lessons";
        ASSERT_TRUE(run.ClickAgainInPlace(s_vBareField));
        EXPECT_FALSE(pLevel->GetMarvin()->HasOrders()) << "the lessons' clicks are not Marvin's";
        EXPECT_TRUE(IsShownInAVisibleModule("InGame", "GoalForm")) << "the goal line waits for a click of the player's";

        // The pause screen's Resume, double-clicked: the second click, on
        // the plot under Resume, is no order; a later click there is one.
        ASSERT_TRUE(run.WaitOutDoubleClick());
        ASSERT_TRUE(run.Game().Pause());
        ASSERT_TRUE(run.RunUntilState(Game::State::Paused, 4));
        Maths::C2DVector<float> vResume;
        ASSERT_TRUE(::Test::ScreenOfWindow("Popups", "PauseForm", "ResumeButton", vResume));
        ASSERT_TRUE(run.DoubleClickScreen(vResume));
        EXPECT_EQ(run.GetStateId(), Game::State::Gameplay);
        EXPECT_FALSE(pLevel->GetMarvin()->HasOrders()) << "Resume's second click was an order";
        ASSERT_TRUE(run.WaitOutDoubleClick());
        ASSERT_TRUE(run.ClickInPlace(vResume));
        EXPECT_TRUE(pLevel->GetMarvin()->HasOrders());

        // Without a crop sown, the level is lost at 60 s.
        ASSERT_TRUE(run.RunUntilState(Game::State::LoseLevel, 64 * 61));
        Engine::CRtc* pLose = run.GetCutScene("LoseLevelRtc");
        ASSERT_NE(pLose, nullptr);
        EXPECT_TRUE(pLose->IsPlaying());
        CEndCount<Engine::CRtc> loseEnds;
        pLose->RegisterToEventRtcEnded(&loseEnds.m_Subscriber);
        ASSERT_TRUE(run.RunUntil([&] { return loseEnds.m_uCount > 0; }, 64 * 3));
        pLose->UnregisterFromEventRtcEnded(&loseEnds.m_Subscriber);
        EXPECT_EQ(run.GetStateId(), Game::State::LoseLevel) << "the level starts again after the cut-scene";

        // The second play skips the lessons.
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 64 * 2));
        EXPECT_EQ(GUI::GetGuiManager()->GetModule("Tutorial"), nullptr);
        EXPECT_TRUE(run.HasFlowInOrder({"Entering LoseLevel", "Entering BeforeGameplay", "Entering Gameplay"}));
        ASSERT_EQ(::Test::PlayLevel1ToItsWin(run), "");
        // Next level, clicked at once, waits for the cut-scene's end under
        // the pop-up, which goes with the won level once the screen has
        // faded out.
        ChooseOnTheWinPanelAtOnce(run, "NextLevelButton", "WinMainMenuButton");
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 64 * 3));
        EXPECT_EQ(run.GetLevel()->GetLevelInfo(), run.GetStoryLevelInfo(1));
        EXPECT_FALSE(IsShownInAVisibleModule("Popups", "WinForm"));
        EXPECT_GE(watch.m_uFrames, 96u + 12u) << "the cut-scene, then the fade to black over it";
        EXPECT_EQ(watch.m_uWithoutPanel, 0u) << "of " << watch.m_uFrames << " frames";
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // A double-click read in one frame, as a frame that came late reads it,
    // on the upgrade window's Start and on the pause screen's Resume: the
    // window goes within that frame and gives the field back under the
    // pointer, but the second press is no order for Marvin. A later click
    // there is one.
    TEST(PlaythroughExtrasTest, ADoubleClickReadInOneFrameOnStartOrResumeGivesMarvinNoOrder)
    {
        ::Test::CTempDir home;
        ASSERT_EQ(::Test::PrepareStorySave(home.GetPath(), 1, 6000, true), "");
        ::Test::CGameRunOptions options;
        options.m_strHome = home.GetPath();
        ::Test::CGameRun run(options);
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "EndlessButton"));
        ASSERT_TRUE(run.ClickWindow("MainMenu", "EndlessForm", "EndlessPlay0"));
        ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay));
        ASSERT_TRUE(run.Frame());
        Orx::CLevel* pLevel = run.GetLevel();
        ASSERT_NE(pLevel, nullptr);
        ASSERT_TRUE(pLevel->IsEndless());

        Maths::C2DVector<float> vStart;
        ASSERT_TRUE(::Test::ScreenOfWindow("Upgrades", "UpgradeForm", "UpgradeStart", vStart));
        ASSERT_TRUE(run.DoubleClickScreenInOneFrame(vStart));
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 4));
        EXPECT_FALSE(pLevel->GetMarvin()->HasOrders()) << "Start's second click was an order";
        ASSERT_TRUE(run.WaitOutDoubleClick());

        ASSERT_TRUE(run.Game().Pause());
        ASSERT_TRUE(run.RunUntilState(Game::State::Paused, 4));
        Maths::C2DVector<float> vResume;
        ASSERT_TRUE(::Test::ScreenOfWindow("Popups", "PauseForm", "ResumeButton", vResume));
        ASSERT_TRUE(run.DoubleClickScreenInOneFrame(vResume));
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 4));
        EXPECT_FALSE(pLevel->GetMarvin()->HasOrders()) << "Resume's second click was an order";
        ASSERT_TRUE(run.WaitOutDoubleClick());

        ASSERT_TRUE(run.ClickInPlace(vResume));
        EXPECT_TRUE(pLevel->GetMarvin()->HasOrders());
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Level 1 from the menu's Play to gameplay, its lessons clicked
    // through.
    bool PlayLevel1ThroughItsLessons(::Test::CGameRun& _run)
    {
        if (!_run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton") ||
            !_run.RunUntilState(Game::State::BeforeGameplay))
            return false;
        // Each click holds the next back for the double-click time.
        for (int i = 0; i < 3 && _run.GetStateId() == Game::State::BeforeGameplay; ++i)
            if (!_run.ClickScreen(s_vBareField) || !_run.WaitOutDoubleClick())
                return false;
        return _run.RunUntilState(Game::State::Gameplay, 4);
    }

    bool IsUnlocked(::Test::CGameRun& _run, const char* _szAchievement)
    {
        const Game::CAchievement* pAchievement =
            _run.Game().GetAchievementManager()->GetAchievementByName(_szAchievement);
        return pAchievement && !pAchievement->IsLocked();
    }

    // Level 1 won at finishing times around its gold time of 40 s: the win
    // panel's time, rounded up to the second, and its medal agree (gold
    // within 40 s, as the README says, so "Time: 40 s" is always gold), and
    // with the display's time left at that moment, rounded down, the time
    // adds up to the level's 60 s. The carrot is counted as if sold to
    // Tobrin and the level's own clock stepped to the exact time at once:
    // the carrot's flight to the display then lands and the level is won at
    // that time.
    TEST(PlaythroughExtrasTest, TheWinPanelsTimeIsRoundedUpAndAgreesWithTheMedalAroundTheGoldTime)
    {
        struct CCase
        {
            float m_fTime;
            const char* m_szTimeLeft;
            const char* m_szShown;
            bool m_bGold;
        };
        const CCase cases[] = {{39.4f, "Time left: 20 s", "Time: 40 s", true},
                               {40.0f, "Time left: 20 s", "Time: 40 s", true},
                               {40.4f, "Time left: 19 s", "Time: 41 s", false},
                               {40.6f, "Time left: 19 s", "Time: 41 s", false}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_fTime);
            ::Test::CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_TRUE(PlayLevel1ThroughItsLessons(run));
            Orx::CLevel* pLevel = run.GetLevel();
            ASSERT_NE(pLevel, nullptr);
            ASSERT_GE(pLevel->GetTimer(), 0.0f);
            ASSERT_EQ(pLevel->GetMaxGoldTime(), 40.0f);
            ASSERT_TRUE(pLevel->DeliverProduct(pLevel->GetLevelData()->m_Products.at(0), 500.0f, 400.0f));
            // The flight reaches the display in this step; it lands in the
            // next, before the clock would move on.
            pLevel->Update(c.m_fTime - pLevel->GetTimer());
            ASSERT_EQ(pLevel->GetTimer(), c.m_fTime);
            EXPECT_EQ(WindowText("InGame", "TimerForm", "TimerText"), c.m_szTimeLeft);
            ASSERT_FALSE(run.Game().IsLevelWon());
            pLevel->Update(1.0f / 64.0f);
            ASSERT_TRUE(run.Game().IsLevelWon());
            EXPECT_EQ(pLevel->GetTimer(), c.m_fTime);
            ASSERT_TRUE(run.RunUntilState(Game::State::WinLevel, 64 * 2));
            EXPECT_EQ(WindowText("Popups", "WinForm", "WinTime"), c.m_szShown);
            EXPECT_EQ(WindowText("Popups", "WinForm", "WinCogs"),
                      c.m_bGold ? "Gold medal: +10 cogs, 10 in all" : "Silver medal: +5 cogs, 5 in all");
            EXPECT_EQ(IsUnlocked(run, "GoldMedal"), c.m_bGold);
            EXPECT_EQ(run.GetStoryLevelInfo(0)->GetGoldCount(), c.m_bGold ? 1u : 0u);
            EXPECT_EQ(run.GetErrorLines(), "");
        }
    }

    // A fresh save: level 1 won with a gold medal gives 10 cogs and two
    // achievements, and opens the first endless level. Before it, the
    // upgrade window refuses the upgrade of 25 cogs and sells the one of 5.
    // The endless level then passes its first round by a carrot sold, which
    // unlocks "Round and round" and says so on the field, and misses the
    // next three, each costing a life; the last ends the run, and the
    // display and the pop-up then tell the same round and no life left. A
    // restart finds the achievements and the endless level again, but no
    // cogs.
    TEST(PlaythroughExtrasTest, MedalCogsBuyAnUpgradeBeforeAnEndlessRunThatUnlocksAnAchievementAndEndsOutOfLives)
    {
        ::Test::CTempDir home;
        ::Test::CGameRunOptions options;
        options.m_strHome = home.GetPath();
        CWinPanelWatch watch;
        options.m_AfterFrame = [&watch] { watch.AfterFrame(); };
        {
            ::Test::CGameRun run(options);
            ASSERT_TRUE(run.Start());
            Orx::CPlayer* pPlayer = run.Game().GetPlayer();
            ASSERT_NE(pPlayer, nullptr);
            EXPECT_EQ(pPlayer->GetCogCount(), 0u);
            EXPECT_FALSE(IsUnlocked(run, "FirstSale"));
            ASSERT_NE(run.Game().GetEndlessLevels(), nullptr);
            ASSERT_EQ(run.Game().GetEndlessLevels()->GetLevelInfoCount(), 2u);
            EXPECT_TRUE(run.Game().GetEndlessLevels()->GetLevelInfo(0)->IsLocked());

            ASSERT_TRUE(PlayLevel1ThroughItsLessons(run));
            float fTimer = -1.0f;
            ASSERT_EQ(::Test::PlayLevel1ToItsWin(run, &fTimer), "");
            ASSERT_LE(fTimer, 40.0f) << "a gold medal";
            EXPECT_EQ(pPlayer->GetCogCount(), 10u);
            EXPECT_EQ(WindowText("Popups", "WinForm", "WinCogs"), "Gold medal: +10 cogs, 10 in all");
            EXPECT_TRUE(IsUnlocked(run, "FirstSale"));
            EXPECT_TRUE(IsUnlocked(run, "GoldMedal"));
            EXPECT_FALSE(IsUnlocked(run, "StoryComplete"));
            EXPECT_EQ(WindowText("Popups", "WinForm", "WinAchievement"), "Unlocked: First sale, Golden farmer");
            EXPECT_EQ(::Test::CrampedChildren("Popups", "WinForm"), "");
            EXPECT_FALSE(run.Game().GetEndlessLevels()->GetLevelInfo(0)->IsLocked());
            EXPECT_TRUE(run.Game().GetEndlessLevels()->GetLevelInfo(1)->IsLocked());

            // The achievements' page lists them. Main menu, like Next
            // level, waits for the cut-scene under the pop-up; double-clicked,
            // it leads to the main menu alone.
            ChooseOnTheWinPanelAtOnce(run, "WinMainMenuButton", "NextLevelButton", true);
            ASSERT_TRUE(run.RunUntilState(Game::State::MainMenu));
            EXPECT_FALSE(IsShownInAVisibleModule("Popups", "WinForm"));
            EXPECT_GE(watch.m_uFrames, 96u + 12u);
            EXPECT_EQ(watch.m_uWithoutPanel, 0u) << "of " << watch.m_uFrames << " frames";
            ASSERT_EQ(run.CheckGoesOnInTheMainMenu(), "");
            ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "AchievementsButton"));
            EXPECT_TRUE(IsShownInAVisibleModule("MainMenu", "AchievementsForm"));
            EXPECT_EQ(WindowText("MainMenu", "AchievementsForm", "AchievementName0"), "First sale");
            EXPECT_EQ(WindowText("MainMenu", "AchievementsForm", "AchievementState0"), "Unlocked");
            EXPECT_EQ(WindowText("MainMenu", "AchievementsForm", "AchievementState1"), "Unlocked");
            EXPECT_EQ(WindowText("MainMenu", "AchievementsForm", "AchievementName2"), "Story told");
            EXPECT_EQ(WindowText("MainMenu", "AchievementsForm", "AchievementState2"), "Locked");
            ASSERT_TRUE(run.ClickWindow("MainMenu", "AchievementsForm", "AchievementsBackButton"));

            // The endless page: the first level open, the second still
            // locked.
            ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "EndlessButton"));
            EXPECT_TRUE(IsShownInAVisibleModule("MainMenu", "EndlessForm"));
            EXPECT_EQ(WindowText("MainMenu", "EndlessForm", "EndlessName0"), "Carrot rush");
            EXPECT_EQ(WindowText("MainMenu", "EndlessForm", "EndlessBest0"), "Best: 0 rounds");
            EXPECT_EQ(WindowText("MainMenu", "EndlessForm", "EndlessBest1"), "Locked: win story level 2 to open it");
            EXPECT_FALSE(run.FindWindow("MainMenu", "EndlessForm", "EndlessPlay1")->IsVisible());
            ASSERT_TRUE(run.ClickWindow("MainMenu", "EndlessForm", "EndlessPlay0"));

            // The upgrade window before play.
            ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay));
            ASSERT_TRUE(run.Frame());
            Orx::CLevel* pLevel = run.GetLevel();
            ASSERT_NE(pLevel, nullptr);
            EXPECT_TRUE(pLevel->IsEndless());
            EXPECT_TRUE(IsShownInAVisibleModule("Upgrades", "UpgradeForm"));
            EXPECT_EQ(WindowText("Upgrades", "UpgradeForm", "UpgradeCogs"), "Your cogs: 10");
            Orx::CUpgradeManager* pUpgrades = pLevel->GetUpgradeManager();
            ASSERT_EQ(pUpgrades->GetUpgradeCount(Orx::UpgradeCategory::Marvin), 2u);
            Orx::CUpgrade* pPolish = pUpgrades->GetUpgrade(0, Orx::UpgradeCategory::Marvin);
            Orx::CUpgrade* pBolts = pUpgrades->GetUpgrade(1, Orx::UpgradeCategory::Marvin);
            EXPECT_EQ(pPolish->GetLevelCost(0), 5u);
            EXPECT_EQ(pBolts->GetLevelCost(0), 25u);
            ASSERT_TRUE(run.ClickWindow("Upgrades", "UpgradeForm", "UpgradeBuy1"));
            EXPECT_EQ(pPlayer->GetCogCount(), 10u) << "refused";
            EXPECT_TRUE(pBolts->IsLocked(0));
            EXPECT_EQ(WindowText("Upgrades", "UpgradeForm", "UpgradeMessage").rfind("Not enough cogs", 0), 0u);
            ASSERT_TRUE(run.ClickWindow("Upgrades", "UpgradeForm", "UpgradeBuy0"));
            EXPECT_EQ(pPlayer->GetCogCount(), 5u);
            EXPECT_FALSE(pPolish->IsLocked(0));
            EXPECT_EQ(ButtonText("Upgrades", "UpgradeForm", "UpgradeBuy0"), "Bought");
            EXPECT_EQ(ButtonText("Upgrades", "UpgradeForm", "UpgradeBuy1"), "Buy: 25 cogs");
            EXPECT_EQ(WindowText("Upgrades", "UpgradeForm", "UpgradeCogs"), "Your cogs: 5");
            EXPECT_FLOAT_EQ(pLevel->GetMarvin()->GetScale(), 1.1f);
            EXPECT_EQ(run.GetStateId(), Game::State::BeforeGameplay) << "the window waits for the player";
            ASSERT_TRUE(run.ClickWindow("Upgrades", "UpgradeForm", "UpgradeStart"));
            ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay, 4));
            EXPECT_EQ(GUI::GetGuiManager()->GetModule("Upgrades"), nullptr);
            // Start holds a double-click's second press back.
            ASSERT_TRUE(run.WaitOutDoubleClick());
            EXPECT_TRUE(IsShownInAVisibleModule("EndlessInGame", "RoundForm"));
            EXPECT_FALSE(GUI::GetGuiManager()->GetModule("InGame")->IsVisible());
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundText"), "Round 1: reach 10");

            // Round 1: a carrot sold.
            auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pLevel->GetWorld()->GetGameObject("Plot"));
            ASSERT_NE(pPlot, nullptr);
            ASSERT_TRUE(run.ClickObject("SeedBag", ::Test::ClickOffset::ToolMiddle));
            ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
            ASSERT_TRUE(run.ClickObject("WateringCan", ::Test::ClickOffset::ToolMiddle));
            ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
            ASSERT_TRUE(run.RunUntil([&] { return pPlot->GetSeed() && pPlot->GetSeed()->IsGrown(); }, 64 * 30));
            ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetMarvin()->GetProductCount() == 1; }, 64 * 10));
            ASSERT_TRUE(run.ClickObject("Tobrin", ::Test::ClickOffset::TobrinBody));
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetScore() == 10; }, 64 * 10));
            EXPECT_EQ(WindowText("EndlessInGame", "ScoreForm", "MoneyValue"), "Score: 10");
            EXPECT_EQ(pLevel->GetCurrentCycle(), 0u);
            EXPECT_FALSE(IsUnlocked(run, "EndlessRound"));

            // The round ends at 40 s, passed; the second, asking for 20,
            // ends 30 s later, missed.
            EXPECT_FALSE(IsShownInAVisibleModule("EndlessInGame", "EndlessNoticeForm"));
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetCurrentCycle() == 1; }, 64 * 40));
            EXPECT_TRUE(IsUnlocked(run, "EndlessRound"));
            EXPECT_TRUE(IsShownInAVisibleModule("EndlessInGame", "EndlessNoticeForm"));
            EXPECT_EQ(WindowText("EndlessInGame", "EndlessNoticeForm", "EndlessNoticeText"), "Unlocked: Round and round");
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundText"), "Round 2: reach 20");
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundTime"), "Time left: 30 s   Lives: 3");
            // The news stays a few seconds into the round, then goes.
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetTimer() >= 4.5f; }, 64 * 5));
            EXPECT_TRUE(IsShownInAVisibleModule("EndlessInGame", "EndlessNoticeForm"));
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetTimer() >= 5.5f; }, 64 * 2));
            EXPECT_FALSE(IsShownInAVisibleModule("EndlessInGame", "EndlessNoticeForm"));
            ASSERT_TRUE(run.RunUntil([&] { return pLevel->GetCurrentCycle() == 2; }, 64 * 31));
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundText"), "Round 3: reach 40");
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundTime"), "Time left: 30 s   Lives: 2");
            EXPECT_EQ(run.GetStateId(), Game::State::Gameplay) << "a life lost, two left";

            // Two more missed rounds end the run in round 4, the last life
            // gone: the display behind the pop-up and the pop-up say so
            // alike, with the rounds passed, the best run and the unlocked
            // achievement. Play again opens the upgrade window afresh. The
            // game ends with the window open.
            ASSERT_TRUE(run.RunUntilState(Game::State::LoseLevel, 64 * 61));
            EXPECT_EQ(pLevel->GetCurrentCycle(), 3u);
            ASSERT_TRUE(run.RunUntil([] { return IsShownInAVisibleModule("Popups", "EndlessOverForm"); }, 4));
            EXPECT_FALSE(IsShownInAVisibleModule("Popups", "LoseForm"));
            EXPECT_TRUE(IsShownInAVisibleModule("EndlessInGame", "RoundForm"));
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundText"), "Round 4: reach 80");
            EXPECT_EQ(WindowText("EndlessInGame", "RoundForm", "RoundTime"), "Time left: 0 s   Lives: 0");
            EXPECT_EQ(WindowText("Popups", "EndlessOverForm", "EndlessOverTitle"), "Out of lives");
            EXPECT_EQ(WindowText("Popups", "EndlessOverForm", "EndlessOverRounds"), "Round 4 lost: 3 rounds done, best 3");
            EXPECT_EQ(WindowText("Popups", "EndlessOverForm", "EndlessOverUnlocked"), "Unlocked: Round and round");
            EXPECT_EQ(::Test::CrampedChildren("Popups", "EndlessOverForm"), "");
            EXPECT_EQ(run.Game().GetEndlessLevels()->GetLevelInfo(0)->GetBestCycleCount(), 3u);
            ASSERT_TRUE(run.ClickWindow("Popups", "EndlessOverForm", "EndlessAgainButton"));
            ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay, 64 * 4));
            ASSERT_TRUE(run.Frame());
            EXPECT_FALSE(IsShownInAVisibleModule("Popups", "EndlessOverForm"));
            EXPECT_EQ(WindowText("Upgrades", "UpgradeForm", "UpgradeCogs"), "Your cogs: 5");
            EXPECT_EQ(ButtonText("Upgrades", "UpgradeForm", "UpgradeBuy0"), "Buy: 5 cogs");
            EXPECT_TRUE(run.GetLevel()->GetUpgradeManager()->GetUpgrade(0, Orx::UpgradeCategory::Marvin)->IsLocked(0))
                << "an upgrade lasts its level";
            run.Stop();
            EXPECT_EQ(run.GetErrorLines(), "");
        }

        ::Test::CGameRun second(options);
        ASSERT_TRUE(second.Start());
        EXPECT_EQ(second.Game().GetPlayer()->GetCogCount(), 0u) << "the save keeps no cogs";
        EXPECT_TRUE(IsUnlocked(second, "FirstSale"));
        EXPECT_TRUE(IsUnlocked(second, "GoldMedal"));
        EXPECT_FALSE(second.Game().GetEndlessLevels()->GetLevelInfo(0)->IsLocked());

        // A run left alone ends out of lives; its pop-up's Main menu,
        // double-clicked, leads to the main menu alone.
        ASSERT_TRUE(second.ClickWindow("MainMenu", "MainMenuForm", "EndlessButton"));
        ASSERT_TRUE(second.ClickWindow("MainMenu", "EndlessForm", "EndlessPlay0"));
        ASSERT_TRUE(second.RunUntilState(Game::State::BeforeGameplay));
        ASSERT_TRUE(second.Frame());
        ASSERT_TRUE(second.ClickWindow("Upgrades", "UpgradeForm", "UpgradeStart"));
        ASSERT_TRUE(second.RunUntil([] { return IsShownInAVisibleModule("Popups", "EndlessOverForm"); }, 64 * 135));
        ASSERT_TRUE(second.DoubleClickWindow("Popups", "EndlessOverForm", "EndlessMenuButton"));
        ASSERT_EQ(second.CheckGoesOnInTheMainMenu(), "");
        EXPECT_EQ(second.GetErrorLines(), "");
    }

    // The game closed during the lessons, and during the win's cut-scene,
    // ends in order: nothing they hold is left when the resources go.
    TEST(PlaythroughExtrasTest, TheGameEndsInOrderDuringTheLessonsAndDuringTheWinsCutScene)
    {
        {
            ::Test::CGameRun run;
            ASSERT_TRUE(run.Start());
            ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
            ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay));
            ASSERT_TRUE(run.Frame());
            ASSERT_TRUE(IsShownInAVisibleModule("Tutorial", "TutorialForm"));
            run.Stop();
            EXPECT_EQ(run.GetErrorLines(), "");
        }
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(PlayLevel1ThroughItsLessons(run));
        ASSERT_EQ(::Test::PlayLevel1ToItsWin(run), "");
        ASSERT_NE(run.GetCutScene("WinLevelRtc"), nullptr);
        EXPECT_TRUE(run.GetCutScene("WinLevelRtc")->IsPlaying());
        run.Stop();
        EXPECT_EQ(run.GetErrorLines(), "");
    }
}
