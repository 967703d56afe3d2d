/*
 * Runs one playing instance of a sound over a back-end's source operations. Play registers the
 * track with its player, which may refuse it, and makes it a child so the player's update pass
 * calls Update. Update starts a track waiting for its sound, then steps the fades. Finish
 * unregisters and stops the source, then has the player destroy the track, or deletes it when it
 * is no child of a player.
 */
#include "engine/sound/SoundTrack.h"

#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine
{
    CSoundTrack::CSoundTrack(const CTypedResourceHandle<CSound>& _hSound, const Base::CStreamReader& _reader,
                             CSoundPlayer* _pPlayer)
        : m_hSound(_hSound), m_pDecoder(_hSound.Get() ? _hSound->GetDecoder() : nullptr), m_pPlayer(_pPlayer),
          m_Reader(_reader), m_uId(_pPlayer ? _pPlayer->NewTrackId() : 0)
    {
    }

    CSoundTrack::~CSoundTrack() = default;

    bool CSoundTrack::IsSoundAvailable() const
    {
        const CSound* pSound = m_hSound.Get();
        return pSound && (pSound->IsReady() || pSound->IsStreamed());
    }

    float CSoundTrack::GetGeneralVolume() const
    {
        return m_pPlayer->GetSoundMixer()->GetGeneralVolume(m_eSoundType);
    }

    // Returns false, the track deleted, without a player or when the player
    // refuses it.
    bool CSoundTrack::Play(bool _bLoop, float _fFadeIn)
    {
        // RegisterInstance applies type, volume and pitch from the mixer entry first; on refusal
        // the caller must not touch the track again.
        if (!m_pPlayer || !m_pPlayer->RegisterInstance(this))
        {
            delete this;
            return false;
        }
        if (_fFadeIn > 0.0f)
        {
            m_fFadeInRemaining = _fFadeIn;
            m_fFadeDuration = _fFadeIn;
            m_fFadeOutRemaining = -1.0f;
            m_fFadeGain = 0.0f;
            // Runs after registration so silence overrides the gain SetVolume just set; the fade
            // then climbs from 0 to m_fVolume.
            ApplyGain(0.0f);
        }
        m_bLoop = _bLoop;
        m_pPlayer->AddChild(this);
        if (IsSoundAvailable())
        {
            PlaySource();
            m_bStopPending = false;
            return true;
        }
        m_bWaitingForSound = true;
        return true;
    }

    void CSoundTrack::Stop(float _fFadeOut)
    {
        if (m_bFinished || !m_hSound.IsValidHandle())
            return;
        // A track waiting for its sound never runs its fade (it is not
        // active), so it would hold its instance for ever.
        const bool bWasWaiting = m_bWaitingForSound;
        m_bWaitingForSound = false;
        m_fFadeOutRemaining = _fFadeOut;
        m_fFadeDuration = _fFadeOut;
        m_bStopPending = true;
        m_fFadeInRemaining = -1.0f;
        // The fade-out starts from the full volume, not from a fade-in's current gain.
        m_fFadeGain = m_fVolume;
        if (_fFadeOut <= 0.0f || bWasWaiting)
            Finish();
    }

    void CSoundTrack::Pause()
    {
        if (m_pPlayer)
            PauseSource();
        // Clearing the wait keeps Update from starting a paused track's source once its sound
        // arrives.
        m_bWaitingForSound = false;
    }

    void CSoundTrack::Resume()
    {
        if (m_pPlayer)
            PlaySource();
        m_bWaitingForSound = false;
    }

    void CSoundTrack::Finish()
    {
        if (m_bFinished)
            return;
        // Set first, so Finish or Stop called while unregistering, from the stopped event, returns
        // at once.
        m_bFinished = true;
        if (m_pPlayer && m_pPlayer->UnregisterInstance(this))
        {
            StopSource();
            m_pPlayer->DestroyChild(this);
            return;
        }
        // Deleting a child here could pull it from under the player's
        // update pass; the player defers that.
        if (m_pPlayer && GetParent() == m_pPlayer)
        {
            m_pPlayer->DestroyChild(this);
            return;
        }
        delete this;
    }

    void CSoundTrack::SetVolume(float _fVolume)
    {
        m_fVolume = _fVolume;
        // E.g. general volume 0.5 and volume 0.8 give a gain of 0.4; the player's OnVolumeChanged
        // reapplies this through SetVolume(GetVolume()).
        if (m_pPlayer)
            SetGain(GetGeneralVolume() * _fVolume);
    }

    void CSoundTrack::SetPitch(float _fPitch)
    {
        m_fPitch = _fPitch;
        ApplyPitch();
    }

    void CSoundTrack::ApplyGain(float _fFactor)
    {
        if (m_pPlayer)
            SetGain(GetGeneralVolume() * _fFactor);
    }

    void CSoundTrack::Rewind()
    {
        m_Reader.Seek(0);
        RestartStreaming();
    }

    void CSoundTrack::Mute()
    {
        m_fVolume = 0.0f;
        SetGain(0.0f);
    }

    bool CSoundTrack::Update(float _fDt)
    {
        if (m_bWaitingForSound)
        {
            if (!IsSoundAvailable())
                return false;
            PlaySource();
            m_bStopPending = false;
            m_bWaitingForSound = false;
        }
        if (!Base::CActor::Update(_fDt))
            return false;
        if (!IsSoundAvailable())
            return false;

        if (m_fFadeInRemaining > 0.0f)
        {
            m_fFadeInRemaining -= _fDt;
            if (m_fFadeInRemaining <= 0.0f)
            {
                m_fFadeInRemaining = -1.0f;
                m_fFadeGain = m_fVolume;
            }
            else
            {
                // The mirror of the fade-out: the gain covers the elapsed
                // fraction of its distance to the volume.
                m_fFadeGain = m_fVolume - (m_fVolume - m_fFadeGain) * (m_fFadeInRemaining / m_fFadeDuration);
            }
            // E.g. from gain 0 to volume 1 over 2 s in 0.5 s steps: remaining 1.5 gives 1 - 1 x
            // 0.75 = 0.25, then remaining 1.0 gives 1 - 0.75 x 0.5 = 0.625. Returning here leaves
            // any fade-out for a later frame.
            ApplyGain(m_fFadeGain);
            return true;
        }
        if (m_fFadeOutRemaining > 0.0f)
        {
            m_fFadeOutRemaining -= _fDt;
            if (m_fFadeOutRemaining <= 0.0f)
            {
                m_fFadeOutRemaining = -1.0f;
                // The track may be destroyed here, so nothing after it reads a member.
                Finish();
                return false;
            }
            // Compounds each frame: from 1 over 2 s in 0.5 s steps, the gain goes 0.75, then
            // 0.375.
            m_fFadeGain *= m_fFadeOutRemaining / m_fFadeDuration;
            ApplyGain(m_fFadeGain > 0.0f ? m_fFadeGain : 0.0f);
        }
        return true;
    }
}
