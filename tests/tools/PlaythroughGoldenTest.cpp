// The generated game's first two screens as the software device draws them
// at 1024 x 768 (the shipped program's renderer without OpenGL), compared
// pixel for pixel with the images of tests/data/playthrough; with
// HM_UPDATE_GOLDEN set the images are written instead.
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "game/GameState.h"
#include "support/SourceRoot.h"
#include "tools/support/GameRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
    // Where the pointer rests while a frame is drawn: over no button, no
    // HUD form and no farm object, so nothing shows it.
    const Maths::C2DVector<float> s_vParkedPointer(1000.0f, 740.0f);

    std::string GoldenFolder()
    {
        return ::Test::SourceRoot() + "/tests/data/playthrough/";
    }

    // A run drawn by the software device.
    ::Test::CGameRunOptions SoftwareRun()
    {
        ::Test::CGameRunOptions options;
        options.m_eRenderer = ::Test::GameRenderer::Software;
        return options;
    }

    // The pointer moved to its resting place; the move is read by the next
    // frame.
    void ParkPointer(::Test::CGameRun& _run)
    {
        ASSERT_TRUE(::Test::PushMouseEvent(_run.Game(), SDL_MOUSEMOTION, s_vParkedPointer));
    }

    D3D9::IDirect3DDevice9* Device(::Test::CGameRun& _run)
    {
        auto* pRenderer = dynamic_cast<Engine::CD3D9Renderer*>(_run.Game().GetRenderer());
        return pRenderer ? pRenderer->GetDevice() : nullptr;
    }

    TEST(PlaythroughGoldenTest, TheMainMenuOnceFadedIn)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ParkPointer(run);
        ASSERT_TRUE(run.Frame());
        ASSERT_EQ(run.GetStateId(), Game::State::MainMenu);
        ASSERT_NE(Device(run), nullptr);
        ::Test::ExpectMatchesGolden(Device(run), "MainMenu", GoldenFolder());
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    TEST(PlaythroughGoldenTest, LevelOnesFirstGameplayFrameAfterThePlayButton)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ParkPointer(run);
        // Stops on the frame that entered the gameplay: the one drawn last.
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        ASSERT_NE(Device(run), nullptr);
        ::Test::ExpectMatchesGolden(Device(run), "Level1", GoldenFolder());
        EXPECT_EQ(run.GetErrorLines(), "");
    }
}
