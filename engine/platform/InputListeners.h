/*
 * Defines what input devices and their listeners share: mouse buttons as bit flags, keys as scan
 * codes, and one abstract listener per device kind plus one for window focus. A device holds its
 * listeners by pointer and calls one handler per change, passing itself, so one listener can serve
 * several devices. CJoystick offers each change to its listeners in the order they were added and
 * stops at the first that returns true. CInputManager tells its focus listeners in order and
 * ignores their results.
 */
#pragma once

#include "base/TypeInfo.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Engine
{
    // Declared only, since the handlers take these devices by pointer.
    class CMouse;
    class CKeyboard;
    class CJoystick;

    // Mouse buttons as bits, so that one value can name several buttons.
    namespace MouseButton
    {
        // Values combine with bitwise or: LeftButton | RightButton is 5, and a value & 2 tells
        // whether the middle button is among them.
        enum Type
        {
            LeftButton = 1,
            MiddleButton = 2,
            RightButton = 4
        };
    }

    // A key: its 7-bit hardware scan code, plus 128 for an extended key, so
    // every value lies in 0 to 255. Scripts see the same names and values.
    namespace KeyScanCode
    {
        enum Value
        {
            // 0 stands for no valid key.
            Error = 0,
            Escape = 1,
            One = 2,
            Two = 3,
            Three = 4,
            Four = 5,
            Five = 6,
            Six = 7,
            Seven = 8,
            Eight = 9,
            Nine = 10,
            Zero = 11,
            Minus = 12,
            Equal = 13,
            BackSpace = 14,
            Tabulation = 15,
            Q = 16,
            W = 17,
            E = 18,
            R = 19,
            T = 20,
            Y = 21,
            U = 22,
            I = 23,
            O = 24,
            P = 25,
            LeftBracket = 26,
            RightBracket = 27,
            Return = 28,
            LeftControl = 29,
            A = 30,
            S = 31,
            D = 32,
            F = 33,
            G = 34,
            H = 35,
            J = 36,
            K = 37,
            L = 38,
            SemiColon = 39,
            Quote = 40,
            Tild = 41,
            LeftShift = 42,
            BackSlash = 43,
            Z = 44,
            X = 45,
            C = 46,
            V = 47,
            B = 48,
            N = 49,
            M = 50,
            Comma = 51,
            Dot = 52,
            Slash = 53,
            RightShift = 54,
            Multiply = 55,
            LeftAlt = 56,
            Space = 57,
            CapsLock = 58,
            F1 = 59,
            F2 = 60,
            F3 = 61,
            F4 = 62,
            F5 = 63,
            F6 = 64,
            F7 = 65,
            F8 = 66,
            F9 = 67,
            F10 = 68,
            Pause = 69,
            ScrollLock = 70,
            NumPad7 = 71,
            NumPad8 = 72,
            NumPad9 = 73,
            NumPadMinus = 74,
            NumPad4 = 75,
            NumPad5 = 76,
            NumPad6 = 77,
            NumPadPlus = 78,
            NumPad1 = 79,
            NumPad2 = 80,
            NumPad3 = 81,
            NumPad0 = 82,
            NumPadDot = 83,
            SysRQ = 84,
            // Values are not consecutive: 85 and 89 to 99 have no name, so code that walks 0 to
            // 255 meets unnamed values.
            Key102 = 86,
            F11 = 87,
            F12 = 88,
            F13 = 100,
            F14 = 101,
            F15 = 102,
            Kana = 112,
            ABNT_C1 = 115,
            Convert = 121,
            NoConvert = 123,
            Yen = 125,
            ABNT_C2 = 126,
            // From here on the values are extended keys, 128 plus a base code: NumpadEnter 156 is
            // 128 + 28 (Return), RightControl 157 is 128 + 29 (LeftControl) and RightAlt 184 is
            // 128 + 56 (LeftAlt).
            NumpadEquals = 141,
            PrevTrack = 144,
            At = 145,
            Colon = 146,
            Underline = 147,
            Kanji = 148,
            Stop = 149,
            AX = 150,
            Unlabeled = 151,
            NextTrack = 153,
            NumpadEnter = 156,
            RightControl = 157,
            Mute = 160,
            Calculator = 161,
            PlayPause = 162,
            MediaStop = 164,
            VolumeDown = 174,
            VolumeUp = 176,
            WebHome = 178,
            NumpadComma = 179,
            Divide = 181,
            PrintScreen = 183,
            RightAlt = 184,
            NumLock = 197,
            Home = 199,
            UpArrow = 200,
            PageUp = 201,
            LeftArrow = 203,
            RightArrow = 205,
            End = 207,
            DownArrow = 208,
            PageDown = 209,
            Insert = 210,
            Suppr = 211,
            LeftWindows = 219,
            RightWindows = 220,
            AppMenu = 221,
            Power = 222,
            Sleep = 223,
            Wake = 227,
            WebSearch = 229,
            WebFavorites = 230,
            WebRefresh = 231,
            WebStop = 232,
            WebForward = 233,
            WebBack = 234,
            MyComputer = 235,
            Mail = 236,
            MediaSelect = 237
        };
    }

    // Listener of the mouse. Each handler returns true when it took the
    // change, which stops the mouse offering it to later listeners.
    class IHandlesMouseEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesMouseEvents)
    public:
        // Virtual so that deleting a listener through this interface pointer runs its own
        // destructor.
        virtual ~IHandlesMouseEvents() = default;

        virtual bool OnMouseButtonPressed(const CMouse* _pMouse, MouseButton::Type _eButton) = 0;
        virtual bool OnMouseButtonReleased(const CMouse* _pMouse, MouseButton::Type _eButton) = 0;
        virtual bool OnMouseMoved(const CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) = 0;
        virtual bool OnMouseWheel(const CMouse* _pMouse, float _fDelta) = 0;
    };

    // Listener of the keyboard; a true result stops the keyboard offering the
    // change to later listeners.
    class IHandlesKeyboardEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesKeyboardEvents)
    public:
        virtual ~IHandlesKeyboardEvents() = default;

        virtual bool OnKeyPressed(const CKeyboard* _pKeyboard, KeyScanCode::Value _eKey) = 0;
        virtual bool OnKeyReleased(const CKeyboard* _pKeyboard, KeyScanCode::Value _eKey) = 0;
        virtual bool OnKeyHeld(const CKeyboard* _pKeyboard, KeyScanCode::Value _eKey) = 0;
        // The character is a single byte, as CInputManager stores typed characters.
        virtual bool OnCharacter(const CKeyboard* _pKeyboard, std::uint8_t _uCharacter) = 0;
    };

    // Listener of the joysticks. The connection handlers return nothing; the
    // others stop the dispatch of a change when they return true.
    class IHandlesJoystickEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesJoystickEvents)
    public:
        virtual ~IHandlesJoystickEvents() = default;

        // CInputManager calls this after the new joystick already holds the listener, so the
        // listener can read the joystick's counts and states at once. OnJoystickDisconnected comes
        // before the joystick is deleted, so the pointer is valid only during that call.
        virtual void OnJoystickConnected(CJoystick* _pJoystick) = 0;
        virtual void OnJoystickDisconnected(CJoystick* _pJoystick) = 0;
        // Button and axis numbers start at 0 and stay below the joystick's counts. CJoystick sends
        // Pressed, Held or Released for each button that is not Up, on every Dispatch.
        virtual bool OnJoystickButtonPressed(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        virtual bool OnJoystickButtonReleased(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        virtual bool OnJoystickButtonHeld(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        // The value is the raw input rescaled by raw * 2 - 1, then set to 0 inside the dead zone,
        // so a raw 0.75 arrives as 0.5. It is sent only when it differs from the value saved at
        // the start of the frame.
        virtual bool OnJoystickAxisMoved(CJoystick* _pJoystick, std::uint32_t _uAxis, float _fValue) = 0;
    };

    // Listener of the main window's focus; the results are not looked at.
    class IHandlesFocusEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesFocusEvents)
    public:
        virtual ~IHandlesFocusEvents() = default;

        // Called in the order the listeners were added to CInputManager.
        virtual bool OnFocusLost() = 0;
        virtual bool OnFocusGained() = 0;
    };
}
