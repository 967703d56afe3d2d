// The story's later levels played from a save in which the levels before
// are won: clicks only, at fixed frames of 1/64 s, on the objects where the
// generator placed them, and the win (or the loss) at its exact frame.
#include "game/GameState.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Window.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Text.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/support/GameRun.h"
#include "tools/support/StoryClicks.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"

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
    // no next level, and the main menu's Play offers the last level again.
    void ExpectTheStoryComplete(::Test::CGameRun& _run)
    {
        EXPECT_TRUE(_run.Game().GetStoryLine()->IsOver());
        EXPECT_EQ(PopupText("WinForm", "WinTitle"), "The story is complete");
        const GUI::CWindow* pNext = _run.FindWindow("Popups", "WinForm", "NextLevelButton");
        ASSERT_NE(pNext, nullptr);
        EXPECT_FALSE(pNext->IsVisible());
        ASSERT_TRUE(_run.ClickWindow("Popups", "WinForm", "WinMainMenuButton"));
        ASSERT_TRUE(_run.RunUntilState(Game::State::MainMenu));
        EXPECT_EQ(TextOf(_run.FindWindow("MainMenu", "MainMenuForm", "PlayButton")), "Play the last level again");
        ASSERT_TRUE(_run.RunUntil([] { return !GUI::GetGuiManager()->IsFading(); }, 2000));
        ASSERT_TRUE(_run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ASSERT_TRUE(_run.RunUntilState(Game::State::Gameplay));
        EXPECT_EQ(_run.GetLevel()->GetLevelInfo(), _run.GetStoryLevelInfo(Tools::StoryLevelCount - 1));
    }

    // Each later level: its goal line, the frame its winning clicks win it
    // at, from its first gameplay frame.
    struct CStoryLevel
    {
        int m_iLevel;
        const char* m_szGoal;
        std::uint64_t m_uWinFrame;
    };

    // The level started from the menu, played by its clicks and won at its
    // frame, within its gold time, with no error or warning on the way; the
    // win screen then tells the story's end or offers the next level.
    void ExpectWonAtItsFrame(const CStoryLevel& _level)
    {
        CStoryLevelRun level(_level.m_iLevel);
        ASSERT_EQ(level.Start(), "");
        EXPECT_EQ(GoalText(), _level.m_szGoal);
        ASSERT_EQ(level.Play(::Test::StoryClicks(_level.m_iLevel)), "");
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::WinLevel, 64 * 30));
        EXPECT_EQ(level.GetFrame(), _level.m_uWinFrame);
        const Orx::CLevelInfo* pInfo = level.Run().GetStoryLevelInfo(static_cast<std::uint32_t>(_level.m_iLevel - 1));
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->GetWonCount(), 1u);
        EXPECT_EQ(pInfo->GetGoldCount(), 1u);
        if (_level.m_iLevel == Tools::StoryLevelCount)
            ExpectTheStoryComplete(level.Run());
        else
            EXPECT_EQ(PopupText("WinForm", "WinTitle"), "Level complete!");
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }

    TEST(PlaythroughStoryTest, Level3IsWonWithTheSprayAndAStockPad)
    {
        ExpectWonAtItsFrame({3, "Sell 2 tomatoes and 3 carrots; spray the bugs", 5302});
    }

    TEST(PlaythroughStoryTest, Level4IsWonWithTheJarMakerAndTheSauceMakerRepaired)
    {
        ExpectWonAtItsFrame({4, "Sell 2 sauces: a tomato and a jar each", 3057});
    }

    TEST(PlaythroughStoryTest, Level5IsWonWithJarsFromTheJarBot)
    {
        ExpectWonAtItsFrame({5, "Sell 3 sauces; click the jar bot when it lights up", 4578});
    }

    TEST(PlaythroughStoryTest, Level6IsWonWithTheGoatsFedWateredAndOneCured)
    {
        ExpectWonAtItsFrame({6, "Sell 4 milks; keep the goats watered and fed", 5633});
    }

    TEST(PlaythroughStoryTest, Level7IsWonWithAKidRaisedInTheNursery)
    {
        ExpectWonAtItsFrame({7, "Sell 4 milks; raise kids in the nursery", 5174});
    }
}
