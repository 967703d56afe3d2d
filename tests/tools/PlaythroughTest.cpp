// The generated game played through as a player plays it: clicks on the
// menu, on the farm and on the win screen, in the real farm application with
// the game scripts, frames of 1/64 s.
#include "game/GameState.h"
#include "game/World.h"
#include "gui/core/Window.h"
#include "maths/MathUtils.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/Seed.h"
#include "veve/actors/VeveLand.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{
    using Vector = Maths::C2DVector<float>;

    // Where a click on a placed object lands, from its position: the middle
    // of a plot's or a tool's picture, Tobrin's body.
    const Vector s_vPlotMiddle(64.0f, 32.0f);
    const Vector s_vToolMiddle(16.0f, 16.0f);
    const Vector s_vTobrinBody(0.0f, -64.0f);

    bool ClickPlay(::Test::CGameRun& _run)
    {
        return _run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton");
    }

    // Level 1 played to its win from the menu's Play: the seed and the
    // watering ordered at once, the harvest once the crop is ripe, the
    // delivery once the carrot is in the cargo. The level's timer at the win.
    float WinLevel1(::Test::CGameRun& _run)
    {
        EXPECT_TRUE(ClickPlay(_run));
        EXPECT_TRUE(_run.RunUntilState(Game::State::Gameplay));
        Orx::CLevel* pLevel = _run.GetLevel();
        EXPECT_NE(pLevel, nullptr);
        if (!pLevel)
            return -1.0f;
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pLevel->GetWorld()->GetGameObject("Plot"));
        Orx::CMarvin* pMarvin = pLevel->GetMarvin();
        EXPECT_NE(pPlot, nullptr);
        EXPECT_NE(pMarvin, nullptr);
        if (!pPlot || !pMarvin)
            return -1.0f;

        EXPECT_TRUE(_run.ClickObject("SeedBag", s_vToolMiddle));
        EXPECT_TRUE(_run.ClickObject("Plot", s_vPlotMiddle));
        EXPECT_TRUE(_run.ClickObject("WateringCan", s_vToolMiddle));
        EXPECT_TRUE(_run.ClickObject("Plot", s_vPlotMiddle));
        EXPECT_TRUE(_run.RunUntil([&] { return pPlot->GetSeed() && pPlot->GetSeed()->IsGrown(); }, 64 * 40))
            << "the watered crop ripens";
        EXPECT_TRUE(_run.ClickObject("Plot", s_vPlotMiddle));
        EXPECT_TRUE(_run.RunUntil([&] { return pMarvin->GetProductCount() == 1; }, 64 * 10))
            << "the carrot reaches the cargo";
        EXPECT_TRUE(_run.ClickObject("Tobrin", s_vTobrinBody));
        float fTimer = -1.0f;
        EXPECT_TRUE(_run.RunUntil(
            [&] {
                if (_run.Game().IsLevelWon() && fTimer < 0.0f && _run.GetLevel())
                    fTimer = _run.GetLevel()->GetTimer();
                return _run.GetStateId() == Game::State::WinLevel;
            },
            64 * 10));
        return fTimer;
    }

    TEST(PlaythroughTest, Level1IsWonFromTheMenusPlay)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        const float fTimer = WinLevel1(run);
        ASSERT_GT(fTimer, 0.0f);

        Orx::CLevelInfo* pLevel1 = run.GetStoryLevelInfo(0);
        ASSERT_NE(pLevel1, nullptr);
        EXPECT_EQ(pLevel1->GetWonCount(), 1u);
        EXPECT_EQ(pLevel1->GetPlayCount(), 1u);
        EXPECT_EQ(pLevel1->GetGoldCount(), 1u) << "won within 40 s: " << fTimer;
        EXPECT_EQ(pLevel1->GetBestScore(),
                  static_cast<std::uint32_t>(static_cast<std::int32_t>(Maths::Round(fTimer * 100.0f))));
        EXPECT_TRUE(run.HasFlowInOrder(
            {"Exiting Game::State::Gameplay", "Entering BeforeWinLevel", "Entering WinLevel"}));

        EXPECT_EQ(run.Game().GetStoryLine()->GetCurrentIndex(), 1u);
        EXPECT_FALSE(run.GetStoryLevelInfo(1)->IsLocked());
        // The win screen waits for the player's choice.
        run.RunUntil([] { return false; }, 64);
        EXPECT_EQ(run.GetStateId(), Game::State::WinLevel);
        EXPECT_EQ(run.GetFlowLines().back(), "Entering WinLevel");
        EXPECT_EQ(run.GetErrorLines(), "");
    }
}
