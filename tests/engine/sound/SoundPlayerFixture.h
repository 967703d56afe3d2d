/*
 * Gives each sound test an initialized resource manager, an active loopback sound player, and
 * helpers that make sounds and set mixer entries. The constructor only initializes the manager.
 * Every handle made through Sound is kept in m_Sounds so the sound stays referenced for the whole
 * test. The destructor takes things down in the stated order. SetEntry files an entry under the
 * name Base::CFileName gives for the path. Mixer and TrackCount reach through m_Player, so they
 * work only while the player is set.
 */
#pragma once

#include "LoopbackSound.h"
#include "SoundTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundTrack.h"
#include "engine/sound/WaveDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    namespace Sound
    {
        // A resource manager, a loopback player (active) and the sounds the
        // test makes; the player goes first, then the sounds, then the
        // manager.
        class CSoundPlayerFixture : public ::testing::Test
        {
        protected:
            CSoundPlayerFixture() { m_Manager.Init(); }
            ~CSoundPlayerFixture() override
            {
                // The player goes while the sound handles and the manager still exist; a test that
                // has already called m_Player.Reset() must not call Mixer or TrackCount.
                m_Player.Reset();
                m_Sounds.clear();
                m_Manager.Release();
            }

            Engine::CTypedResourceHandle<Engine::CSound> Sound(const std::string& _strName, const std::string& _strFile,
                                                              Engine::CSoundDecoder& _decoder, bool _bReady = true)
            {
                // The handle is copied into m_Sounds, so the sound outlives the test body until
                // the destructor clears the list. With _bReady false the sound is made not yet
                // ready.
                m_Sounds.push_back(MakeSound(m_Manager, _strName, _strFile, _decoder, _bReady));
                return m_Sounds.back();
            }
            // A one-second wave.
            Engine::CTypedResourceHandle<Engine::CSound> Sound(const std::string& _strName)
            {
                // 44100 frames at WaveOf's default 44100 Hz make one second; with its default
                // stereo 16-bit samples that is 44100 x 2 x 16 / 8 = 176400 sample bytes.
                return Sound(_strName, WaveOf(44100), Engine::CWaveDecoder::GetInstance());
            }
            // Dereferenced without a check, so this is valid only while m_Player holds a player.
            Engine::CSoundMixer& Mixer() { return *m_Player->GetSoundMixer(); }
            void SetEntry(const std::string& _strName, float _fVolume, Engine::SoundType::Type _eType,
                          float _fMinPitch = 1.0f, float _fMaxPitch = 1.0f, std::uint32_t _uMaxInstance = 5)
            {
                Engine::CSoundMixEntry entry;
                entry.m_fVolume = _fVolume;
                entry.m_eType = _eType;
                entry.m_fMinPitchRatio = _fMinPitch;
                entry.m_fMaxPitchRatio = _fMaxPitch;
                entry.m_uMaxInstance = _uMaxInstance;
                // The entry is keyed by GetFullFileName of the path rather than the raw string.
                Mixer().SetMixEntry(Base::CFileName(_strName.c_str()).GetFullFileName(), entry);
            }
            // Live tracks, children of the player.
            std::uint32_t TrackCount() const { return m_Player->GetTrackCount(); }

            Engine::CResourceManager m_Manager;
            CLoopbackPlayer m_Player;
            std::vector<Engine::CTypedResourceHandle<Engine::CSound>> m_Sounds;
        };
    }
}
