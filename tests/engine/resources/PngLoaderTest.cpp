/*
 * Drives the PNG decoder on files built in memory by the PNG test helpers, and the PNG loader
 * through a loader fixture's resource manager. Decode wraps a file's bytes in a buffer, runs a
 * fresh decoder under the name test.png, and keeps the description and pixels only when decoding
 * succeeds. Rows filtered by FilterRows are compared with the seeded random bytes they came from.
 * Refused files are checked by their log reports. Files the decoder cannot handle end the program,
 * so they run in death tests or in a child process.
 */
#include "engine/resources/PngLoader.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/render/Texture.h"
#include "engine/resources/LoaderTestSupport.h"
#include "engine/resources/PngTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "support/ChildRun.h"
#include "support/DeflatedZeros.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
    namespace Png = ::Test::Png;
    using Engine::CTextureDesc;

    Base::CBuffer ToBuffer(const std::string& _strBytes)
    {
        return Base::CBuffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
    }

    std::vector<std::uint8_t> ToBytes(const Base::CBuffer& _buffer)
    {
        return std::vector<std::uint8_t>(_buffer.GetData(), _buffer.GetData() + _buffer.GetSize());
    }

    // The result of decoding a file outside any texture.
    struct CDecoded
    {
        // Stays false when the decoder refuses the file, and the other two fields are then left
        // empty.
        bool m_bResult = false;
        CTextureDesc m_Desc;
        std::vector<std::uint8_t> m_Pixels;
    };

    CDecoded Decode(const std::string& _strFile)
    {
        CDecoded decoded;
        Engine::CPngDecoder decoder;
        decoded.m_bResult = decoder.Decode(ToBuffer(_strFile), "test.png");
        if (decoded.m_bResult)
        {
            decoded.m_Desc = decoder.GetDesc();
            decoded.m_Pixels = ToBytes(decoder.GetPixels());
        }
        return decoded;
    }

    // Only the sides and colour type are set here, and every other header field keeps its CHeader
    // default. The filtered rows may be split over several IDAT chunks, and _strExtraChunks is
    // passed to Png::File as well.
    std::string WithHeader(std::uint32_t _uWidth, std::uint32_t _uHeight, std::uint8_t _uColorType,
                           const std::string& _strFiltered, std::uint32_t _uIdatCount = 1,
                           const std::string& _strExtraChunks = std::string())
    {
        Png::CHeader header;
        header.m_uWidth = _uWidth;
        header.m_uHeight = _uHeight;
        header.m_uColorType = _uColorType;
        return Png::File(header, _strFiltered, _uIdatCount, _strExtraChunks);
    }

    // Seeded, so each test sees the same bytes on every run and any failure repeats.
    std::vector<std::uint8_t> RandomBytes(std::size_t _uCount, std::uint32_t _uSeed)
    {
        std::mt19937 random(_uSeed);
        std::vector<std::uint8_t> bytes(_uCount);
        for (std::uint8_t& uByte : bytes)
            uByte = static_cast<std::uint8_t>(random() & 0xFF);
        return bytes;
    }

    TEST(CPngLoaderTest, RgbaRowsWithSubAndPaethFiltersDecodeToTheirPixels)
    {
        // Row 0 (Sub) and row 1 (Paeth) of the pixels
        // (10 20 30 40) (50 60 70 80) / (90 100 110 120) (130 140 150 160),
        // filtered by hand.
        const std::string strFiltered("\x01\x0a\x14\x1e\x28\x28\x28\x28\x28"
                                      "\x04\x50\x50\x50\x50\x28\x28\x28\x28",
                                      18);
        const CDecoded decoded = Decode(WithHeader(2, 2, 6, strFiltered));
        ASSERT_TRUE(decoded.m_bResult);
        EXPECT_EQ(decoded.m_Desc.m_uWidth, 2u);
        EXPECT_EQ(decoded.m_Desc.m_uHeight, 2u);
        // Format 3 is what the decoder reports for four-byte output pixels (colour types 6 and 4);
        // three-byte output reports 1.
        EXPECT_EQ(decoded.m_Desc.m_uFormat, 3u);
        const std::vector<std::uint8_t> expected = {10, 20, 30, 40, 50, 60, 70, 80,
                                                    90, 100, 110, 120, 130, 140, 150, 160};
        EXPECT_EQ(decoded.m_Pixels, expected);
    }

    TEST(CPngLoaderTest, PaethTiesPreferTheLeftThenTheUpperByte)
    {
        // Grey, one byte per pixel. In row 1 the second byte's neighbours
        // are a (left), b (above) and c (above left); its filtered value is 5.
        struct CCase
        {
            std::uint8_t a, b, c, uExpected;
        };
        const CCase cases[] = {
            {30, 60, 50, 35},     // pa = pc = 10 < pb = 20: a
            {60, 30, 50, 35},     // pb = pc = 10 < pa = 20: b
            {40, 40, 10, 45},     // pa = pb = 30, pc = 60: a (= b)
            {100, 20, 90, 25},    // pb = 10 is the least: b
            {10, 200, 220, 15},   // pa = 20 is the least: a
            {100, 120, 200, 105}, // pa = 80, pb = 100, pc = 180: a
            {250, 10, 130, 135},  // pa = pb = 120, pc = 0: c
        };
        for (const CCase& test : cases)
        {
            std::string strFiltered;
            // Row 0 uses filter None and holds c then b, the upper neighbours of row 1.
            strFiltered += '\0';
            strFiltered += static_cast<char>(test.c);
            strFiltered += static_cast<char>(test.b);
            // Row 1 uses Paeth. For its first byte the left and upper-left neighbours are zero, so
            // the predictor picks the upper byte c, and storing a − c decodes to a.
            strFiltered += '\x04';
            strFiltered += static_cast<char>(test.a - test.c);
            strFiltered += '\x05';
            const CDecoded decoded = Decode(WithHeader(2, 2, 0, strFiltered));
            ASSERT_TRUE(decoded.m_bResult);
            // Grey spreads over red, green and blue: the byte is pixel 3's.
            ASSERT_EQ(decoded.m_Pixels.size(), 12u);
            // Pixel 2 (row 1, left) starts at byte 6 and pixel 3 at byte 9. In the first case the
            // estimate is 30 + 60 − 50 = 40, so pa = 10, pb = 20 and pc = 10. The tie goes to a,
            // and 30 + 5 = 35.
            EXPECT_EQ(decoded.m_Pixels[6], test.a);
            EXPECT_EQ(decoded.m_Pixels[9], test.uExpected)
                << "a " << int(test.a) << " b " << int(test.b) << " c " << int(test.c);
        }
    }

    TEST(CPngLoaderTest, EveryColourTypeAndFilterRoundTrips)
    {
        struct CType
        {
            std::uint8_t m_uColorType;
            std::uint32_t m_uFileBytes;
            std::uint32_t m_uFormat;
        };
        // Colour type, bytes per pixel in the file, and the format the decoder reports.
        const CType types[] = {{2, 3, 1}, {6, 4, 3}, {0, 1, 1}, {4, 2, 3}};
        // Each filter alone, a mix, and an unknown filter type (bytes unchanged).
        const std::vector<std::vector<std::uint8_t>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 1, 3, 0, 2}, {7}};
        // Seven pixels by five rows. The seed rises on each pass, so each of the 28 passes sees
        // different data.
        const std::uint32_t uWidth = 7;
        const std::uint32_t uHeight = 5;
        std::uint32_t uSeed = 1;
        for (const CType& type : types)
            for (const std::vector<std::uint8_t>& filters : filterSets)
            {
                const std::uint32_t uRowBytes = uWidth * type.m_uFileBytes;
                const std::vector<std::uint8_t> raw = RandomBytes(uRowBytes * uHeight, uSeed++);
                // An unknown filter type keeps the bytes as they are stored.
                const std::string strFiltered =
                    filters[0] == 7 ? Png::FilterRows(raw, uRowBytes, type.m_uFileBytes, {0})
                                    : Png::FilterRows(raw, uRowBytes, type.m_uFileBytes, filters);
                // For filter type 7 the rows are stored unfiltered, and only each row's leading
                // type byte, at y × (row bytes + 1), is changed. The decoder must then return raw
                // exactly as stored.
                std::string strStored = strFiltered;
                if (filters[0] == 7)
                    for (std::uint32_t y = 0; y < uHeight; ++y)
                        strStored[y * (uRowBytes + 1)] = 7;

                const CDecoded decoded = Decode(WithHeader(uWidth, uHeight, type.m_uColorType, strStored));
                ASSERT_TRUE(decoded.m_bResult);
                EXPECT_EQ(decoded.m_Desc.m_uFormat, type.m_uFormat);
                std::vector<std::uint8_t> expected;
                // Grey and grey-with-alpha come out with the grey byte written three times and
                // alpha after it. RGB and RGBA bytes are copied as they are.
                for (std::uint32_t i = 0; i < raw.size(); i += type.m_uFileBytes)
                {
                    if (type.m_uColorType == 0 || type.m_uColorType == 4)
                    {
                        expected.insert(expected.end(), {raw[i], raw[i], raw[i]});
                        if (type.m_uColorType == 4)
                            expected.push_back(raw[i + 1]);
                    }
                    else
                        expected.insert(expected.end(), raw.begin() + i, raw.begin() + i + type.m_uFileBytes);
                }
                EXPECT_EQ(decoded.m_Pixels, expected)
                    << "colour type " << int(type.m_uColorType) << ", first filter " << int(filters[0]);
            }
    }

    TEST(CPngLoaderTest, SeveralIdatChunksAndSkippedChunksDecodeAsOne)
    {
        // 16 × 9 RGB pixels. The extra tEXt and tRNS chunks must be passed over, leaving the
        // output equal to raw.
        const std::vector<std::uint8_t> raw = RandomBytes(16 * 9 * 3, 77);
        const std::string strFiltered = Png::FilterRows(raw, 16 * 3, 3, {1, 2, 3, 4});
        const std::string strExtra = Png::Chunk("tEXt", std::string("Comment\0made here", 17)) +
                                     Png::Chunk("tRNS", std::string("\0\0\0\0\0\0", 6));
        const std::string strSplit = WithHeader(16, 9, 2, strFiltered, 3, strExtra);
        std::size_t uIdatCount = 0;
        // Counts the chunk type in the file's bytes to make sure the data really was split into
        // three IDAT chunks.
        for (std::size_t uAt = strSplit.find("IDAT"); uAt != std::string::npos; uAt = strSplit.find("IDAT", uAt + 1))
            ++uIdatCount;
        ASSERT_EQ(uIdatCount, 3u);

        const CDecoded split = Decode(strSplit);
        ASSERT_TRUE(split.m_bResult);
        EXPECT_EQ(split.m_Pixels, raw);
        // The split file must decode to the same pixels as the same rows held in one chunk.
        EXPECT_EQ(split.m_Pixels, Decode(WithHeader(16, 9, 2, strFiltered)).m_Pixels);
    }

    TEST(CPngLoaderTest, ShortBuffersAreIgnoredWithoutAReport)
    {
        ::Test::CLogFile log;
        // 0, 8 and 32 bytes: nothing, the signature alone, and the signature with 24 filler bytes.
        // The last is one short of the 33 bytes that the signature and a 25-byte IHDR chunk take.
        for (std::uint32_t uSize : {0u, 8u, 32u})
        {
            const std::string strFile = Png::Signature() + std::string(uSize > 8 ? uSize - 8 : 0, 'x');
            EXPECT_FALSE(Decode(strFile.substr(0, uSize)).m_bResult);
        }
        EXPECT_TRUE(log.ReadLines().empty());
    }

    // Malformed files that are refused with a report naming the file.
    TEST(CPngLoaderTest, MalformedFilesAreRefusedWithAReport)
    {
        // strGood, a valid 4 × 4 RGBA file with unfiltered rows, is the base that most cases cut
        // or change.
        const std::vector<std::uint8_t> raw = RandomBytes(4 * 4 * 4, 5);
        const std::string strFiltered = Png::FilterRows(raw, 16, 4, {0});
        const std::string strGood = WithHeader(4, 4, 6, strFiltered);
        const std::string strIEND = Png::Chunk("IEND", "");
        Png::CHeader header;
        header.m_uWidth = 4;
        header.m_uHeight = 4;

        struct CCase
        {
            const char* m_szName;
            std::string m_strFile;
            const char* m_szMessage;
        };
        // An IDAT that is not zlib, and one that inflates to one byte more than the rows, both
        // give the same inflate report. A row of 4 RGBA pixels is 1 + 16 = 17 filtered bytes, so
        // cutting 17 drops exactly one row. Cutting IEND plus 5 more bytes leaves the last chunk
        // without its end.
        std::vector<CCase> cases = {
            {"first chunk not IHDR", Png::Signature() + Png::Chunk("tEXt", std::string(13, 'a')) + strGood.substr(8),
             "must start with its IHDR chunk"},
            {"IHDR of another length", Png::Signature() + Png::Chunk("IHDR", std::string(14, '\0')) + strIEND,
             "must start with its IHDR chunk"},
            {"no IEND", strGood.substr(0, strGood.size() - strIEND.size()), "ends before its IEND chunk"},
            {"chunk longer than the file", strGood.substr(0, strGood.size() - strIEND.size() - 5),
             "ends inside a chunk"},
            {"no IDAT", Png::Signature() + Png::IHDR(header) + strIEND, "does not inflate"},
            {"IDAT not zlib", Png::Signature() + Png::IHDR(header) + Png::Chunk("IDAT", std::string(40, 'z')) + strIEND,
             "does not inflate"},
            {"one row short", WithHeader(4, 4, 6, strFiltered.substr(0, strFiltered.size() - 17)),
             "shorter than the image"},
            {"one byte too many", WithHeader(4, 4, 6, strFiltered + "x"), "does not inflate"},
            {"no pixels", WithHeader(0, 4, 6, ""), "has no pixels"},
            {"palette type without palette", WithHeader(4, 4, 3, strFiltered), "colour type 3 is not handled"},
            {"unknown colour type", WithHeader(4, 4, 5, strFiltered), "colour type 5 is not handled"},
        };
        for (const CCase& test : cases)
        {
            ::Test::CLogFile log;
            EXPECT_FALSE(Decode(test.m_strFile).m_bResult) << test.m_szName;
            EXPECT_TRUE(log.Contains(std::string("test.png : ")) && log.Contains(test.m_szMessage))
                << test.m_szName;
        }
        // The unchanged file decodes, so each refusal above comes from its own change.
        EXPECT_TRUE(Decode(strGood).m_bResult);
    }

    // A file of a few bytes that claims an image as large as the decoder
    // takes costs no more memory than its data could ever inflate to: at
    // 256 MiB decoded (grey spread over three colours), and at the side
    // limit for an image that small.
    TEST(CPngLoaderTest, AnImageFarLargerThanItsDataIsRefusedBeforeItsMemoryIsTaken)
    {
        // At four output bytes a pixel, 8192 × 8192 is exactly 256 MiB. 16384 × 5461 grey at three
        // bytes is 268,419,072 bytes, just under that. 16384 × 16 sits at the side limit.
        const struct
        {
            std::uint32_t m_uWidth;
            std::uint32_t m_uHeight;
            std::uint8_t m_uColorType;
        } cases[] = {{8192, 8192, 6}, {8192, 8192, 4}, {16384, 5461, 0}, {16384, 16, 6}};
        for (const auto& test : cases)
        {
            SCOPED_TRACE(std::to_string(test.m_uWidth) + " x " + std::to_string(test.m_uHeight));
            const std::string strFile =
                WithHeader(test.m_uWidth, test.m_uHeight, test.m_uColorType, std::string(100, '\0'));
            // The image data is only 100 zero bytes, so the whole file stays below 200 bytes.
            ASSERT_LT(strFile.size(), 200u);
            ::Test::CLogFile log;
            rusage before{};
            ::getrusage(RUSAGE_SELF, &before);
            EXPECT_FALSE(Decode(strFile).m_bResult);
            rusage after{};
            ::getrusage(RUSAGE_SELF, &after);
            // The peak resident size, in kilobytes: an image buffer would
            // have raised it by far more.
            EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
            // None of these sizes is past the limits, so the refusal is for short data and not for
            // size.
            EXPECT_TRUE(log.Contains("test.png : the PNG image data is shorter than the image"));
        }
    }

    // Every cut of a valid file, and damaged image data, is refused or
    // decoded without reading or writing out of bounds.
    TEST(CPngLoaderTest, TruncatedAndDamagedFilesStayInBounds)
    {
        // 9 × 6 grey-with-alpha, two bytes a pixel in the file, filtered with Paeth and Average
        // and split over two IDAT chunks.
        const std::vector<std::uint8_t> raw = RandomBytes(9 * 6 * 2, 9);
        const std::string strFile = WithHeader(9, 6, 4, Png::FilterRows(raw, 18, 2, {4, 3}), 2);
        ::Test::CLogFile log;
        // Every cut from 33 bytes (the signature plus IHDR) up to one byte short of the whole file
        // must be refused. Shorter cuts are covered by the short-buffer test.
        for (std::size_t uSize = 33; uSize < strFile.size(); ++uSize)
            EXPECT_FALSE(Decode(strFile.substr(0, uSize)).m_bResult) << uSize;

        std::mt19937 random(3);
        const std::size_t uDataStart = 33;
        for (int i = 0; i < 200; ++i)
        {
            std::string strDamaged = strFile;
            // One byte past the IHDR is xored with a value from 1 to 255, so it always changes.
            // The generator is seeded, so the 200 damaged files repeat on every run.
            strDamaged[uDataStart + random() % (strFile.size() - uDataStart)] ^= static_cast<char>(1 + random() % 255);
            // A damaged chunk type could turn into a palette; such files end the program.
            if (strDamaged.find("PLTE") != std::string::npos)
                continue;
            const CDecoded decoded = Decode(strDamaged);
            if (decoded.m_bResult)
            {
                // A damaged file that still decodes must give the full 9 × 6 × 4 output bytes.
                EXPECT_EQ(decoded.m_Pixels.size(), 9u * 6u * 4u);
            }
        }
    }

    // The checks that end the program, with their reports.
    TEST(CPngLoaderDeathTest, UnhandledFilesEndTheProgram)
    {
        const std::string strFiltered(5, '\0');
        // Each case builds a 1 × 1 file from the default header with one field changed by a
        // lambda, so only that change can end the program.
        const auto withHeader = [&](void (*_pChange)(Png::CHeader&))
        {
            Png::CHeader header;
            header.m_uWidth = 1;
            header.m_uHeight = 1;
            _pChange(header);
            return Png::File(header, strFiltered);
        };
        std::string strBadSignature = withHeader([](Png::CHeader&) {});
        // Changes one byte of the eight-byte signature.
        strBadSignature[3] = 'X';

        struct CCase
        {
            const char* m_szName;
            std::string m_strFile;
            const char* m_szReport;
        };
        // 8192 × 8193 × 4 is 268,468,224 bytes, one 32,768-byte row past 256 MiB. Grey 16384 ×
        // 5462 spread to three bytes, and grey-with-alpha 8193 × 8192, land on the same total. A
        // height of 0x40000001 is reported against the side limit.
        const CCase cases[] = {
            {"signature", strBadSignature, "pngHeader[i] == fileHeader[i] failed\n Incorrect header for a PNG"},
            {"16-bit", withHeader([](Png::CHeader& _h) { _h.m_uDepth = 16; }),
             "header.m_Depth == 8 failed\n Unhandled PNG format"},
            {"interlaced", withHeader([](Png::CHeader& _h) { _h.m_uInterlace = 1; }),
             "header.m_InterlaceMethod == 0 failed\n Interlaced PNG are not handled"},
            {"filter method", withHeader([](Png::CHeader& _h) { _h.m_uFilterMethod = 1; }),
             "header.m_FilterMethod == 0 failed\n Filter method on PNG is not handled"},
            {"compression method", withHeader([](Png::CHeader& _h) { _h.m_uCompression = 1; }),
             "header.m_CompressionMethod == 0 failed\n Compression method on PNG is not handled"},
            {"too wide", withHeader([](Png::CHeader& _h) { _h.m_uWidth = 16385; }),
             "PNG images larger than 16384 x 16384 are not handled"},
            {"too high", withHeader([](Png::CHeader& _h) { _h.m_uHeight = 0x40000001; }),
             "PNG images larger than 16384 x 16384 are not handled"},
            {"one row past 256 MiB of RGBA", withHeader([](Png::CHeader& _h) { _h.m_uWidth = 8192, _h.m_uHeight = 8193; }),
             "test.png : PNG image of 8192 x 8193 pixels is larger than 256 MiB decoded; such images are not handled"},
            {"grey past 256 MiB once spread over three colours", withHeader([](Png::CHeader& _h) {
                 _h.m_uColorType = 0, _h.m_uWidth = 16384, _h.m_uHeight = 5462;
             }),
             "test.png : PNG image of 16384 x 5462 pixels is larger than 256 MiB decoded"},
            {"grey with alpha past 256 MiB", withHeader([](Png::CHeader& _h) {
                 _h.m_uColorType = 4, _h.m_uWidth = 8193, _h.m_uHeight = 8192;
             }),
             "test.png : PNG image of 8193 x 8192 pixels is larger than 256 MiB decoded"},
            {"palette chunk", WithHeader(1, 1, 2, std::string(4, '\0'), 1, Png::Chunk("PLTE", std::string(3, '\0'))),
             "0 failed\n Indexed PNG not handled"},
        };
        for (const CCase& test : cases)
        {
            ::Test::CLogFile log;
            // Any exit matches the empty pattern, and the report is then looked for in the log.
            EXPECT_DEATH(Decode(test.m_strFile), "") << test.m_szName;
            EXPECT_TRUE(log.Contains(test.m_szReport)) << test.m_szName;
        }
    }

    TEST(CPngLoaderDeathTest, TheDepthIsCheckedBeforeTheInterlacing)
    {
        // Both the depth and the interlacing are wrong, yet only the depth report may appear, so
        // the depth is checked first.
        Png::CHeader header;
        header.m_uDepth = 16;
        header.m_uInterlace = 1;
        ::Test::CLogFile log;
        EXPECT_DEATH(Decode(Png::File(header, std::string(9, '\0'))), "");
        EXPECT_TRUE(log.Contains("Unhandled PNG format"));
        EXPECT_FALSE(log.Contains("Interlaced PNG are not handled"));
    }

    using CPngLoaderFixture = ::Test::CLoaderFixture;

    // The largest images the side limit lets through, with image data of
    // zeros that really inflates to them (a megabyte for a gigabyte), end
    // the program as damaged data does, naming the file and the size,
    // before any memory is taken for their pixels.
    TEST_F(CPngLoaderFixture, ImagesLargerThan256MiBDecodedEndTheProgramBeforeTakingTheirMemory)
    {
        const struct
        {
            const char* m_szCase;
            std::uint8_t m_uColorType;
            std::uint64_t m_uFileBytesPerPixel;
        } cases[] = {{"RGBA", 6, 4}, {"grey", 0, 1}};
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            Png::CHeader header;
            header.m_uWidth = 16384;
            header.m_uHeight = 16384;
            header.m_uColorType = test.m_uColorType;
            // Each row is 16384 × bytes per pixel plus the filter byte, times 16384 rows. That
            // gives 1,073,758,208 bytes for RGBA and 268,451,840 for grey, which the deflated
            // zeros really inflate to.
            const std::uint64_t uFilteredBytes = (16384 * test.m_uFileBytesPerPixel + 1) * 16384;
            const Base::CFileName fileName =
                Write("Large.png", Png::Signature() + Png::IHDR(header) +
                                       Png::Chunk("IDAT", ::Test::DeflatedZeros(uFilteredBytes)) + Png::Chunk("IEND", ""));
            ::Test::CLogFile log;
            // The load runs in a child process, so the program's end leaves this test running.
            // Reaching the return would mean the image was loaded.
            const ::Test::CChildEnd end = ::Test::RunInChild([&] {
                const Engine::CResourceHandle hTexture = Manager().LoadResource(fileName);
                return std::string("loaded");
            });
            // Exit status 1, and a peak below 512 MiB in kilobytes, far less than either image's
            // decoded pixels would take.
            EXPECT_EQ(end.m_iStatus, 1);
            EXPECT_LT(end.m_lPeakKilobytes, 512 * 1024);
            EXPECT_TRUE(log.Contains(fileName.GetFullFileName() +
                                     " : PNG image of 16384 x 16384 pixels is larger than 256 MiB decoded; such "
                                     "images are not handled"));
        }
    }

    TEST_F(CPngLoaderFixture, TheLoaderFillsTheTextureOnce)
    {
        // 3 × 2 RGBA filtered with Up and Paeth.
        const std::vector<std::uint8_t> raw = RandomBytes(3 * 2 * 4, 21);
        const std::string strFile = WithHeader(3, 2, 6, Png::FilterRows(raw, 12, 4, {2, 4}));
        const Base::CFileName fileName = Write("Image.png", strFile);
        {
            Engine::CTypedResourceHandle<Engine::CMemoryTexture> hTexture = Manager().LoadResource(fileName);
            ASSERT_TRUE(hTexture.IsValidHandle());
            EXPECT_TRUE(hTexture->IsCreated());
            EXPECT_TRUE(hTexture->IsReady());
            EXPECT_EQ(hTexture->GetSize().m_uWidth, 3u);
            EXPECT_EQ(hTexture->GetSize().m_uHeight, 2u);
            EXPECT_EQ(hTexture->GetSize().m_uFormat, 3u);
            EXPECT_EQ(hTexture->GetUsage(), 0u);
            EXPECT_EQ(ToBytes(hTexture->GetPixels()), raw);

            // A texture that exists already keeps its pixels: another image
            // given to the loader is not even read.
            const std::string strOther = WithHeader(1, 1, 2, std::string(4, '\0'));
            Base::CBuffer other = ToBuffer(strOther);
            Base::CStreamReader reader(&other);
            Engine::CPngLoader loader;
            // Loading again into a texture that is already created must return without moving the
            // reader or filling the pixels a second time.
            loader.Load(hTexture, reader, other.GetSize());
            EXPECT_EQ(reader.GetPosition(), 0u);
            EXPECT_EQ(hTexture->GetFillCount(), 1u);
            EXPECT_EQ(ToBytes(hTexture->GetPixels()), raw);
        }
    }

    TEST_F(CPngLoaderFixture, AFileItRefusesLeavesTheTextureEmpty)
    {
        // Only the signature and a default IHDR, so the data ends before IEND.
        const Base::CFileName fileName = Write("Broken.png", Png::Signature() + Png::IHDR(Png::CHeader()));
        ::Test::CLogFile log;
        Engine::CTypedResourceHandle<Engine::CMemoryTexture> hTexture = Manager().LoadResource(fileName);
        ASSERT_TRUE(hTexture.IsValidHandle());
        // A refused file still yields a valid handle, but the texture is never created and holds
        // no pixels.
        EXPECT_FALSE(hTexture->IsCreated());
        EXPECT_TRUE(hTexture->GetPixels().IsEmpty());
        EXPECT_TRUE(log.Contains("Broken.png : the PNG data ends before its IEND chunk"));
    }
}
