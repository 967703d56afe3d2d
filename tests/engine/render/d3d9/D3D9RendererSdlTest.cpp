// The Direct3D 9 renderer on a real SDL window (the dummy video driver):
// its frames reach the window.
#include "engine/render/d3d9/D3D9Renderer.h"

#include "engine/render/Viewport.h"

#include "engine/support/DummySdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    TEST(CD3D9RendererSdlTest, PresentShowsTheFrameInTheWindow)
    {
        ::Test::CDummySdlWindow window(64, 48);
        ASSERT_NE(window.Get(), nullptr);
        {
            const Maths::C2DSize<std::uint32_t> size(64, 48);
            Engine::CD3D9Renderer renderer(window.GetID(), size, size, false);
            renderer.Init();
            // The right half, kept there through resizes.
            Engine::CViewport* pRight = renderer.CreateViewport(Maths::CRect<std::uint32_t>(32, 0, 64, 48));
            pRight->SetSizeMode(1);
            pRight->OnWindowResized(Maths::C2DSize<std::uint32_t>(32, 48));
            pRight->SetSizeMode(2);
            pRight->SetCentered(2);
            pRight->SetPosition(32, 0);
            renderer.Present();
            renderer.GetDefaultViewport()->SetClearColor(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f));
            pRight->SetClearColor(Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));

            renderer.BeginFrame();
            renderer.RenderTargets();
            renderer.Present();
            renderer.Shutdown();
        }
        // The device may draw and show a presented frame beside this
        // thread; it has finished once it is gone.
        EXPECT_EQ(window.Pixel(5, 5), 0xFFFF0000u);
        EXPECT_EQ(window.Pixel(40, 30), 0xFF0000FFu);
        int iWidth = 0;
        int iHeight = 0;
        SDL_GetWindowSize(window.Get(), &iWidth, &iHeight);
        EXPECT_EQ(iWidth, 64);
        EXPECT_EQ(iHeight, 48);
    }
}
