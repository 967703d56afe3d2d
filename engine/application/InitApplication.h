#pragma once

#include "base/State.h"

#include <cstdint>

namespace Engine
{
    // The engine's own state of the application ("ApplicationInitApplication",
    // id 0): it does nothing while it is the application's state. The game
    // layer registers its first flow state under id 0 in its place.
    class CInitApplication : public Base::CState
    {
        BASE_DECLARE_TYPE(CInitApplication, Base::CState)
    public:
        explicit CInitApplication(std::int32_t _iId) : Base::CState(_iId) {}
        ~CInitApplication() override = default;
    };
}
