/*
 * Carries out Win32-style window calls on SDL windows. A handle is looked up as an SDL window ID,
 * and the frame that SDL reports for a bordered window is added to or taken off sizes and places,
 * so callers work with the whole window while SDL is given the client area. A style with a caption
 * makes a bordered window, and any other style makes a desktop full-screen window. Style and place
 * changes hold the shared surface mutex. The desktop size comes from the application's system
 * through GetDesktopSize.
 */
#include "engine/platform/SdlWindowCalls.h"

#include "engine/platform/System.h"

#include <SDL.h>

namespace Engine
{
    namespace
    {
        struct CFrame
        {
            int m_iTop = 0;
            int m_iLeft = 0;
            int m_iBottom = 0;
            int m_iRight = 0;
        };

        // The handle is taken as an SDL window ID. A zero handle, or a call before SDL's video
        // subsystem is started, yields null, so the calls that use it do nothing.
        SDL_Window* FindWindow(Win32::HWND _hWindow)
        {
            if (_hWindow == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
                return nullptr;
            return SDL_GetWindowFromID(_hWindow);
        }

        // The frame of a bordered window; none when SDL cannot tell.
        CFrame GetFrame(SDL_Window* _pWindow)
        {
            CFrame frame;
            // A borderless window, or a failed border query, gives a default all-zero frame rather
            // than frame, so no partial values are used as offsets.
            if (!_pWindow || (SDL_GetWindowFlags(_pWindow) & SDL_WINDOW_BORDERLESS) != 0 ||
                SDL_GetWindowBordersSize(_pWindow, &frame.m_iTop, &frame.m_iLeft, &frame.m_iBottom, &frame.m_iRight) !=
                    0)
                return CFrame();
            return frame;
        }
    }

    std::mutex& GetSdlWindowSurfaceMutex()
    {
        // A function-local static is built on first use, with thread-safe initialisation, and
        // gives one mutex for the whole process.
        static std::mutex mutex;
        return mutex;
    }

    void CSdlWindowCalls::AdjustWindowRect(Win32::RECT* _pRect, std::uint32_t _uStyle, bool _bMenu)
    {
        (void)_bMenu;
        // Only caption styles grow the rect, and _bMenu plays no part. With top 30 and left, right
        // and bottom 4, the rect (0,0,800,600) becomes (-4,-30,804,604).
        if (!_pRect || (_uStyle & WS_CAPTION) != WS_CAPTION)
            return;
        // The frame measured is that of the window given to the constructor, not of any window the
        // rect belongs to.
        const CFrame frame = GetFrame(FindWindow(m_hWindow));
        _pRect->left -= frame.m_iLeft;
        _pRect->top -= frame.m_iTop;
        _pRect->right += frame.m_iRight;
        _pRect->bottom += frame.m_iBottom;
    }

    void CSdlWindowCalls::SetWindowLong(Win32::HWND _hWindow, std::int32_t _iIndex, std::uint32_t _uValue)
    {
        SDL_Window* pWindow = FindWindow(_hWindow);
        if (!pWindow || _iIndex != GWL_STYLE)
            return;
        // The lock is held across the style change because SDL may replace the surface that a
        // renderer thread copies into.
        const std::lock_guard<std::mutex> lock(GetSdlWindowSurfaceMutex());
        if ((_uValue & WS_CAPTION) == WS_CAPTION)
        {
            // The window leaves full screen before it gets its border back.
            SDL_SetWindowFullscreen(pWindow, 0);
            SDL_SetWindowBordered(pWindow, SDL_TRUE);
        }
        else
        {
            SDL_SetWindowBordered(pWindow, SDL_FALSE);
            // Covering the display first: without a window manager to carry
            // out the full-screen request, SDL would take the window for the
            // display's size while it keeps its old size and place.
            const int iDisplay = SDL_GetWindowDisplayIndex(pWindow);
            SDL_Rect bounds;
            if (iDisplay >= 0 && SDL_GetDisplayBounds(iDisplay, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            {
                SDL_SetWindowSize(pWindow, bounds.w, bounds.h);
                SDL_SetWindowPosition(pWindow, bounds.x, bounds.y);
                // Pumping events lets SDL take in the size and place change before the full-screen
                // request.
                SDL_PumpEvents();
            }
            SDL_SetWindowFullscreen(pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    void CSdlWindowCalls::SetWindowPos(Win32::HWND _hWindow, Win32::HWND _hInsertAfter, std::int32_t _iX,
                                       std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight,
                                       std::uint32_t _uFlags)
    {
        (void)_hInsertAfter;
        (void)_uFlags;
        SDL_Window* pWindow = FindWindow(_hWindow);
        // A window covering the desktop is placed by SDL itself.
        if (!pWindow || (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return;
        const std::lock_guard<std::mutex> lock(GetSdlWindowSurfaceMutex());
        // The frame is taken off the whole-window values. For example, with left and right 4, top
        // 30 and bottom 4, a size of 808x634 at (10,10) gives a client area of 800x600 at (14,40).
        const CFrame frame = GetFrame(pWindow);
        const int iClientWidth = _iWidth - frame.m_iLeft - frame.m_iRight;
        const int iClientHeight = _iHeight - frame.m_iTop - frame.m_iBottom;
        // A client size that is not positive skips the resize, but the window is still moved.
        if (iClientWidth > 0 && iClientHeight > 0)
            SDL_SetWindowSize(pWindow, iClientWidth, iClientHeight);
        SDL_SetWindowPosition(pWindow, _iX + frame.m_iLeft, _iY + frame.m_iTop);
    }

    Win32::RECT CSdlWindowCalls::GetDesktopWindowRect()
    {
        // The rect starts at (0,0), and it is empty before the application's system exists.
        return Win32::RECT{0, 0, static_cast<std::int32_t>(GetDesktopWidth()),
                          static_cast<std::int32_t>(GetDesktopHeight())};
    }

    std::uint32_t CSdlWindowCalls::GetDesktopWidth()
    {
        // Each call asks the system again, so the width and height come from two separate queries.
        return GetDesktopSize().width;
    }

    std::uint32_t CSdlWindowCalls::GetDesktopHeight()
    {
        return GetDesktopSize().height;
    }
}
