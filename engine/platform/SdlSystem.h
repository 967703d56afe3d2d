#pragma once

#include "engine/platform/System.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // The platform layer on SDL and POSIX: the main window is an SDL window,
    // the console is standard output, the user folder lies under the user's
    // data folder (see GetUserDataFolder), the user-interface language comes
    // from the process locale, and files and addresses are opened with xdg-open,
    // started directly with its argument (never through a shell).
    class CSdlSystem : public CSystem
    {
        BASE_DECLARE_TYPE(CSdlSystem, CSystem)
    public:
        // Gives a folder as an absolute OS path, or an empty text.
        using HomeFolderFunction = Base::CString (*)();
        // Starts a program with its arguments (the program first).
        using LaunchFunction = void (*)(const std::vector<Base::CString>& _args);

        // Starts SDL's video. When it cannot start, the failure is logged and
        // the desktop, cursor and clipboard answer as if there were none.
        // The crash report is installed before, the termination signals'
        // deadline after (CCrashReport, CTerminationDeadline).
        CSdlSystem();
        // Closes the main window and stops SDL's video again.
        ~CSdlSystem() override;

        CSysConsole* CreateConsole() override;
        // SDL refuses a window with a side longer than this, whatever the
        // display.
        static constexpr std::uint32_t MaxWindowSide = 16384;

        // Ends the start-up with a Base::CException when the window cannot
        // be opened (no display, or the video driver refuses it, as it does
        // a side past MaxWindowSide).
        void CreateMainWindow(const Base::CString& _strCaption, std::uint32_t _uX, std::uint32_t _uY,
                              std::uint32_t _uWidth, std::uint32_t _uHeight) override;
        // _asked when no side is past MaxWindowSide. Otherwise, for a window
        // (not full screen) under the Direct3D 9 renderer, _asked fitted to
        // the desktop as that renderer fits its back buffer (the frame is
        // not known before the window exists), when no side of that is past
        // it; in every other case _fallback.
        Maths::C2DSize<std::uint32_t> ChooseMainWindowSize(const Maths::C2DSize<std::uint32_t>& _asked,
                                                           const Maths::C2DSize<std::uint32_t>& _fallback,
                                                           bool _bFullScreen) override;
        // The renderer's Base::CException ends the start-up when it cannot
        // start (an OpenGL renderer on a window without OpenGL, among others).
        CRenderer* CreateRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                  const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullScreen) override;
        void DestroyRenderer(CRenderer*& _pRenderer) override;
        CInputManager* CreateInputManager() override;
        Base::CNetworkManager* CreateNetworkManager() override;
        // 0 when the desktop cannot be asked.
        std::uint32_t GetDesktopWidth() override;
        std::uint32_t GetDesktopHeight() override;
        // The current mode's rate on the main window's display (the first
        // display before the window exists); 0 when SDL does not know it.
        std::uint32_t GetDisplayRefreshRate() override;
        // The time SDL counts double-clicks by: its hint
        // SDL_MOUSE_DOUBLE_CLICK_TIME (milliseconds, as a whole decimal
        // number) when that is set, else the default, which is SDL's own
        // here. A hint that is no such number is left out.
        std::uint32_t GetDoubleClickTime() override;
        // The radius SDL counts double-clicks within: its hint
        // SDL_MOUSE_DOUBLE_CLICK_RADIUS (pixels, read as the time's hint is)
        // when that is set, else the default, which is SDL's own here.
        std::uint32_t GetDoubleClickRadius() override;
        // The user's data folder, kept once found (looked for again while
        // none is), by the base-directory convention: $XDG_DATA_HOME, else
        // $HOME/.local/share, else the password database's home +
        // ".local/share"; an empty or relative variable counts as unset. The
        // folder chosen is kept whether or not it can be made: nothing moves
        // to another. An empty folder (the working folder) when none is
        // found, or, with a warning, when its name is not a valid folder name.
        const Base::CDirName& GetUserDataFolder() override;
        void ShowCursor() override;
        void HideCursor() override;
        bool IsCursorVisible() override { return m_bCursorVisible; }
        // Logs the language codes; an unknown language is reported and gives English.
        Language::Type GetOSLanguage() override;
        // Opens only texts that begin with "http://"; others are ignored.
        void OpenURL(const Base::CString& _strURL) override;
        // Both refuse, silently, what the system would run instead of show:
        // executable and script extensions, and an extension-less file with
        // an execute permission.
        void OpenInNotepad(const Base::CFileName& _fileName) override;
        void ShellOpen(const Base::CFileName& _fileName) override;
        // Characters beyond U+00FF are left out.
        Base::CString GetClipboardText() override;
        bool SetRendererName(const Base::CString& _strName) override;
        // The box is modal over the main window; SDL's headless video
        // drivers show none. A termination signal while it is up closes it
        // and asks for the quit the signal asks for without a box.
        void ShowNotice(const Base::CString& _strCaption, const Base::CString& _strText) override;

        // The SDL id of the main window; 0 before it exists.
        std::uint32_t GetMainWindowID() const { return m_uMainWindowID; }
        bool IsOpenGLSelected() const { return m_bOpenGL; }

        // The Windows language id (primary language in the low 10 bits,
        // sub-language above) of a locale name such as "pt_PT.UTF-8". "C",
        // "POSIX" and an empty name give US English; a language the table
        // does not know gives 0.
        static std::uint32_t LanguageIdFromLocaleName(const Base::CString& _strLocale);
        // Logs "Main OS Language: <primary> sub: <sub>" and maps the primary
        // language (Portuguese only with the Brazilian sub-language); any
        // other id is reported and gives English.
        static Language::Type LanguageFromLanguageId(std::uint32_t _uLanguageId);
        // The coordinate that centres an extent on the desktop; 0 when the
        // desktop is smaller.
        static std::uint32_t CentreCoordinate(std::uint32_t _uDesktopExtent, std::uint32_t _uWindowExtent);
        // Whether the file may be handed to xdg-open: false for executable
        // and script extensions (any letter case) and for an extension-less
        // file with an execute permission.
        static bool IsSafeToOpen(const Base::CFileName& _fileName);

        // Starts the program detached from this process (it is not waited
        // for and leaves no zombie), with each argument passed as it is.
        // Failures are not reported.
        static void LaunchDetached(const std::vector<Base::CString>& _args);

        // Test seams; null restores the real lookups and the real launcher.
        // The data home stands for the folder the environment names
        // (XDG_DATA_HOME or HOME's ".local/share"), the home folder for the
        // password database's home.
        static void SetHomeFolderFunction(HomeFolderFunction _pFunction);
        static void SetDataHomeFunction(HomeFolderFunction _pFunction);
        static void SetLaunchFunction(LaunchFunction _pFunction);

    private:
        // The OS path of the file, as it exists on disk when only its letter
        // case differs, never starting with "-".
        static Base::CString OsPathOf(const Base::CFileName& _fileName);
        static void Launch(const std::vector<Base::CString>& _args);
        // The locale's language and territory, from the C library, or from
        // SDL when the C library has no data for the user's locale. Empty
        // when neither names a language.
        static Base::CString ReadLocaleName();

        std::uint32_t m_uMainWindowID = 0;
        bool m_bOpenGL = false;
        bool m_bCursorVisible = true;
        Base::CDirName m_UserDataFolder;
        bool m_bVideoStarted = false;

        static HomeFolderFunction s_pHomeFolder;
        static HomeFolderFunction s_pDataHome;
        static LaunchFunction s_pLaunch;
    };

    // The fatal-error box: shows the cursor and a modal box captioned
    // "Error" with the text. Install it with Base::SetErrorBoxFunction.
    // Without a display, and with SDL's headless video drivers, it returns
    // at once; a termination signal while it is up closes it. Either way
    // the error ends the game with its own status: a signal that came
    // before no longer ends it on its deadline.
    void ShowSdlErrorBox(const Base::CString& _strText);

    // SDL's message boxes break lines only at line feeds, so a long notice
    // runs off both sides of the screen. This breaks each line at blanks to
    // at most _uColumns characters; a word longer than that (a path) keeps
    // a line of its own, whole, and existing line breaks stay.
    Base::CString WrapMessageBoxText(const Base::CString& _strText, std::size_t _uColumns = 72);
}
