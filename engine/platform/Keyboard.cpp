#include "engine/platform/Keyboard.h"

#include <algorithm>

namespace Engine
{
    void CKeyboard::AddListener(IHandlesKeyboardEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CKeyboard::RemoveListener(IHandlesKeyboardEvents* _pListener)
    {
        auto it = std::find(m_Listeners.begin(), m_Listeners.end(), _pListener);
        if (it != m_Listeners.end())
            m_Listeners.erase(it);
    }
}
