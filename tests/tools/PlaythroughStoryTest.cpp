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

    TEST(PlaythroughStoryTest, Level3IsWonWithTheSprayAndAStockPad)
    {
        CStoryLevelRun level(3);
        ASSERT_EQ(level.Start(), "");
        EXPECT_EQ(GoalText(), "Sell 2 tomatoes and 3 carrots; spray the bugs");
        ASSERT_EQ(level.Play(::Test::StoryClicks(3)), "");
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::WinLevel, 64 * 30));
        EXPECT_EQ(level.GetFrame(), 5302u);
        EXPECT_EQ(level.Run().GetStoryLevelInfo(2)->GetWonCount(), 1u);
        EXPECT_EQ(level.Run().GetStoryLevelInfo(2)->GetGoldCount(), 1u) << "within 90 seconds";
        EXPECT_EQ(PopupText("WinForm", "WinTitle"), "Level complete!");
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }

    TEST(PlaythroughStoryTest, Level4IsWonWithTheJarMakerAndTheSauceMakerRepaired)
    {
        CStoryLevelRun level(4);
        ASSERT_EQ(level.Start(), "");
        EXPECT_EQ(GoalText(), "Sell 2 sauces: a tomato and a jar each");
        ASSERT_EQ(level.Play(::Test::StoryClicks(4)), "");
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::WinLevel, 64 * 30));
        EXPECT_EQ(level.GetFrame(), 3057u);
        EXPECT_EQ(level.Run().GetStoryLevelInfo(3)->GetWonCount(), 1u);
        EXPECT_EQ(level.Run().GetStoryLevelInfo(3)->GetGoldCount(), 1u) << "within 90 seconds";
        ExpectTheStoryComplete(level.Run());
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }
}
