/*
 * Routes keyboard, mouse, focus and joystick notifications from the input devices into the
 * application. Key and mouse handlers give the interface handler the first chance, pass its
 * verdict to an overridable hook, then raise the matching event with the same flag. They report
 * the input as consumed when either the GUI or an event listener took it. Focus changes only set
 * the flag that Update reads to skip frames. Joystick notifications are forwarded to their events
 * and never reported as consumed.
 */
#include "engine/application/Application.h"

#include "engine/application/GuiManager.h"

namespace Engine
{
    bool CApplication::OnKeyPressed(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey)
    {
        // The hook runs whatever the GUI decided, and its return value is not used; the event is
        // raised even when the GUI already handled the key.
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnKeyPressed(_pKeyboard, _uKey);
        OnKeyDown(_pKeyboard, _uKey, bHandledByGui);
        return m_EventKeyDown.Raise(_pKeyboard, _uKey, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnKeyReleased(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnKeyReleased(_pKeyboard, _uKey);
        OnKeyUp(_pKeyboard, _uKey, bHandledByGui);
        return m_EventKeyUp.Raise(_pKeyboard, _uKey, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnKeyHeld(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnKeyHeld(_pKeyboard, _uKey);
        OnKeyRepeat(_pKeyboard, _uKey, bHandledByGui);
        return m_EventKeyHeld.Raise(_pKeyboard, _uKey, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnCharacter(const CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        // Characters go to the interface handler only, with no hook and no event; without a
        // handler they are reported as unhandled.
        return m_pInterfaceHandler && m_pInterfaceHandler->OnCharacter(_pKeyboard, _uCharacter);
    }

    bool CApplication::OnMouseButtonPressed(const CMouse* _pMouse, MouseButton::Type _eButton)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnMouseButtonPressed(_pMouse, _eButton);
        OnMouseButtonDown(_pMouse, _eButton, bHandledByGui);
        return m_EventMouseButtonDown.Raise(_pMouse, _eButton, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnMouseButtonReleased(const CMouse* _pMouse, MouseButton::Type _eButton)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnMouseButtonReleased(_pMouse, _eButton);
        OnMouseButtonUp(_pMouse, _eButton, bHandledByGui);
        return m_EventMouseButtonUp.Raise(_pMouse, _eButton, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnMouseMoved(const CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnMouseMoved(_pMouse, _vMovement);
        OnMouseMove(_pMouse, _vMovement, bHandledByGui);
        return m_EventMouseMove.Raise(_pMouse, _vMovement, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnMouseWheel(const CMouse* _pMouse, float _fDelta)
    {
        const bool bHandledByGui = m_pInterfaceHandler && m_pInterfaceHandler->OnMouseWheel(_pMouse, _fDelta);
        OnMouseWheelTurned(_pMouse, _fDelta, bHandledByGui);
        return m_EventMouseWheel.Raise(_pMouse, _fDelta, bHandledByGui) || bHandledByGui;
    }

    bool CApplication::OnFocusLost()
    {
        // Update reads this flag each frame and, while it is false, skips the active actor and
        // updatables and sleeps. Returning false leaves the notification unconsumed.
        m_bFocus = false;
        return false;
    }

    bool CApplication::OnFocusGained()
    {
        m_bFocus = true;
        return false;
    }

    void CApplication::OnJoystickConnected(CJoystick* _pJoystick)
    {
        m_EventJoystickConnected.Raise(_pJoystick);
    }

    void CApplication::OnJoystickDisconnected(CJoystick* _pJoystick)
    {
        m_EventJoystickDisconnected.Raise(_pJoystick);
    }

    bool CApplication::OnJoystickButtonPressed(CJoystick* _pJoystick, std::uint32_t _uButton)
    {
        // The event's result is ignored, so each joystick handler returns false whatever its
        // listeners do.
        m_EventJoystickButtonDown.Raise(_pJoystick, _uButton);
        return false;
    }

    bool CApplication::OnJoystickButtonReleased(CJoystick* _pJoystick, std::uint32_t _uButton)
    {
        m_EventJoystickButtonUp.Raise(_pJoystick, _uButton);
        return false;
    }

    bool CApplication::OnJoystickButtonHeld(CJoystick* _pJoystick, std::uint32_t _uButton)
    {
        m_EventJoystickButtonHeld.Raise(_pJoystick, _uButton);
        return false;
    }

    bool CApplication::OnJoystickAxisMoved(CJoystick* _pJoystick, std::uint32_t _uAxis, float _fValue)
    {
        m_EventJoystickAxis.Raise(_pJoystick, _uAxis, _fValue);
        return false;
    }

    // The default hooks do nothing and return false. A derived application overrides them to act
    // on input after the GUI has had its turn, using the flag to skip input the GUI already took.
    bool CApplication::OnKeyDown(const CKeyboard*, KeyScanCode::Value, bool) { return false; }
    bool CApplication::OnKeyUp(const CKeyboard*, KeyScanCode::Value, bool) { return false; }
    bool CApplication::OnKeyRepeat(const CKeyboard*, KeyScanCode::Value, bool) { return false; }
    bool CApplication::OnMouseButtonDown(const CMouse*, MouseButton::Type, bool) { return false; }
    bool CApplication::OnMouseButtonUp(const CMouse*, MouseButton::Type, bool) { return false; }
    bool CApplication::OnMouseMove(const CMouse*, const Maths::C2DVector<float>&, bool) { return false; }
    bool CApplication::OnMouseWheelTurned(const CMouse*, float, bool) { return false; }
    bool CApplication::OnJoystickAdded(CJoystick*) { return false; }
    bool CApplication::OnJoystickRemoved(CJoystick*) { return false; }
    bool CApplication::OnJoystickButtonDown(CJoystick*, std::uint32_t) { return false; }
    bool CApplication::OnJoystickButtonUp(CJoystick*, std::uint32_t) { return false; }
    bool CApplication::OnJoystickButtonRepeat(CJoystick*, std::uint32_t) { return false; }
    bool CApplication::OnJoystickAxis(CJoystick*, std::uint32_t, float) { return false; }
}
