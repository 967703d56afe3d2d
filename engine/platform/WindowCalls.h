#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/platform/Win32Types.h"

#include <cstdint>

namespace Engine
{
    // The window calls of both renderers, with Win32's names and values: the
    // outer rectangle of a client area, the window's style and place, and
    // the desktop. CSdlWindowCalls carries them out on the SDL
    // main window; tests put a recording stand-in in its place.
    class IWindowCalls : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(IWindowCalls, Base::IUncopyable)
    public:
        static constexpr std::int32_t GWL_STYLE = -16;
        // Visible, caption, system menu, minimise box.
        static constexpr std::uint32_t WindowedStyle = 0x10CA0000u;
        // Pop-up, visible.
        static constexpr std::uint32_t FullScreenStyle = 0x90000000u;
        static constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
        static constexpr std::uint32_t SWP_FRAMECHANGED = 0x20u;
        // The insert-after value that keeps a window out of the topmost band.
        static constexpr Win32::HWND HWND_NOTOPMOST = 0xFFFFFFFEu;

        IWindowCalls() = default;
        ~IWindowCalls() override = default;

        // Grows a client rectangle into the rectangle of the whole window of
        // that style (without menu).
        virtual void AdjustWindowRect(Win32::RECT* _pRect, std::uint32_t _uStyle, bool _bMenu) = 0;
        // Sets a window value; only GWL_STYLE is used.
        virtual void SetWindowLong(Win32::HWND _hWindow, std::int32_t _iIndex, std::uint32_t _uValue) = 0;
        // Places and sizes the whole window.
        virtual void SetWindowPos(Win32::HWND _hWindow, Win32::HWND _hInsertAfter, std::int32_t _iX, std::int32_t _iY,
                                  std::int32_t _iWidth, std::int32_t _iHeight, std::uint32_t _uFlags) = 0;
        // The rectangle of the desktop window.
        virtual Win32::RECT GetDesktopWindowRect() = 0;
        // The desktop size through the platform layer; 0 when unknown.
        virtual std::uint32_t GetDesktopWidth() = 0;
        virtual std::uint32_t GetDesktopHeight() = 0;
    };
}
