#pragma once

#include "base/Buffer.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/sound/SoundTrack.h"

#include <cstdint>

namespace Engine
{
    class CSoundInfo;

    // A track over one OpenAL source and two buffers, each filled with half
    // a second of decoded sound and refilled as the source finishes it.
    class COpenALSoundTrack : public CSoundTrack
    {
        BASE_DECLARE_TYPE(COpenALSoundTrack, CSoundTrack)
    public:
        // Generates the source and the buffers and fills them at once when
        // the sound is ready or streamed, else when it becomes ready.
        COpenALSoundTrack(const CTypedResourceHandle<CSound>& _hSound, const Base::CStreamReader& _reader,
                          CSoundPlayer* _pPlayer);
        // Deletes the source, then the buffers, then the description.
        ~COpenALSoundTrack() override;

        // The track update, then the refill of the buffers the source has
        // finished; restarts a source that ran dry and finishes the track
        // once everything has played (never while it loops). A track whose
        // header could not be read finishes. False when the track did not
        // run.
        bool Update(float _fDt) override;

        void PlaySource() override;
        void PauseSource() override;
        void StopSource() override;
        // Reads the header again from the reader's position and refills
        // both buffers; a playing source goes on with them.
        void RestartStreaming() override;
        void SetGain(float _fGain) override;
        void ApplyPitch() override;

        // Reads the header from the reader into the track's own description
        // and fills both buffers. Without a description (no decoder, no
        // readable header) nothing is queued and the next update finishes
        // the track.
        void StartStreaming();
        // Decodes a chunk into each buffer in turn and queues the buffers
        // that got something.
        void FillBuffers();

        std::uint32_t GetSource() const { return m_uSource; }
        std::uint32_t GetBuffer(std::uint32_t _uIndex) const { return m_Buffers[_uIndex & 1u]; }
        std::uint32_t GetChunkSize() const { return m_uChunkSize; }
        std::int32_t GetFormat() const { return m_iFormat; }
        const CSoundInfo* GetStreamInfo() const { return m_pStreamInfo; }

    private:
        // Decodes up to a chunk; the count rounded down to whole sample
        // frames, 0 when nothing was delivered.
        std::uint32_t DecodeChunk();
        // Fills the buffer with the count decoded and queues it.
        void QueueBuffer(std::uint32_t _uBuffer, std::uint32_t _uCount);

        Base::CEventMemberSubscriber<COpenALSoundTrack, void()> m_ReadySubscriber;
        std::uint32_t m_uChunkSize = 0;
        std::uint32_t m_Buffers[2] = {};
        std::uint32_t m_uSource = 0;
        CSoundInfo* m_pStreamInfo = nullptr;
        std::int32_t m_iFormat = 0;
        // Reused by every decode, so refills allocate nothing.
        Base::CBuffer m_DecodeBuffer;
    };
}
