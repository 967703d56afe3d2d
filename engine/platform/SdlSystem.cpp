#include "engine/platform/SdlSystem.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/PosixNetworkManager.h"
#include "base/PosixPath.h"
#include "engine/application/Application.h"
#include "engine/platform/BoxSignalWatch.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/StdConsole.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/platform/TextConversion.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/opengl/SdlOpenGLRenderer.h"

#include <SDL.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <new>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine
{
    CSdlSystem::HomeFolderFunction CSdlSystem::s_pHomeFolder = nullptr;
    CSdlSystem::HomeFolderFunction CSdlSystem::s_pDataHome = nullptr;
    CSdlSystem::LaunchFunction CSdlSystem::s_pLaunch = nullptr;

    namespace
    {
        // Windows primary language ids.
        constexpr std::uint32_t s_uLangEnglish = 0x09;
        constexpr std::uint32_t s_uSubLangDefault = 1;

        std::uint32_t MakeLanguageId(std::uint32_t _uPrimary, std::uint32_t _uSub)
        {
            return (_uSub << 10) | (_uPrimary & 0x3FFu);
        }

        struct CLanguageEntry
        {
            const char* m_szCode;
            std::uint32_t m_uPrimary;
        };

        // ISO 639 codes and the Windows primary language each stands for.
        const CLanguageEntry s_aLanguages[] = {
            {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
            {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
            {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
            {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"rm", 0x17}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A},
            {"sr", 0x1A}, {"bs", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F},
            {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26},
            {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C}, {"eu", 0x2D}, {"mk", 0x2F},
            {"af", 0x36}, {"ka", 0x37}, {"fo", 0x38}, {"hi", 0x39}, {"mt", 0x3A}, {"ga", 0x3C}, {"ms", 0x3E},
            {"kk", 0x3F}, {"sw", 0x41}, {"cy", 0x52}, {"gl", 0x56},
        };

        struct CSubLanguageEntry
        {
            const char* m_szCode;
            // Empty: the language code alone decides.
            const char* m_szTerritory;
            std::uint32_t m_uSub;
        };

        // Windows sub-languages that differ from the default (1).
        const CSubLanguageEntry s_aSubLanguages[] = {
            {"en", "GB", 2},  {"en", "AU", 3},  {"en", "CA", 4},  {"en", "NZ", 5},  {"en", "IE", 6},
            {"en", "ZA", 7},  {"en", "JM", 8},  {"en", "BZ", 10}, {"en", "TT", 11}, {"en", "ZW", 12},
            {"en", "PH", 13}, {"en", "IN", 16}, {"en", "MY", 17}, {"en", "SG", 18}, {"fr", "BE", 2},
            {"fr", "CA", 3},  {"fr", "CH", 4},  {"fr", "LU", 5},  {"fr", "MC", 6},  {"de", "CH", 2},
            {"de", "AT", 3},  {"de", "LU", 4},  {"de", "LI", 5},  {"es", "MX", 2},  {"es", "ES", 3},
            {"es", "GT", 4},  {"es", "CR", 5},  {"es", "PA", 6},  {"es", "DO", 7},  {"es", "VE", 8},
            {"es", "CO", 9},  {"es", "PE", 10}, {"es", "AR", 11}, {"es", "EC", 12}, {"es", "CL", 13},
            {"es", "UY", 14}, {"es", "PY", 15}, {"es", "BO", 16}, {"es", "SV", 17}, {"es", "HN", 18},
            {"es", "NI", 19}, {"es", "PR", 20}, {"es", "US", 21}, {"it", "CH", 2},  {"nl", "BE", 2},
            {"pt", "BR", 1},  {"pt", "PT", 2},  {"sv", "FI", 2},  {"zh", "TW", 1},  {"zh", "CN", 2},
            {"zh", "HK", 3},  {"zh", "SG", 4},  {"zh", "MO", 5},  {"nn", "", 2},
        };

        Base::CString ReadHomeFolder()
        {
            long lSize = sysconf(_SC_GETPW_R_SIZE_MAX);
            if (lSize <= 0)
                lSize = 16384;
            std::vector<char> buffer(static_cast<std::size_t>(lSize));
            passwd entry{};
            passwd* pResult = nullptr;
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &pResult) != 0 || !pResult ||
                !pResult->pw_dir)
                return Base::CString();
            return Base::CString(pResult->pw_dir);
        }

        // A folder without its final slashes; the root stays "/".
        Base::CString WithoutFinalSlashes(Base::CString _strPath)
        {
            while (_strPath.size() > 1 && _strPath.back() == '/')
                _strPath.pop_back();
            return _strPath;
        }

        // The home's ".local/share"; empty when the home is not absolute.
        Base::CString LocalShareOf(const Base::CString& _strHome)
        {
            if (_strHome.empty() || _strHome.front() != '/')
                return Base::CString();
            const Base::CString strHome = WithoutFinalSlashes(_strHome);
            return (strHome == "/" ? Base::CString() : strHome) + "/.local/share";
        }

        // The data folder the environment names by the base-directory
        // convention: XDG_DATA_HOME, else HOME's ".local/share". A variable
        // that is empty or relative counts as unset. Empty when neither
        // names one. Nothing is made on the way: whether the folder can be
        // made does not choose it.
        Base::CString ReadDataHome()
        {
            const char* szDataHome = std::getenv("XDG_DATA_HOME");
            if (szDataHome && szDataHome[0] == '/')
                return WithoutFinalSlashes(szDataHome);
            const char* szHome = std::getenv("HOME");
            return LocalShareOf(szHome ? szHome : "");
        }

        bool IsLinuxExecutableExtension(const Base::CString& _strLowerExtension)
        {
            static const char* const s_aszExtensions[] = {"sh", "desktop", "run", "appimage"};
            for (const char* szExtension : s_aszExtensions)
            {
                if (_strLowerExtension == szExtension)
                    return true;
            }
            return false;
        }
    }

    CSdlSystem::CSdlSystem()
    {
        // From here on a crash leaves its report in the log.
        CCrashReport::Install();
        // The termination signals are the game's own: the input pump turns
        // them into the close request SDL's handlers would have queued, and
        // a game that does not take it in time ends all the same.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_bVideoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m_bVideoStarted)
            Base::CLogger::GetInstance().Log(Base::CString("Cannot start the SDL video: ") + SDL_GetError(), 2, 0);
        CTerminationDeadline::Install();
    }

    CSdlSystem::~CSdlSystem()
    {
        if (m_uMainWindowID != 0)
        {
            if (SDL_Window* pWindow = SDL_GetWindowFromID(m_uMainWindowID))
                SDL_DestroyWindow(pWindow);
        }
        if (m_bVideoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void CSdlSystem::SetHomeFolderFunction(HomeFolderFunction _pFunction)
    {
        s_pHomeFolder = _pFunction;
    }

    void CSdlSystem::SetDataHomeFunction(HomeFolderFunction _pFunction)
    {
        s_pDataHome = _pFunction;
    }

    void CSdlSystem::SetLaunchFunction(LaunchFunction _pFunction)
    {
        s_pLaunch = _pFunction;
    }

    CSysConsole* CSdlSystem::CreateConsole()
    {
        delete m_pConsole;
        m_pConsole = new CStdConsole();
        return m_pConsole;
    }

    std::uint32_t CSdlSystem::CentreCoordinate(std::uint32_t _uDesktopExtent, std::uint32_t _uWindowExtent)
    {
        return _uDesktopExtent > _uWindowExtent ? (_uDesktopExtent - _uWindowExtent) / 2 : 0;
    }

    // Throws Base::CException when SDL cannot open the window.
    void CSdlSystem::CreateMainWindow(const Base::CString& _strCaption, std::uint32_t _uX, std::uint32_t _uY,
                                      std::uint32_t _uWidth, std::uint32_t _uHeight)
    {
        // The window is placed by centring below; the requested corner only
        // anchors the rectangle whose size counts.
        (void)_uX;
        (void)_uY;
        Base::Verify(m_uMainWindowID == 0, "m_MainWindowID == 0", "A main window has already been created");
        if (!m_bVideoStarted)
            throw Base::CException("m_bVideoStarted",
                                   Base::CString("Cannot open the main window: ") + SDL_GetError());

        const Uint32 uFlags = SDL_WINDOW_HIDDEN;
        SDL_Window* pWindow = nullptr;
        if (m_bOpenGL)
        {
            CSdlOpenGLRenderer::RequestPixelFormat();
            pWindow = SDL_CreateWindow(_strCaption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       static_cast<int>(_uWidth), static_cast<int>(_uHeight),
                                       uFlags | SDL_WINDOW_OPENGL);
        }
        // A video driver without OpenGL still gives a window; the OpenGL
        // renderer then finds no pixel format on it and says so.
        if (!pWindow)
            pWindow = SDL_CreateWindow(_strCaption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       static_cast<int>(_uWidth), static_cast<int>(_uHeight), uFlags);
        if (!pWindow)
            throw Base::CException("pWindow", Base::CString("Cannot open the main window: ") + SDL_GetError());
        m_uMainWindowID = SDL_GetWindowID(pWindow);

        // The frame around the client area, when the window manager tells it
        // before the window shows; the whole frame is centred.
        int iTop = 0;
        int iLeft = 0;
        int iBottom = 0;
        int iRight = 0;
        if (SDL_GetWindowBordersSize(pWindow, &iTop, &iLeft, &iBottom, &iRight) != 0)
            iTop = iLeft = iBottom = iRight = 0;
        const std::uint32_t uOuterWidth = _uWidth + static_cast<std::uint32_t>(iLeft + iRight);
        const std::uint32_t uOuterHeight = _uHeight + static_cast<std::uint32_t>(iTop + iBottom);
        const std::uint32_t uPositionX = CentreCoordinate(GetDesktopWidth(), uOuterWidth);
        const std::uint32_t uPositionY = CentreCoordinate(GetDesktopHeight(), uOuterHeight);
        SDL_SetWindowPosition(pWindow, static_cast<int>(uPositionX) + iLeft, static_cast<int>(uPositionY) + iTop);
        SDL_ShowWindow(pWindow);
    }

    Maths::C2DSize<std::uint32_t> CSdlSystem::ChooseMainWindowSize(const Maths::C2DSize<std::uint32_t>& _asked,
                                                                   const Maths::C2DSize<std::uint32_t>& _fallback,
                                                                   bool _bFullScreen)
    {
        const auto canHave = [](const Maths::C2DSize<std::uint32_t>& _size) {
            return _size.width <= MaxWindowSide && _size.height <= MaxWindowSide;
        };
        if (canHave(_asked))
            return _asked;
        if (!m_bOpenGL && !_bFullScreen)
        {
            const Maths::C2DSize<std::uint32_t> fitted = CD3D9Renderer::FitToDesktop(
                _asked, _asked, Maths::C2DSize<std::uint32_t>(GetDesktopWidth(), GetDesktopHeight()));
            if (canHave(fitted))
                return fitted;
        }
        return _fallback;
    }

    CRenderer* CSdlSystem::CreateRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                          const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullScreen)
    {
        Base::Verify(m_uMainWindowID != 0, "m_MainWindowID != 0",
                     "A main window has to be created before you can create a renderer");
        // "OpenGL" selects the OpenGL back-end, anything else the Direct3D 9
        // renderer. Either throws Base::CException when it cannot start.
        CRenderer* pRenderer = nullptr;
        if (m_bOpenGL)
            pRenderer = new CSdlOpenGLRenderer(m_uMainWindowID, _windowSize, _backBufferSize, _bFullScreen);
        else
            pRenderer = new CD3D9Renderer(m_uMainWindowID, _windowSize, _backBufferSize, _bFullScreen);
        pRenderer->Init();
        return pRenderer;
    }

    void CSdlSystem::DestroyRenderer(CRenderer*& _pRenderer)
    {
        delete _pRenderer;
        _pRenderer = nullptr;
    }

    CInputManager* CSdlSystem::CreateInputManager()
    {
        Base::Verify(m_uMainWindowID != 0, "m_MainWindowID != 0",
                     "A main window has to be created before you can create an inputmanager");
        return new CSdlInputManager(m_uMainWindowID);
    }

    Base::CNetworkManager* CSdlSystem::CreateNetworkManager()
    {
        return new (std::nothrow) Base::CPosixNetworkManager();
    }

    std::uint32_t CSdlSystem::GetDesktopWidth()
    {
        SDL_DisplayMode mode;
        if (!m_bVideoStarted || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w < 0)
            return 0;
        return static_cast<std::uint32_t>(mode.w);
    }

    std::uint32_t CSdlSystem::GetDesktopHeight()
    {
        SDL_DisplayMode mode;
        if (!m_bVideoStarted || SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.h < 0)
            return 0;
        return static_cast<std::uint32_t>(mode.h);
    }

    std::uint32_t CSdlSystem::GetDisplayRefreshRate()
    {
        if (!m_bVideoStarted)
            return 0;
        int iDisplay = 0;
        if (SDL_Window* pWindow = m_uMainWindowID != 0 ? SDL_GetWindowFromID(m_uMainWindowID) : nullptr)
            iDisplay = SDL_GetWindowDisplayIndex(pWindow);
        SDL_DisplayMode mode;
        if (iDisplay < 0 || SDL_GetCurrentDisplayMode(iDisplay, &mode) != 0 || mode.refresh_rate <= 0)
            return 0;
        return static_cast<std::uint32_t>(mode.refresh_rate);
    }

    namespace
    {
        // A hint of SDL's that holds a whole decimal number; the default
        // when it is not set or holds anything else.
        std::uint32_t WholeNumberHint(const char* _szName, std::uint32_t _uDefault)
        {
            const char* szHint = SDL_GetHint(_szName);
            if (!szHint || *szHint < '0' || *szHint > '9')
                return _uDefault;
            errno = 0;
            char* pEnd = nullptr;
            const unsigned long long uValue = std::strtoull(szHint, &pEnd, 10);
            if (errno != 0 || *pEnd != '\0' || uValue > std::numeric_limits<std::uint32_t>::max())
                return _uDefault;
            return static_cast<std::uint32_t>(uValue);
        }
    }

    std::uint32_t CSdlSystem::GetDoubleClickTime()
    {
        return WholeNumberHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, DefaultDoubleClickTime);
    }

    std::uint32_t CSdlSystem::GetDoubleClickRadius()
    {
        return WholeNumberHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, DefaultDoubleClickRadius);
    }

    const Base::CDirName& CSdlSystem::GetUserDataFolder()
    {
        if (m_UserDataFolder.IsValid() && !m_UserDataFolder.empty())
            return m_UserDataFolder;
        // The folder the environment names is the one, whether or not it can
        // be made: the saves the player expects are there, and a folder that
        // cannot be made is told by the first file that cannot be written in
        // it. Only without one does the password database's home anchor it.
        Base::CString strFolder = s_pDataHome ? WithoutFinalSlashes(s_pDataHome()) : ReadDataHome();
        if (strFolder.empty() || strFolder.front() != '/')
            strFolder = LocalShareOf(s_pHomeFolder ? s_pHomeFolder() : ReadHomeFolder());
        // Without any, or with one the folder names cannot hold, the folder
        // stays empty: the working folder. Only the latter moves away from a
        // folder that was named, so it is told.
        if (strFolder.empty())
            return m_UserDataFolder;
        if (!Base::CDirName::IsValidText(strFolder))
        {
            Base::ReportWarning(Base::ReportedPath(strFolder, "\"") +
                                " cannot be the user's data folder: a folder name holds none of ?%*|\"<> and no colon "
                                "past its start; the log and the saves go to the working folder");
            return m_UserDataFolder;
        }
        m_UserDataFolder.Set(strFolder);
        return m_UserDataFolder;
    }

    void CSdlSystem::ShowCursor()
    {
        if (m_bVideoStarted)
            SDL_ShowCursor(SDL_ENABLE);
        m_bCursorVisible = true;
    }

    void CSdlSystem::HideCursor()
    {
        if (m_bVideoStarted)
            SDL_ShowCursor(SDL_DISABLE);
        m_bCursorVisible = false;
    }

    std::uint32_t CSdlSystem::LanguageIdFromLocaleName(const Base::CString& _strLocale)
    {
        // language[_TERRITORY][.codeset][@modifier]
        const std::size_t uEnd = _strLocale.find_first_of(".@");
        const Base::CString strName(_strLocale.substr(0, uEnd));
        if (strName.empty() || strName == "C" || strName == "POSIX")
            return MakeLanguageId(s_uLangEnglish, s_uSubLangDefault);
        const std::size_t uSeparator = strName.find_first_of("_-");
        const Base::CString strLanguage = Base::CString(strName.substr(0, uSeparator)).ToLower();
        const Base::CString strTerritory =
            uSeparator == std::string::npos ? Base::CString() : Base::CString(strName.substr(uSeparator + 1)).ToUpper();

        std::uint32_t uPrimary = 0;
        for (const CLanguageEntry& entry : s_aLanguages)
        {
            if (strLanguage == entry.m_szCode)
            {
                uPrimary = entry.m_uPrimary;
                break;
            }
        }
        if (uPrimary == 0)
            return 0;
        std::uint32_t uSub = s_uSubLangDefault;
        for (const CSubLanguageEntry& entry : s_aSubLanguages)
        {
            if (strLanguage == entry.m_szCode &&
                (entry.m_szTerritory[0] == '\0' || strTerritory == entry.m_szTerritory))
            {
                uSub = entry.m_uSub;
                break;
            }
        }
        return MakeLanguageId(uPrimary, uSub);
    }

    // Reports an unknown language (not fatal) and gives English.
    Language::Type CSdlSystem::LanguageFromLanguageId(std::uint32_t _uLanguageId)
    {
        const std::uint32_t uPrimary = _uLanguageId & 0x3FFu;
        const std::uint32_t uSub = _uLanguageId >> 10;
        Base::CLogger::GetInstance().Log("Main OS Language: " + Base::ConvertToString(uPrimary) + " sub: " +
                                             Base::ConvertToString(uSub),
                                         0, 0);
        switch (uPrimary)
        {
        case 12:
            return Language::French;
        case 9:
            return Language::English;
        case 10:
            return Language::Spanish;
        case 7:
            return Language::German;
        case 16:
            return Language::Italian;
        case 19:
            return Language::Dutch;
        case 22:
            if (uSub == 1)
                return Language::BrazilianPortuguese;
            break;
        case 29:
            return Language::Swedish;
        default:
            break;
        }
        Base::Verify(false, "0",
                     "OS Language not found in KV, codes are main: " + Base::ConvertToString(uPrimary) + " sub: " +
                         Base::ConvertToString(uSub));
        return Language::English;
    }

    Base::CString CSdlSystem::ReadLocaleName()
    {
        Base::CString strName;
        // A locale object of its own, so the process locale (numbers in "C")
        // stays as it is.
        if (locale_t locale = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr)))
        {
            if (const char* szName = nl_langinfo_l(_NL_LOCALE_NAME(LC_MESSAGES), locale))
                strName = szName;
            freelocale(locale);
        }
        const bool bPlain = strName.empty() || strName == "C" || strName == "POSIX" || strName.compare(0, 2, "C.") == 0;
        if (!bPlain)
            return strName;
        // The C library has no data for a locale that is not installed; SDL
        // still reads the user's language setting.
        if (SDL_Locale* pLocales = SDL_GetPreferredLocales())
        {
            if (pLocales[0].language)
            {
                strName = pLocales[0].language;
                if (pLocales[0].country)
                    strName += Base::CString("_") + pLocales[0].country;
            }
            SDL_free(pLocales);
        }
        return strName;
    }

    Language::Type CSdlSystem::GetOSLanguage()
    {
        return LanguageFromLanguageId(LanguageIdFromLocaleName(ReadLocaleName()));
    }

    Base::CString CSdlSystem::OsPathOf(const Base::CFileName& _fileName)
    {
        Base::CString strPath = Base::ToOsPath(_fileName.GetFullFileName());
        struct stat info;
        if (stat(strPath.c_str(), &info) != 0)
        {
            const Base::CString strFound = Base::FindPathNoCase(strPath);
            if (!strFound.empty())
                strPath = strFound;
        }
        // A leading "-" would read as an option of the program started.
        if (!strPath.empty() && strPath.front() == '-')
            strPath = "./" + strPath;
        return strPath;
    }

    bool CSdlSystem::IsSafeToOpen(const Base::CFileName& _fileName)
    {
        const Base::CExtension& extension = _fileName.GetExtension();
        if (extension.IsExecutable() || IsLinuxExecutableExtension(extension.ToLower()))
            return false;
        if (extension.empty())
        {
            struct stat info;
            if (stat(OsPathOf(_fileName).c_str(), &info) == 0 && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
                return false;
        }
        return true;
    }

    void CSdlSystem::LaunchDetached(const std::vector<Base::CString>& _args)
    {
        if (_args.empty())
            return;
        // Built before the fork: the child only calls what is safe there.
        std::vector<char*> argv;
        for (const Base::CString& strArg : _args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        argv.push_back(nullptr);

        const pid_t pid = fork();
        if (pid < 0)
            return;
        if (pid == 0)
        {
            // The grandchild runs the program; the child ends at once, so
            // the program is nobody's child here and leaves no zombie.
            const pid_t grandchild = fork();
            if (grandchild == 0)
            {
                execvp(argv[0], argv.data());
                _exit(127);
            }
            _exit(grandchild < 0 ? 1 : 0);
        }
        int iStatus = 0;
        while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR)
        {
        }
    }

    void CSdlSystem::Launch(const std::vector<Base::CString>& _args)
    {
        if (s_pLaunch)
            s_pLaunch(_args);
        else
            LaunchDetached(_args);
    }

    void CSdlSystem::OpenURL(const Base::CString& _strURL)
    {
        if (_strURL.compare(0, 7, "http://") != 0)
            return;
        Launch({"xdg-open", _strURL});
    }

    void CSdlSystem::OpenInNotepad(const Base::CFileName& _fileName)
    {
        if (_fileName.GetFullFileName().empty() || !IsSafeToOpen(_fileName))
            return;
        Launch({"xdg-open", OsPathOf(_fileName)});
    }

    void CSdlSystem::ShellOpen(const Base::CFileName& _fileName)
    {
        if (_fileName.GetFullFileName().empty() || !IsSafeToOpen(_fileName))
            return;
        Launch({"xdg-open", OsPathOf(_fileName)});
    }

    Base::CString CSdlSystem::GetClipboardText()
    {
        if (!m_bVideoStarted)
            return Base::CString();
        char* szText = SDL_GetClipboardText();
        if (!szText)
            return Base::CString();
        const Base::CString strText = Utf8ToLatin1(szText);
        SDL_free(szText);
        return strText;
    }

    bool CSdlSystem::SetRendererName(const Base::CString& _strName)
    {
        m_bOpenGL = _strName == "OpenGL";
        return m_bOpenGL;
    }

    namespace
    {
        // The headless drivers show nothing, but SDL would still try the
        // desktop's own box when there is a desktop, and wait there for a
        // click nobody gives.
        bool IsHeadlessVideo()
        {
            const char* szDriver = SDL_GetCurrentVideoDriver();
            if (!szDriver)
                szDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
            return szDriver && (std::strcmp(szDriver, "dummy") == 0 || std::strcmp(szDriver, "offscreen") == 0);
        }

        // False when a termination signal closed the box, or kept it from
        // opening. With _bErrorEnd the end of an error is under way, which
        // keeps its own status: a signal's limit stops once the watch has
        // the signals, so that one just before still closes the box.
        bool ShowMessageBoxUntilTerminated(std::uint32_t _uFlags, const Base::CString& _strCaption,
                                           const Base::CString& _strText, SDL_Window* _pWindow,
                                           bool _bErrorEnd = false)
        {
            const CBoxSignalWatch watch;
            if (_bErrorEnd)
                CTerminationDeadline::Disarm();
            if (!watch.WasTerminated())
                SDL_ShowSimpleMessageBox(_uFlags, _strCaption.c_str(), WrapMessageBoxText(_strText).c_str(),
                                         _pWindow);
            return !watch.WasTerminated();
        }
    }

    void CSdlSystem::ShowNotice(const Base::CString& _strCaption, const Base::CString& _strText)
    {
        CSystem::ShowNotice(_strCaption, _strText);
        // A game that is quitting (a signal closed an earlier box) shows no
        // more.
        if (IsHeadlessVideo() || CApplication::IsQuitRequested())
            return;
        SDL_Window* pWindow = m_uMainWindowID != 0 ? SDL_GetWindowFromID(m_uMainWindowID) : nullptr;
        // The signal ends the game as it would without the box.
        if (!ShowMessageBoxUntilTerminated(SDL_MESSAGEBOX_WARNING, _strCaption, _strText, pWindow))
            CApplication::RequestQuit(-1);
    }

    void ShowSdlErrorBox(const Base::CString& _strText)
    {
        // The text is on standard error already. The error's end is under
        // way: a termination signal's limit must not end it with another
        // status.
        if (IsHeadlessVideo())
        {
            CTerminationDeadline::Disarm();
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        // The error ends the game with its own status once the box is
        // closed, by OK or by a termination signal.
        ShowMessageBoxUntilTerminated(SDL_MESSAGEBOX_ERROR, "Error", _strText, nullptr, true);
    }

    Base::CString WrapMessageBoxText(const Base::CString& _strText, std::size_t _uColumns)
    {
        const std::string strText = _strText.c_str();
        std::string strWrapped;
        std::size_t uLineStart = 0;
        for (;;)
        {
            std::size_t uLineEnd = strText.find('\n', uLineStart);
            if (uLineEnd == std::string::npos)
                uLineEnd = strText.size();
            // Words split at single blanks, so that indents and runs of
            // blanks inside a line stay as they were.
            std::size_t uColumn = 0;
            bool bFirstWord = true;
            for (std::size_t uPos = uLineStart; uPos <= uLineEnd;)
            {
                std::size_t uWordEnd = strText.find(' ', uPos);
                if (uWordEnd == std::string::npos || uWordEnd > uLineEnd)
                    uWordEnd = uLineEnd;
                const std::size_t uLength = uWordEnd - uPos;
                if (!bFirstWord && uColumn > 0 && uLength > 0 && uColumn + 1 + uLength > _uColumns)
                {
                    strWrapped += '\n';
                    uColumn = 0;
                }
                else if (!bFirstWord)
                {
                    strWrapped += ' ';
                    ++uColumn;
                }
                strWrapped.append(strText, uPos, uLength);
                uColumn += uLength;
                bFirstWord = false;
                uPos = uWordEnd + 1;
            }
            if (uLineEnd >= strText.size())
                return strWrapped.c_str();
            strWrapped += '\n';
            uLineStart = uLineEnd + 1;
        }
    }
}
