#include "game/Game.h"

#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    TEST(Game, InitQueuesTheGameLayersActionsAfterTheEngines)
    {
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<Game::CGame> game;
        EXPECT_TRUE(game.InitWith(""));
        EXPECT_EQ(::Test::QueuedIds(game), (std::vector<std::int32_t>{8, 4, 5, 2, 6, 9, 20, 21, 0, 12, 3, 7, 1, 10, 19}));
        EXPECT_EQ(Game::CGame::GetInstance(), &game);
        game.Stop();
    }
}
