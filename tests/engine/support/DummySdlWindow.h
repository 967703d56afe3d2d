#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Test
{
    // The pixel presented to the window, as A8R8G8B8 with alpha 255; 0
    // outside it.
    inline std::uint32_t WindowPixel(SDL_Window* _pWindow, int _iX, int _iY)
    {
        SDL_Surface* pSurface = _pWindow ? SDL_GetWindowSurface(_pWindow) : nullptr;
        EXPECT_NE(pSurface, nullptr);
        if (!pSurface || _iX < 0 || _iY < 0 || _iX >= pSurface->w || _iY >= pSurface->h)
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

    // A real SDL window without OpenGL (the dummy video driver unless the
    // test command chose one), open while the object lives, and the pixels
    // presented to it.
    class CDummySdlWindow
    {
    public:
        CDummySdlWindow(int _iWidth, int _iHeight)
        {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            m_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            EXPECT_TRUE(m_bVideo) << SDL_GetError();
            if (m_bVideo)
                m_pWindow = SDL_CreateWindow("Frames", 0, 0, _iWidth, _iHeight, 0);
            EXPECT_NE(m_pWindow, nullptr) << SDL_GetError();
        }
        ~CDummySdlWindow()
        {
            if (m_pWindow)
                SDL_DestroyWindow(m_pWindow);
            if (m_bVideo)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        CDummySdlWindow(const CDummySdlWindow&) = delete;
        CDummySdlWindow& operator=(const CDummySdlWindow&) = delete;

        SDL_Window* Get() const { return m_pWindow; }
        std::uint32_t GetID() const { return m_pWindow ? SDL_GetWindowID(m_pWindow) : 0; }

        // The window's pixel as A8R8G8B8 with alpha 255; 0 outside it.
        std::uint32_t Pixel(int _iX, int _iY) const;

    private:
        bool m_bVideo = false;
        SDL_Window* m_pWindow = nullptr;
    };

    inline std::uint32_t CDummySdlWindow::Pixel(int _iX, int _iY) const
    {
        return WindowPixel(m_pWindow, _iX, _iY);
    }
}
