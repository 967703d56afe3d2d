#pragma once

#include "base/Actor.h"

namespace Engine
{
    // The actor that plays animations. Tracks and message handlers come with
    // the animation player.
    class CAnimationPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAnimationPlayer, Base::CActor)
    public:
        CAnimationPlayer() = default;
        ~CAnimationPlayer() override = default;
    };
}
