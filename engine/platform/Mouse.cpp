/*
 * Records the three buttons, the wheel and the position of the frame being pumped into the open
 * SState, and closes it into m_ClosedRounds whenever a new change would overwrite one not yet told
 * or be told out of order. Dispatch swaps each closed round into m_State and tells it, then
 * restores and tells the open round. BeginFrame ages the open round so that the next pump starts
 * from the last position and button states.
 */
#include "engine/platform/Mouse.h"

#include <algorithm>

namespace Engine
{
    // The previous position becomes the current one, so HasMoved stays false until OnMoved records
    // another position.
    void CMouse::Age(SState& _state)
    {
        _state.m_fWheelDelta = 0.0f;
        _state.m_uPressTime = 0;
        _state.m_vPreviousPosition = _state.m_vPosition;
        _state.m_eLeftButton = ButtonState::Age(_state.m_eLeftButton);
        _state.m_eMiddleButton = ButtonState::Age(_state.m_eMiddleButton);
        _state.m_eRightButton = ButtonState::Age(_state.m_eRightButton);
    }

    void CMouse::BeginFrame()
    {
        Age(m_State);
    }

    bool CMouse::HasButtonChanges() const
    {
        return ButtonState::IsChange(m_State.m_eLeftButton) || ButtonState::IsChange(m_State.m_eMiddleButton) ||
               ButtonState::IsChange(m_State.m_eRightButton);
    }

    // Aging after the copy makes the open round's previous position the closed round's position,
    // so the next movement is measured from there.
    void CMouse::CloseRound()
    {
        m_ClosedRounds.push_back(m_State);
        Age(m_State);
    }

    // Only Pressed and Released reach the listeners; Held and Up buttons tell nothing.
    void CMouse::DispatchButton(ButtonState::Type _eState, MouseButton::Type _eButton) const
    {
        // Indexed, so that a listener may unregister itself while it is told.
        if (_eState == ButtonState::Pressed)
        {
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseButtonPressed(this, _eButton))
                    break;
            }
        }
        else if (_eState == ButtonState::Released)
        {
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseButtonReleased(this, _eButton))
                    break;
            }
        }
    }

    void CMouse::DispatchRound() const
    {
        DispatchButton(m_State.m_eLeftButton, MouseButton::LeftButton);
        DispatchButton(m_State.m_eRightButton, MouseButton::RightButton);
        DispatchButton(m_State.m_eMiddleButton, MouseButton::MiddleButton);

        if (m_State.m_fWheelDelta != 0.0f)
        {
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseWheel(this, m_State.m_fWheelDelta))
                    break;
            }
        }

        if (HasMoved())
        {
            // Position minus previous position: from (10, 20) to (13, 18) gives (3, -2).
            const Maths::C2DVector<float> vMovement = m_State.m_vPosition - m_State.m_vPreviousPosition;
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseMoved(this, vMovement))
                    break;
            }
        }
    }

    void CMouse::Dispatch()
    {
        if (!m_ClosedRounds.empty())
        {
            const SState last = m_State;
            // Indexed and kept until the end: a listener may copy the mouse
            // while it is told.
            for (std::size_t i = 0; i < m_ClosedRounds.size(); ++i)
            {
                m_State = m_ClosedRounds[i];
                DispatchRound();
            }
            m_ClosedRounds.clear();
            m_State = last;
        }
        // Runs whether or not rounds were closed, so the open round is always told last.
        DispatchRound();
    }

    void CMouse::RecordButtons(std::uint32_t _uButtons, ButtonState::Type _eState)
    {
        // The round's buttons are told before its wheel and movement, and
        // each button once.
        bool bClose = HasMoved() || m_State.m_fWheelDelta != 0.0f;
        // Every named button is checked before any is written, so one mask closes at most one
        // round.
        if (_uButtons & MouseButton::LeftButton)
            bClose = bClose || ButtonState::WouldHideChange(m_State.m_eLeftButton, _eState);
        if (_uButtons & MouseButton::MiddleButton)
            bClose = bClose || ButtonState::WouldHideChange(m_State.m_eMiddleButton, _eState);
        if (_uButtons & MouseButton::RightButton)
            bClose = bClose || ButtonState::WouldHideChange(m_State.m_eRightButton, _eState);
        if (bClose)
            CloseRound();

        if (_uButtons & MouseButton::LeftButton)
            m_State.m_eLeftButton = _eState;
        if (_uButtons & MouseButton::MiddleButton)
            m_State.m_eMiddleButton = _eState;
        if (_uButtons & MouseButton::RightButton)
            m_State.m_eRightButton = _eState;
    }

    void CMouse::OnButtonsPressed(std::uint32_t _uButtons)
    {
        RecordButtons(_uButtons, ButtonState::Pressed);
    }

    void CMouse::OnButtonsReleased(std::uint32_t _uButtons)
    {
        RecordButtons(_uButtons, ButtonState::Released);
    }

    void CMouse::OnButtonsPressed(std::uint32_t _uButtons, const Maths::C2DVector<float>& _vPosition,
                                  std::uint64_t _uTime)
    {
        // A pointer that was elsewhere makes HasMoved true, so RecordButtons then closes that move
        // into a round of its own before the press.
        OnMoved(_vPosition);
        RecordButtons(_uButtons, ButtonState::Pressed);
        // After RecordButtons, which may have closed a round and left the new one's time at 0.
        SetPressTime(_uTime);
    }

    void CMouse::OnButtonsReleased(std::uint32_t _uButtons, const Maths::C2DVector<float>& _vPosition)
    {
        OnMoved(_vPosition);
        RecordButtons(_uButtons, ButtonState::Released);
    }

    void CMouse::OnMoved(const Maths::C2DVector<float>& _vPosition)
    {
        // The same position records nothing: it neither closes a round nor counts as a move.
        if (_vPosition == m_State.m_vPosition)
            return;
        // The round's changes are told where they happened.
        if (HasButtonChanges() || m_State.m_fWheelDelta != 0.0f)
            CloseRound();
        m_State.m_vPosition = _vPosition;
    }

    void CMouse::OnWheelTurned(float _fDelta)
    {
        // A second turn or an earlier move closes the round; the wheel is stored, not added, so
        // one round holds one turn.
        if (HasMoved() || m_State.m_fWheelDelta != 0.0f)
            CloseRound();
        m_State.m_fWheelDelta = _fDelta;
    }

    void CMouse::Reset()
    {
        m_State.m_eLeftButton = ButtonState::Up;
        m_State.m_eMiddleButton = ButtonState::Up;
        m_State.m_eRightButton = ButtonState::Up;
        // m_vPreviousPosition is kept, so HasMoved may be true until the next BeginFrame.
        m_State.m_vPosition = Maths::C2DVector<float>(0.0f, 0.0f);
        m_State.m_fWheelDelta = 0.0f;
        m_State.m_uPressTime = 0;
        m_ClosedRounds.clear();
    }

    void CMouse::AddListener(IHandlesMouseEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CMouse::RemoveListener(IHandlesMouseEvents* _pListener)
    {
        // Erase-remove drops every copy of the pointer in one pass.
        m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), _pListener), m_Listeners.end());
    }
}
