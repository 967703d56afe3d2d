/*
 * Stands in for the platform's window calls in tests. Each SetWindowLong and SetWindowPos call is
 * written into m_vCalls as one line of text, in the order it came, so a test can compare the whole
 * sequence. AdjustWindowRect grows a rectangle by a fixed frame only for captioned styles. The
 * desktop queries answer from two fields that a test may change before the code under test asks.
 */
#pragma once

#include "base/Convert.h"
#include "engine/platform/WindowCalls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // Window calls that write themselves down and answer with a fixed
    // desktop and a frame of 4 pixels around a captioned window, with a
    // caption of 24.
    class CFakeWindowCalls : public Engine::IWindowCalls
    {
    public:
        static constexpr std::int32_t FrameLeft = 4;
        // The caption of 24 plus the frame of 4, so the top edge grows more than the other three.
        static constexpr std::int32_t FrameTop = 28;
        static constexpr std::int32_t FrameRight = 4;
        static constexpr std::int32_t FrameBottom = 4;

        // For a captioned style a client rectangle {0, 0, 800, 600} becomes {-4, -28, 804, 604},
        // so the outer size is 808 by 632; the menu flag never changes the result.
        void AdjustWindowRect(Win32::RECT* _pRect, std::uint32_t _uStyle, bool _bMenu) override
        {
            (void)_bMenu;
            // Every bit of WS_CAPTION must be set, so a style with only some of them, or none,
            // gets no frame at all.
            if ((_uStyle & WS_CAPTION) != WS_CAPTION)
                return;
            _pRect->left -= FrameLeft;
            _pRect->top -= FrameTop;
            _pRect->right += FrameRight;
            _pRect->bottom += FrameBottom;
        }
        void SetWindowLong(Win32::HWND _hWindow, std::int32_t _iIndex, std::uint32_t _uValue) override
        {
            // Handle and index are written in decimal and the value in hex, separated by single
            // spaces.
            m_vCalls.push_back("SetWindowLong " + std::to_string(_hWindow) + " " + std::to_string(_iIndex) + " " +
                               std::string(Base::ConvertToHexString(_uValue)));
        }
        void SetWindowPos(Win32::HWND _hWindow, Win32::HWND _hInsertAfter, std::int32_t _iX, std::int32_t _iY,
                          std::int32_t _iWidth, std::int32_t _iHeight, std::uint32_t _uFlags) override
        {
            // The insert-after handle and the flags are written in hex, the position and size in
            // decimal.
            m_vCalls.push_back("SetWindowPos " + std::to_string(_hWindow) + " " + std::string(Base::ConvertToHexString(_hInsertAfter)) +
                               " " + std::to_string(_iX) + " " + std::to_string(_iY) + " " + std::to_string(_iWidth) +
                               " " + std::to_string(_iHeight) + " " + std::string(Base::ConvertToHexString(_uFlags)));
        }
        Win32::RECT GetDesktopWindowRect() override
        {
            return Win32::RECT{0, 0, static_cast<std::int32_t>(m_uDesktopWidth),
                               static_cast<std::int32_t>(m_uDesktopHeight)};
        }
        std::uint32_t GetDesktopWidth() override { return m_uDesktopWidth; }
        std::uint32_t GetDesktopHeight() override { return m_uDesktopHeight; }

        std::vector<std::string> m_vCalls;
        // Read by all three desktop queries, so changing it before a call changes every answer
        // together.
        std::uint32_t m_uDesktopWidth = 1920;
        std::uint32_t m_uDesktopHeight = 1200;
    };
}
