/*
 * Test helpers that drive the OpenAL sound player without real output and build sound resources by
 * hand. CLoopbackPlayer puts a player on an OpenAL Soft loopback device, where playback advances
 * only as Render mixes frames. CRecordingDecoder wraps a real decoder and records each Decode
 * call. MakeSound fills a sound resource the way a loader would; when called with _bReady false,
 * MakeReady completes it later. SourceInt, SourceFloat and BufferSize read the OpenAL state of a
 * track's source and buffers for assertions.
 */
#pragma once

#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "engine/sound/OpenALSoundTrack.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    namespace Sound
    {
        // A sound player over OpenAL Soft's loopback device: nothing plays
        // until the test renders, and then exactly the frames it asks for
        // (44100 Hz stereo float).
        class CLoopbackPlayer
        {
        public:
            CLoopbackPlayer()
            {
                // The loopback extension functions are looked up by name at run time. pDevice
                // stays null when the open function is not found.
                const auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                    alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
                m_pRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
                ALCdevice* pDevice = openLoopback ? openLoopback(nullptr) : nullptr;
                // A zero-terminated ALC attribute list asking for stereo float output at 44100 Hz.
                // Render sizes its scratch buffer to match this format.
                const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                             ALC_FREQUENCY, 44100, 0};
                m_pPlayer = std::make_unique<Engine::COpenALSoundPlayer>(pDevice, attributes);
                m_pPlayer->Activate();
            }

            Engine::COpenALSoundPlayer& operator*() const { return *m_pPlayer; }
            Engine::COpenALSoundPlayer* operator->() const { return m_pPlayer.get(); }
            Engine::COpenALSoundPlayer* Get() const { return m_pPlayer.get(); }
            // Destroys the player early, so a test can end its tracks before objects they read,
            // such as an open file.
            void Reset() { m_pPlayer.reset(); }

            // Mixes that many frames.
            void Render(std::uint32_t _uFrames)
            {
                // Two floats per frame because the device is stereo: for example, 22050 frames
                // need 44100 floats. Rendering advances every playing source by that many frames.
                m_Samples.resize(static_cast<std::size_t>(_uFrames) * 2);
                // Needs the render function to have been found and the player not yet reset.
                m_pRender(m_pPlayer->GetDevice(), m_Samples.data(), static_cast<ALCsizei>(_uFrames));
            }

        private:
            std::unique_ptr<Engine::COpenALSoundPlayer> m_pPlayer;
            LPALCRENDERSAMPLESSOFT m_pRender = nullptr;
            // Only a destination for mixed output: the samples are never exposed, and tests read
            // source state instead.
            std::vector<float> m_Samples;
        };

        // A shared decoder that records what it is asked: the reader's
        // position before every decode and the count it delivered.
        class CRecordingDecoder : public Engine::CSoundDecoder
        {
        public:
            // Keeps a reference, so the wrapped decoder must outlive this recorder.
            explicit CRecordingDecoder(Engine::CSoundDecoder& _decoder) : m_Decoder(_decoder) {}

            // Headers pass straight through unrecorded; only Decode calls are logged.
            bool ReadHeader(Base::CStreamReader& _reader, Engine::CSoundInfo*& _pInfo) override
            {
                return m_Decoder.ReadHeader(_reader, _pInfo);
            }
            std::int32_t Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                                Engine::CSoundInfo* _pInfo) override
            {
                // The position is taken before the decode. Both vectors grow together, so index i
                // pairs the start offset of one call with the count it returned.
                m_Positions.push_back(_reader.GetPosition());
                const std::int32_t iCount = m_Decoder.Decode(_buffer, _uCount, _reader, _pInfo);
                m_Counts.push_back(iCount);
                return iCount;
            }

            // Public so tests can inspect the call history directly.
            std::vector<std::uint32_t> m_Positions;
            std::vector<std::int32_t> m_Counts;

        private:
            Engine::CSoundDecoder& m_Decoder;
        };

        // A sound resource over the file's bytes as its loader builds it,
        // with the file name mix entries are keyed by; ready unless asked
        // otherwise (the data, decoder and ready event then come from
        // MakeReady).
        inline Engine::CTypedResourceHandle<Engine::CSound> MakeSound(Engine::CResourceManager& _manager,
                                                                     const std::string& _strName,
                                                                     const std::string& _strFile,
                                                                     Engine::CSoundDecoder& _decoder, bool _bReady = true)
        {
            // Fetches or creates the resource by name, and the sound's file name is set to that
            // same name.
            Engine::CTypedResourceHandle<Engine::CSound> hSound =
                _manager.GetOrCreateResource<Engine::CSound>(_strName.c_str());
            hSound->SetFileName(Base::CFileName(_strName.c_str()));
            // Marked loaded before the early return, so a sound that is not ready still counts as
            // loaded.
            hSound->SetLoaded();
            if (!_bReady)
                return hSound;
            // The sound gets its own copy of the bytes. The header is then read from a reader over
            // that copy, and the resulting info and decoder are attached before the sound is
            // marked ready.
            hSound->GetData().Assign(_strFile.data(), static_cast<std::uint32_t>(_strFile.size()));
            Base::CStreamReader reader(&hSound->GetData());
            Engine::CSoundInfo* pInfo = nullptr;
            _decoder.ReadHeader(reader, pInfo);
            hSound->SetSoundInfo(pInfo);
            hSound->SetDecoder(&_decoder);
            hSound->SetReady();
            return hSound;
        }

        // Completes a sound made with _bReady false: it sets the data and decoder and marks the
        // sound ready, but sets no sound info.
        inline void MakeReady(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, const std::string& _strFile,
                              Engine::CSoundDecoder& _decoder)
        {
            _hSound->GetData().Assign(_strFile.data(), static_cast<std::uint32_t>(_strFile.size()));
            _hSound->SetDecoder(&_decoder);
            _hSound->SetReady();
        }

        inline ALint SourceInt(const Engine::CSoundTrack* _pTrack, ALenum _eWhat)
        {
            ALint iValue = 0;
            // Tracks from COpenALSoundPlayer are OpenAL tracks, which the cast relies on to reach
            // the source. The value stays 0 if OpenAL writes nothing.
            alGetSourcei(static_cast<const Engine::COpenALSoundTrack*>(_pTrack)->GetSource(), _eWhat, &iValue);
            return iValue;
        }

        inline float SourceFloat(const Engine::CSoundTrack* _pTrack, ALenum _eWhat)
        {
            ALfloat fValue = 0.0f;
            alGetSourcef(static_cast<const Engine::COpenALSoundTrack*>(_pTrack)->GetSource(), _eWhat, &fValue);
            return fValue;
        }

        inline ALint BufferSize(const Engine::CSoundTrack* _pTrack, std::uint32_t _uIndex)
        {
            ALint iSize = 0;
            // AL_SIZE is the byte count last stored in that buffer, which tests use to see how
            // much a fill delivered.
            alGetBufferi(static_cast<const Engine::COpenALSoundTrack*>(_pTrack)->GetBuffer(_uIndex), AL_SIZE, &iSize);
            return iSize;
        }
    }
}
