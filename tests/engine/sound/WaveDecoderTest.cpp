/*
 * Feeds hand-built wave files through the decoder's singleton and checks what it makes of them. It
 * checks the format fields and where the reader is left after ReadHeader, how Decode hands out the
 * data chunk piece by piece, and which ill-formed headers end the program with which log report.
 * The files come from the sound test support as strings. The local ReadHeader wraps a file in a
 * buffer and a stream reader, runs the header read and takes ownership of the info the decoder
 * hands back, so each case only compares fields.
 */
#include "engine/sound/WaveDecoder.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/sound/SoundTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
    namespace Sound = ::Test::Sound;
    using Engine::CSoundInfo;
    using Engine::CWaveDecoder;

    // The header of the bytes as the decoder reads it, and the byte the
    // reader stands on afterwards.
    struct CRead
    {
        // The decoder's answer. The info pointer starts as nullptr, so when this is false the info
        // may stay empty.
        bool m_bResult = false;
        // Owns the info the decoder handed back through its out parameter, so no case deletes it
        // by hand.
        std::unique_ptr<CSoundInfo> m_pInfo;
        // Offset of the reader once the header is read, compared with where the samples begin.
        std::uint32_t m_uPosition = 0;
    };

    CRead ReadHeader(const std::string& _strFile)
    {
        Base::CBuffer buffer(_strFile.data(), static_cast<std::uint32_t>(_strFile.size()));
        Base::CStreamReader reader(&buffer);
        // Starts null so a read that sets nothing leaves the owner below empty.
        CSoundInfo* pInfo = nullptr;
        CRead read;
        read.m_bResult = CWaveDecoder::GetInstance().ReadHeader(reader, pInfo);
        // Taken by the unique pointer at once, so the info is freed whatever the caller's
        // assertions do later.
        read.m_pInfo.reset(pInfo);
        // Read after the header call so it shows exactly how many bytes the decoder consumed.
        read.m_uPosition = reader.GetPosition();
        return read;
    }

    TEST(CWaveDecoderTest, HeadersGiveTheirFormatAndStopAtTheSamples)
    {
        struct CCase
        {
            const char* m_szName;
            Sound::CWave m_Wave;
        };
        // Only the fields a case changes are set; the rest keep the support's defaults, which the
        // first case uses unchanged.
        Sound::CWave mono8;
        mono8.m_uChannels = 1;
        mono8.m_uSampleRate = 22050;
        mono8.m_uBitsPerSample = 8;
        Sound::CWave stereo24;
        stereo24.m_uSampleRate = 48000;
        stereo24.m_uBitsPerSample = 24;
        Sound::CWave withList;
        // A 26-byte chunk the decoder must step over to reach the data.
        withList.m_strChunks = Sound::Chunk("LIST", std::string(26, 'l'));
        Sound::CWave withOddChunk;
        // Skipped by its size alone: the next id follows the odd byte.
        withOddChunk.m_strChunks = Sound::Chunk("junk", "abc") + Sound::Chunk("fact", std::string(4, '\0'));
        Sound::CWave format18;
        // Both format cases check that format bytes beyond the basic fields are passed over, so
        // the reader still ends at the samples.
        format18.m_bExtraSize = true;
        Sound::CWave format22;
        format22.m_bExtraSize = true;
        format22.m_strExtra = "abcd";
        const CCase cases[] = {
            {"stereo 16-bit", Sound::CWave()}, {"mono 8-bit", mono8},           {"24-bit", stereo24},
            {"LIST chunk", withList},          {"odd chunk", withOddChunk},    {"format chunk of 18", format18},
            {"format chunk of 22", format22},
        };
        for (const CCase& test : cases)
        {
            const std::string strFile = Sound::Wave(test.m_Wave);
            const CRead read = ReadHeader(strFile);
            ASSERT_TRUE(read.m_bResult) << test.m_szName;
            ASSERT_TRUE(read.m_pInfo) << test.m_szName;
            const CSoundInfo& info = *read.m_pInfo;
            // Recomputed from the case. Mono 8-bit gives 1 * 8 / 8 = 1 byte per frame, so the
            // expected byte rate is 22050 * 1 = 22050.
            const std::uint16_t uBlockAlign =
                static_cast<std::uint16_t>(test.m_Wave.m_uChannels * test.m_Wave.m_uBitsPerSample / 8);
            EXPECT_FALSE(info.m_bCompressed);
            EXPECT_EQ(info.m_uChannels, test.m_Wave.m_uChannels) << test.m_szName;
            EXPECT_EQ(info.m_uSampleRate, test.m_Wave.m_uSampleRate) << test.m_szName;
            EXPECT_EQ(info.m_uByteRate, test.m_Wave.m_uSampleRate * uBlockAlign) << test.m_szName;
            EXPECT_EQ(info.m_uBitsPerSample, test.m_Wave.m_uBitsPerSample) << test.m_szName;
            EXPECT_EQ(info.m_uBlockAlign, uBlockAlign) << test.m_szName;
            // The header read must stop right where the samples start: the file length minus the
            // sample bytes.
            EXPECT_EQ(read.m_uPosition, strFile.size() - test.m_Wave.m_strSamples.size()) << test.m_szName;
        }
    }

    TEST(CWaveDecoderTest, AnEmptyDataChunkAfterOtherChunksIsAccepted)
    {
        Sound::CWave wave;
        wave.m_strChunks = Sound::Chunk("LIST", "list");
        // No samples, so the data chunk's header is the last thing in the file and the reader must
        // end at the file's end.
        wave.m_strSamples.clear();
        const std::string strFile = Sound::Wave(wave);
        const CRead read = ReadHeader(strFile);
        EXPECT_TRUE(read.m_bResult);
        EXPECT_EQ(read.m_uPosition, strFile.size());
    }

    TEST(CWaveDecoderTest, DecodeStopsAtTheEndOfTheDataChunk)
    {
        Sound::CWave wave;
        wave.m_strSamples = "0123456789";
        // A chunk after the data is not sound.
        const std::string strFile = Sound::Wave(wave) + Sound::Chunk("LIST", "AB");
        Base::CBuffer file(strFile.data(), static_cast<std::uint32_t>(strFile.size()));
        Base::CStreamReader reader(&file);
        CSoundInfo* pInfo = nullptr;
        ASSERT_TRUE(CWaveDecoder::GetInstance().ReadHeader(reader, pInfo));
        std::unique_ptr<CSoundInfo> pOwned(pInfo);
        // The data span is exactly the ten sample bytes; the trailing chunk lies beyond
        // m_uDataEnd.
        EXPECT_EQ(pInfo->m_uDataStart, reader.GetPosition());
        EXPECT_EQ(pInfo->m_uDataEnd, reader.GetPosition() + 10);

        Base::CBuffer samples;
        // Each call appends at most the asked-for count to the same buffer: 8, then the 2 left,
        // then 0 once the data end is reached. The buffer then holds all ten bytes in order.
        EXPECT_EQ(CWaveDecoder::GetInstance().Decode(samples, 8, reader, pInfo), 8);
        EXPECT_EQ(CWaveDecoder::GetInstance().Decode(samples, 8, reader, pInfo), 2);
        EXPECT_EQ(CWaveDecoder::GetInstance().Decode(samples, 8, reader, pInfo), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(samples.GetData()), samples.GetSize()), "0123456789");

        // A data chunk announcing more than the file holds ends with the file.
        Sound::CWave truncated;
        truncated.m_strSamples = "0123";
        std::string strTruncated = Sound::Wave(truncated);
        // With four sample bytes, the data chunk's size field starts eight bytes from the end.
        // Setting its low byte turns 4 into 100, while the file still holds only 4.
        strTruncated[strTruncated.size() - 8] = 100;
        Base::CBuffer truncatedFile(strTruncated.data(), static_cast<std::uint32_t>(strTruncated.size()));
        Base::CStreamReader truncatedReader(&truncatedFile);
        CSoundInfo* pTruncatedInfo = nullptr;
        ASSERT_TRUE(CWaveDecoder::GetInstance().ReadHeader(truncatedReader, pTruncatedInfo));
        std::unique_ptr<CSoundInfo> pTruncatedOwned(pTruncatedInfo);
        Base::CBuffer truncatedSamples;
        // Decode stops at the file's end: 4 bytes, then nothing, though 100 were announced.
        EXPECT_EQ(CWaveDecoder::GetInstance().Decode(truncatedSamples, 64, truncatedReader, pTruncatedInfo), 4);
        EXPECT_EQ(CWaveDecoder::GetInstance().Decode(truncatedSamples, 64, truncatedReader, pTruncatedInfo), 0);
    }

    TEST(CWaveDecoderDeathTest, HeadersItCannotUseEndTheProgram)
    {
        Sound::CWave wave;
        std::string strNotRiff = Sound::Wave(wave);
        // Only the fourth byte of the RIFF tag is broken.
        strNotRiff[0] = 'R';
        strNotRiff[1] = 'I';
        strNotRiff[2] = 'F';
        strNotRiff[3] = 'X';
        std::string strNotWave = Sound::Wave(wave);
        // Offset 8 holds the WAVE form type in a RIFF file; one lower-case letter spoils it.
        strNotWave[8] = 'w';
        Sound::CWave floating;
        // Format 3 must be refused: the report shows that only format 1 passes.
        floating.m_uAudioFormat = 3;
        floating.m_uBitsPerSample = 32;
        Sound::CWave noData;
        noData.m_bData = false;
        noData.m_strChunks = Sound::Chunk("LIST", "list");
        Sound::CWave zeroAlign;
        zeroAlign.m_uBlockAlign = 0;
        Sound::CWave wrapping;
        // Skipping it would carry the position past 2^32, back to the start.
        wrapping.m_strChunks = "LIST" + Sound::LittleEndian(0xFFFFFFF0u, 4);

        struct CCase
        {
            const char* m_szName;
            std::string m_strFile;
            const char* m_szReport;
        };
        // Each case pairs a file with a piece of the log report. The first five pieces carry the
        // failed condition; the last three carry only the message.
        const CCase cases[] = {
            {"not RIFF", strNotRiff, "0 failed\n Not a wave file (RIFF)"},
            {"not WAVE", strNotWave, "0 failed\n Not a wave file (WAVE)"},
            {"LIST before fmt", "RIFF" + Sound::LittleEndian(40, 4) + "WAVE" + Sound::Chunk("LIST", "ab"),
             "0 failed\n Not a wave file (fmt)"},
            {"floating point", Sound::Wave(floating), "audioFormat == 1 failed\n Uncompressed wave wanted"},
            {"no data chunk", Sound::Wave(noData),
             "!_reader.EndOfStream() failed\n Wave header is ill-formed (no data chunk found)"},
            {"empty file", "", "Not a wave file (RIFF)"},
            {"block align of 0", Sound::Wave(zeroAlign), "Wave header is ill-formed (block align is 0)"},
            {"chunk size wrapping", Sound::Wave(wrapping), "Wave header is ill-formed (chunk size out of range)"},
        };
        for (const CCase& test : cases)
        {
            ::Test::CLogFile log;
            // The empty pattern accepts any output, so only the log file tells the failures apart.
            EXPECT_DEATH(ReadHeader(test.m_strFile), "") << test.m_szName;
            // Runs in this process after the child has died, so the report must have reached the
            // log file the capture reads.
            EXPECT_TRUE(log.Contains(test.m_szReport)) << test.m_szName;
        }
    }
}
