#pragma once

#include "base/String.h"
#include "engine/platform/Controller.h"
#include "engine/platform/InputListeners.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine
{
    // A joystick: its buttons with the four-value state and its axes from -1
    // to 1. A joystick back-end records changes with SetButton and SetAxis;
    // Dispatch then tells the listeners, in registration order, until one of
    // them takes the change. Indices past the counts are ignored.
    class CJoystick : public IController
    {
        BASE_DECLARE_TYPE(CJoystick, IController)
    public:
        using AxisPair = std::pair<std::int32_t, std::int32_t>;

        // Every button up, every axis at 0.
        CJoystick(std::int32_t _iId, const Base::CString& _strName, std::uint32_t _uAxisCount,
                  std::uint32_t _uButtonCount);
        ~CJoystick() override = default;

        // Remembers the button states and axis values, then ages the buttons.
        void BeginFrame() override;
        // Buttons in index order, then the axes whose value changed.
        void Dispatch() override;

        // The raw value (0 to 1) becomes -1 to 1; inside the dead zone it is 0.
        void SetAxis(std::uint32_t _uAxis, float _fRawValue);
        // A press keeps a held button held; a release keeps an up button up.
        void SetButton(std::uint32_t _uButton, bool _bPressed);

        // Up for an index past the count.
        ButtonState::Type GetButtonState(std::uint32_t _uButton) const;
        // 0 for an index past the count.
        float GetAxisValue(std::uint32_t _uAxis) const;
        // Stored and returned only; (0, 0) for an index past the count.
        void SetAxisPair(std::uint32_t _uAxis, const AxisPair& _pair);
        AxisPair GetAxisPair(std::uint32_t _uAxis) const;

        const Base::CString& GetName() const { return m_strName; }
        std::uint32_t GetAxisCount() const { return m_uAxisCount; }
        std::uint32_t GetButtonCount() const { return m_uButtonCount; }
        std::int32_t GetId() const { return m_iId; }
        float GetDeadZone() const { return m_fDeadZone; }

        void AddListener(IHandlesJoystickEvents* _pListener);

    private:
        Base::CString m_strName;
        std::uint32_t m_uAxisCount;
        std::uint32_t m_uButtonCount;
        std::int32_t m_iId;
        std::vector<ButtonState::Type> m_ButtonStates;
        std::vector<ButtonState::Type> m_PreviousButtonStates;
        std::vector<float> m_AxisValues;
        std::vector<float> m_PreviousAxisValues;
        std::vector<AxisPair> m_AxisPairs;
        std::vector<IHandlesJoystickEvents*> m_Listeners;
        float m_fDeadZone = 0.15f;
    };
}
