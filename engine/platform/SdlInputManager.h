#pragma once

#include "engine/platform/InputManager.h"
#include "engine/platform/WindowSystemClock.h"

#include <cstdint>

namespace Engine
{
    // The window messages the window procedure handles, with the values the
    // rest of the system knows them by. The pump turns SDL events into them.
    namespace WindowMessage
    {
        enum Type : std::uint32_t
        {
            Destroy = 0x0002,
            Activate = 0x0006,
            KillFocus = 0x0008,
            KeyDown = 0x0100,
            KeyUp = 0x0101,
            Char = 0x0102,
            SysKeyDown = 0x0104,
            SysKeyUp = 0x0105,
            SysCommand = 0x0112,
            MouseMove = 0x0200,
            LeftButtonDown = 0x0201,
            LeftButtonUp = 0x0202,
            RightButtonDown = 0x0204,
            RightButtonUp = 0x0205,
            MiddleButtonDown = 0x0207,
            MiddleButtonUp = 0x0208,
            MouseWheel = 0x020A
        };

        // Low word of an Activate message's wParam.
        constexpr std::uintptr_t s_uInactive = 0;
        constexpr std::uintptr_t s_uActive = 1;
        constexpr std::uintptr_t s_uClickActive = 2;
        // The SysCommand that opens the window menu from the keyboard.
        constexpr std::uintptr_t s_uKeyMenu = 0xF100;
        // One wheel notch.
        constexpr std::int32_t s_iWheelDelta = 120;
    }

    // The window procedure of the main window: turns a message into device
    // changes, focus notifications or a quit request of the manager that
    // serves the window. Messages of a window no manager serves, and messages
    // the table does not name, change nothing. Returns 0.
    std::intptr_t WindowProc(std::uint32_t _uWindowID, std::uint32_t _uMessage, std::uintptr_t _wParam,
                             std::intptr_t _lParam);

    // The key code of an SDL scan code: the PC set-1 scan code, plus 128 for
    // an extended key. 0 (KeyScanCode::Error) for a key the keyboard has no
    // code for.
    KeyScanCode::Value KeyScanCodeFromSdl(std::int32_t _iSdlScanCode);

    // The input manager of an SDL window. Its Update is the program's whole
    // message pump: it drains the SDL event queue, turns every event into the
    // window messages of the window procedure, then has the devices dispatch.
    // Input state comes from these events only, never from SDL's own state,
    // so events pushed into the queue drive it exactly like real ones.
    // However many events one frame drains, the devices tell every press,
    // release, wheel turn and move in the order they came (CMouse,
    // CKeyboard), so a player's quick click or key is never lost.
    // A button press keeps the time the window system gave it
    // (CWindowSystemClock, CMouse::GetPressTime).
    // Pointer positions are turned from window pixels into the application
    // renderer's back-buffer pixels through the rectangle the frame is shown
    // in (ComputePresentRect), a pointer over a bar held at the picture's
    // edge; without a window or a renderer they pass as they are.
    class CSdlInputManager : public CInputManager
    {
        BASE_DECLARE_TYPE(CSdlInputManager, CInputManager)
    public:
        // Serves the window of the SDL id (0 when there is none) and starts
        // SDL's event queue. When the queue cannot start, the failure is
        // logged and the pump finds no events.
        explicit CSdlInputManager(std::uint32_t _uWindowID);
        ~CSdlInputManager() override;

        // Ages the devices, pumps every pending event, then dispatches mouse,
        // keyboard and typed characters. A termination signal the frame loop
        // has not taken yet (CTerminationDeadline) reaches the window
        // procedure as the window's destroy message, as SDL's quit event
        // does. Returns false, doing nothing, while the manager is not
        // active.
        bool Update(float _fDt) override;
        void Poll() override {}

        std::uint32_t GetWindowID() const { return m_uWindowID; }
        // When the press the window procedure is handling happened, on the
        // application clock, as the window system tells it; 0 where it did
        // not, or for any other message.
        std::uint64_t GetMessageTime() const { return m_uMessageTime; }

        // The manager serving the window, or null.
        static CSdlInputManager* FindManager(std::uint32_t _uWindowID);

    private:
        friend std::intptr_t WindowProc(std::uint32_t, std::uint32_t, std::uintptr_t, std::intptr_t);

        std::uint32_t m_uWindowID;
        bool m_bEventsStarted = false;
        CWindowSystemClock m_Clock;
        std::uint64_t m_uMessageTime = 0;
    };
}
