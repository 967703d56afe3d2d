#pragma once

#include "base/TypeInfo.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Engine
{
    class CMouse;
    class CKeyboard;
    class CJoystick;

    // Mouse buttons as bits, so that one value can name several buttons.
    namespace MouseButton
    {
        enum Type
        {
            LeftButton = 1,
            MiddleButton = 2,
            RightButton = 4
        };
    }

    // A key: its 7-bit hardware scan code, plus 128 for an extended key.
    namespace KeyScanCode
    {
        using Value = std::uint32_t;
    }

    // Listener of the mouse. Each handler returns true when it took the
    // change, which stops the mouse offering it to later listeners.
    class IHandlesMouseEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesMouseEvents)
    public:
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

        virtual bool OnKeyPressed(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) = 0;
        virtual bool OnKeyReleased(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) = 0;
        virtual bool OnKeyHeld(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) = 0;
        virtual bool OnCharacter(const CKeyboard* _pKeyboard, std::uint8_t _uCharacter) = 0;
    };

    // Listener of the joysticks. The connection handlers return nothing; the
    // others stop the dispatch of a change when they return true.
    class IHandlesJoystickEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesJoystickEvents)
    public:
        virtual ~IHandlesJoystickEvents() = default;

        virtual void OnJoystickConnected(CJoystick* _pJoystick) = 0;
        virtual void OnJoystickDisconnected(CJoystick* _pJoystick) = 0;
        virtual bool OnJoystickButtonPressed(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        virtual bool OnJoystickButtonReleased(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        virtual bool OnJoystickButtonHeld(CJoystick* _pJoystick, std::uint32_t _uButton) = 0;
        virtual bool OnJoystickAxisMoved(CJoystick* _pJoystick, std::uint32_t _uAxis, float _fValue) = 0;
    };

    // Listener of the main window's focus; the results are not looked at.
    class IHandlesFocusEvents
    {
        BASE_DECLARE_ROOT_TYPE(IHandlesFocusEvents)
    public:
        virtual ~IHandlesFocusEvents() = default;

        virtual bool OnFocusLost() = 0;
        virtual bool OnFocusGained() = 0;
    };
}
