/*
 * Tests the shared Ogg Vorbis decoder over in-memory buffers and open files. ReadHeader on a
 * reader yields a COggSoundInfo, which these tests own through unique_ptr. Each Decode call with
 * that reader and info fills a block and returns the bytes delivered, reaching 0 at the end. Each
 * reader gets its own info, so two readers decode one buffer side by side, and seeking a reader to
 * 0 starts the decoding again. The tests also cover truncated streams, chained streams whose later
 * link changes rate or channel count, and inputs that end the program.
 */
#include "engine/sound/OggDecoder.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/sound/SoundTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
    using Engine::COggDecoder;
    using Engine::COggSoundInfo;
    using Engine::CSoundInfo;

    // Copies the bytes into a buffer whose size is given as 32 bits.
    Base::CBuffer ToBuffer(const std::string& _strBytes)
    {
        return Base::CBuffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
    }

    // Every byte the decoder delivers, in blocks of _uBlock.
    std::string DecodeAll(Base::CStreamReader& _reader, CSoundInfo* _pInfo, std::uint32_t _uBlock)
    {
        std::string strSamples;
        Base::CBuffer block;
        std::int32_t iCount = 0;
        // Stops at the first return of 0 or less. The block is expected to hold the full requested
        // size on every call, so only the first iCount bytes count: a final call might deliver 300
        // valid bytes of an 88200-byte block.
        while ((iCount = COggDecoder::GetInstance().Decode(block, _uBlock, _reader, _pInfo)) > 0)
        {
            EXPECT_EQ(block.GetSize(), _uBlock);
            strSamples.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(iCount));
        }
        return strSamples;
    }

    TEST(COggDecoderTest, HeadersGiveChannelsAndRateAndKeepSixteenBitDefaults)
    {
        struct CCase
        {
            int m_iChannels;
            long m_iRate;
        };
        for (const CCase& test : {CCase{1, 22050}, CCase{2, 44100}})
        {
            Base::CBuffer file = ToBuffer(::Test::Sound::Ogg(test.m_iChannels, test.m_iRate, 4000));
            Base::CStreamReader reader(&file);
            CSoundInfo* pInfo = nullptr;
            ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
            std::unique_ptr<CSoundInfo> pOwned(pInfo);
            ASSERT_NE(Base::DynamicCast<COggSoundInfo>(pInfo), nullptr);
            EXPECT_TRUE(pInfo->m_bCompressed);
            EXPECT_EQ(pInfo->m_uChannels, test.m_iChannels);
            EXPECT_EQ(pInfo->m_uSampleRate, static_cast<std::uint32_t>(test.m_iRate));
            // The same 176400 and 4 are expected for mono 22050 Hz too, so these fields do not
            // follow the header. 176400 is 44100 × 2 channels × 2 bytes.
            EXPECT_EQ(pInfo->m_uByteRate, 176400u);
            EXPECT_EQ(pInfo->m_uBitsPerSample, 16u);
            EXPECT_EQ(pInfo->m_uBlockAlign, 4u);
        }
    }

    TEST(COggDecoderTest, DecodingGivesEverySampleAndRestartsFromARewoundReader)
    {
        // 30000 stereo 16-bit frames decode to 30000 × 2 × 2 = 120000 bytes.
        const std::uint32_t uFrames = 30000;
        Base::CBuffer file = ToBuffer(::Test::Sound::Ogg(2, 44100, uFrames));
        Base::CStreamReader reader(&file);
        CSoundInfo* pInfo = nullptr;
        ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
        std::unique_ptr<CSoundInfo> pOwned(pInfo);

        // 88200 bytes is half a second of 44100 Hz stereo 16-bit audio.
        const std::string strFirst = DecodeAll(reader, pInfo, 88200);
        EXPECT_EQ(strFirst.size(), uFrames * 2u * 2u);
        // Not silence: the sine is there.
        EXPECT_NE(strFirst.find_first_not_of('\0'), std::string::npos);

        // Rewinding restarts the decoding from the file's start. A different block size still
        // gives the same total, and the first 4096 bytes match.
        reader.Seek(0);
        const std::string strAgain = DecodeAll(reader, pInfo, 1000);
        EXPECT_EQ(strAgain.size(), strFirst.size());
        EXPECT_EQ(strAgain.substr(0, 4096), strFirst.substr(0, 4096));
    }

    TEST(COggDecoderTest, EachReaderHasItsOwnDescription)
    {
        // Two tracks of one sound in memory decode side by side.
        Base::CBuffer file = ToBuffer(::Test::Sound::Ogg(1, 22050, 20000));
        Base::CStreamReader first(&file);
        Base::CStreamReader second(&file);
        CSoundInfo* pFirst = nullptr;
        CSoundInfo* pSecond = nullptr;
        ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(first, pFirst));
        ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(second, pSecond));
        std::unique_ptr<CSoundInfo> pOwnedFirst(pFirst);
        std::unique_ptr<CSoundInfo> pOwnedSecond(pSecond);

        std::string strFirst;
        std::string strSecond;
        Base::CBuffer block;
        std::int32_t iFirst = 0;
        std::int32_t iSecond = 0;
        // Both readers share one block; each result is appended before the other Decode overwrites
        // it. The loop runs while either reader still delivers.
        do
        {
            iFirst = COggDecoder::GetInstance().Decode(block, 4000, first, pFirst);
            strFirst.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(iFirst));
            iSecond = COggDecoder::GetInstance().Decode(block, 4000, second, pSecond);
            strSecond.append(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(iSecond));
        } while (iFirst > 0 || iSecond > 0);
        // 20000 mono 16-bit frames make 40000 bytes, for both readers alike.
        EXPECT_EQ(strFirst.size(), 20000u * 2u);
        EXPECT_EQ(strFirst, strSecond);
    }

    TEST(COggDecoderTest, AStreamedFileDecodesLikeTheSameBytesInMemory)
    {
        const std::string strOgg = ::Test::Sound::Ogg(2, 32000, 12000);
        ::Test::CTempDir dir;
        ::Test::WriteWholeFile(dir.File("s.ogg"), strOgg);
        // Decodes through an open file first. The reader is scoped so it is gone before the file
        // is closed.
        Base::CFile stream;
        stream.OpenForRead(Base::CFileName(dir.File("s.ogg")));
        std::string strStreamed;
        {
            Base::CStreamReader reader(&stream);
            CSoundInfo* pInfo = nullptr;
            ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
            std::unique_ptr<CSoundInfo> pOwned(pInfo);
            strStreamed = DecodeAll(reader, pInfo, 88200);
        }
        stream.Close();

        Base::CBuffer file = ToBuffer(strOgg);
        Base::CStreamReader reader(&file);
        CSoundInfo* pInfo = nullptr;
        ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
        std::unique_ptr<CSoundInfo> pOwned(pInfo);
        // 12000 stereo 16-bit frames make 48000 bytes, the same total as the in-memory decode of
        // the same bytes.
        EXPECT_EQ(strStreamed.size(), 12000u * 2u * 2u);
        EXPECT_EQ(strStreamed, DecodeAll(reader, pInfo, 88200));
    }

    // vorbisfile finds no end in a stream cut short and gives what it can
    // vouch for; the decoding must still come to its end.
    TEST(COggDecoderTest, ACutStreamEndsItsDecoding)
    {
        // Long enough for the cut to fall after the headers.
        const std::string strOgg = ::Test::Sound::Ogg(1, 22050, 5 * 22050);
        // Keeps only the first two thirds of a five-second mono file.
        Base::CBuffer file = ToBuffer(strOgg.substr(0, strOgg.size() * 2 / 3));
        Base::CStreamReader reader(&file);
        CSoundInfo* pInfo = nullptr;
        ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
        std::unique_ptr<CSoundInfo> pOwned(pInfo);
        // The full file would give 5 × 22050 × 2 = 220500 bytes. Getting fewer, and DecodeAll
        // returning at all, shows the decoding ends.
        EXPECT_LT(DecodeAll(reader, pInfo, 8192).size(), 5u * 22050u * 2u);
    }

    // Links of the same rate and channels play on as one sound; a link of
    // another rate or channel count ends the sound where it starts, with one
    // report however often the decoding is asked for more or started again.
    TEST(COggDecoderTest, AChainedStreamEndsAtALinkOfAnotherRateOrChannelCount)
    {
        const std::uint32_t uFrames = 9000;
        struct CCase
        {
            int m_iChannels;
            long m_iRate;
            // Bytes of decoded samples expected: the first link alone, or both.
            std::uint32_t m_uExpectedBytes;
            bool m_bReported;
        };
        // With 9000 frames per link, a matching second link gives both links: 2 × 9000 × 2 = 36000
        // bytes and no report. A change of rate or channel count stops after the first link at
        // 18000 bytes and logs one report.
        const CCase cases[] = {
            {1, 22050, 2 * uFrames * 2u, false},
            {1, 44100, uFrames * 2u, true},
            {2, 22050, uFrames * 2u, true},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::to_string(test.m_iChannels) + " channel(s) at " + std::to_string(test.m_iRate));
            // Two separately built Ogg streams, joined end to end into one chained file.
            Base::CBuffer file = ToBuffer(::Test::Sound::Ogg(1, 22050, uFrames, 1) +
                                          ::Test::Sound::Ogg(test.m_iChannels, test.m_iRate, uFrames, 2));
            Base::CStreamReader reader(&file);
            CSoundInfo* pInfo = nullptr;
            ::Test::CLogFile log;
            ASSERT_TRUE(COggDecoder::GetInstance().ReadHeader(reader, pInfo));
            std::unique_ptr<CSoundInfo> pOwned(pInfo);
            // The header describes the first link only.
            EXPECT_EQ(pInfo->m_uSampleRate, 22050u);
            EXPECT_EQ(pInfo->m_uChannels, 1u);

            // The report is kept for an error block under what the program
            // is doing.
            Base::SetEarlierReportsKept(true);
            std::string strFirst;
            {
                // The context is active while the decoding raises its error, so the kept report
                // carries this text. The check expects the backslashes in the script path to
                // appear as forward slashes.
                const Base::CFatalContext playing("running void PlayMusic() at Data\\Scripts\\Game.kvass, line 9");
                strFirst = DecodeAll(reader, pInfo, 4096);
            }
            // The kept reports are formatted before keeping is switched off again.
            const std::string strBlock = Base::FormatErrorBlock("m", {}, {}, "d");
            Base::SetEarlierReportsKept(false);
            EXPECT_EQ(strBlock.find("  after an error while running void PlayMusic() at Data/Scripts/Game.kvass, "
                                    "line 9: Ogg Vorbis stream: link 1 has ") != std::string::npos,
                      test.m_bReported)
                << strBlock;
            EXPECT_EQ(strFirst.size(), test.m_uExpectedBytes);
            // Asked again at the end: still nothing more.
            EXPECT_EQ(DecodeAll(reader, pInfo, 4096).size(), 0u);
            // A rewound reader plays the same part again.
            reader.Seek(0);
            EXPECT_EQ(DecodeAll(reader, pInfo, 4096), strFirst);

            // The log is searched after all three decodings (first, asked again, rewound), so a
            // count of exactly one proves the report was not repeated.
            int iReports = 0;
            for (const std::string& strLine : log.ReadLines())
                if (strLine.find("the sound ends there") != std::string::npos)
                    ++iReports;
            EXPECT_EQ(iReports, test.m_bReported ? 1 : 0);
            if (test.m_bReported)
            {
                EXPECT_TRUE(log.Contains("[Error] Ogg Vorbis stream: link 1 has " + std::to_string(test.m_iRate) +
                                         " Hz, " + std::to_string(test.m_iChannels) +
                                         " channel(s) where the sound has 22050 Hz, 1 channel(s); the sound ends there"));
            }
        }
    }

    TEST(COggDecoderDeathTest, DataThatIsNotOggEndsTheProgram)
    {
        // Empty data, 5000 filler bytes and the start of a RIFF/WAVE header all fail ReadHeader.
        const std::string cases[] = {std::string(), std::string(5000, 'x'), "RIFF....WAVEfmt "};
        for (const std::string& strData : cases)
        {
            ::Test::CLogFile log;
            Base::CBuffer file = ToBuffer(strData);
            Base::CStreamReader reader(&file);
            CSoundInfo* pInfo = nullptr;
            EXPECT_DEATH(COggDecoder::GetInstance().ReadHeader(reader, pInfo), "");
            EXPECT_TRUE(log.Contains("0 failed\n cannot read OGG header"));
        }
    }

    TEST(COggDecoderDeathTest, DecodingWithAWaveDescriptionEndsTheProgram)
    {
        Base::CBuffer file = ToBuffer(::Test::Sound::Ogg(1, 22050, 1000));
        Base::CStreamReader reader(&file);
        // A plain CSoundInfo rather than a COggSoundInfo, with no ReadHeader call, so the
        // decoder's checked cast fails.
        CSoundInfo waveInfo;
        Base::CBuffer block;
        ::Test::CLogFile log;
        EXPECT_DEATH(COggDecoder::GetInstance().Decode(block, 100, reader, &waveInfo), "");
        EXPECT_TRUE(log.Contains("Bad cast, object type is not this one"));
    }
}
