// The story's later levels played from a save in which the levels before
// are won: clicks only, at fixed frames of 1/64 s, on the objects where the
// generator placed them, and the win (or the loss) at its exact frame.
#include "engine/animation/Rtc.h"
#include "game/GameState.h"
#include "gui/core/Window.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Text.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/support/GameRun.h"
#include "tools/support/StoryClicks.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    using ::Test::CStoryLevelRun;

    // The text of a label or of a button.
    std::string TextOf(GUI::CWindow* _pWindow)
    {
        if (const auto* pLabel = Base::DynamicCast<GUI::CText>(_pWindow))
            return std::string(pLabel->GetText());
        const auto* pText = dynamic_cast<const GUI::IHasText*>(_pWindow);
        return pText ? std::string(pText->GetText()) : std::string();
    }

    std::string GoalText()
    {
        return TextOf(::Test::CGameRun::FindWindow("InGame", "GoalForm", "GoalText"));
    }

    std::string PopupText(const char* _szForm, const char* _szWindow)
    {
        return TextOf(::Test::CGameRun::FindWindow("Popups", _szForm, _szWindow));
    }

    // The last level's win ends the story: the win screen says so and offers
    // no next level, its Main menu in Next level's place leads to the main
    // menu alone when double-clicked, and the main menu's Play offers the
    // last level again.
    void ExpectTheStoryComplete(::Test::CGameRun& _run)
    {
        EXPECT_TRUE(_run.Game().GetStoryLine()->IsOver());
        EXPECT_EQ(PopupText("WinForm", "WinTitle"), "The story is complete");
        const GUI::CWindow* pNext = _run.FindWindow("Popups", "WinForm", "NextLevelButton");
        ASSERT_NE(pNext, nullptr);
        EXPECT_FALSE(pNext->IsVisible());
        ASSERT_TRUE(_run.DoubleClickWindow("Popups", "WinForm", "WinMainMenuButton"));
        ASSERT_TRUE(_run.RunUntilState(Game::State::MainMenu));
        EXPECT_EQ(TextOf(_run.FindWindow("MainMenu", "MainMenuForm", "PlayButton")), "Play the last level again");
        ASSERT_EQ(_run.CheckGoesOnInTheMainMenu(), "");
        ASSERT_TRUE(_run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ASSERT_TRUE(_run.RunUntilState(Game::State::Gameplay));
        EXPECT_EQ(_run.GetLevel()->GetLevelInfo(), _run.GetStoryLevelInfo(Tools::StoryLevelCount - 1));
    }

    // The save written at the last level's win: a record for every level of
    // the story, the prepared ones as they were written (won once, best
    // score 6000), the last one won once, within its gold time, at its
    // timer's score.
    void ExpectEveryLevelsResultSaved(::Test::CGameRun& _run)
    {
        ::Test::CSaveChunk save;
        ASSERT_EQ(::Test::ParseSave(_run.ReadSaveFile(), save), "");
        const ::Test::CSaveChunk* pLevels = save.Find("LVLS");
        ASSERT_NE(pLevels, nullptr);
        ASSERT_EQ(pLevels->m_Children.size(), static_cast<std::size_t>(Tools::StoryLevelCount));
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(Tools::StoryLevelCount); ++i)
        {
            SCOPED_TRACE(i + 1);
            const Orx::CLevelInfo* pInfo = _run.GetStoryLevelInfo(i);
            ASSERT_NE(pInfo, nullptr);
            EXPECT_EQ(pLevels->m_Children[i].m_uID, ::Test::RecordKey(*pInfo));
            const bool bLast = i + 1 == static_cast<std::uint32_t>(Tools::StoryLevelCount);
            const std::uint32_t uBest = bLast ? pInfo->GetBestScore() : 6000u;
            EXPECT_EQ(pLevels->m_Children[i].m_strData, ::Test::RecordData(uBest, 1, 1, bLast ? 1 : 0, 0, 0, 0, 0));
        }
    }

    // Each later level: its goal line, the frame its winning clicks win it
    // at, from its first gameplay frame.
    struct CStoryLevel
    {
        int m_iLevel;
        const char* m_szGoal;
        std::uint64_t m_uWinFrame;
    };

    const CStoryLevel& StoryLevel(int _iLevel)
    {
        static const CStoryLevel s_aLevels[] = {
            {3, "Sell 2 tomatoes and 3 carrots; spray the bugs", 5302},
            {4, "Sell 2 sauces: a tomato and a jar each", 3057},
            {5, "Sell 3 sauces; click the jar bot when it lights up", 4578},
            {6, "Sell 4 milks; keep the goats watered and fed", 5633},
            {7, "Sell 4 milks; raise kids in the nursery", 5174},
            {8, "Sell 2 sauces and 5 milks; watch the entropy", 4626},
        };
        return s_aLevels[_iLevel - 3];
    }

    // The level started from the menu, played by its clicks and won at its
    // frame, within its gold time, with no error or warning on the way; the
    // win cut-scene plays to its end, and the win screen, with room for
    // every line (the medal's cogs, the two or three achievements the win
    // unlocks), tells the story's end or offers the next level.
    void ExpectWonAtItsFrame(const CStoryLevel& _level, CStoryLevelRun& level)
    {
        ASSERT_EQ(level.Start(), "");
        EXPECT_EQ(GoalText(), _level.m_szGoal);
        ASSERT_EQ(level.Play(::Test::StoryClicks(_level.m_iLevel)), "");
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::WinLevel, 64 * 30));
        EXPECT_EQ(level.GetFrame(), _level.m_uWinFrame);
        Engine::CRtc* pWin = level.Run().GetCutScene("WinLevelRtc");
        ASSERT_NE(pWin, nullptr);
        EXPECT_TRUE(pWin->IsPlaying());
        ::Test::CEndCount<Engine::CRtc> winEnds;
        pWin->RegisterToEventRtcEnded(&winEnds.m_Subscriber);
        ASSERT_TRUE(level.Run().RunUntil([&] { return winEnds.m_uCount > 0; }, 64 * 3));
        pWin->UnregisterFromEventRtcEnded(&winEnds.m_Subscriber);
        EXPECT_EQ(level.Run().GetStateId(), Game::State::WinLevel) << "the win screen waits for the player";
        EXPECT_EQ(::Test::CrampedChildren("Popups", "WinForm"), "");
        EXPECT_EQ(PopupText("WinForm", "WinAchievement"),
                  _level.m_iLevel == Tools::StoryLevelCount ? "Unlocked: First sale, Golden farmer, Story told"
                                                            : "Unlocked: First sale, Golden farmer");
        const Orx::CLevelInfo* pInfo = level.Run().GetStoryLevelInfo(static_cast<std::uint32_t>(_level.m_iLevel - 1));
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->GetWonCount(), 1u);
        EXPECT_EQ(pInfo->GetGoldCount(), 1u);
        if (_level.m_iLevel == Tools::StoryLevelCount)
        {
            ExpectEveryLevelsResultSaved(level.Run());
            ExpectTheStoryComplete(level.Run());
        }
        else
            EXPECT_EQ(PopupText("WinForm", "WinTitle"), "Level complete!");
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }

    TEST(PlaythroughStoryTest, Level3IsWonWithTheSprayAndAStockPad)
    {
        CStoryLevelRun level(3);
        ExpectWonAtItsFrame(StoryLevel(3), level);
    }

    TEST(PlaythroughStoryTest, Level4IsWonWithTheJarMakerAndTheSauceMakerRepaired)
    {
        CStoryLevelRun level(4);
        ExpectWonAtItsFrame(StoryLevel(4), level);
    }

    TEST(PlaythroughStoryTest, Level5IsWonWithJarsFromTheJarBot)
    {
        CStoryLevelRun level(5);
        ExpectWonAtItsFrame(StoryLevel(5), level);
    }

    TEST(PlaythroughStoryTest, Level6IsWonWithTheGoatsFedWateredAndOneCured)
    {
        CStoryLevelRun level(6);
        ExpectWonAtItsFrame(StoryLevel(6), level);
    }

    TEST(PlaythroughStoryTest, Level7IsWonWithAKidRaisedInTheNursery)
    {
        CStoryLevelRun level(7);
        ExpectWonAtItsFrame(StoryLevel(7), level);
    }

    // Nothing of one run reaches the next in the same process: the goats'
    // wandering, drawn from the shared random numbers, takes the same turns
    // after another level as on its own, and the level is won at its frame.
    TEST(PlaythroughStoryTest, ALevelIsWonAtItsFrameAfterAnotherInTheSameProcess)
    {
        {
            CStoryLevelRun first(7);
            ExpectWonAtItsFrame(StoryLevel(7), first);
        }
        CStoryLevelRun level(6);
        ExpectWonAtItsFrame(StoryLevel(6), level);
    }

    // The story's last level won; a new start on the save finds every
    // level won.
    TEST(PlaythroughStoryTest, Level8IsWonUnderTheEntropyGaugeAndTheSaveKeepsEveryLevelsResults)
    {
        CStoryLevelRun level(8);
        ExpectWonAtItsFrame(StoryLevel(8), level);
        ASSERT_TRUE(level.Restart());
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(Tools::StoryLevelCount); ++i)
        {
            const Orx::CLevelInfo* pInfo = level.Run().GetStoryLevelInfo(i);
            ASSERT_NE(pInfo, nullptr);
            EXPECT_EQ(pInfo->GetWonCount(), 1u) << "level " << i + 1;
            EXPECT_FALSE(pInfo->IsLocked()) << "level " << i + 1;
        }
        EXPECT_TRUE(level.Run().Game().GetStoryLine()->IsOver());
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }

    TEST(PlaythroughStoryTest, Level8LeftAloneIsLostWhenTheEntropyFillsUp)
    {
        CStoryLevelRun level(8);
        ASSERT_EQ(level.Start(), "");
        // The gauge fills at 1/150 a second: full in the 9600th step, the
        // loss seen in the next frame's flow.
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::BeforeLoseLevel, 64 * 160));
        EXPECT_EQ(level.GetFrame(), 9601u);
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::LoseLevel, 64));
        EXPECT_EQ(PopupText("LoseForm", "LoseText"), "Entropy took the farm");
        // After the lose cut-scene the level starts again, its gauge empty.
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::Gameplay, 64 * 10));
        EXPECT_EQ(level.Run().GetStoryLevelInfo(7)->GetResults().m_uLostCount, 0u) << "the gauge keeps the counts";
        EXPECT_LT(level.Run().GetLevel()->GetEntropyValue(), 0.1f);
        EXPECT_EQ(level.Run().GetErrorLines(), "");
        // A new start, the last level open but not won: the menu offers it
        // as the story's next level, not as one to play again.
        ASSERT_TRUE(level.Restart());
        EXPECT_EQ(TextOf(level.Run().FindWindow("MainMenu", "MainMenuForm", "PlayButton")), "Play");
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }
}
