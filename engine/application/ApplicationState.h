#pragma once

#include "base/State.h"

#include <cstdint>

namespace Engine
{
    // A state of the application's own state machine: the base of the game
    // layer's flow states.
    class CApplicationState : public Base::CState
    {
        BASE_DECLARE_TYPE(CApplicationState, Base::CState)
    public:
        explicit CApplicationState(std::int32_t _iId) : Base::CState(_iId) {}
        ~CApplicationState() override = default;
    };
}
