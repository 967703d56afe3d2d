#pragma once

#include "base/Actor.h"
#include "base/String.h"
#include "engine/platform/InputListeners.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoystick;
    class CKeyboard;
    class CMouse;

    // Owner of the input devices and of the focus and joystick listeners,
    // updated once per frame by the application. The platform's input
    // manager derives from it and pumps the window messages in its Update.
    class CInputManager : public Base::CActor
    {
        BASE_DECLARE_TYPE(CInputManager, Base::CActor)
    public:
        // A new mouse and keyboard; no joystick.
        CInputManager();
        // Deletes the devices, the joystick included.
        ~CInputManager() override;

        // The actor update; when it ran, Poll. Returns the actor update's
        // result, false while the manager is not active.
        bool Update(float _fDt) override;
        virtual void Poll() {}

        // Text entry starts (true) or ends (false). Characters arrive all the
        // time on this platform, so nothing changes.
        virtual void EnableTextInput(bool _bEnable) { (void)_bEnable; }

        CMouse* GetMouse() const { return m_pMouse; }
        CKeyboard* GetKeyboard() const { return m_pKeyboard; }
        CJoystick* GetJoystick() const { return m_pJoystick; }

        // Appends a typed character of the current frame.
        void AddCharacter(std::uint32_t _uCharacter);
        const std::vector<std::uint8_t>& GetCharacters() const { return m_Characters; }

        void AddFocusListener(IHandlesFocusEvents* _pListener);
        const std::vector<IHandlesFocusEvents*>& GetFocusListeners() const { return m_FocusListeners; }
        // Also registers the listener with the joystick when there is one.
        void AddControllerListener(IHandlesJoystickEvents* _pListener);
        const std::vector<IHandlesJoystickEvents*>& GetControllerListeners() const { return m_ControllerListeners; }

        // Creates the joystick and tells every controller listener it is
        // connected. A joystick that already exists is destroyed first.
        void CreateJoystick(std::int32_t _iId, const Base::CString& _strName, std::uint32_t _uAxisCount,
                            std::uint32_t _uButtonCount);
        // Tells every controller listener the joystick is gone, then deletes
        // it. Nothing without a joystick.
        void DestroyJoystick();

    protected:
        void ClearCharacters() { m_Characters.clear(); }
        // OnFocusLost (OnFocusGained) of every focus listener in order.
        void NotifyFocusLost();
        void NotifyFocusGained();

    private:
        CMouse* m_pMouse;
        CKeyboard* m_pKeyboard;
        CJoystick* m_pJoystick = nullptr;
        std::vector<std::uint8_t> m_Characters;
        std::vector<IHandlesFocusEvents*> m_FocusListeners;
        std::vector<IHandlesJoystickEvents*> m_ControllerListeners;
    };
}
