#include "engine/platform/InputManager.h"

#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"

namespace Engine
{
    CInputManager::CInputManager() : m_pMouse(new CMouse()), m_pKeyboard(new CKeyboard())
    {
    }

    CInputManager::~CInputManager()
    {
        delete m_pMouse;
        delete m_pKeyboard;
    }

    bool CInputManager::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        Poll();
        return true;
    }
}
