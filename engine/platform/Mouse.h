#pragma once

#include "engine/platform/Controller.h"
#include "engine/platform/InputListeners.h"
#include "maths/Vector2D.h"

#include <vector>

namespace Engine
{
    // The mouse: its three buttons, its position in client pixels and the
    // wheel turn of the frame. The platform records changes into it while the
    // window messages are pumped; Dispatch then tells the listeners, in
    // registration order, until one of them takes the change.
    // Copyable: a copy takes the position, the buttons and the listener list.
    class CMouse : public IController
    {
        BASE_DECLARE_TYPE(CMouse, IController)
    public:
        CMouse() = default;
        CMouse(const CMouse&) = default;
        CMouse& operator=(const CMouse&) = default;
        ~CMouse() override = default;

        // Clears the wheel, remembers the position and ages the buttons.
        void BeginFrame() override;
        // Buttons (left, right, middle), then the wheel, then the movement.
        void Dispatch() override;

        // Each button named in the mask becomes Pressed (Released).
        void OnButtonsPressed(std::uint32_t _uButtons);
        void OnButtonsReleased(std::uint32_t _uButtons);

        void SetPosition(const Maths::C2DVector<float>& _vPosition) { m_vPosition = _vPosition; }
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }
        // In notches: one notch is 1.0, away from the user positive.
        void SetWheelDelta(float _fDelta) { m_fWheelDelta = _fDelta; }
        float GetWheelDelta() const { return m_fWheelDelta; }

        // Pressed this frame or held.
        bool IsLeftButtonDown() const { return IsDown(m_eLeftButton); }
        bool IsMiddleButtonDown() const { return IsDown(m_eMiddleButton); }
        bool IsRightButtonDown() const { return IsDown(m_eRightButton); }

        // Every button up, the position at the origin and no wheel turn; the
        // previous position stays.
        void Reset();

        void AddListener(IHandlesMouseEvents* _pListener);
        // Removes every entry of the listener; nothing when it is absent.
        void RemoveListener(IHandlesMouseEvents* _pListener);
        const std::vector<IHandlesMouseEvents*>& GetListeners() const { return m_Listeners; }

    private:
        static bool IsDown(ButtonState::Type _eState)
        {
            return _eState == ButtonState::Pressed || _eState == ButtonState::Held;
        }
        void DispatchButton(ButtonState::Type _eState, MouseButton::Type _eButton) const;

        float m_fWheelDelta = 0.0f;
        Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
        Maths::C2DVector<float> m_vPreviousPosition{0.0f, 0.0f};
        ButtonState::Type m_eLeftButton = ButtonState::Up;
        ButtonState::Type m_eMiddleButton = ButtonState::Up;
        ButtonState::Type m_eRightButton = ButtonState::Up;
        std::vector<IHandlesMouseEvents*> m_Listeners;
    };
}
