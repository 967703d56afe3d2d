#pragma once

#include "engine/platform/Controller.h"
#include "engine/platform/InputListeners.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // The mouse: its three buttons, its position in client pixels and the
    // wheel turn of the frame. The platform records changes into it while the
    // window messages are pumped; Dispatch then tells the listeners, in
    // registration order, until one of them takes the change.
    //
    // A frame's record tells its changes in a fixed order (buttons, wheel,
    // movement), all at the frame's last position, and keeps one state per
    // button: it cannot hold a button going down and up again, two wheel
    // turns, a press after the pointer moved onto what it presses, or a move
    // away after a press. What the platform records through the On...
    // operations therefore goes into rounds: a change the open round cannot
    // hold closes it as it stands and opens the next, aged as a new frame
    // would be. A round holds either button changes and a wheel turn at one
    // position, or a movement. Dispatch tells the rounds in the order they
    // were recorded, the mouse showing each round's state while it is told,
    // and afterwards shows the last. A quick click within one frame thus
    // reaches the listeners as a move, a press and a release, as a slow one
    // does over three frames. The setters change the open round and close
    // nothing: the GUI moves copies with them.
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
        // Each round in recorded order: buttons (left, right, middle), then
        // the wheel, then the movement.
        void Dispatch() override;

        // Each button named in the mask becomes Pressed (Released).
        void OnButtonsPressed(std::uint32_t _uButtons);
        void OnButtonsReleased(std::uint32_t _uButtons);
        // The same, for a button message that tells where the pointer was:
        // a pointer that was not there yet moves there first, so that the
        // listeners know what lies under it before the button changes. A
        // press may tell when it happened (SetPressTime; 0 when it does not).
        void OnButtonsPressed(std::uint32_t _uButtons, const Maths::C2DVector<float>& _vPosition,
                              std::uint64_t _uTime = 0);
        void OnButtonsReleased(std::uint32_t _uButtons, const Maths::C2DVector<float>& _vPosition);
        // The pointer moved to the position.
        void OnMoved(const Maths::C2DVector<float>& _vPosition);
        // The wheel turned by the delta (see SetWheelDelta).
        void OnWheelTurned(float _fDelta);

        void SetPosition(const Maths::C2DVector<float>& _vPosition) { m_State.m_vPosition = _vPosition; }
        const Maths::C2DVector<float>& GetPosition() const { return m_State.m_vPosition; }
        // In notches: one notch is 1.0, away from the user positive.
        void SetWheelDelta(float _fDelta) { m_State.m_fWheelDelta = _fDelta; }
        float GetWheelDelta() const { return m_State.m_fWheelDelta; }

        // When the round's press happened, on the application clock
        // (CApplication::ReadClock, microseconds), as the platform tells it:
        // the latest press's, where one round holds presses of two buttons.
        // 0 where it told none; a new round starts at 0.
        void SetPressTime(std::uint64_t _uTime) { m_State.m_uPressTime = _uTime; }
        std::uint64_t GetPressTime() const { return m_State.m_uPressTime; }

        // Pressed this frame or held.
        bool IsLeftButtonDown() const { return IsDown(m_State.m_eLeftButton); }
        bool IsMiddleButtonDown() const { return IsDown(m_State.m_eMiddleButton); }
        bool IsRightButtonDown() const { return IsDown(m_State.m_eRightButton); }

        // Every button up, the position at the origin and no wheel turn; the
        // previous position stays. Rounds not yet told are dropped.
        void Reset();

        void AddListener(IHandlesMouseEvents* _pListener);
        // Removes every entry of the listener; nothing when it is absent.
        void RemoveListener(IHandlesMouseEvents* _pListener);
        const std::vector<IHandlesMouseEvents*>& GetListeners() const { return m_Listeners; }

    private:
        // What one round records.
        struct SState
        {
            float m_fWheelDelta = 0.0f;
            std::uint64_t m_uPressTime = 0;
            Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
            Maths::C2DVector<float> m_vPreviousPosition{0.0f, 0.0f};
            ButtonState::Type m_eLeftButton = ButtonState::Up;
            ButtonState::Type m_eMiddleButton = ButtonState::Up;
            ButtonState::Type m_eRightButton = ButtonState::Up;
        };

        static bool IsDown(ButtonState::Type _eState)
        {
            return _eState == ButtonState::Pressed || _eState == ButtonState::Held;
        }
        static void Age(SState& _state);
        bool HasMoved() const { return m_State.m_vPosition != m_State.m_vPreviousPosition; }
        bool HasButtonChanges() const;
        // Keeps the round being recorded for Dispatch and opens the next.
        void CloseRound();
        void RecordButtons(std::uint32_t _uButtons, ButtonState::Type _eState);
        void DispatchRound() const;
        void DispatchButton(ButtonState::Type _eState, MouseButton::Type _eButton) const;

        SState m_State;
        // Rounds closed during the pump, oldest first, not yet told.
        std::vector<SState> m_ClosedRounds;
        std::vector<IHandlesMouseEvents*> m_Listeners;
    };
}
