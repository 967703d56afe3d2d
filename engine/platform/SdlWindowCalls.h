#pragma once

#include "engine/platform/WindowCalls.h"

#include <mutex>

namespace Engine
{
    // Held around every change of an SDL window's size or style and around
    // every copy into its surface: a renderer may show its frames from a
    // thread of its own, and SDL replaces a window's surface when the
    // window changes.
    std::mutex& GetSdlWindowSurfaceMutex();

    // The window calls on SDL windows. A style with a caption is a bordered
    // window; the pop-up style is a borderless window covering the desktop
    // (SDL's desktop full screen). Sizes and places are those of the whole
    // window: SDL's client size and position are found by taking off the
    // frame the window manager reports (none when it reports nothing, as
    // headless drivers do). The desktop is the platform layer's, through the
    // application's system.
    class CSdlWindowCalls : public IWindowCalls
    {
        BASE_DECLARE_TYPE(CSdlWindowCalls, IWindowCalls)
    public:
        // The window whose frame AdjustWindowRect measures.
        explicit CSdlWindowCalls(Win32::HWND _hWindow) : m_hWindow(_hWindow) {}
        ~CSdlWindowCalls() override = default;

        void AdjustWindowRect(Win32::RECT* _pRect, std::uint32_t _uStyle, bool _bMenu) override;
        // Windows that SDL does not know are left alone.
        void SetWindowLong(Win32::HWND _hWindow, std::int32_t _iIndex, std::uint32_t _uValue) override;
        void SetWindowPos(Win32::HWND _hWindow, Win32::HWND _hInsertAfter, std::int32_t _iX, std::int32_t _iY,
                          std::int32_t _iWidth, std::int32_t _iHeight, std::uint32_t _uFlags) override;
        Win32::RECT GetDesktopWindowRect() override;
        std::uint32_t GetDesktopWidth() override;
        std::uint32_t GetDesktopHeight() override;

    private:
        Win32::HWND m_hWindow;
    };
}
