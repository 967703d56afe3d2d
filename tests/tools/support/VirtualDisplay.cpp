#include "tools/support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <unistd.h>

namespace Test
{
    namespace
    {
        // Runs a shell command; its standard output.
        std::string Shell(const std::string& _strCommand)
        {
            std::string strOutput;
            if (FILE* pPipe = popen(_strCommand.c_str(), "r"))
            {
                char buffer[256];
                while (std::fgets(buffer, sizeof(buffer), pPipe))
                    strOutput += buffer;
                pclose(pPipe);
            }
            return strOutput;
        }
    }

    CVirtualDisplay::CVirtualDisplay()
    {
        if (Shell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && echo yes") != "yes\n")
            return;
        const std::string strNumberFile = m_Files.File("display");
        // -noreset: a server that resets whenever its last client leaves
        // drops the connections not yet set up, and the program's first
        // one can come just as a short-lived client of the test (or one
        // the program starts) leaves.
        m_strPid = Shell("Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>'" + strNumberFile +
                         "' >/dev/null 2>&1 & echo $!");
        while (!m_strPid.empty() && m_strPid.back() == '\n')
            m_strPid.pop_back();
        for (int i = 0; i < 200 && m_strDisplay.empty(); ++i)
        {
            const std::string strNumber = ReadWholeFile(strNumberFile);
            if (!strNumber.empty() && strNumber.back() == '\n')
                m_strDisplay = ":" + strNumber.substr(0, strNumber.size() - 1);
            else
                usleep(50000);
        }
    }

    CVirtualDisplay::~CVirtualDisplay()
    {
        if (!m_strPid.empty())
            Shell("kill " + m_strPid);
    }

    std::vector<std::string> CVirtualDisplay::Environment() const
    {
        return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + m_strDisplay};
    }

    std::vector<std::string> CVirtualDisplay::FindWindows(const std::string& _strTitle, bool _bVisible) const
    {
        // Xlib rather than xdotool, which misses the windows of SDL's
        // message boxes.
        std::vector<std::string> result;
        Display* pDisplay = XOpenDisplay(m_strDisplay.c_str());
        if (!pDisplay)
            return result;
        Window root = 0;
        Window parent = 0;
        Window* pChildren = nullptr;
        unsigned int uCount = 0;
        if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &uCount))
        {
            for (unsigned int i = 0; i < uCount; ++i)
            {
                XWindowAttributes attributes;
                if (_bVisible &&
                    (!XGetWindowAttributes(pDisplay, pChildren[i], &attributes) || attributes.map_state != IsViewable))
                    continue;
                // The name's bytes whatever their encoding (SDL's boxes give
                // UTF-8, which XFetchName refuses); the titles sought are
                // ASCII.
                XTextProperty name;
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

    void CVirtualDisplay::Close(const std::string& _strWindow) const
    {
        Display* pDisplay = XOpenDisplay(m_strDisplay.c_str());
        if (!pDisplay)
            return;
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
}
