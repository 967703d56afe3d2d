/*
 * Starts an Xvfb server for tests and drives it. The constructor launches it through a shell and
 * waits for it to report its display number; if the tools are missing or the server never comes
 * up, it leaves m_strDisplay empty and a failure text in m_strFailure. Each query opens its own
 * Xlib connection and closes it before returning, and input goes through xdotool commands with
 * DISPLAY set. Windows are passed around as decimal X ids, the form FindWindows produces and
 * GetPlace, HasFixedSize and Close parse back. Screenshot decodes the XWD file the server keeps
 * among m_Files, and StillScreenshot polls it until the picture settles.
 */
#include "tools/support/VirtualDisplay.h"
#include "engine/support/HollowmereProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <utility>

namespace Test
{
    namespace
    {
        // Runs a shell command; its standard output.
        std::string Shell(const std::string& _strCommand)
        {
            std::string strOutput;
            // If popen fails the output stays empty, which every caller here compares against an
            // expected text, so a failed shell reads as "no".
            if (FILE* pPipe = popen(_strCommand.c_str(), "r"))
            {
                char buffer[256];
                // Lines longer than the buffer come in several pieces, but they are appended in
                // order, so the output is whole.
                while (std::fgets(buffer, sizeof(buffer), pPipe))
                    strOutput += buffer;
                pclose(pPipe);
            }
            return strOutput;
        }

        // A window can go between listing it and asking about it (the game
        // makes a new one when it switches modes): Xlib's own handler ends
        // the whole test program on that error, while every query here
        // already takes a failed answer as a window that is not there.
        int IgnoreError(Display*, XErrorEvent*)
        {
            return 0;
        }

        Display* OpenDisplay(const std::string& _strDisplay)
        {
            // XSetErrorHandler is process-wide, so setting it before every connection covers each
            // query no matter which one runs first.
            XSetErrorHandler(IgnoreError);
            return XOpenDisplay(_strDisplay.c_str());
        }
    }

    CVirtualDisplay::CVirtualDisplay(std::uint32_t _uWidth, std::uint32_t _uHeight)
    {
        // Both tools must be on PATH; otherwise no server is started and m_strDisplay stays empty.
        if (Shell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && echo yes") != "yes\n")
        {
            m_strFailure = "no Xvfb and xdotool";
            return;
        }
        const std::string strNumberFile = m_Files.File("display");
        const std::string strLogFile = m_Files.File("Xvfb.log");
        // A server that gives up (it lost a race for a display number with
        // one started beside it) is started again; one that is slow to come
        // up on a loaded machine is waited for, as long as it lives.
        for (int iStart = 0; iStart < 3 && m_strDisplay.empty(); ++iStart)
        {
            // -noreset: a server that resets whenever its last client leaves
            // drops the connections not yet set up, and the program's first
            // one can come just as a short-lived client of the test (or one
            // the program starts) leaves.
            // -fbdir: the screen is kept in a file of ours (XWD), which
            // Screenshot reads.
            m_strPid = Shell("Xvfb -displayfd 9 -screen 0 " + std::to_string(_uWidth) + "x" +
                             std::to_string(_uHeight) + "x24 -fbdir '" + m_Files.GetPath() +
                             "' -nolisten tcp -noreset 9>'" + strNumberFile + "' >/dev/null 2>'" + strLogFile +
                             "' & echo $!");
            // `echo $!` ends in a newline, which is stripped so the pid can be spliced into kill
            // commands.
            while (!m_strPid.empty() && m_strPid.back() == '\n')
                m_strPid.pop_back();
            // Polls up to 1200 times, 50 ms apart, so about a minute, and stops early once the
            // server has exited.
            for (int i = 0; i < 1200 && m_strDisplay.empty(); ++i)
            {
                const std::string strNumber = ReadWholeFile(strNumberFile);
                // -displayfd writes the number and then a newline, so only a finished line is
                // taken: "99\n" gives ":99". A partial write is read again on the next poll.
                if (!strNumber.empty() && strNumber.back() == '\n')
                    m_strDisplay = ":" + strNumber.substr(0, strNumber.size() - 1);
                else if (m_strPid.empty() || Shell("kill -0 " + m_strPid + " 2>/dev/null && echo alive") != "alive\n")
                    break;
                else
                    usleep(50000);
            }
            // A server that never reported is killed before the next try, and its pid is cleared
            // so the destructor does not kill it a second time.
            if (m_strDisplay.empty() && !m_strPid.empty())
            {
                Shell("kill " + m_strPid + " 2>/dev/null");
                m_strPid.clear();
            }
        }
        // After three failed starts, the failure text carries the log of the last attempt.
        if (m_strDisplay.empty())
            m_strFailure = "Xvfb did not start: " + ReadWholeFile(strLogFile);
    }

    CVirtualDisplay::~CVirtualDisplay()
    {
        // Only a server that came up keeps a pid. kill sends its default SIGTERM.
        if (!m_strPid.empty())
            Shell("kill " + m_strPid);
    }

    std::vector<std::string> CVirtualDisplay::Environment() const
    {
        // SDL_VIDEODRIVER=x11 makes SDL use X11 rather than another video backend, so the
        // program's windows appear on this display.
        return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + m_strDisplay};
    }

