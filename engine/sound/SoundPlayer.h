#pragma once

#include "base/Actor.h"

namespace Engine
{
    // The sound actor. Tracks and the back-ends come with the sound player.
    class CSoundPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CSoundPlayer, Base::CActor)
    public:
        CSoundPlayer() = default;
        ~CSoundPlayer() override = default;
    };
}
