/*
 * Tests streaming playback of COpenALSoundTrack on the loopback player fixture. A track decodes
 * its sound into two queued OpenAL buffers of one chunk each: half the byte rate, rounded down to
 * whole frames. Each player Update refills the buffers the source has finished, going back to the
 * data start when looping. It finishes the track once the source has stopped with nothing left to
 * queue. Tests advance time with m_Player.Render, call Update, and read a CRecordingDecoder to see
 * what each refill read.
 */
#include "engine/sound/OpenALSoundTrack.h"

#include "SoundPlayerFixture.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/SoundPlayer.h"
#include "base/File.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
    using Engine::COpenALSoundTrack;
    using Engine::CSoundTrack;
    using ::Test::Sound::BufferSize;
    using ::Test::Sound::CRecordingDecoder;
    using ::Test::Sound::CSoundPlayerFixture;
    using ::Test::Sound::SourceInt;

    using COpenALSoundTrackTest = CSoundPlayerFixture;

    // Half a second in frames at the loopback device's 44100 Hz.
    constexpr std::uint32_t HalfSecond = 22050;
    // A few frames more than a buffer holds, so the source is past it.
    constexpr std::uint32_t Margin = 64;

    // Tracks from this player are OpenAL tracks; the cast reaches chunk size, format and stream
    // info.
    const COpenALSoundTrack* AsOpenAL(const CSoundTrack* _pTrack)
    {
        return static_cast<const COpenALSoundTrack*>(_pTrack);
    }

    // Sums the recorded counts in 64 bits.
    std::int64_t Sum(const std::vector<std::int32_t>& _counts)
    {
        return std::accumulate(_counts.begin(), _counts.end(), std::int64_t(0));
    }

    TEST_F(COpenALSoundTrackTest, AWaveStreamsInHalfSecondBuffersAndFinishesAfterItsLastSample)
    {
        CRecordingDecoder decoder(Engine::CWaveDecoder::GetInstance());
        // 1.2 s of 44100 Hz 16-bit stereo, then a chunk that is not sound.
        std::string strFile = ::Test::Sound::WaveOf(52920);
        auto hSound = Sound("Data/Sounds/Long.wav", strFile, decoder);
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        EXPECT_EQ(AsOpenAL(pTrack)->GetChunkSize(), 88200u);
        EXPECT_EQ(AsOpenAL(pTrack)->GetFormat(), AL_FORMAT_STEREO16);
        // Play fills both buffers at once, with two decodes of a full chunk.
        EXPECT_EQ(decoder.m_Counts, (std::vector<std::int32_t>{88200, 88200}));
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(BufferSize(pTrack, 0), 88200);
        EXPECT_EQ(BufferSize(pTrack, 1), 88200);

        // The first buffer played: its refill takes the last 35280 bytes.
        m_Player.Render(HalfSecond + Margin);
        m_Player->Update(0.5f);
        EXPECT_EQ(decoder.m_Counts, (std::vector<std::int32_t>{88200, 88200, 35280}));
        EXPECT_EQ(BufferSize(pTrack, 0), 35280);
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 2);

        // Nothing more is decoded; the track plays out what is queued.
        m_Player.Render(HalfSecond);
        m_Player->Update(0.5f);
        // 88200 + 88200 + 35280 = 211680, the whole of the audio.
        EXPECT_EQ(Sum(decoder.m_Counts), 211680);
        // The second full buffer has played, leaving only the 35280-byte tail queued.
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 1);
        EXPECT_EQ(TrackCount(), 1u);

        // Once the source has played everything and stopped, the next
        // update finishes the track.
        m_Player.Render(8820 + Margin);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_STOPPED);
        // The source has stopped, but the track lives on until an Update sees that.
        EXPECT_EQ(TrackCount(), 1u);
        m_Player->Update(0.2f);
        EXPECT_EQ(Sum(decoder.m_Counts), 211680);
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
    }

    TEST_F(COpenALSoundTrackTest, ALoopingWaveRestartsAtItsFirstSampleAndNeverEnds)
    {
        CRecordingDecoder decoder(Engine::CWaveDecoder::GetInstance());
        // A trailing chunk after the data must never be played.
        const std::string strFile = ::Test::Sound::WaveOf(52920) + ::Test::Sound::Chunk("LIST", "trailing");
        auto hSound = Sound("Data/Sounds/Loop.wav", strFile, decoder);
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        // 44 bytes is the canonical wave header (RIFF, fmt and data chunk headers), where the
        // samples begin.
        const std::uint32_t uDataStart = AsOpenAL(pTrack)->GetStreamInfo()->m_uDataStart;
        EXPECT_EQ(uDataStart, 44u);

        // Twelve half-seconds make six seconds, several passes over the 1.2-second sound.
        for (int i = 0; i < 12; ++i)
        {
            m_Player.Render(HalfSecond + Margin);
            m_Player->Update(0.5f);
            ASSERT_EQ(TrackCount(), 1u) << "update " << i;
            EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING) << "update " << i;
        }
        // Every decode that delivered nothing was followed by one from the
        // first sample; no decode ever reached into the trailing chunk.
        std::uint32_t uRestarts = 0;
        for (std::size_t i = 0; i < decoder.m_Counts.size(); ++i)
        {
            // Position plus count bounds each read. 44 + 211680 is the end of the data chunk, so
            // the LIST chunk after it is never touched.
            EXPECT_LE(decoder.m_Positions[i] + static_cast<std::uint32_t>(decoder.m_Counts[i]), 44u + 211680u);
            // A zero count marks the end of the data. The next decode must start at the data start
            // and deliver a full chunk.
            if (decoder.m_Counts[i] == 0)
            {
                ASSERT_LT(i + 1, decoder.m_Counts.size());
                EXPECT_EQ(decoder.m_Positions[i + 1], uDataStart);
                EXPECT_EQ(decoder.m_Counts[i + 1], 88200);
                ++uRestarts;
            }
        }
        // Six seconds of a 1.2-second loop must wrap at least twice.
        EXPECT_GE(uRestarts, 2u);
    }

    struct CFormatCase
    {
        std::uint16_t m_uChannels;
        std::uint32_t m_uRate;
        std::uint16_t m_uBits;
        std::uint32_t m_uChunk;
        ALenum m_eFormat;
    };

    TEST_F(COpenALSoundTrackTest, ChunksAreHalfASecondOfWholeFramesInTheFileFormat)
    {
        const CFormatCase cases[] = {
            {1, 22050, 8, 11025, AL_FORMAT_MONO8},     {2, 44100, 16, 88200, AL_FORMAT_STEREO16},
            {1, 44100, 16, 44100, AL_FORMAT_MONO16},   {2, 22050, 8, 22050, AL_FORMAT_STEREO8},
            // Half a second of 11025 Hz 16-bit mono is 11025 bytes: 11024 in
            // whole frames.
            {1, 11025, 16, 11024, AL_FORMAT_MONO16},
        };
        int iCase = 0;
        for (const CFormatCase& test : cases)
        {
            CRecordingDecoder decoder(Engine::CWaveDecoder::GetInstance());
            // Three quarters of a second makes the second fill shorter than the chunk. For mono
            // 8-bit at 22050 Hz: 16537 frames, with 11025 bytes in buffer 0 and 5512 in buffer 1.
            const std::uint32_t uFrames = test.m_uRate * 3 / 4;
            auto hSound = Sound("Data/Sounds/Format" + std::to_string(iCase++) + ".wav",
                                ::Test::Sound::WaveOf(uFrames, test.m_uChannels, test.m_uRate, test.m_uBits), decoder);
            CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
            ASSERT_NE(pTrack, nullptr);
            EXPECT_EQ(AsOpenAL(pTrack)->GetChunkSize(), test.m_uChunk) << iCase;
            EXPECT_EQ(AsOpenAL(pTrack)->GetFormat(), test.m_eFormat) << iCase;
            // Both fills are whole frames: three quarters of a second split
            // into a chunk and the rest.
            const std::uint32_t uBlock = test.m_uChannels * test.m_uBits / 8u;
            EXPECT_EQ(BufferSize(pTrack, 0), static_cast<ALint>(test.m_uChunk)) << iCase;
            EXPECT_EQ(BufferSize(pTrack, 1), static_cast<ALint>(uFrames * uBlock - test.m_uChunk)) << iCase;
            // Each case's track is stopped before the next case plays its sound.
            pTrack->Stop(0.0f);
        }
    }

    TEST_F(COpenALSoundTrackTest, AnOggSoundStreamsSixteenBitChunksAndLoopsFromItsStart)
    {
        CRecordingDecoder decoder(Engine::COggDecoder::GetInstance());
        auto hSound = Sound("Data/Music/Theme.ogg", ::Test::Sound::Ogg(1, 22050, 16000), decoder);
        CSoundTrack* pTrack = m_Player->Play(hSound, true, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        // The Ogg info's fixed 176400 byte rate gives an 88200-byte chunk even at 22050 Hz mono,
        // and its 16 bits give MONO16.
        EXPECT_EQ(AsOpenAL(pTrack)->GetChunkSize(), 88200u);
        EXPECT_EQ(AsOpenAL(pTrack)->GetFormat(), AL_FORMAT_MONO16);
        // 16000 frames of 16-bit mono: all of it in the first buffer.
        EXPECT_EQ(decoder.m_Counts, (std::vector<std::int32_t>{32000, 0}));
        // The second decode delivered nothing, so only one buffer is queued.
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 1);

        // 44100 frames is one second, longer than the 16000-frame sound at 22050 Hz.
        m_Player.Render(44100);
        m_Player->Update(1.0f);
        EXPECT_EQ(TrackCount(), 1u);
        // The looping track decoded nothing, went back to 0 and decoded the
        // whole stream again.
        ASSERT_GE(decoder.m_Counts.size(), 4u);
        EXPECT_EQ(decoder.m_Counts[2], 0);
        // The Ogg restart begins at reader position 0, not at a data offset as for a wave.
        EXPECT_EQ(decoder.m_Positions[3], 0u);
        EXPECT_EQ(decoder.m_Counts[3], 32000);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
    }

    TEST_F(COpenALSoundTrackTest, ATrackWithoutDescriptionFinishesAtItsFirstUpdate)
    {
        // A sound declared ready without a decoder: no header can be read.
        auto hSound = Sound("Data/Sounds/Broken.wav", "", Engine::CWaveDecoder::GetInstance(), false);
        hSound->SetReady();
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        ASSERT_NE(pTrack, nullptr);
        EXPECT_EQ(AsOpenAL(pTrack)->GetStreamInfo(), nullptr);
        m_Player->Update(0.1f);
        EXPECT_EQ(TrackCount(), 0u);
        EXPECT_EQ(m_Player->GetInstanceCount(hSound), 0);
    }

    TEST_F(COpenALSoundTrackTest, ASourceThatRanDryWhileThePlayerWasPausedStartsAgain)
    {
        // 176400 frames make four seconds. The two queued 88200-byte buffers hold only one second
        // of it.
        auto hSound = Sound("Data/Sounds/Long.wav", ::Test::Sound::WaveOf(88200 * 2), Engine::CWaveDecoder::GetInstance());
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        m_Player->Pause();
        // Rendering past both buffers with no Update in between leaves nothing refilled, so the
        // source runs dry and stops.
        m_Player.Render(44100 + Margin);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_STOPPED);
        m_Player->Resume();
        // After Resume, one Update refills both buffers and starts the stopped source again.
        m_Player->Update(1.0f);
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_EQ(TrackCount(), 1u);
    }

    TEST_F(COpenALSoundTrackTest, RewindStreamsAgainFromTheStart)
    {
        CRecordingDecoder decoder(Engine::CWaveDecoder::GetInstance());
        auto hSound = Sound("Data/Sounds/Long.wav", ::Test::Sound::WaveOf(52920), decoder);
        CSoundTrack* pTrack = m_Player->Play(hSound, false, 0.0f);
        m_Player.Render(HalfSecond + Margin);
        m_Player->Update(0.5f);
        // Rewind refills both buffers from the data start, so the last decode reads the second
        // chunk, at 44 + 88200.
        pTrack->Rewind();
        EXPECT_EQ(decoder.m_Positions.back(), 44u + 88200u);
        EXPECT_EQ(decoder.m_Counts.back(), 88200);
        EXPECT_EQ(SourceInt(pTrack, AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(SourceInt(pTrack, AL_SOURCE_STATE), AL_PLAYING);
    }

    TEST_F(COpenALSoundTrackTest, TracksOfAStreamedSoundEachReadTheFileFromItsStart)
    {
        // Built as the loader builds a streamed sound: the header read from
        // the open file, which the sound then keeps (never declared ready).
        ::Test::CTempDir folder;
        ::Test::WriteWholeFile(folder.File("Stream.wav"), ::Test::Sound::WaveOf(52920));
        Base::CFile file;
        // The sound keeps a pointer to this file, so it must outlive the tracks; the player is
        // reset at the end for that reason.
        ASSERT_TRUE(file.OpenForRead(Base::CFileName(folder.File("Stream.wav").c_str())));
        Engine::CTypedResourceHandle<Engine::CSound> hSound =
            m_Manager.GetOrCreateResource<Engine::CSound>("Data/Music/Stream.wav");
        {
            Base::CStreamReader reader(&file);
            Engine::CSoundInfo* pInfo = nullptr;
            // The header is read through a scoped reader that is gone before any track reads the
            // file.
            Engine::CWaveDecoder::GetInstance().ReadHeader(reader, pInfo);
            hSound->SetSoundInfo(pInfo);
        }
        hSound->SetStream(&file);
        hSound->SetDecoder(&Engine::CWaveDecoder::GetInstance());
        // Loaded but never marked ready, as the loader leaves a streamed sound.
        hSound->SetLoaded();

        CSoundTrack* pFirst = m_Player->Play(hSound, false, 0.0f);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(SourceInt(pFirst, AL_SOURCE_STATE), AL_PLAYING);
        m_Player.Render(HalfSecond + Margin);
        m_Player->Update(0.5f);
        CSoundTrack* pSecond = m_Player->Play(hSound, false, 0.0f);
        ASSERT_NE(pSecond, nullptr);
        // After one refill, the first track holds the 35280-byte tail in buffer 0. The second
        // track started at the data start with two full chunks, so each track reads from its own
        // position in the shared file.
        EXPECT_EQ(BufferSize(pFirst, 0), 35280);
        EXPECT_EQ(BufferSize(pSecond, 0), 88200);
        EXPECT_EQ(BufferSize(pSecond, 1), 88200);

        // Both play to their own end.
        for (int i = 0; i < 4; ++i)
        {
            m_Player.Render(HalfSecond);
            m_Player->Update(0.5f);
        }
        EXPECT_EQ(TrackCount(), 0u);
        // The tracks' readers go before the file they read.
        m_Player.Reset();
    }
}
