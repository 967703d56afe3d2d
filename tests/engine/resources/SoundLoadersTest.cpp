/*
 * Tests that the engine picks the wave and Ogg loaders by file extension, and checks what a loaded
 * sound holds. Each test writes a file through the fixture's Write and then loads it through
 * Manager(). A whole load keeps the file's bytes, the shared decoder instance for its format and
 * the sound info read from the header. Loading the same file twice gives the same handle. A
 * streamed load keeps an open stream and an empty data buffer. A file that fails the wave header
 * check ends the process with exit code 1 and a three-line report that names the file.
 */
#include "engine/resources/SoundLoaders.h"

#include "base/Stream.h"
#include "engine/resources/LoaderTestSupport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/sound/WaveDecoder.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    namespace Sound = ::Test::Sound;
    using Engine::CSound;
    using Engine::CTypedResourceHandle;
    using CSoundLoadersFixture = ::Test::CLoaderFixture;

    // Copies the sound's whole data buffer into a string so it can be compared with the text
    // written to the file. The size comes from the buffer, so any zero bytes in the sound are
    // kept.
    std::string DataOf(const CSound& _sound)
    {
        return std::string(reinterpret_cast<const char*>(_sound.GetData().GetData()), _sound.GetData().GetSize());
    }

    TEST_F(CSoundLoadersFixture, TheEngineRegistersBothSoundLoaders)
    {
        // Loader lookups are keyed by the bare extension (no dot), wrapped in a CRC string.
        const Engine::CResourceInfo* pWave = Manager().GetLoaderManager()->FindResourceInfo(Base::CCRCString("wav"));
        const Engine::CResourceInfo* pOgg = Manager().GetLoaderManager()->FindResourceInfo(Base::CCRCString("ogg"));
        ASSERT_TRUE(pWave && pOgg);
        EXPECT_NE(Base::DynamicCast<Engine::CWaveLoader>(pWave->m_pLoader), nullptr);
        EXPECT_NE(Base::DynamicCast<Engine::COggLoader>(pOgg->m_pLoader), nullptr);
        // Pins the header flag and binary value the wave loader is registered with, so a change to
        // that registration shows up here.
        EXPECT_FALSE(pWave->m_bHasHeader);
        EXPECT_EQ(pWave->m_uBinary, 1u);
    }

    TEST_F(CSoundLoadersFixture, AWholeSoundHoldsTheFileAndItsHeader)
    {
        // Mono, 11025 Hz and 8 bits per sample are read back from GetSoundInfo below, which shows
        // the info comes from this file's own header.
        Sound::CWave wave;
        wave.m_uChannels = 1;
        wave.m_uSampleRate = 11025;
        wave.m_uBitsPerSample = 8;
        const std::string strWave = Sound::Wave(wave);
        const std::string strOgg = Sound::Ogg(2, 44100, 5000);
        const Base::CFileName waveFile = Write("Click.wav", strWave);
        // A second wave with default parameters, used only to show that different sounds of one
        // format share a decoder.
        const Base::CFileName secondWaveFile = Write("Other.wav", Sound::Wave(Sound::CWave()));
        const Base::CFileName oggFile = Write("Tune.ogg", strOgg);
        {
            CTypedResourceHandle<CSound> hWave = Manager().LoadResource(waveFile);
            ASSERT_TRUE(hWave.IsValidHandle());
            EXPECT_TRUE(hWave->IsReady());
            EXPECT_FALSE(hWave->IsStreamed());
            EXPECT_EQ(hWave->GetStream(), nullptr);
            EXPECT_EQ(DataOf(*hWave), strWave);
            EXPECT_EQ(hWave->GetDecoder(), &Engine::CWaveDecoder::GetInstance());
            ASSERT_NE(hWave->GetSoundInfo(), nullptr);
            EXPECT_EQ(hWave->GetSoundInfo()->m_uChannels, 1u);
            EXPECT_EQ(hWave->GetSoundInfo()->m_uSampleRate, 11025u);
            EXPECT_EQ(hWave->GetSoundInfo()->m_uBitsPerSample, 8u);

            // The same file again is the same sound, loaded once.
            CTypedResourceHandle<CSound> hAgain = Manager().LoadResource(waveFile);
            // Loading is keyed by the file name: the second call returns a handle equal to the
            // first rather than a new resource, with the same bytes.
            EXPECT_TRUE(hAgain == hWave);
            EXPECT_EQ(DataOf(*hAgain), strWave);

            // Sounds of one format share its decoder.
            CTypedResourceHandle<CSound> hOther = Manager().LoadResource(secondWaveFile);
            EXPECT_EQ(hOther->GetDecoder(), hWave->GetDecoder());

            // The Ogg file was built as 2 channels at 44100 Hz, and the header read at load time
            // reports both; its info is also marked compressed.
            CTypedResourceHandle<CSound> hOgg = Manager().LoadResource(oggFile);
            ASSERT_TRUE(hOgg.IsValidHandle());
            EXPECT_EQ(DataOf(*hOgg), strOgg);
            EXPECT_EQ(hOgg->GetDecoder(), &Engine::COggDecoder::GetInstance());
            ASSERT_NE(hOgg->GetSoundInfo(), nullptr);
            EXPECT_TRUE(hOgg->GetSoundInfo()->m_bCompressed);
            EXPECT_EQ(hOgg->GetSoundInfo()->m_uChannels, 2u);
            EXPECT_EQ(hOgg->GetSoundInfo()->m_uSampleRate, 44100u);
        }
    }

    TEST_F(CSoundLoadersFixture, AStreamedSoundKeepsTheStreamAndNoData)
    {
        const Base::CFileName waveFile = Write("Loop.wav", Sound::Wave(Sound::CWave()));
        const Base::CFileName oggFile = Write("Music.ogg", Sound::Ogg(1, 22050, 9000));
        {
            // Streamed loads of both formats are held in the same scope, so both handles are
            // released at its end.
            CTypedResourceHandle<CSound> hWave = Manager().LoadStreamed(waveFile);
            CTypedResourceHandle<CSound> hOgg = Manager().LoadStreamed(oggFile);
            // Both formats must keep the same streamed rules: an open stream, an empty data buffer
            // and a sound info read from the header.
            for (const CTypedResourceHandle<CSound>* pSound : {&hWave, &hOgg})
            {
                const CSound& sound = **pSound;
                EXPECT_TRUE(sound.IsStreamed());
                EXPECT_NE(sound.GetStream(), nullptr);
                EXPECT_TRUE(sound.GetData().IsEmpty());
                EXPECT_NE(sound.GetSoundInfo(), nullptr);
            }
            EXPECT_EQ(hWave->GetDecoder(), &Engine::CWaveDecoder::GetInstance());
            // The rate comes from the header even though no sample data was loaded into the sound.
            EXPECT_EQ(hOgg->GetSoundInfo()->m_uSampleRate, 22050u);
            // The header reader let go of the stream; only the manager holds it.
            EXPECT_EQ(hOgg->GetStream()->GetRefCount(), 0u);
        }
    }

    TEST_F(CSoundLoadersFixture, AFileThatIsNoWaveEndsTheProgram)
    {
        // The .wav extension sends this text to the wave loader, whose header check then fails on
        // the missing RIFF tag.
        const Base::CFileName file = Write("Text.wav", "this is no sound at all");
        ::Test::CLogFile log;
        // The decoder's report does not know the file; the one on standard
        // error names it, on its first line too, before the developers' line.
        EXPECT_EXIT(Manager().LoadResource(file), ::testing::ExitedWithCode(1),
                    "Fatal error: /[^\n]*/Text\\.wav : Not a wave file \\(RIFF\\)\n"
                    "  while loading /[^\n]*/Text\\.wav\n"
                    "Developer details: check \"[^\n]*\" at engine/sound/WaveDecoder\\.cpp, line [0-9]+\n");
        // The decoder's own message also reaches the log file, which is checked after the death
        // test's child process has ended.
        EXPECT_TRUE(log.Contains("Not a wave file (RIFF)"));
    }
}
