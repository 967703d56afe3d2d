// The Direct3D 9 renderer on a real SDL window (the dummy video driver):
// its frames reach the window.
#include "engine/render/d3d9/D3D9Renderer.h"

#include "engine/render/Viewport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    class CD3D9RendererSdlTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            m_pWindow = SDL_CreateWindow("Frames", 0, 0, 64, 48, 0);
            ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        }

        void TearDown() override
        {
            if (m_pWindow)
                SDL_DestroyWindow(m_pWindow);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }

        // The window's pixel as A8R8G8B8 with alpha 255.
        std::uint32_t WindowPixel(int _iX, int _iY)
        {
            SDL_Surface* pSurface = SDL_GetWindowSurface(m_pWindow);
            EXPECT_NE(pSurface, nullptr);
            if (!pSurface || _iX >= pSurface->w || _iY >= pSurface->h)
                return 0;
            std::uint32_t uPixel = 0;
            std::memcpy(&uPixel,
                        static_cast<const std::uint8_t*>(pSurface->pixels) + _iY * pSurface->pitch +
                            _iX * pSurface->format->BytesPerPixel,
                        pSurface->format->BytesPerPixel);
            Uint8 uRed = 0;
            Uint8 uGreen = 0;
            Uint8 uBlue = 0;
            SDL_GetRGB(uPixel, pSurface->format, &uRed, &uGreen, &uBlue);
            return 0xFF000000u | (static_cast<std::uint32_t>(uRed) << 16) | (static_cast<std::uint32_t>(uGreen) << 8) |
                   uBlue;
        }

        SDL_Window* m_pWindow = nullptr;
    };

    TEST_F(CD3D9RendererSdlTest, PresentShowsTheFrameInTheWindow)
    {
        {
            const Maths::C2DSize<std::uint32_t> size(64, 48);
            Engine::CD3D9Renderer renderer(SDL_GetWindowID(m_pWindow), size, size, false);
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
        EXPECT_EQ(WindowPixel(5, 5), 0xFFFF0000u);
        EXPECT_EQ(WindowPixel(40, 30), 0xFF0000FFu);
        int iWidth = 0;
        int iHeight = 0;
        SDL_GetWindowSize(m_pWindow, &iWidth, &iHeight);
        EXPECT_EQ(iWidth, 64);
        EXPECT_EQ(iHeight, 48);
    }
}
