#pragma once

#include "base/Actor.h"
#include "base/StreamReader.h"
#include "base/TypeInfo.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/Sound.h"

#include <cstdint>

namespace Engine
{
    class CSoundDecoder;
    class CSoundPlayer;

    // One playing instance of a sound, a child actor of its player from its
    // Play until it finishes, when it deletes itself. It waits for a sound
    // still loading, runs the fades and combines the mixer's general volume
    // with its own; the back-end supplies the source operations. A track is
    // updated only while its source runs (active from PlaySource to
    // PauseSource or StopSource).
    class CSoundTrack : public Base::CActor
    {
        BASE_DECLARE_TYPE(CSoundTrack, Base::CActor)
    public:
        // Copies the reader; takes a new id from the player.
        CSoundTrack(const CTypedResourceHandle<CSound>& _hSound, const Base::CStreamReader& _reader,
                    CSoundPlayer* _pPlayer);
        ~CSoundTrack() override;

        const CTypedResourceHandle<CSound>& GetSoundHandle() const { return m_hSound; }
        CSoundPlayer* GetPlayer() const { return m_pPlayer; }
        std::uint64_t GetId() const { return m_uId; }

        // Registers with the player, becomes its child and starts, or waits
        // for a sound still loading. Returns false when there is no player
        // or the player refuses the track: the track has then deleted
        // itself.
        bool Play(bool _bLoop, float _fFadeIn);
        // Fades out over that many seconds, or finishes at once for 0 or
        // less (and for a track still waiting for its sound). Nothing for a
        // track without a valid sound or that has finished.
        void Stop(float _fFadeOut);
        void Pause();
        void Resume();
        // Unregisters, stops the source and has the player destroy the track
        // (at the end of its update pass while it updates); a track without
        // a player deletes itself. A second call does nothing.
        void Finish();
        bool IsFinished() const { return m_bFinished; }

        // Stores the volume and applies general volume x volume.
        void SetVolume(float _fVolume);
        float GetVolume() const { return m_fVolume; }
        void SetSoundType(SoundType::Type _eType) { m_eSoundType = _eType; }
        SoundType::Type GetSoundType() const { return m_eSoundType; }
        void SetPitch(float _fPitch);
        float GetPitch() const { return m_fPitch; }
        // Applies general volume x factor; the stored volume stays.
        void ApplyGain(float _fFactor);
        // Back to the start of the data, streaming again from there.
        void Rewind();
        void SetLoop(bool _bLoop) { m_bLoop = _bLoop; }
        bool IsLooping() const { return m_bLoop; }
        void Mute();

        bool IsStopPending() const { return m_bStopPending; }
        bool IsWaitingForSound() const { return m_bWaitingForSound; }
        float GetFadeGain() const { return m_fFadeGain; }

        // Starts the track once its sound is ready, then runs the actor
        // update and the fades. False while the track is not active or its
        // sound not ready.
        bool Update(float _fDt) override;

        virtual void PlaySource() = 0;
        virtual void PauseSource() = 0;
        virtual void StopSource() = 0;
        virtual void RestartStreaming() = 0;
        virtual void SetGain(float _fGain) = 0;
        virtual void ApplyPitch() = 0;

    protected:
        // The sound is ready or streamed: its data can be read.
        bool IsSoundAvailable() const;
        float GetGeneralVolume() const;

        CTypedResourceHandle<CSound> m_hSound;
        CSoundDecoder* m_pDecoder;
        CSoundPlayer* m_pPlayer;
        Base::CStreamReader m_Reader;
        float m_fVolume = 1.0f;
        float m_fPitch = 1.0f;
        float m_fFadeOutRemaining = -1.0f;
        float m_fFadeInRemaining = -1.0f;
        float m_fFadeDuration = -1.0f;
        SoundType::Type m_eSoundType = SoundType::FX;
        bool m_bLoop = false;
        bool m_bStopPending = true;
        float m_fFadeGain = 0.0f;
        bool m_bWaitingForSound = false;

    private:
        std::uint64_t m_uId = 0;
        bool m_bFinished = false;
    };
}
