#pragma once

#include "base/TypeInfo.h"

#include <cstdint>

namespace Engine
{
    // The state of a button or a key. A press is recorded as Pressed and a
    // release as Released; each frame ages them into Held and Up.
    namespace ButtonState
    {
        enum Type : std::int32_t
        {
            Pressed = 0,
            Held = 1,
            Released = 2,
            Up = 3
        };

        // Pressed becomes Held and Released becomes Up; the others stay.
        inline Type Age(Type _eState)
        {
            if (_eState == Pressed)
                return Held;
            if (_eState == Released)
                return Up;
            return _eState;
        }

        // Pressed or Released: a change of this frame.
        inline bool IsChange(Type _eState)
        {
            return _eState == Pressed || _eState == Released;
        }

        // Whether recording the new state over the recorded one would lose a
        // change not yet told: the button went one way this frame and now
        // goes the other.
        inline bool WouldHideChange(Type _eRecorded, Type _eNew)
        {
            return IsChange(_eRecorded) && _eRecorded != _eNew;
        }
    }

    // An input device. Each frame the input manager ages its states, lets the
    // platform record what happened, then has it tell its listeners.
    class IController
    {
        BASE_DECLARE_ROOT_TYPE(IController)
    public:
        virtual void BeginFrame() = 0;
        virtual void Dispatch() = 0;
        virtual ~IController() = default;
    };
}
