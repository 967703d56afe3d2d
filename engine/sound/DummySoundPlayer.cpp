/*
 * A sound player that never creates a track and ignores releases, so it keeps no state.
 */
#include "engine/sound/DummySoundPlayer.h"

namespace Engine
{
    CSoundTrack* CDummySoundPlayer::CreateTrack(const CTypedResourceHandle<CSound>& _hSound)
    {
        (void)_hSound;
        return nullptr;
    }

    void CDummySoundPlayer::ReleaseTrack(CSoundTrack* _pTrack)
    {
        (void)_pTrack;
    }
}
