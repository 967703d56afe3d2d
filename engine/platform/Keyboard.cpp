/*
 * Keeps one state per key code for the frame being pumped and tells the listeners after the pump.
 * OnKeyPressed and OnKeyReleased reach Record, which first closes the open record into
 * m_ClosedRounds when the new state would hide a change not yet told. Dispatch swaps each closed
 * round into m_KeyStates, tells it, then puts the open round back and tells it last.
 */
#include "engine/platform/Keyboard.h"

#include <algorithm>

namespace Engine
{
    // Adds one entry per key code to each array, so that index i of both is key code i.
    CKeyboard::CKeyboard()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            m_KeyStates.Add(ButtonState::Up);
            m_RepeatFlags.Add(false);
        }
    }

    // Only the states: repeat flags belong to the whole frame, so closing a round in Record must
    // not clear them.
    void CKeyboard::AgeKeys()
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
            m_KeyStates[i] = ButtonState::Age(m_KeyStates[i]);
    }

    void CKeyboard::BeginFrame()
    {
        AgeKeys();
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
            m_RepeatFlags[i] = false;
    }

    // Reads the open round only; a press already moved into a closed round does not count.
    bool CKeyboard::IsAnotherKeyPressed(std::uint32_t _uKey) const
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            if (i != _uKey && m_KeyStates[i] == ButtonState::Pressed)
                return true;
        }
        return false;
    }

    void CKeyboard::Record(KeyScanCode::Value _eKey, ButtonState::Type _eState)
    {
        // A release also closes the round while another key's press in it is
        // not told yet: that press is told with the keys down as they were
        // when it came (Alt let go before Return, both within a frame, is
        // still Alt+Return).
        if (ButtonState::WouldHideChange(m_KeyStates[_eKey], _eState) ||
            (_eState == ButtonState::Released && IsAnotherKeyPressed(_eKey)))
        {
            // Copied before aging: for A pressed then released in one pump, the copy keeps A
            // Pressed for Dispatch, and Released is then written over A's aged state.
            m_ClosedRounds.push_back(m_KeyStates);
            AgeKeys();
        }
        m_KeyStates[_eKey] = _eState;
    }

    bool CKeyboard::WasPressedInClosedRound(std::uint32_t _uKey) const
    {
        for (const KeyStates& round : m_ClosedRounds)
        {
            if (round[_uKey] == ButtonState::Pressed)
                return true;
        }
        return false;
    }

    void CKeyboard::DispatchRound(bool _bTellHeld) const
    {
        for (std::uint32_t i = 0; i < s_uKeyCount; ++i)
        {
            const ButtonState::Type eState = m_KeyStates[i];
            if (eState == ButtonState::Up)
                continue;
            // Closed rounds tell no Held key, and the last round skips a Held key whose press a
            // closed round already told, so that frame tells the press only.
            if (eState == ButtonState::Held && (!_bTellHeld || WasPressedInClosedRound(i)))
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
                // A true return stops this key's change at that listener; the next key is again
                // offered from the first listener.
                if (bTaken)
                    break;
            }
        }
    }

    void CKeyboard::Dispatch()
    {
        // Nothing closed during the pump: a single round, Held keys included.
        if (m_ClosedRounds.empty())
        {
            DispatchRound(true);
            return;
        }
        // The open round, put back before it is told last.
        const KeyStates last = m_KeyStates;
        // Indexed and kept until the end: the last round looks back at them.
        for (std::size_t i = 0; i < m_ClosedRounds.size(); ++i)
        {
            m_KeyStates = m_ClosedRounds[i];
            DispatchRound(false);
        }
        m_KeyStates = last;
        DispatchRound(true);
        m_ClosedRounds.clear();
    }

    void CKeyboard::DispatchCharacter(std::uint8_t _uCharacter)
    {
        for (std::size_t i = 0; i < m_Listeners.size(); ++i)
        {
            // Touches no key state or round; the character is offered in registration order until
            // a listener returns true.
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
        // Dropping the rounds keeps a later Dispatch from telling presses recorded before the
        // reset.
        m_ClosedRounds.clear();
    }

    void CKeyboard::AddListener(IHandlesKeyboardEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CKeyboard::RemoveListener(IHandlesKeyboardEvents* _pListener)
    {
        // Erase-remove drops every copy of the pointer in one pass.
        m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), _pListener), m_Listeners.end());
    }
}
