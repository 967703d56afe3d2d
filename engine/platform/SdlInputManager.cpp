/*
 * Turns SDL events into window messages and feeds them to a window procedure that updates the
 * mouse and keyboard of the CSdlInputManager serving that window. Each frame,
 * CSdlInputManager::Update clears the typed characters and starts the devices' frame. It then
 * pumps SDL's queue under the window-surface mutex and hands each event to TranslateEvent, which
 * packs it into a message with words packed into wParam and lParam and sends it at once through
 * WindowProc. WindowProc finds the manager by window id in a process-wide map that constructors
 * fill and destructors empty. It unpacks the message and records presses, releases, moves, wheel
 * turns, characters, focus changes or a quit request. Once the queue is empty, the devices
 * dispatch what they recorded and each collected character goes to the keyboard.
 */
#include "engine/platform/SdlInputManager.h"

#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlWindowCalls.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/platform/TextConversion.h"
#include "engine/render/PresentRect.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace Engine
{
    namespace
    {
        // The map from SDL window id to the manager serving it. It is a function-local static, so
        // it exists before the first constructor registers into it, whatever the order of static
        // initialisation. It holds one manager per id: a second manager for the same id replaces
        // the first in the map.
        std::map<std::uint32_t, CSdlInputManager*>& GetWindowMap()
        {
            static std::map<std::uint32_t, CSdlInputManager*> s_WindowMap;
            return s_WindowMap;
        }

        // What the window procedure does with a message it does not take
        // over: nothing, on this platform.
        std::intptr_t DefWindowProc(std::uint32_t, std::uint32_t, std::uintptr_t, std::intptr_t)
        {
            return 0;
        }

        // Packs two signed coordinates as the low and high 16-bit words of an lParam; each keeps
        // only its low 16 bits. Example: (-5, 300) gives low 0xFFFB and high 0x012C, so the result
        // is 0x012CFFFB.
        std::intptr_t MakeLParam(std::int32_t _iLow, std::int32_t _iHigh)
        {
            const std::uint32_t uLow = static_cast<std::uint16_t>(_iLow);
            const std::uint32_t uHigh = static_cast<std::uint16_t>(_iHigh);
            return static_cast<std::intptr_t>(static_cast<std::int32_t>(uLow | (uHigh << 16)));
        }

        // Reverses MakeLParam by reading each word as signed 16 bits, so negative positions
        // survive. Example: 0x012CFFFB gives x = int16(0xFFFB) = -5 and y = 300.
        Maths::C2DVector<float> PositionOf(std::intptr_t _lParam)
        {
            const std::int16_t iX = static_cast<std::int16_t>(static_cast<std::uint32_t>(_lParam) & 0xFFFFu);
            const std::int16_t iY = static_cast<std::int16_t>((static_cast<std::uint32_t>(_lParam) >> 16) & 0xFFFFu);
            return Maths::C2DVector<float>(static_cast<float>(iX), static_cast<float>(iY));
        }

        // Bits of a key message's lParam.
        constexpr std::uint32_t s_uExtendedBit = 1u << 24;
        // WindowProc reads this bit on a key-down to tell a first press (clear) from an
        // auto-repeat (set). MakeKeyLParam also sets it on every release.
        constexpr std::uint32_t s_uPreviousStateBit = 1u << 30;
        // Set only on a key-up. WindowProc chooses release by message type, not by this bit.
        constexpr std::uint32_t s_uTransitionBit = 1u << 31;

        // Bits 16 to 22 hold the low seven bits of the code, and the extended bit adds 128.
        // Example: a field of 28 with the extended bit set gives 156. Any code from 0 to 255
        // survives MakeKeyLParam and then KeyCodeOf.
        KeyScanCode::Value KeyCodeOf(std::intptr_t _lParam)
        {
            const std::uint32_t uParam = static_cast<std::uint32_t>(_lParam);
            std::uint32_t uCode = (uParam >> 16) & 0x7Fu;
            if (uParam & s_uExtendedBit)
                uCode += 128;
            return static_cast<KeyScanCode::Value>(uCode);
        }

        // Builds the lParam that KeyCodeOf and WindowProc decode. Example: key 156, first press,
        // so neither flag: 1 | (156 & 0x7F = 28) << 16, plus the extended bit because 156 >= 128.
        std::intptr_t MakeKeyLParam(KeyScanCode::Value _eKey, bool _bWasDown, bool _bRelease)
        {
            // The repeat count of 1 keeps the low word nonzero, which WindowProc requires before
            // it reports a held key as a repeat.
            std::uint32_t uParam = 1; // repeat count
            uParam |= (static_cast<std::uint32_t>(_eKey) & 0x7Fu) << 16;
            if (static_cast<std::uint32_t>(_eKey) >= 128)
                uParam |= s_uExtendedBit;
            if (_bWasDown)
                uParam |= s_uPreviousStateBit;
            if (_bRelease)
                uParam |= s_uTransitionBit;
            return static_cast<std::intptr_t>(static_cast<std::int32_t>(uParam));
        }

        using KeyTable = std::array<KeyScanCode::Value, SDL_NUM_SCANCODES>;

        // Builds a table indexed by SDL scan code. Every slot starts as KeyScanCode::Error, and
        // only the listed SDL codes get a key. Several SDL codes may share one key, as both
        // backslash codes and both mute codes do here.
        KeyTable MakeKeyTable()
        {
            KeyTable table;
            table.fill(KeyScanCode::Error);
            const std::pair<SDL_Scancode, KeyScanCode::Value> pairs[] = {
                {SDL_SCANCODE_ESCAPE, KeyScanCode::Escape},
                {SDL_SCANCODE_1, KeyScanCode::One},
                {SDL_SCANCODE_2, KeyScanCode::Two},
                {SDL_SCANCODE_3, KeyScanCode::Three},
                {SDL_SCANCODE_4, KeyScanCode::Four},
                {SDL_SCANCODE_5, KeyScanCode::Five},
                {SDL_SCANCODE_6, KeyScanCode::Six},
                {SDL_SCANCODE_7, KeyScanCode::Seven},
                {SDL_SCANCODE_8, KeyScanCode::Eight},
                {SDL_SCANCODE_9, KeyScanCode::Nine},
                {SDL_SCANCODE_0, KeyScanCode::Zero},
                {SDL_SCANCODE_MINUS, KeyScanCode::Minus},
                {SDL_SCANCODE_EQUALS, KeyScanCode::Equal},
                {SDL_SCANCODE_BACKSPACE, KeyScanCode::BackSpace},
                {SDL_SCANCODE_TAB, KeyScanCode::Tabulation},
                {SDL_SCANCODE_Q, KeyScanCode::Q},
                {SDL_SCANCODE_W, KeyScanCode::W},
                {SDL_SCANCODE_E, KeyScanCode::E},
                {SDL_SCANCODE_R, KeyScanCode::R},
                {SDL_SCANCODE_T, KeyScanCode::T},
                {SDL_SCANCODE_Y, KeyScanCode::Y},
                {SDL_SCANCODE_U, KeyScanCode::U},
                {SDL_SCANCODE_I, KeyScanCode::I},
                {SDL_SCANCODE_O, KeyScanCode::O},
                {SDL_SCANCODE_P, KeyScanCode::P},
                {SDL_SCANCODE_LEFTBRACKET, KeyScanCode::LeftBracket},
                {SDL_SCANCODE_RIGHTBRACKET, KeyScanCode::RightBracket},
                {SDL_SCANCODE_RETURN, KeyScanCode::Return},
                {SDL_SCANCODE_LCTRL, KeyScanCode::LeftControl},
                {SDL_SCANCODE_A, KeyScanCode::A},
                {SDL_SCANCODE_S, KeyScanCode::S},
                {SDL_SCANCODE_D, KeyScanCode::D},
                {SDL_SCANCODE_F, KeyScanCode::F},
                {SDL_SCANCODE_G, KeyScanCode::G},
                {SDL_SCANCODE_H, KeyScanCode::H},
                {SDL_SCANCODE_J, KeyScanCode::J},
                {SDL_SCANCODE_K, KeyScanCode::K},
                {SDL_SCANCODE_L, KeyScanCode::L},
                {SDL_SCANCODE_SEMICOLON, KeyScanCode::SemiColon},
                {SDL_SCANCODE_APOSTROPHE, KeyScanCode::Quote},
                {SDL_SCANCODE_GRAVE, KeyScanCode::Tild},
                {SDL_SCANCODE_LSHIFT, KeyScanCode::LeftShift},
                {SDL_SCANCODE_BACKSLASH, KeyScanCode::BackSlash},
                {SDL_SCANCODE_NONUSHASH, KeyScanCode::BackSlash},
                {SDL_SCANCODE_Z, KeyScanCode::Z},
                {SDL_SCANCODE_X, KeyScanCode::X},
                {SDL_SCANCODE_C, KeyScanCode::C},
                {SDL_SCANCODE_V, KeyScanCode::V},
                {SDL_SCANCODE_B, KeyScanCode::B},
                {SDL_SCANCODE_N, KeyScanCode::N},
                {SDL_SCANCODE_M, KeyScanCode::M},
                {SDL_SCANCODE_COMMA, KeyScanCode::Comma},
                {SDL_SCANCODE_PERIOD, KeyScanCode::Dot},
                {SDL_SCANCODE_SLASH, KeyScanCode::Slash},
                {SDL_SCANCODE_RSHIFT, KeyScanCode::RightShift},
                {SDL_SCANCODE_KP_MULTIPLY, KeyScanCode::Multiply},
                {SDL_SCANCODE_LALT, KeyScanCode::LeftAlt},
                {SDL_SCANCODE_SPACE, KeyScanCode::Space},
                {SDL_SCANCODE_CAPSLOCK, KeyScanCode::CapsLock},
                {SDL_SCANCODE_F1, KeyScanCode::F1},
                {SDL_SCANCODE_F2, KeyScanCode::F2},
                {SDL_SCANCODE_F3, KeyScanCode::F3},
                {SDL_SCANCODE_F4, KeyScanCode::F4},
                {SDL_SCANCODE_F5, KeyScanCode::F5},
                {SDL_SCANCODE_F6, KeyScanCode::F6},
                {SDL_SCANCODE_F7, KeyScanCode::F7},
                {SDL_SCANCODE_F8, KeyScanCode::F8},
                {SDL_SCANCODE_F9, KeyScanCode::F9},
                {SDL_SCANCODE_F10, KeyScanCode::F10},
                {SDL_SCANCODE_PAUSE, KeyScanCode::Pause},
                {SDL_SCANCODE_SCROLLLOCK, KeyScanCode::ScrollLock},
                {SDL_SCANCODE_KP_7, KeyScanCode::NumPad7},
                {SDL_SCANCODE_KP_8, KeyScanCode::NumPad8},
                {SDL_SCANCODE_KP_9, KeyScanCode::NumPad9},
                {SDL_SCANCODE_KP_MINUS, KeyScanCode::NumPadMinus},
                {SDL_SCANCODE_KP_4, KeyScanCode::NumPad4},
                {SDL_SCANCODE_KP_5, KeyScanCode::NumPad5},
                {SDL_SCANCODE_KP_6, KeyScanCode::NumPad6},
                {SDL_SCANCODE_KP_PLUS, KeyScanCode::NumPadPlus},
                {SDL_SCANCODE_KP_1, KeyScanCode::NumPad1},
                {SDL_SCANCODE_KP_2, KeyScanCode::NumPad2},
                {SDL_SCANCODE_KP_3, KeyScanCode::NumPad3},
                {SDL_SCANCODE_KP_0, KeyScanCode::NumPad0},
                {SDL_SCANCODE_KP_PERIOD, KeyScanCode::NumPadDot},
                {SDL_SCANCODE_SYSREQ, KeyScanCode::SysRQ},
                {SDL_SCANCODE_NONUSBACKSLASH, KeyScanCode::Key102},
                {SDL_SCANCODE_F11, KeyScanCode::F11},
                {SDL_SCANCODE_F12, KeyScanCode::F12},
                {SDL_SCANCODE_F13, KeyScanCode::F13},
                {SDL_SCANCODE_F14, KeyScanCode::F14},
                {SDL_SCANCODE_F15, KeyScanCode::F15},
                {SDL_SCANCODE_INTERNATIONAL2, KeyScanCode::Kana},
                {SDL_SCANCODE_INTERNATIONAL1, KeyScanCode::ABNT_C1},
                {SDL_SCANCODE_INTERNATIONAL4, KeyScanCode::Convert},
                {SDL_SCANCODE_INTERNATIONAL5, KeyScanCode::NoConvert},
                {SDL_SCANCODE_INTERNATIONAL3, KeyScanCode::Yen},
                {SDL_SCANCODE_KP_EQUALS, KeyScanCode::NumpadEquals},
                {SDL_SCANCODE_AUDIOPREV, KeyScanCode::PrevTrack},
                {SDL_SCANCODE_STOP, KeyScanCode::Stop},
                {SDL_SCANCODE_AUDIONEXT, KeyScanCode::NextTrack},
                {SDL_SCANCODE_KP_ENTER, KeyScanCode::NumpadEnter},
                {SDL_SCANCODE_RCTRL, KeyScanCode::RightControl},
                {SDL_SCANCODE_MUTE, KeyScanCode::Mute},
                {SDL_SCANCODE_AUDIOMUTE, KeyScanCode::Mute},
                {SDL_SCANCODE_CALCULATOR, KeyScanCode::Calculator},
                {SDL_SCANCODE_AUDIOPLAY, KeyScanCode::PlayPause},
                {SDL_SCANCODE_AUDIOSTOP, KeyScanCode::MediaStop},
                {SDL_SCANCODE_VOLUMEDOWN, KeyScanCode::VolumeDown},
                {SDL_SCANCODE_VOLUMEUP, KeyScanCode::VolumeUp},
                {SDL_SCANCODE_AC_HOME, KeyScanCode::WebHome},
                {SDL_SCANCODE_KP_COMMA, KeyScanCode::NumpadComma},
                {SDL_SCANCODE_KP_DIVIDE, KeyScanCode::Divide},
                {SDL_SCANCODE_PRINTSCREEN, KeyScanCode::PrintScreen},
                {SDL_SCANCODE_RALT, KeyScanCode::RightAlt},
                {SDL_SCANCODE_NUMLOCKCLEAR, KeyScanCode::NumLock},
                {SDL_SCANCODE_HOME, KeyScanCode::Home},
                {SDL_SCANCODE_UP, KeyScanCode::UpArrow},
                {SDL_SCANCODE_PAGEUP, KeyScanCode::PageUp},
                {SDL_SCANCODE_LEFT, KeyScanCode::LeftArrow},
                {SDL_SCANCODE_RIGHT, KeyScanCode::RightArrow},
                {SDL_SCANCODE_END, KeyScanCode::End},
                {SDL_SCANCODE_DOWN, KeyScanCode::DownArrow},
                {SDL_SCANCODE_PAGEDOWN, KeyScanCode::PageDown},
                {SDL_SCANCODE_INSERT, KeyScanCode::Insert},
                {SDL_SCANCODE_DELETE, KeyScanCode::Suppr},
                {SDL_SCANCODE_LGUI, KeyScanCode::LeftWindows},
                {SDL_SCANCODE_RGUI, KeyScanCode::RightWindows},
                {SDL_SCANCODE_APPLICATION, KeyScanCode::AppMenu},
                {SDL_SCANCODE_POWER, KeyScanCode::Power},
                {SDL_SCANCODE_SLEEP, KeyScanCode::Sleep},
                {SDL_SCANCODE_AC_SEARCH, KeyScanCode::WebSearch},
                {SDL_SCANCODE_AC_BOOKMARKS, KeyScanCode::WebFavorites},
                {SDL_SCANCODE_AC_REFRESH, KeyScanCode::WebRefresh},
                {SDL_SCANCODE_AC_STOP, KeyScanCode::WebStop},
                {SDL_SCANCODE_AC_FORWARD, KeyScanCode::WebForward},
                {SDL_SCANCODE_AC_BACK, KeyScanCode::WebBack},
                {SDL_SCANCODE_COMPUTER, KeyScanCode::MyComputer},
                {SDL_SCANCODE_MAIL, KeyScanCode::Mail},
                {SDL_SCANCODE_MEDIASELECT, KeyScanCode::MediaSelect},
            };
            // Each pair writes its slot, so if an SDL code were listed twice, the later pair would
            // win.
            for (const auto& pair : pairs)
                table[pair.first] = pair.second;
            return table;
        }

        // Decides only between the Sys and plain variants of the key messages. WindowProc treats
        // both variants the same way.
        bool IsSystemKey(KeyScanCode::Value _eKey, std::uint16_t _uModifiers)
        {
            // The keys that reach a window as system keys: anything with Alt
            // down, Alt itself and F10.
            return (_uModifiers & KMOD_ALT) != 0 || _eKey == KeyScanCode::LeftAlt || _eKey == KeyScanCode::RightAlt ||
                   _eKey == KeyScanCode::F10;
        }

        // The pointer's place in back-buffer pixels, where the renderer
        // shows the frame in the window (ComputePresentRect): the place
        // every listener (GUI, game, scripts) reads. Kept as it is without
        // a window or a renderer.
        std::intptr_t PointerLParam(std::uint32_t _uWindowID, std::int32_t _iX, std::int32_t _iY)
        {
            Maths::C2DVector<std::int32_t> position(_iX, _iY);
            // SDL is asked for the window only while its video subsystem runs. Without a window,
            // or without a renderer, the position goes through unchanged.
            SDL_Window* pWindow = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetWindowFromID(_uWindowID) : nullptr;
            CApplication* pApplication = CApplication::GetInstance();
            const CRenderer* pRenderer = pApplication ? pApplication->GetRenderer() : nullptr;
            if (pWindow && pRenderer)
            {
                int iWidth = 0;
                int iHeight = 0;
                SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
                // A window that reports a zero or negative size also leaves the position
                // unchanged, so it is never scaled against an empty extent.
                if (iWidth > 0 && iHeight > 0)
                    position = WindowToBackBuffer(position,
                                                  Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(iWidth),
                                                                                static_cast<std::uint32_t>(iHeight)),
                                                  pRenderer->GetScreenSize());
            }
            return MakeLParam(position.x, position.y);
        }

        // Delivery is synchronous: the device sees the message before the next event is
        // translated. That is why the message time set in Update applies to this call.
        std::intptr_t SendToWindow(std::uint32_t _uWindowID, std::uint32_t _uMessage, std::uintptr_t _wParam,
                                   std::intptr_t _lParam)
        {
            return WindowProc(_uWindowID, _uMessage, _wParam, _lParam);
        }

        // Feeds one SDL event to the window procedure as the window messages
        // it stands for. Events that name no window belong to the main window.
        void TranslateEvent(const SDL_Event& _event, std::uint32_t _uMainWindowID)
        {
            // SDL events may carry window id 0. Those are sent to the main window so that
            // WindowProc can find a manager for them.
            auto windowOf = [_uMainWindowID](std::uint32_t _uWindowID) {
                return _uWindowID != 0 ? _uWindowID : _uMainWindowID;
            };
            switch (_event.type)
            {
            case SDL_QUIT:
                // Goes to the main window, so it reaches WindowProc's Destroy case only while a
                // manager serves that id.
                SendToWindow(_uMainWindowID, WindowMessage::Destroy, 0, 0);
                break;
            case SDL_WINDOWEVENT:
            {
                const std::uint32_t uWindow = windowOf(_event.window.windowID);
                // Only close and focus changes produce messages. Every other window event is
                // dropped here.
                if (_event.window.event == SDL_WINDOWEVENT_CLOSE)
                    SendToWindow(uWindow, WindowMessage::Destroy, 0, 0);
                else if (_event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    SendToWindow(uWindow, WindowMessage::Activate, WindowMessage::s_uActive, 0);
                else if (_event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    SendToWindow(uWindow, WindowMessage::Activate, WindowMessage::s_uInactive, 0);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            {
                const KeyScanCode::Value eKey = KeyScanCodeFromSdl(_event.key.keysym.scancode);
                // A key with no table entry sends no message at all, neither press nor release.
                if (eKey == KeyScanCode::Error)
                    break;
                const bool bDown = _event.type == SDL_KEYDOWN;
                const bool bSystem = IsSystemKey(eKey, _event.key.keysym.mod);
                std::uint32_t uMessage = 0;
                if (bDown)
                    uMessage = bSystem ? WindowMessage::SysKeyDown : WindowMessage::KeyDown;
                else
                    uMessage = bSystem ? WindowMessage::SysKeyUp : WindowMessage::KeyUp;
                // A key-up always sets the previous-state flag. A key-down sets it only when SDL
                // marks the event as an auto-repeat, which makes WindowProc call OnKeyRepeat
                // instead of OnKeyPressed.
                const bool bWasDown = bDown ? _event.key.repeat != 0 : true;
                SendToWindow(windowOf(_event.key.windowID), uMessage, 0, MakeKeyLParam(eKey, bWasDown, !bDown));
                break;
            }
            case SDL_TEXTINPUT:
            {
                const std::uint32_t uWindow = windowOf(_event.text.windowID);
                // The event's text is zero-terminated within its buffer.
                char szText[sizeof(_event.text.text) + 1] = {};
                // The whole buffer is copied. The extra zeroed byte ends the string even if SDL
                // filled every byte of its buffer.
                SDL_memcpy(szText, _event.text.text, sizeof(_event.text.text));
                // Each converted byte becomes its own Char message. Casting through unsigned char
                // keeps bytes above 127 from turning into negative wParam values.
                for (char cCharacter : Utf8ToLatin1(szText))
                    SendToWindow(uWindow, WindowMessage::Char, static_cast<unsigned char>(cCharacter), 0);
                break;
            }
            case SDL_MOUSEMOTION:
            {
                const std::uint32_t uWindow = windowOf(_event.motion.windowID);
                SendToWindow(uWindow, WindowMessage::MouseMove, 0,
                             PointerLParam(uWindow, _event.motion.x, _event.motion.y));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            {
                const bool bDown = _event.type == SDL_MOUSEBUTTONDOWN;
                std::uint32_t uMessage = 0;
                // Buttons other than left, right and middle leave the switch without sending
                // anything.
                if (_event.button.button == SDL_BUTTON_LEFT)
                    uMessage = bDown ? WindowMessage::LeftButtonDown : WindowMessage::LeftButtonUp;
                else if (_event.button.button == SDL_BUTTON_RIGHT)
                    uMessage = bDown ? WindowMessage::RightButtonDown : WindowMessage::RightButtonUp;
                else if (_event.button.button == SDL_BUTTON_MIDDLE)
                    uMessage = bDown ? WindowMessage::MiddleButtonDown : WindowMessage::MiddleButtonUp;
                else
                    break;
                const std::uint32_t uWindow = windowOf(_event.button.windowID);
                SendToWindow(uWindow, uMessage, 0, PointerLParam(uWindow, _event.button.x, _event.button.y));
                break;
            }
            case SDL_MOUSEWHEEL:
            {
                // Fractions of a notch from fine-grained wheels are kept.
                float fNotches = _event.wheel.preciseY != 0.0f ? _event.wheel.preciseY
                                                                : static_cast<float>(_event.wheel.y);
                // Negating flipped wheels makes the sign mean the same direction whatever
                // scrolling setting the system uses.
                if (_event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    fNotches = -fNotches;
                // Converts notches to wheel units. Example: half a notch is 0.5 * 120 = 60. A
                // delta of 300 notches is 36000, which the next lines clamp to 32767 so it fits
                // the signed 16-bit word.
                long lDelta = std::lround(fNotches * static_cast<float>(WindowMessage::s_iWheelDelta));
                if (lDelta > 32767)
                    lDelta = 32767;
                if (lDelta < -32768)
                    lDelta = -32768;
                // Puts the delta in the high word of wParam through its unsigned 16-bit pattern.
                // Example: -120 becomes 0xFF88 << 16, and WindowProc reads it back as int16 -120.
                const std::uintptr_t wParam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(lDelta)) << 16;
                SendToWindow(windowOf(_event.wheel.windowID), WindowMessage::MouseWheel, wParam, 0);
                break;
            }
            default:
                break;
            }
        }
    }

    // The table is built once, on the first call. Codes outside SDL's range, negative ones
    // included, give Error instead of indexing past the table.
    KeyScanCode::Value KeyScanCodeFromSdl(std::int32_t _iSdlScanCode)
    {
        static const KeyTable s_Table = MakeKeyTable();
        if (_iSdlScanCode < 0 || _iSdlScanCode >= SDL_NUM_SCANCODES)
            return KeyScanCode::Error;
        return s_Table[static_cast<std::size_t>(_iSdlScanCode)];
    }

    // Every message is looked up by window id. A window with no registered manager changes nothing
    // and gets DefWindowProc's 0.
    std::intptr_t WindowProc(std::uint32_t _uWindowID, std::uint32_t _uMessage, std::uintptr_t _wParam,
                             std::intptr_t _lParam)
    {
        CSdlInputManager* pManager = CSdlInputManager::FindManager(_uWindowID);
        if (!pManager)
            return DefWindowProc(_uWindowID, _uMessage, _wParam, _lParam);

        CMouse* pMouse = pManager->GetMouse();
        CKeyboard* pKeyboard = pManager->GetKeyboard();
        switch (_uMessage)
        {
        case WindowMessage::Destroy:
            // A destroy message for any served window asks the application to quit. The close box,
            // SDL's quit event and a pending termination signal all come through here.
            CApplication::RequestQuit(-1);
            break;
        case WindowMessage::Activate:
        {
            // Only the low word counts. A click activation also counts as gaining focus, and any
            // other low-word value is ignored.
            const std::uintptr_t uState = _wParam & 0xFFFFu;
            if (uState == WindowMessage::s_uInactive)
                pManager->NotifyFocusLost();
            else if (uState == WindowMessage::s_uActive || uState == WindowMessage::s_uClickActive)
                pManager->NotifyFocusGained();
            break;
        }
        case WindowMessage::KillFocus:
            pManager->NotifyFocusLost();
            break;
        case WindowMessage::KeyDown:
        case WindowMessage::SysKeyDown:
        {
            const std::uint32_t uParam = static_cast<std::uint32_t>(_lParam);
            // A clear previous-state bit means a first press. Example: MakeKeyLParam(156, false,
            // false) gives OnKeyPressed(156). MakeKeyLParam(156, true, false) has repeat count 1,
            // so it reaches OnKeyRepeat(156).
            if (!(uParam & s_uPreviousStateBit))
                pKeyboard->OnKeyPressed(KeyCodeOf(_lParam));
            else if ((uParam & 0xFFFFu) != 0)
                pKeyboard->OnKeyRepeat(KeyCodeOf(_lParam));
            break;
        }
        case WindowMessage::KeyUp:
        case WindowMessage::SysKeyUp:
            // Both release messages go to OnKeyReleased. The transition bit is not consulted.
            pKeyboard->OnKeyReleased(KeyCodeOf(_lParam));
            break;
        case WindowMessage::Char:
            // The character is only collected here. Update hands collected characters to the
            // keyboard after the mouse and keyboard have dispatched.
            pManager->AddCharacter(static_cast<std::uint32_t>(_wParam));
            break;
        case WindowMessage::SysCommand:
            // Alt and F10 never open the window menu.
            if (_wParam == WindowMessage::s_uKeyMenu)
                return 0;
            break;
        // The mouse keeps the order of what it records across the pump, the
        // position of a button message included.
        case WindowMessage::MouseMove:
            pMouse->OnMoved(PositionOf(_lParam));
            break;
        case WindowMessage::LeftButtonDown:
            // GetMessageTime is the time of the SDL event being translated. Update sets it around
            // each TranslateEvent call and sets it to 0 otherwise.
            pMouse->OnButtonsPressed(MouseButton::LeftButton, PositionOf(_lParam), pManager->GetMessageTime());
            break;
        case WindowMessage::LeftButtonUp:
            pMouse->OnButtonsReleased(MouseButton::LeftButton, PositionOf(_lParam));
            break;
        case WindowMessage::RightButtonDown:
            pMouse->OnButtonsPressed(MouseButton::RightButton, PositionOf(_lParam), pManager->GetMessageTime());
            break;
        case WindowMessage::RightButtonUp:
            pMouse->OnButtonsReleased(MouseButton::RightButton, PositionOf(_lParam));
            break;
        case WindowMessage::MiddleButtonDown:
            pMouse->OnButtonsPressed(MouseButton::MiddleButton, PositionOf(_lParam), pManager->GetMessageTime());
            break;
        case WindowMessage::MiddleButtonUp:
            pMouse->OnButtonsReleased(MouseButton::MiddleButton, PositionOf(_lParam));
            break;
        case WindowMessage::MouseWheel:
        {
            // Reads the high word as signed 16 bits. Example: 0xFF88 gives -120, and dividing by
            // 120 gives -1.0 notch. A packed 60 gives 0.5.
            const std::int16_t iDelta = static_cast<std::int16_t>((_wParam >> 16) & 0xFFFFu);
            pMouse->OnWheelTurned(static_cast<float>(iDelta / static_cast<double>(WindowMessage::s_iWheelDelta)));
            break;
        }
        default:
            break;
        }
        return DefWindowProc(_uWindowID, _uMessage, _wParam, _lParam);
    }

    // The manager registers in the window map even when the event queue fails to start. Messages
    // sent straight to WindowProc, such as the termination destroy in Update, still reach it.
    CSdlInputManager::CSdlInputManager(std::uint32_t _uWindowID) : m_uWindowID(_uWindowID)
    {
        m_bEventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        if (m_bEventsStarted)
            CWindowSystemClock::ReadServerTimes();
        else
            Base::CLogger::GetInstance().Log(Base::CString("Cannot start the SDL event queue: ") + SDL_GetError(), 2,
                                             0);
        // A second manager for the same window id takes over the map entry from the first.
        GetWindowMap()[m_uWindowID] = this;
    }

    // Erases the map entry only if it still points to this manager, so a newer manager for the
    // same id keeps its entry.
    CSdlInputManager::~CSdlInputManager()
    {
        auto& windowMap = GetWindowMap();
        auto it = windowMap.find(m_uWindowID);
        if (it != windowMap.end() && it->second == this)
            windowMap.erase(it);
        // Quits the events subsystem only when this manager's own start succeeded, which balances
        // its one start.
        if (m_bEventsStarted)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Returns null for an id no live manager registered, including 0 when no manager was made for
    // a window.
    CSdlInputManager* CSdlInputManager::FindManager(std::uint32_t _uWindowID)
    {
        const auto& windowMap = GetWindowMap();
        auto it = windowMap.find(_uWindowID);
        return it != windowMap.end() ? it->second : nullptr;
    }

    // The order matters. Characters are cleared and the devices start their frame before any event
    // is recorded. All events are translated before anything dispatches, so listeners see a whole
    // frame's input in arrival order.
    bool CSdlInputManager::Update(float _fDt)
    {
        if (!CInputManager::Update(_fDt))
            return false;
        ClearCharacters();
        GetMouse()->BeginFrame();
        GetKeyboard()->BeginFrame();

        if (m_bEventsStarted)
        {
            // Reading in the window system's events resizes the window and
            // drops its surface (the X server's answer to the size asked
            // for), while a renderer may be copying a frame into that surface
            // from its own thread: a surface made half before and half after
            // keeps the old row length for the new width. The queue is then
            // read without reading in more, so that translating an event
            // (which may change the window) does not run under the lock.
            {
                const std::lock_guard<std::mutex> lock(GetSdlWindowSurfaceMutex());
                SDL_PumpEvents();
            }
            SDL_Event event;
            // Each call takes one event off the queue without pumping again. Events queued during
            // translation are drained in the same loop.
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            {
                // Every event sets the time, not only presses, so a button message always sees its
                // own event's time.
                m_uMessageTime = m_Clock.TimeOf(event);
                TranslateEvent(event, m_uWindowID);
            }
            // Reset after the loop, so messages sent outside the pump, such as the termination
            // destroy below, see 0.
            m_uMessageTime = 0;
        }
        // A termination signal closes the game as the close box does.
        if (CTerminationDeadline::IsPending())
            SendToWindow(m_uWindowID, WindowMessage::Destroy, 0, 0);

        // Mouse dispatch runs before keyboard dispatch, and keyboard dispatch runs before the
        // characters are handed over.
        GetMouse()->Dispatch();
        GetKeyboard()->Dispatch();
        // The collected characters, in the order the Char messages arrived during this frame's
        // pump.
        const std::vector<std::uint8_t>& characters = GetCharacters();
        for (std::size_t i = 0; i < characters.size(); ++i)
            GetKeyboard()->DispatchCharacter(characters[i]);
        return true;
    }
}
