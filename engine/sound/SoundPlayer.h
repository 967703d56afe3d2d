#pragma once

#include "base/Actor.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/Sound.h"

namespace Engine
{
    class CSoundTrack;

    // The sound actor. Tracks and the back-ends come with the sound player.
    class CSoundPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CSoundPlayer, Base::CActor)
    public:
        CSoundPlayer() = default;
        ~CSoundPlayer() override = default;

        // Plays the sound, looping or once, fading in over the given
        // seconds. Null: no sound plays.
        virtual CSoundTrack* Play(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, bool _bLoop,
                                  float _fFadeIn)
        {
            (void)_hSound;
            (void)_bLoop;
            (void)_fFadeIn;
            return nullptr;
        }
    };
}
