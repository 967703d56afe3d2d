#pragma once

#include "support/TempDir.h"

#include <string>
#include <vector>

namespace Test
{
    // An X server of the test's own (Xvfb, 1024x768), for what a person
    // does with the pointer and sees on a desktop (message boxes); not
    // running when Xvfb or xdotool is missing. The server ends with the
    // object.
    class CVirtualDisplay
    {
    public:
        CVirtualDisplay();
        ~CVirtualDisplay();
        CVirtualDisplay(const CVirtualDisplay&) = delete;
        CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

        bool IsRunning() const { return !m_strDisplay.empty(); }
        // For the program: SDL's X11 driver on this display.
        std::vector<std::string> Environment() const;
        // The ids of the top-level windows whose title holds the text; with
        // _bVisible only those shown on the screen.
        std::vector<std::string> FindWindows(const std::string& _strTitle, bool _bVisible = false) const;
        // The ids of the game's windows.
        std::vector<std::string> GameWindows() const { return FindWindows("Hollowmere"); }
        void Click(const std::string& _strWindow, int _iX, int _iY) const;
        // What the window manager sends when the window's close box is
        // clicked.
        void Close(const std::string& _strWindow) const;

    private:
        CTempDir m_Files;
        std::string m_strPid;
        std::string m_strDisplay;
    };
}
