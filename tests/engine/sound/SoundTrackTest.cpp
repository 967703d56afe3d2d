/*
 * Tests fades, stops, pausing and waiting for a loading sound on single tracks, through the
 * loopback fixture. Each step is followed by a player Update and a read of the source gain or
 * state. FadeOutFactors repeats the fade-out in float, so the fade test can compare gains with
 * exact equality. The other checks follow the gain through a change of general volume, a restarted
 * fade, a pause and a fade-in. They also check when a track waiting for its sound starts or
 * finishes, and that a track without a player deletes itself.
 */
#include "engine/sound/SoundTrack.h"

#include "SoundPlayerFixture.h"
#include "engine/sound/SoundPlayer.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CSoundTrack;
    using ::Test::Sound::CSoundPlayerFixture;
    using ::Test::Sound::SourceFloat;
    using ::Test::Sound::SourceInt;

    using CSoundTrackTest = CSoundPlayerFixture;

    // The factors a fade-out applies at each 0.1 s update, in the track's
    // own 32-bit arithmetic; the last is where it finishes.
    std::vector<float> FadeOutFactors(float _fVolume, float _fTime, float _fDt)
    {
        std::vector<float> factors;
        float fRemaining = _fTime;
        float fGain = _fVolume;
        for (;;)
        {
            fRemaining -= _fDt;
            // The first test asserts nine factors, so in float the tenth subtraction of 0.1 from
            // 1.0 reaches 0 or below and the track finishes there.
            if (fRemaining <= 0.0f)
                return factors;
            // Each step compounds the previous gain by the fraction of time left, so the gain does
            // not fall linearly. With time 1 and step 0.1 this gives 0.9, then 0.9 x 0.8 = 0.72,
            // then 0.72 x 0.7 = 0.504, then 0.3024.
            fGain *= fRemaining / _fTime;
            factors.push_back(fGain);
        }
    }

    TEST_F(CSoundTrackTest, AFadeOutScalesTheGainByTheTimeLeftAndFinishesWhenItRunsOut)
    {
        const std::vector<float> expected = FadeOutFactors(1.0f, 1.0f, 0.1f);
        ASSERT_EQ(expected.size(), 9u);
        EXPECT_FLOAT_EQ(expected[0], 0.9f);
        EXPECT_FLOAT_EQ(expected[1], 0.72f);
        EXPECT_FLOAT_EQ(expected[2], 0.504f);
        EXPECT_FLOAT_EQ(expected[3], 0.3024f);

        auto hSound = Sound("Data/Sounds/A.wav");
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        // A stop with a fade keeps the track, marked as stop pending.
        pTrack->Stop(1.0f);
        EXPECT_TRUE(pTrack->IsStopPending());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            m_Player->Update(0.1f);
            ASSERT_EQ(TrackCount(), 1u) << "update " << i + 1;
            // Exact equality holds only because FadeOutFactors follows the same float steps.
            EXPECT_EQ(SourceFloat(pTrack, AL_GAIN), expected[i]) << "update " << i + 1;
        }
        // The tenth update brings the time left to 0 or less.
        m_Player->Update(0.1f);
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
    }

    TEST_F(CSoundTrackTest, FadesFollowTheGeneralVolumeAndStopRestartsFromTheVolume)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        SetEntry("Data/Sounds/A.wav", 0.5f, Engine::SoundType::FX);
        Mixer().SetGeneralVolume(Engine::SoundType::FX, 0.8f);
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
        pTrack->Stop(1.0f);
        m_Player->Update(0.1f);
        // The fade scales the general volume times the entry volume: 0.8 x 0.5 x 0.9 = 0.36.
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.8f * 0.5f * 0.9f);

        // A volume change applies the plain volume once; the next update
        // goes on with the fade.
        Mixer().SetGeneralVolume(Engine::SoundType::FX, 0.4f);
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.4f * 0.5f);
        m_Player->Update(0.1f);
        // The new base is 0.4 x 0.5 = 0.2. The fade keeps its compounded factor, so after the
        // second step the gain is 0.2 x 0.9 x 0.8 = 0.144.
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.4f * 0.5f * 0.9f * 0.8f);

        // Stopping again starts over from the volume with the new time.
        pTrack->Stop(2.0f);
        m_Player->Update(0.5f);
        // Time left is 2 - 0.5 = 1.5, so the factor is 1.5 / 2 = 0.75 and the gain is 0.2 x 0.75 =
        // 0.15.
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.4f * 0.5f * 0.75f);
    }

    TEST_F(CSoundTrackTest, StopWithoutFadeFinishesAtOnce)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        CSoundTrack* pOther = m_Player->Play(hSound, false, 0.0f);
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 2);
        // A zero fade finishes at once and leaves the other track as the only child.
        pTrack->Stop(0.0f);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 1);
        ASSERT_EQ(TrackCount(), 1u);
        EXPECT_EQ(m_Player->GetTrack(0), pOther);
        // A negative fade also finishes at once.
        pOther->Stop(-1.0f);
        EXPECT_EQ(TrackCount(), 0u);
    }

    TEST_F(CSoundTrackTest, APausedTrackResumesItsFadeWhereItStopped)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
        pTrack->Stop(1.0f);
        m_Player->Update(0.1f);
        m_Player->Update(0.1f);
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.72f);

        pTrack->Pause();
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PAUSED);
        // Twenty updates make 2 s, longer than the whole 1 s fade. The track survives with its
        // gain unchanged, showing that pausing stops the fade.
        for (int i = 0; i < 20; ++i)
            m_Player->Update(0.1f);
        EXPECT_EQ(TrackCount(), 1u);
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.72f);

        pTrack->Resume();
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
        m_Player->Update(0.1f);
        // On resume the fade takes its third step: 0.72 x 0.7 = 0.504.
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.504f);
    }

    TEST_F(CSoundTrackTest, AFadeInRisesFromSilenceToTheVolume)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        SetEntry("Data/Sounds/A.wav", 0.5f, Engine::SoundType::FX);
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 1.0f);
        ASSERT_NE(pTrack, nullptr);
        EXPECT_EQ(SourceFloat(pTrack, AL_GAIN), 0.0f);
        float fPrevious = 0.0f;
        // For nine updates the gain rises strictly from 0 but stays below the 0.5 volume.
        for (int i = 0; i < 9; ++i)
        {
            m_Player->Update(0.1f);
            const float fGain = SourceFloat(pTrack, AL_GAIN);
            EXPECT_GT(fGain, fPrevious) << i;
            EXPECT_LT(fGain, 0.5f) << i;
            fPrevious = fGain;
        }
        m_Player->Update(0.1f);
        m_Player->Update(0.1f);
        // After eleven updates the gain has reached the full volume, and the looping track is
        // still there.
        EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.5f);
        EXPECT_EQ(TrackCount(), 1u);
    }

    TEST_F(CSoundTrackTest, ATrackOfASoundStillLoadingStartsAtTheUpdateAfterItIsReady)
    {
        auto hSound = Sound("Data/Sounds/Late.wav", "", Engine::CWaveDecoder::GetInstance(), false);
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        EXPECT_TRUE(pTrack->IsWaitingForSound());
        // A waiting track already counts as an instance but has no buffers queued, and updates
        // leave its source in AL_INITIAL.
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 1);
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 0);
        m_Player->Update(0.1f);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_INITIAL);

        // Ready: the buffers are filled, but the source waits for the update.
        ::Test::Sound::MakeReady(hSound, ::Test::Sound::WaveOf(44100), Engine::CWaveDecoder::GetInstance());
        // Becoming ready queues two buffers at once, but the source does not start until the next
        // update.
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_INITIAL);
        m_Player->Update(0.1f);
        EXPECT_FALSE(pTrack->IsWaitingForSound());
        EXPECT_FALSE(pTrack->IsStopPending());
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
    }

    TEST_F(CSoundTrackTest, StoppingATrackStillWaitingForItsSoundFinishesItAtOnce)
    {
        auto hSound = Sound("Data/Sounds/Late.wav", "", Engine::CWaveDecoder::GetInstance(), false);
        for (float fFadeOut : {0.0f, 2.0f})
        {
            CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
            ASSERT_NE(pTrack, nullptr);
            // Whether the fade is 0 or 2 s, a track still waiting finishes inside Stop and gives
            // back its instance.
            pTrack->Stop(fFadeOut);
            EXPECT_EQ(TrackCount(), 0u) << fFadeOut;
            EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0) << fFadeOut;
        }
        // No track is left subscribed to the sound's ready event.
        ::Test::Sound::MakeReady(hSound, ::Test::Sound::WaveOf(100), Engine::CWaveDecoder::GetInstance());
    }

    TEST_F(CSoundTrackTest, ATrackWithoutPlayerDeletesItselfWhenPlayed)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        // The reader runs over the sound's loaded data, and the track is built with a null player.
        Base::CStreamReader reader(&hSound->GetData());
        CSoundTrack* pTrack = new Engine::COpenALSoundTrack(hSound, reader, nullptr);
        EXPECT_EQ(pTrack->GetId(), 0u);
        // With no player, the id is 0 and Play returns false. The test never deletes pTrack,
        // because the track deletes itself.
        EXPECT_FALSE(pTrack->Play(false, 0.0f));
    }
}
