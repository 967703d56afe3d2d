#include "engine/platform/Mouse.h"

#include <algorithm>

namespace Engine
{
    void CMouse::AddListener(IHandlesMouseEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CMouse::RemoveListener(IHandlesMouseEvents* _pListener)
    {
        auto it = std::find(m_Listeners.begin(), m_Listeners.end(), _pListener);
        if (it != m_Listeners.end())
            m_Listeners.erase(it);
    }
}
