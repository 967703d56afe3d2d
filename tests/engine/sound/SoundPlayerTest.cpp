/*
 * Tests the sound player, its mixer and the dummy player, mostly through the loopback fixture,
 * reading back the OpenAL source gain, pitch and state the tracks set. The tests cover several
 * rules for Play. A sound with no mix entry plays as FX at volume 1 and pitch 1, up to five
 * instances. A mix entry sets the volume, type, pitch range and instance limit. General volumes
 * multiply into the gain of every live and later track of their type. Other tests check that
 * StopAllSounds, ReleaseTrack and destroying the player remove tracks, including from inside an
 * update, that ids stay unique, and how mix data merges.
 */
#include "engine/sound/SoundPlayer.h"

#include "SoundPlayerFixture.h"
#include "base/Exception.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/SoundMixData.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Engine::CSoundTrack;
    using Engine::SoundType::FX;
    using Engine::SoundType::Music;
    using ::Test::Sound::CSoundPlayerFixture;
    using ::Test::Sound::SourceFloat;

    // Records each track it is invoked with, in call order, so a test can compare it with the
    // tracks Play returned.
    class CCountingSubscriber : public Engine::CSoundPlayer::TrackSubscriber
    {
    public:
        void Invoke(CSoundTrack* _pTrack) override { m_Tracks.push_back(_pTrack); }
        std::vector<CSoundTrack*> m_Tracks;
    };

    using CSoundPlayerTest = CSoundPlayerFixture;

    TEST_F(CSoundPlayerTest, ASoundWithoutEntryPlaysFiveTracksAtVolumeOnePitchOneAsFX)
    {
        auto hSound = Sound("Data/Sounds/Click.wav");
        CCountingSubscriber started;
        CCountingSubscriber stopped;
        m_Player->SubscribeTrackStarted(&started);
        m_Player->SubscribeTrackStopped(&stopped);

        std::vector<CSoundTrack*> tracks;
        // Five is the instance limit of a sound without an entry; the mixer test below reads the
        // same default from a missing entry.
        for (int i = 0; i < 5; ++i)
        {
            CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
            ASSERT_NE(pTrack, nullptr) << i;
            EXPECT_EQ(pTrack->GetVolume(), 1.0f);
            EXPECT_EQ(pTrack->GetPitch(), 1.0f);
            EXPECT_EQ(pTrack->GetSoundType(), FX);
            EXPECT_EQ(SourceFloat(pTrack, AL_GAIN), 1.0f);
            EXPECT_EQ(SourceFloat(pTrack, AL_PITCH), 1.0f);
            EXPECT_EQ(::Test::Sound::SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
            EXPECT_EQ(pTrack->GetParent(), m_Player.Get());
            tracks.push_back(pTrack);
        }
        // One started event per successful Play, in the order the tracks were created.
        EXPECT_EQ(started.m_Tracks, tracks);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 5);

        // The sixth is refused: no event, no count, no child.
        EXPECT_EQ(m_Player->Play(hSound, false, 0.0f), nullptr);
        EXPECT_EQ(started.m_Tracks.size(), 5u);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 5);
        EXPECT_EQ(TrackCount(), 5u);

        // A finished track makes room again.
        tracks[2]->Stop(0.0f);
        // A zero fade finishes the track inside Stop, so the stopped event has already fired and
        // the count has dropped from 5 to 4.
        EXPECT_EQ(stopped.m_Tracks, std::vector<CSoundTrack*>{tracks[2]});
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 4);
        // The freed slot lets one more Play succeed.
        EXPECT_NE(m_Player->Play(hSound, false, 0.0f), nullptr);
        // The subscribers are locals and the player lives on until the fixture destructor, so they
        // are removed before they go out of scope.
        m_Player->UnsubscribeTrackStarted(&started);
        m_Player->UnsubscribeTrackStopped(&stopped);
    }

    TEST_F(CSoundPlayerTest, InvalidHandlesAndAZeroLimitGiveNoTrack)
    {
        // A default-constructed handle names no sound.
        EXPECT_EQ(m_Player->Play(Engine::CTypedResourceHandle<Engine::CSound>(), false, 0.0f), nullptr);
        auto hSound = Sound("Data/Sounds/Never.wav");
        // An instance limit of 0 refuses every Play of the sound without counting or adding a
        // track.
        SetEntry("Data/Sounds/Never.wav", 1.0f, FX, 1.0f, 1.0f, 0);
        EXPECT_EQ(m_Player->Play(hSound, false, 0.0f), nullptr);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
        EXPECT_EQ(TrackCount(), 0u);
    }

    TEST_F(CSoundPlayerTest, EachTrackDrawsItsOwnPitchInTheEntrysRange)
    {
        auto hSound = Sound("Data/Sounds/Moo.wav");
        SetEntry("Data/Sounds/Moo.wav", 0.7f, Music, 0.9f, 1.1f);
        std::set<float> pitches;
        for (int i = 0; i < 5; ++i)
        {
            CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
            ASSERT_NE(pTrack, nullptr);
            const float fPitch = SourceFloat(pTrack, AL_PITCH);
            EXPECT_GE(fPitch, 0.9f);
            EXPECT_LE(fPitch, 1.1f);
            EXPECT_EQ(fPitch, pTrack->GetPitch());
            EXPECT_EQ(pTrack->GetSoundType(), Music);
            // The gain is the entry volume 0.7 times the Music general volume, which is still 1.
            EXPECT_FLOAT_EQ(SourceFloat(pTrack, AL_GAIN), 0.7f);
            pitches.insert(fPitch);
        }
        // More than one distinct value among five draws shows the pitch is drawn per track, not
        // once per sound.
        EXPECT_GT(pitches.size(), 1u);
    }

    // The source gain is the entry volume times the general volume of the type. For Music that is
    // 0.8 x 0.5 = 0.4, and FX stays at 0.6 x 1.0. GetVolume keeps reporting the entry volume.
    TEST_F(CSoundPlayerTest, AGeneralVolumeReachesEveryTrackOfItsTypeOnly)
    {
        auto hMusic = Sound("Data/Music/Theme.wav");
        auto hFx = Sound("Data/Sounds/Click.wav");
        SetEntry("Data/Music/Theme.wav", 0.8f, Music);
        SetEntry("Data/Sounds/Click.wav", 0.6f, FX);
        CSoundTrack* pMusic1 = m_Player->Play(hMusic, true, 0.0f);
        CSoundTrack* pMusic2 = m_Player->Play(hMusic, false, 0.0f);
        CSoundTrack* pFx = m_Player->Play(hFx, false, 0.0f);
        ASSERT_TRUE(pMusic1 && pMusic2 && pFx);

        struct CVolumeSubscriber : public Engine::CSoundMixer::VolumeChangedSubscriber
        {
            void Invoke(Engine::SoundType::Type _eType, float _fVolume) override { m_Calls.push_back({_eType, _fVolume}); }
            std::vector<std::pair<Engine::SoundType::Type, float>> m_Calls;
        } subscriber;
        Mixer().SubscribeVolumeChanged(&subscriber);

        Mixer().SetGeneralVolume(Music, 0.5f);
        EXPECT_FLOAT_EQ(SourceFloat(pMusic1, AL_GAIN), 0.4f);
        EXPECT_FLOAT_EQ(SourceFloat(pMusic2, AL_GAIN), 0.4f);
        EXPECT_FLOAT_EQ(SourceFloat(pFx, AL_GAIN), 0.6f);
        EXPECT_EQ(pMusic1->GetVolume(), 0.8f);
        // Setting the value Music already has does not notify again, so exactly one call is
        // recorded.
        Mixer().SetGeneralVolume(Music, 0.5f);
        EXPECT_EQ(subscriber.m_Calls.size(), 1u);
        EXPECT_EQ(Mixer().GetGeneralVolume(Music), 0.5f);
        EXPECT_EQ(Mixer().GetGeneralVolume(FX), 1.0f);

        // A new track of the type starts at the new general volume.
        CSoundTrack* pMusic3 = m_Player->Play(hMusic, false, 0.0f);
        // 0.8 x 0.5 = 0.4 again, though this track did not exist when the volume changed.
        EXPECT_FLOAT_EQ(SourceFloat(pMusic3, AL_GAIN), 0.4f);
        // The subscriber is a local, so it is removed before it goes out of scope.
        Mixer().UnsubscribeVolumeChanged(&subscriber);
    }

    // Covers four kinds of live track: one fading out, one looping, one fading in, and one waiting
    // for a sound made with an empty file and not ready.
    TEST_F(CSoundPlayerTest, StopAllSoundsLeavesNoTrackWhateverFadesRan)
    {
        auto hA = Sound("Data/Sounds/A.wav");
        auto hB = Sound("Data/Sounds/B.wav");
        auto hLoading = Sound("Data/Sounds/Loading.wav", "", Engine::CWaveDecoder::GetInstance(), false);
        CSoundTrack* pFading = m_Player->Play(hA, false, 0.0f);
        m_Player->Play(hA, true, 0.0f);
        CSoundTrack* pFadingIn = m_Player->Play(hB, false, 2.0f);
        CSoundTrack* pWaiting = m_Player->Play(hLoading, false, 0.0f);
        ASSERT_TRUE(pFading && pFadingIn && pWaiting);
        pFading->Stop(3.0f);
        // After 0.1 s the 3 s fade-out is far from done, so all four tracks are still children.
        m_Player->Update(0.1f);
        EXPECT_EQ(TrackCount(), 4u);

        // Every track goes, whatever its fade or load state, and every sound's instance count is
        // back to 0.
        m_Player->StopAllSounds();
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->GetInstanceCount(hA), 0);
        EXPECT_EQ(m_Player->GetInstanceCount(hB), 0);
        EXPECT_EQ(m_Player->GetInstanceCount(hLoading), 0);
        // A second call has nothing to do.
        m_Player->StopAllSounds();
        EXPECT_EQ(TrackCount(), 0u);
    }

    TEST_F(CSoundPlayerTest, StopAllSoundsDuringTheUpdatePassEnds)
    {
        // A track-stopped subscriber that stops everything runs inside the
        // player's update, while finished tracks stay linked.
        struct CStopAll : public Engine::CSoundPlayer::TrackSubscriber
        {
            Engine::CSoundPlayer* m_pPlayer = nullptr;
            void Invoke(CSoundTrack*) override { m_pPlayer->StopAllSounds(); }
        } stopAll;
        stopAll.m_pPlayer = m_Player.Get();
        auto hSound = Sound("Data/Sounds/A.wav");
        CSoundTrack* pFirst = m_Player->Play(hSound, false, 0.0f);
        m_Player->Play(hSound, false, 0.0f);
        m_Player->Play(hSound, true, 0.0f);
        // A 0.05 s fade is shorter than the 0.1 s update below, so this track finishes during that
        // update and fires the stopped event from inside it.
        pFirst->Stop(0.05f);
        m_Player->SubscribeTrackStopped(&stopAll);
        m_Player->Update(0.1f);
        m_Player->UnsubscribeTrackStopped(&stopAll);
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
    }

    TEST_F(CSoundPlayerTest, TrackIdsAreNeverZeroNorReusedAndOnlyFindLiveTracks)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        // Id 0 stands for no track in both directions.
        EXPECT_EQ(m_Player->FindTrack(0), nullptr);
        EXPECT_EQ(m_Player->TrackToId(nullptr), 0u);

        std::set<std::uint64_t> ids;
        // In each of the twenty rounds a single track is created and stopped, so the set checks
        // ids stay unique across rounds.
        for (int i = 0; i < 20; ++i)
        {
            CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
            ASSERT_NE(pTrack, nullptr);
            const std::uint64_t uId = m_Player->TrackToId(pTrack);
            EXPECT_NE(uId, 0u);
            EXPECT_TRUE(ids.insert(uId).second) << "id " << uId << " given twice";
            EXPECT_EQ(m_Player->FindTrack(uId), pTrack);
            // Finished: its id finds nothing, also when a new track takes
            // the freed memory.
            pTrack->Stop(0.0f);
            EXPECT_EQ(m_Player->FindTrack(uId), nullptr);
        }

        // A track that finishes during the update pass is no longer found,
        // though it is deleted only at the pass's end.
        CSoundTrack* pFading = m_Player->Play(hSound, false, 0.0f);
        const std::uint64_t uFading = m_Player->TrackToId(pFading);
        struct CFindOnStop : public Engine::CSoundPlayer::TrackSubscriber
        {
            Engine::CSoundPlayer* m_pPlayer = nullptr;
            std::uint64_t m_uId = 0;
            bool m_bFound = true;
            // Records whether the fading track's id still resolves at the moment the stopped event
            // fires inside the update.
            void Invoke(CSoundTrack*) override { m_bFound = m_pPlayer->FindTrack(m_uId) != nullptr; }
        } findOnStop;
        findOnStop.m_pPlayer = m_Player.Get();
        findOnStop.m_uId = uFading;
        m_Player->SubscribeTrackStopped(&findOnStop);
        // Finishes during the 0.1 s update, as in the stop-all test.
        pFading->Stop(0.05f);
        m_Player->Update(0.1f);
        m_Player->UnsubscribeTrackStopped(&findOnStop);
        EXPECT_FALSE(findOnStop.m_bFound);
        EXPECT_EQ(m_Player->FindTrack(uFading), nullptr);
    }

    TEST_F(CSoundPlayerTest, PauseAndResumeAllSoundsActOnOneTypeAndPausingThePlayerFreezesTracks)
    {
        auto hMusic = Sound("Data/Music/Theme.wav");
        auto hFx = Sound("Data/Sounds/Click.wav");
        SetEntry("Data/Music/Theme.wav", 1.0f, Music);
        CSoundTrack* pMusic = m_Player->Play(hMusic, true, 0.0f);
        CSoundTrack* pFx = m_Player->Play(hFx, true, 0.0f);
        // Only tracks of type Music are paused; the FX track keeps playing.
        m_Player->PauseAllSounds(Music);
        EXPECT_EQ(::Test::Sound::SourceInt(pMusic, AL_SOURCE_STATE), AL_PAUSED);
        EXPECT_EQ(::Test::Sound::SourceInt(pFx, AL_SOURCE_STATE), AL_PLAYING);
        m_Player->ResumeAllSounds(Music);
        EXPECT_EQ(::Test::Sound::SourceInt(pMusic, AL_SOURCE_STATE), AL_PLAYING);

        // The 0.1 s fade would finish in one 0.5 s update. While the player is paused it does not
        // advance, so both tracks remain. After Resume the next update ends it, leaving the
        // looping Music track at index 0.
        pFx->Stop(0.1f);
        m_Player->Pause();
        m_Player->Update(0.5f);
        EXPECT_EQ(TrackCount(), 2u);
        m_Player->Resume();
        m_Player->Update(0.5f);
        EXPECT_EQ(TrackCount(), 1u);
        EXPECT_EQ(m_Player->GetTrack(0), pMusic);
    }

    // ReleaseTrack removes the track at once, without a fade. Its id then finds nothing and the
    // instance count returns to 0.
    TEST_F(CSoundPlayerTest, ReleaseTrackDeletesTheTrackAndGivesItsInstanceBack)
    {
        auto hSound = Sound("Data/Sounds/A.wav");
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        const std::uint64_t uId = m_Player->TrackToId(pTrack);
        m_Player->ReleaseTrack(pTrack);
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->FindTrack(uId), nullptr);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
    }

    TEST_F(CSoundPlayerTest, TheTracksGoWhileTheirContextIsStillCurrent)
    {
        struct CContextOnStop : public Engine::CSoundPlayer::TrackSubscriber
        {
            std::vector<bool> m_SourceAlive;
            void Invoke(CSoundTrack* _pTrack) override
            {
                // Casts the track to its OpenAL type to reach the source name, since the loopback
                // player is expected to make OpenAL tracks.
                const ALuint uSource = static_cast<const Engine::COpenALSoundTrack*>(_pTrack)->GetSource();
                m_SourceAlive.push_back(alcGetCurrentContext() != nullptr && alIsSource(uSource) == AL_TRUE);
            }
        } onStop;
        auto hSound = Sound("Data/Sounds/A.wav");
        m_Player->Play(hSound, true, 0.0f);
        m_Player->Play(hSound, false, 0.0f)->Stop(5.0f);
        m_Player->SubscribeTrackStopped(&onStop);
        // Destroying the player stops both tracks, the looping one and the one in a 5 s fade. Each
        // fires the stopped event while its context is current and its source still exists. The
        // subscriber is never removed because the player is gone.
        m_Player.Reset();
        EXPECT_EQ(onStop.m_SourceAlive, (std::vector<bool>{true, true}));
        EXPECT_EQ(alcGetCurrentContext(), nullptr);
    }

    TEST(COpenALSoundPlayerTest, WithoutADeviceTheConstructorThrows)
    {
        // Two cases: an opener that returns no device, and the two-argument constructor given
        // nullptr twice.
        const auto failingOpener = [](const char*) -> ALCdevice_struct* { return nullptr; };
        for (int iCase = 0; iCase < 2; ++iCase)
        {
            try
            {
                if (iCase == 0)
                    Engine::COpenALSoundPlayer player(failingOpener);
                else
                    Engine::COpenALSoundPlayer player(nullptr, nullptr);
                // Reached only if construction did not throw.
                ADD_FAILURE() << "no exception, case " << iCase;
            }
            catch (const Base::CException& _exception)
            {
                // Both cases must fail with the same message and the same failed expression.
                EXPECT_EQ(std::string(_exception.GetMessage()), "Unable to open sound device");
                EXPECT_EQ(std::string(_exception.GetExpression()), "m_pDevice");
            }
        }
    }

    TEST(CDummySoundPlayerTest, EveryPlayGivesNoTrack)
    {
        Engine::CResourceManager manager;
        manager.Init();
        {
            // The inner block destroys the handle and the player before the manager is released,
            // in the same order as the fixture.
            auto hSound = ::Test::Sound::MakeSound(manager, "Data/Sounds/A.wav", ::Test::Sound::WaveOf(100),
                                                 Engine::CWaveDecoder::GetInstance());
            Engine::CDummySoundPlayer player;
            player.Activate();
            // Neither looping nor a fade-in makes the dummy player create a track, and
            // ReleaseTrack(nullptr) is accepted.
            EXPECT_EQ(player.Play(hSound, false, 0.0f), nullptr);
            EXPECT_EQ(player.Play(hSound, true, 0.5f), nullptr);
            EXPECT_EQ(player.GetTrackCount(), 0u);
            EXPECT_EQ(player.GetInstanceCount(hSound), 0);
            player.ReleaseTrack(nullptr);
        }
        manager.Release();
    }

    TEST(CSoundMixerTest, VolumesStartAtOneAndMixDataReplacesOnlyItsOwnEntries)
    {
        Engine::CSoundMixer mixer;
        // All four types start at general volume 1.
        for (Engine::SoundType::Type eType : {Engine::SoundType::FX, Engine::SoundType::Music,
                                               Engine::SoundType::Jingle, Engine::SoundType::Voice})
            EXPECT_EQ(mixer.GetGeneralVolume(eType), 1.0f);

        Engine::CSoundMixEntry kept;
        kept.m_fVolume = 0.3f;
        Engine::CSoundMixEntry replaced;
        replaced.m_fVolume = 0.4f;
        mixer.SetMixEntry("Data\\Sounds\\Kept.wav", kept);
        mixer.SetMixEntry("Data\\Sounds\\Replaced.wav", replaced);

        Engine::CResourceManager manager;
        manager.Init();
        {
            Engine::CTypedResourceHandle<Engine::CSoundMixData> hMix =
                manager.GetOrCreateResource<Engine::CSoundMixData>("Data/Sounds/Mix.ahssoundmix");
            Engine::CSoundMixEntry newer;
            newer.m_fVolume = 0.9f;
            newer.m_eType = Engine::SoundType::Voice;
            newer.m_uMaxInstance = 2;
            hMix->SetEntry("Data\\Sounds\\Replaced.wav", newer);
            hMix->SetEntry("Data\\Sounds\\Added.wav", newer);
            // Mix data overwrites an existing entry of the same name (Replaced), adds new names
            // (Added), and leaves the other entries (Kept) alone.
            mixer.AddMixData(hMix);
            const auto entries = mixer.GetMixEntries();
            mixer.AddMixData(hMix);
            // Adding the same data a second time adds no entries.
            EXPECT_EQ(mixer.GetMixEntries().size(), entries.size());
            // A default-constructed handle is accepted.
            mixer.AddMixData(Engine::CTypedResourceHandle<Engine::CSoundMixData>());
        }
        manager.Release();

        // Kept, Replaced and Added make three, and they are still readable after the manager that
        // held the mix data is released.
        EXPECT_EQ(mixer.GetMixEntries().size(), 3u);
        EXPECT_EQ(mixer.GetMixEntry("Data\\Sounds\\Kept.wav").m_fVolume, 0.3f);
        EXPECT_EQ(mixer.GetMixEntry("Data\\Sounds\\Replaced.wav").m_fVolume, 0.9f);
        EXPECT_EQ(mixer.GetMixEntry("Data\\Sounds\\Replaced.wav").m_eType, Engine::SoundType::Voice);
        EXPECT_EQ(mixer.GetMixEntry("Data\\Sounds\\Added.wav").m_uMaxInstance, 2u);
        // An unknown name returns the default entry: volume 1, limit 5, type FX.
        const Engine::CSoundMixEntry& missing = mixer.GetMixEntry("Data\\Sounds\\Missing.wav");
        EXPECT_EQ(missing.m_fVolume, 1.0f);
        EXPECT_EQ(missing.m_uMaxInstance, 5u);
        EXPECT_EQ(missing.m_eType, Engine::SoundType::FX);
    }

    TEST(CSoundMixerDeathTest, ATypeOutsideTheFourEndsTheProgram)
    {
        Engine::CSoundMixer mixer;
        // 4 is one past the four types. Both the getter and the setter must end the process, and
        // the empty pattern accepts any output.
        EXPECT_DEATH(mixer.GetGeneralVolume(static_cast<Engine::SoundType::Type>(4)), "");
        EXPECT_DEATH(mixer.SetGeneralVolume(static_cast<Engine::SoundType::Type>(4), 0.5f), "");
    }
}
