/*
 * Streams a sound through one OpenAL source and two buffers. StartStreaming reads the header into
 * the track's own description, derives the chunk size and AL format, and fills both buffers. Each
 * update unqueues the buffers the source has played, decodes a new chunk into each, and seeks back
 * to the data start when looping. It then restarts a starved source or finishes the track. A sound
 * that is not yet ready defers StartStreaming through its ready event.
 */
#include "engine/sound/OpenALSoundTrack.h"

#include "engine/sound/Sound.h"
#include "engine/sound/SoundDecoder.h"

#include <AL/al.h>

namespace Engine
{
    COpenALSoundTrack::COpenALSoundTrack(const CTypedResourceHandle<CSound>& _hSound, const Base::CStreamReader& _reader,
                                         CSoundPlayer* _pPlayer)
        : CSoundTrack(_hSound, _reader, _pPlayer), m_ReadySubscriber(this, &COpenALSoundTrack::StartStreaming)
    {
        // Every group of AL calls here ends with alGetError, so errors never carry over into later
        // checks.
        alGenBuffers(2, m_Buffers);
        alGenSources(1, &m_uSource);
        alGetError();
        // Subscribes only when the sound is not yet available, so the ready event makes the first
        // start.
        if (IsSoundAvailable())
            StartStreaming();
        else if (CSound* pSound = m_hSound.Get())
            pSound->SubscribeReady(&m_ReadySubscriber);
    }

    COpenALSoundTrack::~COpenALSoundTrack()
    {
        // Unsubscribing here keeps the ready event from calling a deleted track.
        if (CSound* pSound = m_hSound.Get())
            pSound->UnsubscribeReady(&m_ReadySubscriber);
        alDeleteSources(1, &m_uSource);
        alDeleteBuffers(2, m_Buffers);
        alGetError();
        delete m_pStreamInfo;
    }

    void COpenALSoundTrack::StartStreaming()
    {
        // Unsubscribes on every start, so a later ready event does not start the stream again.
        CSound* pSound = m_hSound.Get();
        if (pSound)
            pSound->UnsubscribeReady(&m_ReadySubscriber);

        // The old description goes before each read; if the header fails, the pointer stays null,
        // and Update then finishes the track.
        delete m_pStreamInfo;
        m_pStreamInfo = nullptr;
        CSoundDecoder* pDecoder = pSound ? pSound->GetDecoder() : nullptr;
        if (!pDecoder)
            return;
        CSoundInfo* pInfo = nullptr;
        if (!pDecoder->ReadHeader(m_Reader, pInfo))
        {
            // The caller owns any description ReadHeader created, even on failure.
            delete pInfo;
            return;
        }
        m_pStreamInfo = pInfo;

        // Half a second in whole sample frames.
        const std::uint32_t uHalfSecond = pInfo->m_uByteRate / 2;
        // For example, 11025 Hz stereo 16-bit has a byte rate of 44100: half is 22050, and 22050 %
        // 4 = 2, so the chunk is 22048 bytes.
        m_uChunkSize = uHalfSecond - uHalfSecond % pInfo->m_uBlockAlign;
        // Any width other than 8 bits uses the 16-bit formats, and any channel count other than 1
        // uses stereo.
        if (pInfo->m_uChannels == 1)
            m_iFormat = pInfo->m_uBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
        else
            m_iFormat = pInfo->m_uBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
        // The decoder is taken from the first successful start and kept afterwards.
        if (!m_pDecoder)
            m_pDecoder = pDecoder;
        FillBuffers();
    }

    std::uint32_t COpenALSoundTrack::DecodeChunk()
    {
        m_DecodeBuffer.Clear();
        const std::int32_t iCount = m_pDecoder->Decode(m_DecodeBuffer, m_uChunkSize, m_Reader, m_pStreamInfo);
        if (iCount <= 0)
            return 0;
        const std::uint32_t uCount = static_cast<std::uint32_t>(iCount);
        // Whole frames only; for example, 4098 bytes with a block align of 4 give 4096. An error
        // or the end gives 0.
        return uCount - uCount % m_pStreamInfo->m_uBlockAlign;
    }

