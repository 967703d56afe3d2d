#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    class CHollowmereProcess;

    // What the screen shows: three bytes a pixel (red, green, blue), rows
    // from the top.
    struct CScreenshot
    {
        std::uint32_t m_uWidth = 0;
        std::uint32_t m_uHeight = 0;
        std::vector<std::uint8_t> m_RGB;

        bool IsEmpty() const { return m_RGB.empty(); }
        bool operator==(const CScreenshot& _other) const
        {
            return m_uWidth == _other.m_uWidth && m_uHeight == _other.m_uHeight && m_RGB == _other.m_RGB;
        }
        bool operator!=(const CScreenshot& _other) const { return !(*this == _other); }
    };

    // Where a window lies on the screen, its frame left out.
    struct CWindowPlace
    {
        int m_iX = 0;
        int m_iY = 0;
        int m_iWidth = 0;
        int m_iHeight = 0;
    };

    // An X server of the test's own (Xvfb, 1024x768 unless asked otherwise),
    // without a window manager, for what a person does with the pointer and
    // the keys and sees on a desktop (message boxes, the game's window);
    // not running when Xvfb or xdotool is missing. The server ends with the
    // object.
    class CVirtualDisplay
    {
    public:
        explicit CVirtualDisplay(std::uint32_t _uWidth = 1024, std::uint32_t _uHeight = 768);
        ~CVirtualDisplay();
        CVirtualDisplay(const CVirtualDisplay&) = delete;
        CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

        bool IsRunning() const { return !m_strDisplay.empty(); }
        // Why the display is not running: no Xvfb or xdotool on the
        // machine, or what the server said as it failed.
        const std::string& GetFailure() const { return m_strFailure; }
        // For the program: SDL's X11 driver on this display.
        std::vector<std::string> Environment() const;
        // The ids of the top-level windows whose title holds the text; with
        // _bVisible only those shown on the screen.
        std::vector<std::string> FindWindows(const std::string& _strTitle, bool _bVisible = false) const;
        // The ids of the game's windows.
        std::vector<std::string> GameWindows() const { return FindWindows("Hollowmere"); }
        // A left click at the place in the window.
        void Click(const std::string& _strWindow, int _iX, int _iY) const;
        // Two left clicks 150 ms apart at the place in the window, the
        // pointer moved there once, as a player double-clicks.
        void DoubleClick(const std::string& _strWindow, int _iX, int _iY) const;
        // A left click at the place on the screen.
        void ClickOnScreen(int _iX, int _iY) const;
        // A left click where the pointer is, without a move.
        void ClickInPlace() const;
        void MovePointer(int _iX, int _iY) const;
        // Presses and releases the keys, as xdotool names them ("alt+Return"),
        // on the window that has the focus.
        void PressKeys(const std::string& _strKeys) const;
        // All zero when the window is gone.
        CWindowPlace GetPlace(const std::string& _strWindow) const;
        // Whether the window asks for a size of its own that it may not
        // leave (minimum and maximum size the same), as a window that is not
        // resizable does; a window covering the desktop asks for none.
        bool HasFixedSize(const std::string& _strWindow) const;
        // Empty when the screen cannot be read.
        CScreenshot Screenshot() const;
        // The screen once it holds still (the same at _iSameLooks looks in
        // a row after the first, _step apart; by default for a second and
        // a half: a game held up by a busy machine shows no frame for a
        // while) and is not black; empty when it does not within a minute.
        CScreenshot StillScreenshot(std::chrono::milliseconds _step = std::chrono::milliseconds(500),
                                    int _iSameLooks = 3) const;
        // What the window manager sends when the window's close box is
        // clicked.
        void Close(const std::string& _strWindow) const;

    private:
        CTempDir m_Files;
        std::string m_strPid;
        std::string m_strDisplay;
        std::string m_strFailure;
    };

    // Waits until the program shows its window on the display and has
    // entered its main menu, as its log says (the one in its home, or the
    // one at _strLog): the window's id, or empty when that did not come in
    // time or the program ended.
    std::string WaitForTheMainMenu(CHollowmereProcess& _program, const CVirtualDisplay& _display,
                                   std::chrono::seconds _timeout, const std::string& _strLog = std::string());
}