    std::vector<std::string> CVirtualDisplay::FindWindows(const std::string& _strTitle, bool _bVisible) const
    {
        // Xlib rather than xdotool, which misses the windows of SDL's
        // message boxes.
        std::vector<std::string> result;
        Display* pDisplay = OpenDisplay(m_strDisplay);
        if (!pDisplay)
            return result;
        Window root = 0;
        Window parent = 0;
        Window* pChildren = nullptr;
        unsigned int uCount = 0;
        // Only direct children of the root window are searched, so nested windows are never
        // matched.
        if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &uCount))
        {
            for (unsigned int i = 0; i < uCount; ++i)
            {
                XWindowAttributes attributes;
                // With _bVisible set, a window that is not viewable is skipped, and so is one
                // whose attributes cannot be read.
                if (_bVisible &&
                    (!XGetWindowAttributes(pDisplay, pChildren[i], &attributes) || attributes.map_state != IsViewable))
                    continue;
                // The name's bytes whatever their encoding (SDL's boxes give
                // UTF-8, which XFetchName refuses); the titles sought are
                // ASCII.
                XTextProperty name;
                // nitems bytes are copied, so the name does not depend on a terminating zero. A
                // title matches when it contains _strTitle anywhere.
                if (XGetWMName(pDisplay, pChildren[i], &name) && name.value)
                {
                    const std::string strName(reinterpret_cast<const char*>(name.value), name.nitems);
                    if (strName.find(_strTitle) != std::string::npos)
                        result.push_back(std::to_string(pChildren[i]));
                    XFree(name.value);
                }
            }
            XFree(pChildren);
        }
        XCloseDisplay(pDisplay);
        return result;
    }

    void CVirtualDisplay::Click(const std::string& _strWindow, int _iX, int _iY) const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool mousemove --window " + _strWindow + " " + std::to_string(_iX) +
              " " + std::to_string(_iY) + " click 1");
    }

    void CVirtualDisplay::DoubleClick(const std::string& _strWindow, int _iX, int _iY) const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool mousemove --window " + _strWindow + " " + std::to_string(_iX) +
              " " + std::to_string(_iY) + " click --repeat 2 --delay 150 1");
    }

    void CVirtualDisplay::ClickOnScreen(int _iX, int _iY) const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool mousemove " + std::to_string(_iX) + " " + std::to_string(_iY) +
              " click 1");
    }

    void CVirtualDisplay::ClickInPlace() const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool click 1");
    }

    void CVirtualDisplay::MovePointer(int _iX, int _iY) const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool mousemove " + std::to_string(_iX) + " " + std::to_string(_iY));
    }

    void CVirtualDisplay::PressKeys(const std::string& _strKeys) const
    {
        Shell("DISPLAY=" + m_strDisplay + " xdotool key '" + _strKeys + "'");
    }

    CWindowPlace CVirtualDisplay::GetPlace(const std::string& _strWindow) const
    {
        CWindowPlace place;
        Display* pDisplay = OpenDisplay(m_strDisplay);
        if (!pDisplay)
            return place;
        // std::stoul throws on an id that is not a number.
        const Window window = std::stoul(_strWindow);
        XWindowAttributes attributes;
        Window child = 0;
        // The position is the window's origin translated into root coordinates. If either call
        // fails, the whole place is reset so no half-filled result is returned.
        if (XGetWindowAttributes(pDisplay, window, &attributes) &&
            XTranslateCoordinates(pDisplay, window, DefaultRootWindow(pDisplay), 0, 0, &place.m_iX, &place.m_iY,
                                  &child))
        {
            place.m_iWidth = attributes.width;
            place.m_iHeight = attributes.height;
        }
        else
            place = CWindowPlace();
        XCloseDisplay(pDisplay);
        return place;
    }

    bool CVirtualDisplay::HasFixedSize(const std::string& _strWindow) const
    {
        Display* pDisplay = OpenDisplay(m_strDisplay);
        if (!pDisplay)
            return false;
        XSizeHints hints{};
        long lSupplied = 0;
        // A size counts as fixed only when both the minimum and the maximum are supplied and they
        // are equal in width and in height.
        const bool bFixed = XGetWMNormalHints(pDisplay, std::stoul(_strWindow), &hints, &lSupplied) &&
                            (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
                            hints.min_width == hints.max_width && hints.min_height == hints.max_height;
        XCloseDisplay(pDisplay);
        return bFixed;
    }

    // The screen file is XWD: a header of big-endian 32-bit fields, the
    // colour map, then the pixels in the server's byte order.
    CScreenshot CVirtualDisplay::Screenshot() const
    {
        CScreenshot screenshot;
        const std::string strFile = ReadWholeFile(m_Files.File("Xvfb_screen0"));
        auto field = [&](std::size_t _uIndex) -> std::uint32_t {
            const std::size_t uAt = _uIndex * 4;
            if (uAt + 4 > strFile.size())
                return 0;
            std::uint32_t uValue = 0;
            for (std::size_t i = 0; i < 4; ++i)
                uValue = (uValue << 8) | static_cast<std::uint8_t>(strFile[uAt + i]);
            return uValue;
        };
        // The XWD header field indices: 4 and 5 are width and height, 7 is the byte order (0 means
        // LSBFirst), 11 is bits per pixel, 12 is bytes per line, 14 to 16 are the colour masks and
        // 19 is the number of colour entries.
        const std::uint32_t uHeaderSize = field(0);
        const std::uint32_t uWidth = field(4);
        const std::uint32_t uHeight = field(5);
        const bool bLittleEndian = field(7) == 0;
        const std::uint32_t uBitsPerPixel = field(11);
        const std::uint32_t uBytesPerLine = field(12);
        const std::uint32_t auMasks[3] = {field(14), field(15), field(16)};
        // Each colour entry takes 12 bytes, so a 100-byte header with 256 entries puts the pixels
        // at 100 + 3072 = 3172.
        const std::uint64_t uPixels = std::uint64_t(uHeaderSize) + std::uint64_t(field(19)) * 12;
        // Only 32-bit pixels are decoded. A file too short for its own header, such as one still
        // being written, gives an empty screenshot.
        if (uBitsPerPixel != 32 || uWidth == 0 || uHeight == 0 || uBytesPerLine < uWidth * 4 ||
            uPixels + std::uint64_t(uBytesPerLine) * uHeight > strFile.size())
            return screenshot;
        screenshot.m_uWidth = uWidth;
        screenshot.m_uHeight = uHeight;
        screenshot.m_RGB.resize(std::size_t(uWidth) * uHeight * 3);
        for (std::uint32_t y = 0; y < uHeight; ++y)
        {
            const char* pRow = strFile.data() + uPixels + std::uint64_t(uBytesPerLine) * y;
            for (std::uint32_t x = 0; x < uWidth; ++x)
            {
                std::uint32_t uPixel = 0;
                for (int i = 0; i < 4; ++i)
                {
                    // For a little-endian file the bytes are read from the last to the first, so
                    // uPixel always holds the pixel's numeric value.
                    const std::uint32_t uByte = static_cast<std::uint8_t>(pRow[x * 4 + (bLittleEndian ? 3 - i : i)]);
                    uPixel = (uPixel << 8) | uByte;
                }
                for (int c = 0; c < 3; ++c)
                {
                    const std::uint32_t uMask = auMasks[c];
                    // Each channel is shifted down to its mask's lowest set bit: a red mask of
                    // 0xFF0000 shifts by 16, turning 0x123456 into 0x12.
                    const int iShift = uMask != 0 ? __builtin_ctz(uMask) : 0;
                    screenshot.m_RGB[(std::size_t(y) * uWidth + x) * 3 + c] =
                        static_cast<std::uint8_t>((uPixel & uMask) >> iShift);
                }
            }
        }
        return screenshot;
    }

    CScreenshot CVirtualDisplay::StillScreenshot(std::chrono::milliseconds _step, int _iSameLooks) const
    {
        // The minute-long limit holds whatever step the caller gives.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        CScreenshot previous = Screenshot();
        int iSame = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(_step);
            CScreenshot current = Screenshot();
            bool bBlack = true;
            for (std::uint8_t uByte : current.m_RGB)
                bBlack &= uByte == 0;
            // Counts consecutive captures that are equal, non-empty and not all black. Any change
            // resets the count, so _iSameLooks 2 needs three identical captures in a row.
            iSame = !current.IsEmpty() && !bBlack && current == previous ? iSame + 1 : 0;
            if (iSame == _iSameLooks)
                return current;
            previous = std::move(current);
        }
        // Running out of time yields an empty screenshot.
        return CScreenshot();
    }

    void CVirtualDisplay::Close(const std::string& _strWindow) const
    {
        Display* pDisplay = OpenDisplay(m_strDisplay);
        if (!pDisplay)
            return;
        // Sends WM_DELETE_WINDOW through WM_PROTOCOLS, the same request a window manager sends for
        // its close button. The program gets to handle it itself instead of having the window
        // destroyed.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(_strWindow);
        event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(pDisplay, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay(pDisplay);
    }

    std::string WaitForTheMainMenu(CHollowmereProcess& _program, const CVirtualDisplay& _display,
                                   std::chrono::seconds _timeout, const std::string& _strLog)
    {
        std::string strWindow;
        // The lambda runs on every check WaitFor makes. strWindow keeps the last window it saw,
        // even if a later check finds none.
        const bool bMenu = _program.WaitFor(
            [&]() {
                const std::vector<std::string> windows = _display.GameWindows();
                if (!windows.empty())
                    strWindow = windows.front();
                // An empty _strLog means the program's home log is read.
                const std::string strLog = _strLog.empty() ? _program.ReadHomeLog() : ReadWholeFile(_strLog);
                return !strWindow.empty() && strLog.find("Entering MainMenu") != std::string::npos;
            },
            _timeout);
        // Returns an empty id when the wait timed out or the program has ended, even if a window
        // was found.
        return bMenu && !_program.HasEnded() ? strWindow : std::string();
    }
}
