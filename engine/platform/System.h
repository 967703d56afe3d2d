#pragma once

#include "base/DirName.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/application/Language.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Base
{
    class CNetworkManager;
}

namespace Engine
{
    class CInputManager;
    class CRenderer;
    class CSysConsole;

    // The platform layer: everything that touches the operating system
    // outside input, sockets, files and drawing (main window, console,
    // creation of the renderer, input manager and network manager, desktop,
    // cursor, per-user folder, user-interface language, shell, clipboard).
    // The application owns the one instance; every subsystem reaches it
    // through the application's GetSystem.
    class CSystem : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CSystem, Base::IUncopyable)
    public:
        CSystem() = default;
        // Deletes the console when there is one.
        ~CSystem() override;

        // A new console, which also becomes this layer's console.
        virtual CSysConsole* CreateConsole() = 0;
        // Opens the main window with a client area of the given size,
        // centred on the desktop. A second call reports that a main window
        // already exists and replaces it as the main window.
        virtual void CreateMainWindow(const Base::CString& _strCaption, std::uint32_t _uX, std::uint32_t _uY,
                                      std::uint32_t _uWidth, std::uint32_t _uHeight) = 0;
        // The client size to open the main window at for a picture of
        // _asked (the back-buffer size), full screen or not: _asked itself
        // when a window can have that size, as any can in this layer; a
        // platform whose windows stop at some size answers otherwise (see
        // CSdlSystem), down to _fallback.
        virtual Maths::C2DSize<std::uint32_t> ChooseMainWindowSize(const Maths::C2DSize<std::uint32_t>& _asked,
                                                                   const Maths::C2DSize<std::uint32_t>& _fallback,
                                                                   bool _bFullScreen);
        // A started renderer for the main window (the one SetRendererName
        // chose). Without a main window, reports it and goes on.
        virtual CRenderer* CreateRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                          const Maths::C2DSize<std::uint32_t>& _backBufferSize,
                                          bool _bFullScreen) = 0;
        // Deletes the renderer when there is one and nulls the pointer.
        virtual void DestroyRenderer(CRenderer*& _pRenderer) = 0;
        // The input manager of the main window. Without a main window,
        // reports it and goes on.
        virtual CInputManager* CreateInputManager() = 0;
        // A new network manager, or null.
        virtual Base::CNetworkManager* CreateNetworkManager() = 0;
        virtual std::uint32_t GetDesktopWidth() = 0;
        virtual std::uint32_t GetDesktopHeight() = 0;
        // The refresh rate in Hz of the display that shows the main window;
        // 0 when it is unknown (as without a display).
        virtual std::uint32_t GetDisplayRefreshRate() { return 0; }
        // The longest time, in milliseconds, between the two presses of a
        // double-click; a layer that cannot ask the system gives the common
        // default, DefaultDoubleClickTime.
        virtual std::uint32_t GetDoubleClickTime() { return DefaultDoubleClickTime; }
        static constexpr std::uint32_t DefaultDoubleClickTime = 500;
        // How far, in pixels, the pointer may stray between the two presses
        // of a double-click; a layer that cannot ask the system gives
        // DefaultDoubleClickRadius.
        virtual std::uint32_t GetDoubleClickRadius() { return DefaultDoubleClickRadius; }
        static constexpr std::uint32_t DefaultDoubleClickRadius = 32;
        // The per-user folder for application data (absolute); empty when
        // the system cannot tell it.
        virtual const Base::CDirName& GetUserDataFolder() = 0;
        virtual void ShowCursor() = 0;
        virtual void HideCursor() = 0;
        // What this layer last told the system cursor.
        virtual bool IsCursorVisible() = 0;
        // The language of the user interface; English when the system's
        // language is none of the game's (reported).
        virtual Language::Type GetOSLanguage() = 0;
        // Opens a web address ("http://" only) in the user's browser.
        virtual void OpenURL(const Base::CString& _strURL) = 0;
        // Opens a text file in the user's editor.
        virtual void OpenInNotepad(const Base::CFileName& _fileName) = 0;
        // Opens a file with the program associated with it; never runs it.
        virtual void ShellOpen(const Base::CFileName& _fileName) = 0;
        // The clipboard's text, or an empty text.
        virtual Base::CString GetClipboardText() = 0;
        // Chooses the renderer: OpenGL exactly for "OpenGL", else Direct3D 9.
        // Returns whether OpenGL was chosen.
        virtual bool SetRendererName(const Base::CString& _strName) = 0;

        // Tells the person at the machine something they must know: the text
        // goes to standard error, and where a display exists a box with the
        // caption shows it until it is closed. This layer has no display.
        virtual void ShowNotice(const Base::CString& _strCaption, const Base::CString& _strText);

        // The console, created on first use.
        CSysConsole* GetConsole();

    protected:
        CSysConsole* m_pConsole = nullptr;
    };

    // The desktop size through the application's system; (0, 0) before the
    // system exists.
    Maths::C2DSize<std::uint32_t> GetDesktopSize();
    // The double-click time through the application's system; the default
    // before the system exists.
    std::uint32_t GetSystemDoubleClickTime();
    // The double-click radius through the application's system; the default
    // before the system exists.
    std::uint32_t GetSystemDoubleClickRadius();
}
