#pragma once

#include "base/Actor.h"
#include "engine/platform/InputListeners.h"

namespace Engine
{
    class CMouse;
    class CKeyboard;

    // Owner of the input devices, updated once per frame by the application.
    // The platform's input manager derives from it and pumps the window
    // messages in its Update.
    class CInputManager : public Base::CActor
    {
        BASE_DECLARE_TYPE(CInputManager, Base::CActor)
    public:
        CInputManager();
        ~CInputManager() override;

        // The actor update; when it ran, Poll. Returns the actor update's result.
        bool Update(float _fDt) override;
        virtual void Poll() {}

        // Text entry starts (true) or ends (false); nothing on this platform.
        virtual void EnableTextInput(bool _bEnable) { (void)_bEnable; }

        CMouse* GetMouse() const { return m_pMouse; }
        CKeyboard* GetKeyboard() const { return m_pKeyboard; }

    private:
        CMouse* m_pMouse;
        CKeyboard* m_pKeyboard;
    };
}
