/*
 * Starts the game headless and checks its GUI manager. The manager first hangs under the active
 * actor with the fade form covering the screen. It moves under the main actor once the game has
 * started, still covered and not fading, and Stop removes it along with the global manager
 * pointer.
 */
#include "game/Game.h"

#include "engine/application/MainActor.h"
#include "engine/render/Viewport.h"
#include "engine/support/AppTestSupport.h"
#include "gui/core/GuiManager.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/FadeForm.h"

#include <gtest/gtest.h>

namespace
{
    // The game's start-up makes the GUI manager, which ends under the main
    // actor with the screen covered; the stop takes it down.
    TEST(GameGui, TheGuiManagerStartsUnderTheRunnerMovesToTheMainActorAndStops)
    {
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        ::Test::CTestApplication<Game::CGame> game;
        ASSERT_TRUE(game.InitWith(""));
        game.PerformInitActions();
        // The GUI manager appears only after a few start-up ticks; the loop allows up to 40.
        for (int i = 0; i < 40 && !game.GetInterfaceHandler(); ++i)
            game.Tick();
        GUI::CGuiManager* pGui = Base::DynamicCast<GUI::CGuiManager>(game.GetInterfaceHandler());
        ASSERT_NE(pGui, nullptr);
        EXPECT_TRUE(log.HasContaining("Starting GuiManager"));
        EXPECT_FALSE(log.HasContaining("Cannot start gui manager"));
        EXPECT_EQ(pGui->GetDefaultRenderTarget(), game.GetInterfaceViewport());
        // During start-up, the manager's parent is the actor that is active then.
        EXPECT_EQ(pGui->GetParent(), game.GetActiveActor());
        ASSERT_NE(pGui->GetFadeForm(), nullptr);
        EXPECT_TRUE(pGui->GetFadeForm()->IsVisible());

        for (int i = 0; i < 60 && !game.IsStarted(); ++i)
            game.Tick();
        ASSERT_TRUE(game.IsStarted());
        // Once started, the manager hangs under the main actor.
        EXPECT_EQ(pGui->GetParent(), game.GetMainActor());
        // Still covered until the game fades out.
        EXPECT_TRUE(pGui->GetFadeForm()->IsVisible());
        EXPECT_FALSE(pGui->IsFading());

        game.Stop();
        EXPECT_TRUE(log.HasContaining("Stopping Gui Manager"));
        EXPECT_EQ(game.GetInterfaceHandler(), nullptr);
        // Stopping also clears the global accessor, not just the game's interface handler.
        EXPECT_EQ(GUI::GetGuiManager(), nullptr);
    }
}
