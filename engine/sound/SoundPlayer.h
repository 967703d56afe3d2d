#pragma once

#include "base/Actor.h"
#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <map>

namespace Engine
{
    class CSound;
    class CSoundMixer;
    class CSoundTrack;

    // The one way to make a sound: turns a sound into a playing track, keeps
    // every playing track as a child actor, limits how many tracks of a
    // sound play at once and gives each new track the volume, pitch and
    // type of its mix entry. A back-end supplies the tracks.
    class CSoundPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CSoundPlayer, Base::CActor)
    public:
        using TrackSignature = void(CSoundTrack*);
        using TrackSubscriber = Base::CEventSubscriber<TrackSignature>;

        // Not active: only an active player updates its tracks.
        CSoundPlayer();
        // Stops and deletes every remaining track, then the mixer.
        ~CSoundPlayer() override;

        // A started (or, for a sound still loading, waiting) track of the
        // sound. Null, logging nothing, for an invalid handle, when the
        // back-end gives no track, or when the sound's instance limit is
        // reached. The track belongs to the player: it is deleted when it
        // finishes, so holders keep its id (TrackToId) rather than the
        // pointer.
        virtual CSoundTrack* Play(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, bool _bLoop,
                                  float _fFadeIn);

        // A new, unstarted track bound to this player, or null.
        virtual CSoundTrack* CreateTrack(const CTypedResourceHandle<CSound>& _hSound) = 0;
        // Detaches the track from the player and deletes it (at the end of
        // the update pass when the player is updating), giving its instance
        // back. Null is ignored; a foreign track is reported and left alone.
        virtual void ReleaseTrack(CSoundTrack* _pTrack);

        // The id of the track (never 0, never given to another track); 0
        // for no track.
        std::uint64_t TrackToId(const CSoundTrack* _pTrack) const;
        // The playing track of the id; null for 0 and for a track that has
        // finished.
        CSoundTrack* FindTrack(std::uint64_t _uId) const;

        // Stops every track at once until no track is left.
        void StopAllSounds();
        void PauseAllSounds(SoundType::Type _eType);
        void ResumeAllSounds(SoundType::Type _eType);
        void DeleteAllTracks() { StopAllSounds(); }

        // Called by the track itself. Registering refuses (false) a track
        // beyond its sound's instance limit; otherwise it raises the
        // track-started event, counts the track and gives it its type,
        // volume and pitch. Unregistering returns false when the sound has no
        // registered track, else uncounts it and raises the track-stopped
        // event.
        bool RegisterInstance(CSoundTrack* _pTrack);
        bool UnregisterInstance(CSoundTrack* _pTrack);
        // The number of registered tracks of the sound (0 for a sound never
        // played).
        std::int32_t GetInstanceCount(const CTypedResourceHandle<CSound>& _hSound) const;

        // Re-applies the volume of every track of the type.
        void OnVolumeChanged(SoundType::Type _eType, float _fVolume);

        void SubscribeTrackStarted(TrackSubscriber* _pSubscriber) { m_EventTrackStarted.Subscribe(_pSubscriber); }
        void UnsubscribeTrackStarted(TrackSubscriber* _pSubscriber) { m_EventTrackStarted.Unsubscribe(_pSubscriber); }
        void SubscribeTrackStopped(TrackSubscriber* _pSubscriber) { m_EventTrackStopped.Subscribe(_pSubscriber); }
        void UnsubscribeTrackStopped(TrackSubscriber* _pSubscriber) { m_EventTrackStopped.Unsubscribe(_pSubscriber); }

        CSoundMixer* GetSoundMixer() const { return m_pMixer; }

        // Deactivates the player: no track is updated until Resume.
        void Pause() { Deactivate(); }
        void Resume() { Activate(); }
        std::uint32_t GetTrackCount() const;
        // The track at that position among the children; an index past the
        // last is reported ("Index out of bounds") and gives null.
        CSoundTrack* GetTrack(std::uint32_t _uIndex) const;

        // The next track id; called once by every track's constructor.
        std::uint64_t NewTrackId() { return ++m_uLastTrackId; }

    private:
        // The count of the sound's tracks, created at 0.
        std::int32_t& InstanceCount(const CSoundTrack* _pTrack);

        Base::CEvent<TrackSignature> m_EventTrackStarted;
        Base::CEvent<TrackSignature> m_EventTrackStopped;
        Base::CEventMemberSubscriber<CSoundPlayer, void(SoundType::Type, float)> m_VolumeSubscriber;
        CSoundMixer* m_pMixer;
        std::map<Base::CCRCString, std::int32_t> m_InstanceCounts;
        std::uint64_t m_uLastTrackId = 0;
    };
}
