#pragma once

#include "base/TypeInfo.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine
{
    // The silent player, installed when no sound device can be opened: it
    // makes no track, so every Play returns null.
    class CDummySoundPlayer : public CSoundPlayer
    {
        BASE_DECLARE_TYPE(CDummySoundPlayer, CSoundPlayer)
    public:
        CDummySoundPlayer() = default;
        ~CDummySoundPlayer() override = default;

        // Always null.
        CSoundTrack* CreateTrack(const CTypedResourceHandle<CSound>& _hSound) override;
        // Does nothing.
        void ReleaseTrack(CSoundTrack* _pTrack) override;
    };
}
