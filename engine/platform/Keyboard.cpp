#include "engine/platform/Keyboard.h"

#include <algorithm>

namespace Engine
{
    CKeyboard::CKeyboard()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            m_KeyStates.Add(ButtonState::Up);
            m_RepeatFlags.Add(false);
        }
    }

    void CKeyboard::BeginFrame()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            m_KeyStates[i] = ButtonState::Age(m_KeyStates[i]);
            m_RepeatFlags[i] = false;
        }
    }

    void CKeyboard::Dispatch()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            const ButtonState::Type eState = m_KeyStates[i];
            if (eState == ButtonState::Up)
                continue;
            const KeyScanCode::Value eKey = static_cast<KeyScanCode::Value>(i);
            // Indexed, so that a listener may unregister itself while it is told.
            for (std::size_t j = 0; j < m_Listeners.size(); ++j)
            {
                IHandlesKeyboardEvents* pListener = m_Listeners[j];
                bool bTaken = false;
                if (eState == ButtonState::Pressed)
                    bTaken = pListener->OnKeyPressed(this, eKey);
                else if (eState == ButtonState::Released)
                    bTaken = pListener->OnKeyReleased(this, eKey);
                else
                    bTaken = pListener->OnKeyHeld(this, eKey);
                if (bTaken)
                    break;
            }
        }
    }

    void CKeyboard::DispatchCharacter(std::uint8_t _uCharacter)
    {
        for (std::size_t i = 0; i < m_Listeners.size(); ++i)
        {
            if (m_Listeners[i]->OnCharacter(this, _uCharacter))
                break;
        }
    }

    bool CKeyboard::IsKeyDown(KeyScanCode::Value _eKey) const
    {
        const ButtonState::Type eState = GetKeyState(_eKey);
        return eState == ButtonState::Pressed || eState == ButtonState::Held;
    }

    bool CKeyboard::IsKeyUpOrReleased(KeyScanCode::Value _eKey) const
    {
        const ButtonState::Type eState = GetKeyState(_eKey);
        return eState == ButtonState::Released || eState == ButtonState::Up;
    }

    void CKeyboard::Reset()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            m_KeyStates[i] = ButtonState::Up;
            m_RepeatFlags[i] = false;
        }
    }

    void CKeyboard::AddListener(IHandlesKeyboardEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CKeyboard::RemoveListener(IHandlesKeyboardEvents* _pListener)
    {
        m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), _pListener), m_Listeners.end());
    }
}