    void COpenALSoundTrack::QueueBuffer(std::uint32_t _uBuffer, std::uint32_t _uCount)
    {
        // alBufferData copies the samples, so m_DecodeBuffer can be reused for the next chunk.
        alBufferData(_uBuffer, m_iFormat, m_DecodeBuffer.GetData(), static_cast<ALsizei>(_uCount),
                     static_cast<ALsizei>(m_pStreamInfo->m_uSampleRate));
        alSourceQueueBuffers(m_uSource, 1, &_uBuffer);
    }

    void COpenALSoundTrack::FillBuffers()
    {
        for (std::uint32_t uBuffer : m_Buffers)
        {
            const std::uint32_t uCount = DecodeChunk();
            // A buffer that got nothing stays unqueued, so a sound shorter than one chunk queues
            // only one buffer.
            if (uCount > 0)
                QueueBuffer(uBuffer, uCount);
        }
        alGetError();
    }

    void COpenALSoundTrack::RestartStreaming()
    {
        alSourceStop(m_uSource);
        // Detaching the buffers from the stopped source unqueues them, so StartStreaming can fill
        // and queue them again.
        alSourcei(m_uSource, AL_BUFFER, 0);
        StartStreaming();
        if (IsActive())
            alSourcePlay(m_uSource);
        alGetError();
    }

    bool COpenALSoundTrack::Update(float _fDt)
    {
        // Does nothing more when the base update says the track is not running.
        if (!CSoundTrack::Update(_fDt))
            return false;
        if (!m_pStreamInfo)
        {
            Stop(0.0f);
            return false;
        }

        ALint iProcessed = 0;
        alGetSourcei(m_uSource, AL_BUFFERS_PROCESSED, &iProcessed);
        for (ALint i = 0; i < iProcessed; ++i)
        {
            ALuint uBuffer = 0;
            alSourceUnqueueBuffers(m_uSource, 1, &uBuffer);
            std::uint32_t uCount = DecodeChunk();
            // When looping reaches the end, the track seeks to the data start and decodes again.
            // If that also gives 0, the buffer stays unqueued.
            if (uCount == 0 && m_bLoop)
            {
                // Back to the first sample: a wave's data starts after its
                // header.
                m_Reader.Seek(m_pStreamInfo->m_uDataStart);
                uCount = DecodeChunk();
            }
            if (uCount > 0)
                QueueBuffer(uBuffer, uCount);
        }

        ALint iState = 0;
        alGetSourcei(m_uSource, AL_SOURCE_STATE, &iState);
        // A playing source needs nothing more this update.
        if (iState == AL_PLAYING)
        {
            alGetError();
            return true;
        }
        ALint iQueued = 0;
        alGetSourcei(m_uSource, AL_BUFFERS_QUEUED, &iQueued);
        alGetError();
        // A source that stopped with buffers still queued has run dry, so it plays again. With
        // nothing queued, the track finishes unless a stop is pending or it loops.
        if (iQueued > 0)
            alSourcePlay(m_uSource);
        else if (!m_bStopPending && !m_bLoop)
        {
            Stop(0.0f);
            return false;
        }
        alGetError();
        return true;
    }

    void COpenALSoundTrack::PlaySource()
    {
        // The active flag guards against starting twice and is set before the source plays.
        if (IsActive())
            return;
        Activate();
        alSourcePlay(m_uSource);
        alGetError();
    }

    void COpenALSoundTrack::PauseSource()
    {
        if (!IsActive())
            return;
        Deactivate();
        alSourcePause(m_uSource);
        alGetError();
    }

    void COpenALSoundTrack::StopSource()
    {
        if (!IsActive())
            return;
        Deactivate();
        alSourceStop(m_uSource);
        // Also detaches the buffers, leaving the source with an empty queue.
        alSourcei(m_uSource, AL_BUFFER, 0);
        alGetError();
    }

    void COpenALSoundTrack::SetGain(float _fGain)
    {
        alSourcef(m_uSource, AL_GAIN, _fGain);
        alGetError();
    }

    void COpenALSoundTrack::ApplyPitch()
    {
        alSourcef(m_uSource, AL_PITCH, m_fPitch);
        alGetError();
    }
}
