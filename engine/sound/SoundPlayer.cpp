#include "engine/sound/SoundPlayer.h"

#include "base/Random.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundTrack.h"

namespace Engine
{
    namespace
    {
        Base::CString SoundFileName(const CSoundTrack* _pTrack)
        {
            const CSound* pSound = _pTrack->GetSoundHandle().Get();
            return pSound ? pSound->GetFileName().GetFullFileName() : Base::CString();
        }

        // The first child track that has not finished; null when none is left.
        CSoundTrack* FirstLiveTrack(const Base::CActor::ActorNode* _pNode)
        {
            for (const Base::CActor::ActorNode* pChild = _pNode->GetFirstChild(); pChild;
                 pChild = pChild->GetNextSibling())
            {
                CSoundTrack* pTrack = Base::DynamicCast<CSoundTrack>(pChild->GetData(), true);
                if (!pTrack->IsFinished())
                    return pTrack;
            }
            return nullptr;
        }
    }

    CSoundPlayer::CSoundPlayer() : m_VolumeSubscriber(this, &CSoundPlayer::OnVolumeChanged), m_pMixer(new CSoundMixer())
    {
        m_pMixer->SubscribeVolumeChanged(&m_VolumeSubscriber);
    }

    CSoundPlayer::~CSoundPlayer()
    {
        m_pMixer->UnsubscribeVolumeChanged(&m_VolumeSubscriber);
        DeleteAllTracks();
        delete m_pMixer;
    }

    // Null for an invalid handle, without a back-end track, or when the
    // track is refused.
    CSoundTrack* CSoundPlayer::Play(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, bool _bLoop,
                                    float _fFadeIn)
    {
        if (!_hSound.IsValidHandle() || !_hSound.Get())
            return nullptr;
        CSoundTrack* pTrack = CreateTrack(_hSound);
        if (!pTrack)
            return nullptr;
        if (!pTrack->Play(_bLoop, _fFadeIn))
            return nullptr;
        return pTrack;
    }

    // Ignores null; reports a track that is not a child and releases nothing.
    void CSoundPlayer::ReleaseTrack(CSoundTrack* _pTrack)
    {
        if (!_pTrack || _pTrack->GetParent() != this)
        {
            DestroyChild(_pTrack);
            return;
        }
        // Finishing gives the instance back, so the sound is not held at its
        // limit, and destroys the track as a child.
        _pTrack->Finish();
    }

    std::uint64_t CSoundPlayer::TrackToId(const CSoundTrack* _pTrack) const
    {
        return _pTrack ? _pTrack->GetId() : 0;
    }

    CSoundTrack* CSoundPlayer::FindTrack(std::uint64_t _uId) const
    {
        if (_uId == 0)
            return nullptr;
        for (const ActorNode* pChild = GetNode()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            CSoundTrack* pTrack = Base::DynamicCast<CSoundTrack>(pChild->GetData(), true);
            if (pTrack->GetId() == _uId)
                return pTrack->IsFinished() ? nullptr : pTrack;
        }
        return nullptr;
    }

    void CSoundPlayer::StopAllSounds()
    {
        // Tracks that finish during the player's own update pass stay linked
        // until its end, so the loop looks only at live tracks.
        while (CSoundTrack* pTrack = FirstLiveTrack(GetNode()))
        {
            pTrack->Stop(0.0f);
            // Stop leaves a track whose sound handle is no longer valid.
            if (FirstLiveTrack(GetNode()) == pTrack)
                pTrack->Finish();
        }
    }

    void CSoundPlayer::PauseAllSounds(SoundType::Type _eType)
    {
        for (const ActorNode* pChild = GetNode()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            CSoundTrack* pTrack = Base::DynamicCast<CSoundTrack>(pChild->GetData(), true);
            if (!pTrack->IsFinished() && pTrack->GetSoundType() == _eType)
                pTrack->Pause();
        }
    }

    void CSoundPlayer::ResumeAllSounds(SoundType::Type _eType)
    {
        for (const ActorNode* pChild = GetNode()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            CSoundTrack* pTrack = Base::DynamicCast<CSoundTrack>(pChild->GetData(), true);
            if (!pTrack->IsFinished() && pTrack->GetSoundType() == _eType)
                pTrack->Resume();
        }
    }

    std::int32_t& CSoundPlayer::InstanceCount(const CSoundTrack* _pTrack)
    {
        return m_InstanceCounts[Base::CCRCString(SoundFileName(_pTrack))];
    }

    std::int32_t CSoundPlayer::GetInstanceCount(const CTypedResourceHandle<CSound>& _hSound) const
    {
        if (!_hSound.Get())
            return 0;
        const auto it = m_InstanceCounts.find(Base::CCRCString(_hSound->GetFileName().GetFullFileName()));
        return it == m_InstanceCounts.end() ? 0 : it->second;
    }

    // False when the sound's instance limit is reached.
    bool CSoundPlayer::RegisterInstance(CSoundTrack* _pTrack)
    {
        const Base::CString strName = SoundFileName(_pTrack);
        std::int32_t& iCount = InstanceCount(_pTrack);
        // A copy: a subscriber of the event may change the mixer's entries.
        const CSoundMixEntry entry = m_pMixer->GetMixEntry(strName);
        if (static_cast<std::uint32_t>(iCount) + 1u > entry.m_uMaxInstance)
            return false;

        m_EventTrackStarted.Raise(_pTrack);
        ++iCount;

        _pTrack->SetSoundType(entry.m_eType);
        _pTrack->SetVolume(entry.m_fVolume);
        const float fRandom = static_cast<float>(Base::CRandom::GetInstance().Rand());
        _pTrack->SetPitch(entry.m_fMinPitchRatio +
                          (entry.m_fMaxPitchRatio - entry.m_fMinPitchRatio) * fRandom / static_cast<float>(Base::RandMax));
        return true;
    }

    // False when the sound has no registered track.
    bool CSoundPlayer::UnregisterInstance(CSoundTrack* _pTrack)
    {
        std::int32_t& iCount = InstanceCount(_pTrack);
        if (iCount == 0)
            return false;
        --iCount;
        m_EventTrackStopped.Raise(_pTrack);
        return true;
    }

    void CSoundPlayer::OnVolumeChanged(SoundType::Type _eType, float _fVolume)
    {
        (void)_fVolume;
        for (const ActorNode* pChild = GetNode()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            CSoundTrack* pTrack = Base::DynamicCast<CSoundTrack>(pChild->GetData(), true);
            if (!pTrack->IsFinished() && pTrack->GetSoundType() == _eType)
                pTrack->SetVolume(pTrack->GetVolume());
        }
    }

    std::uint32_t CSoundPlayer::GetTrackCount() const
    {
        return GetNode()->GetChildCount();
    }

    // Reports an index past the last child and returns null.
    CSoundTrack* CSoundPlayer::GetTrack(std::uint32_t _uIndex) const
    {
        ActorNode* pChild = GetNode()->GetChild(_uIndex);
        return pChild ? Base::DynamicCast<CSoundTrack>(pChild->GetData(), true) : nullptr;
    }
}
