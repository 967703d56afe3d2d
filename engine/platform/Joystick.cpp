/*
 * Keeps one joystick's button states and axis values for the current and the previous frame, and
 * passes changes to its listeners. Each frame, BeginFrame saves the current values as previous and
 * ages the button states, then SetButton and SetAxis record new input. Dispatch then offers each
 * button that is not Up, and each changed axis, to the listeners in order, stopping at the first
 * that takes it. Axis changes are found against the values BeginFrame saved. Setters ignore
 * indices at or past the counts, and getters read them as Up or 0.
 */
#include "engine/platform/Joystick.h"

#include <cmath>

namespace Engine
{
    // Every button starts Up and every axis at 0; the vectors keep these sizes.
    CJoystick::CJoystick(std::int32_t _iId, const Base::CString& _strName, std::uint32_t _uAxisCount,
                         std::uint32_t _uButtonCount)
        : m_strName(_strName),
          m_uAxisCount(_uAxisCount),
          m_uButtonCount(_uButtonCount),
          m_iId(_iId),
          m_ButtonStates(_uButtonCount, ButtonState::Up),
          m_PreviousButtonStates(_uButtonCount, ButtonState::Up),
          m_AxisValues(_uAxisCount, 0.0f),
          m_PreviousAxisValues(_uAxisCount, 0.0f),
          m_AxisPairs(_uAxisCount, AxisPair(0, 0))
    {
    }

    void CJoystick::BeginFrame()
    {
        for (std::uint32_t i = 0; i < m_uButtonCount; ++i)
        {
            m_PreviousButtonStates[i] = m_ButtonStates[i];
            m_ButtonStates[i] = ButtonState::Age(m_ButtonStates[i]);
        }
        for (std::uint32_t i = 0; i < m_uAxisCount; ++i)
            m_PreviousAxisValues[i] = m_AxisValues[i];
    }

    void CJoystick::Dispatch()
    {
        for (std::uint32_t i = 0; i < m_uButtonCount; ++i)
        {
            const ButtonState::Type eState = m_ButtonStates[i];
            // Every other state is offered again on each Dispatch for as long as the button keeps
            // it.
            if (eState == ButtonState::Up)
                continue;
            // Indexed, so that a listener may unregister itself while it is told.
            for (std::size_t j = 0; j < m_Listeners.size(); ++j)
            {
                IHandlesJoystickEvents* pListener = m_Listeners[j];
                bool bTaken = false;
                if (eState == ButtonState::Pressed)
                    bTaken = pListener->OnJoystickButtonPressed(this, i);
                else if (eState == ButtonState::Released)
                    bTaken = pListener->OnJoystickButtonReleased(this, i);
                else
                    bTaken = pListener->OnJoystickButtonHeld(this, i);
                if (bTaken)
                    break;
            }
        }
        for (std::uint32_t i = 0; i < m_uAxisCount; ++i)
        {
            if (m_AxisValues[i] == m_PreviousAxisValues[i])
                continue;
            for (std::size_t j = 0; j < m_Listeners.size(); ++j)
            {
                if (m_Listeners[j]->OnJoystickAxisMoved(this, i, m_AxisValues[i]))
                    break;
            }
        }
    }

    void CJoystick::SetAxis(std::uint32_t _uAxis, float _fRawValue)
    {
        if (_uAxis >= m_uAxisCount)
            return;
        // Rescales by raw * 2 - 1: a raw 0 gives -1, 0.5 gives 0 and 1 gives 1.
        float fValue = _fRawValue * 2.0f - 1.0f;
        // Snapping small values to 0 keeps them equal from frame to frame, so they raise no
        // OnJoystickAxisMoved.
        if (std::fabs(fValue) < m_fDeadZone)
            fValue = 0.0f;
        m_AxisValues[_uAxis] = fValue;
    }

    void CJoystick::SetButton(std::uint32_t _uButton, bool _bPressed)
    {
        if (_uButton >= m_uButtonCount)
            return;
        ButtonState::Type& eState = m_ButtonStates[_uButton];
        // Pressing an Up, Pressed or Released button makes it Pressed; only Held stays Held.
        // Releasing makes every state but Up into Released.
        if (_bPressed)
            eState = eState == ButtonState::Held ? ButtonState::Held : ButtonState::Pressed;
        else
            eState = eState == ButtonState::Up ? ButtonState::Up : ButtonState::Released;
    }

    ButtonState::Type CJoystick::GetButtonState(std::uint32_t _uButton) const
    {
        return _uButton < m_uButtonCount ? m_ButtonStates[_uButton] : ButtonState::Up;
    }

    float CJoystick::GetAxisValue(std::uint32_t _uAxis) const
    {
        return _uAxis < m_uAxisCount ? m_AxisValues[_uAxis] : 0.0f;
    }

    void CJoystick::SetAxisPair(std::uint32_t _uAxis, const AxisPair& _pair)
    {
        if (_uAxis < m_uAxisCount)
            m_AxisPairs[_uAxis] = _pair;
    }

    CJoystick::AxisPair CJoystick::GetAxisPair(std::uint32_t _uAxis) const
    {
        return _uAxis < m_uAxisCount ? m_AxisPairs[_uAxis] : AxisPair(0, 0);
    }

    void CJoystick::AddListener(IHandlesJoystickEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }
}
