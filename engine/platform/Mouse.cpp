#include "engine/platform/Mouse.h"

#include <algorithm>

namespace Engine
{
    void CMouse::BeginFrame()
    {
        m_fWheelDelta = 0.0f;
        m_vPreviousPosition = m_vPosition;
        m_eLeftButton = ButtonState::Age(m_eLeftButton);
        m_eMiddleButton = ButtonState::Age(m_eMiddleButton);
        m_eRightButton = ButtonState::Age(m_eRightButton);
    }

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

    void CMouse::Dispatch()
    {
        DispatchButton(m_eLeftButton, MouseButton::LeftButton);
        DispatchButton(m_eRightButton, MouseButton::RightButton);
        DispatchButton(m_eMiddleButton, MouseButton::MiddleButton);

        if (m_fWheelDelta != 0.0f)
        {
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseWheel(this, m_fWheelDelta))
                    break;
            }
        }

        if (m_vPosition != m_vPreviousPosition)
        {
            const Maths::C2DVector<float> vMovement = m_vPosition - m_vPreviousPosition;
            for (std::size_t i = 0; i < m_Listeners.size(); ++i)
            {
                if (m_Listeners[i]->OnMouseMoved(this, vMovement))
                    break;
            }
        }
    }

    void CMouse::OnButtonsPressed(std::uint32_t _uButtons)
    {
        if (_uButtons & MouseButton::LeftButton)
            m_eLeftButton = ButtonState::Pressed;
        if (_uButtons & MouseButton::MiddleButton)
            m_eMiddleButton = ButtonState::Pressed;
        if (_uButtons & MouseButton::RightButton)
            m_eRightButton = ButtonState::Pressed;
    }

    void CMouse::OnButtonsReleased(std::uint32_t _uButtons)
    {
        if (_uButtons & MouseButton::LeftButton)
            m_eLeftButton = ButtonState::Released;
        if (_uButtons & MouseButton::MiddleButton)
            m_eMiddleButton = ButtonState::Released;
        if (_uButtons & MouseButton::RightButton)
            m_eRightButton = ButtonState::Released;
    }

    void CMouse::Reset()
    {
        m_eLeftButton = ButtonState::Up;
        m_eMiddleButton = ButtonState::Up;
        m_eRightButton = ButtonState::Up;
        m_vPosition = Maths::C2DVector<float>(0.0f, 0.0f);
        m_fWheelDelta = 0.0f;
    }

    void CMouse::AddListener(IHandlesMouseEvents* _pListener)
    {
        m_Listeners.push_back(_pListener);
    }

    void CMouse::RemoveListener(IHandlesMouseEvents* _pListener)
    {
        m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), _pListener), m_Listeners.end());
    }
}
