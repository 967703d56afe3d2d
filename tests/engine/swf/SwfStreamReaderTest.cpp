/*
 * Tests that CSwfStreamReader, reading from an in-memory stream, sign-extends signed and
 * fixed-point bit fields, turns a rectangle's twips into pixels, and mixes bit and byte reads. It
 * also checks that reads never pass a limit or the data's end, with missing bytes coming back as
 * zeros and nothing logged. Each test builds its bytes by hand or with CSwfBitWriter, wraps them
 * in a CMemoryStream and reads them back through one reader.
 */
#include "engine/swf/SwfStreamReader.h"

#include "engine/support/AppTestSupport.h"
#include "engine/swf/SwfType.h"
#include "support/MemoryStream.h"
#include "support/SwfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using Engine::Swf::CSwfStreamReader;

    // Each int is cast to char, so values from 0x80 to 0xFF become single raw bytes and not
    // two-byte characters.
    std::string Bytes(std::initializer_list<int> _bytes)
    {
        std::string strBytes;
        for (int iByte : _bytes)
            strBytes += static_cast<char>(iByte);
        return strBytes;
    }

    // For 0xF8 the five bits 11111 read as -1 when signed and as 31 when unsigned, which the last
    // check shows. The fixed cases divide the signed field by 65536: 0x10000 in 18 bits is +1.0,
    // while in 17 bits its top bit is the sign, giving -1.0.
    TEST(SwfStreamReader, SignedAndFixedBitFieldsExtendTheirSign)
    {
        struct
        {
            std::string m_strBytes;
            std::uint32_t m_uBits;
            bool m_bFixed;
            double m_dExpected;
        } cases[] = {
            {Bytes({0xF8}), 5, false, -1.0},                   // 11111
            {Bytes({0x78}), 5, false, 15.0},                   // 01111
            {Bytes({0x80, 0x00, 0x00}), 17, true, -1.0},       // 1 and sixteen zeros
            {Bytes({0x40, 0x00, 0x00}), 18, true, 1.0},        // 01 and sixteen zeros
            {Bytes({0xC0, 0x00, 0x00}), 18, true, -1.0},
            {Bytes({0x60, 0x00, 0x00}), 17, true, 0.75},       // 0.11 in binary
            {Bytes({0xFF, 0xFF, 0xFF, 0xFE}), 32, false, -2.0},
            {Bytes({0x00}), 0, false, 0.0},
        };
        for (const auto& test : cases)
        {
            ::Test::CMemoryStream stream(test.m_strBytes);
            CSwfStreamReader reader(&stream);
            // 0x60 read as 17 bits is 0xC000, and 49152 / 65536 gives the 0.75 expected.
            const double dValue = test.m_bFixed ? reader.ReadFixedBits(test.m_uBits) : reader.ReadSB(test.m_uBits);
            EXPECT_DOUBLE_EQ(dValue, test.m_dExpected) << test.m_uBits << " bits";
        }
        ::Test::CMemoryStream stream(Bytes({0xF8}));
        CSwfStreamReader reader(&stream);
        EXPECT_EQ(reader.ReadUB(5), 31u);
    }

    // Five signed 5-bit fields make 25 bits, padded to four bytes, so the marker byte is the
    // fifth. Each twip value is divided by 20, so -3, 10, 2 and 15 become -0.15, 0.5, 0.1 and
    // 0.75.
    TEST(SwfStreamReader, ARectEndsOnTheByteAfterItsBitsAndHoldsPixels)
    {
        ::Test::CSwfBitWriter writer;
        writer.WriteUB(5, 5);
        for (int iTwips : {-3, 10, 2, 15})
            writer.WriteSB(iTwips, 5);
        writer.WriteU8(0xAB);
        const std::string strBytes = writer.GetBytes();
        ASSERT_EQ(strBytes.size(), 5u);

        ::Test::CMemoryStream stream(strBytes);
        CSwfStreamReader reader(&stream);
        Engine::Swf::CSwfRect rect;
        reader >> rect;
        std::uint8_t uNext = 0;
        // Reading 0xAB right after the rectangle shows the reader dropped the seven pad bits
        // before the byte read.
        reader >> uNext;
        EXPECT_EQ(uNext, 0xAB);
        EXPECT_EQ(reader.GetPosition(), 5u);
        EXPECT_FLOAT_EQ(rect.m_XMin, -0.15f);
        EXPECT_FLOAT_EQ(rect.m_XMax, 0.5f);
        EXPECT_FLOAT_EQ(rect.m_YMin, 0.1f);
        EXPECT_FLOAT_EQ(rect.m_YMax, 0.75f);
    }

    // 0xA0 is 101 followed by 00000, so ReadUB(3) gives 5. The byte read then takes 0x42, the next
    // whole byte, while the five unread bits of 0xA0 stay held.
    TEST(SwfStreamReader, ByteReadsTakeTheByteAfterTheOneReadBitByBit)
    {
        ::Test::CMemoryStream stream(Bytes({0xA0, 0x42, 0xFF}));
        CSwfStreamReader reader(&stream);
        EXPECT_EQ(reader.ReadUB(3), 5u);
        std::uint8_t uByte = 0;
        reader >> uByte;
        EXPECT_EQ(uByte, 0x42);
        // The held byte goes on until it is aligned away.
        EXPECT_EQ(reader.ReadUB(5), 0u);
        // With the held byte used up, this bit comes from 0xFF, the byte after 0x42.
        EXPECT_EQ(reader.ReadUB(1), 1u);
        reader.AlignBits();
        // AlignBits drops the seven bits left of 0xFF, and a read past the data's end gives 0.
        EXPECT_EQ(reader.ReadUB(8), 0u);
    }

    // The u32 read meets the limit after three bytes: the missing high byte reads as zero, so the
    // little-endian value is 0x00332211 in place of the 0xFFFFFFFF written before.
    TEST(SwfStreamReader, NothingIsReadBeyondTheLimitAndNothingIsReported)
    {
        ::Test::CLogCapture log;
        ::Test::CMemoryStream stream(Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
        CSwfStreamReader reader(&stream, "Limits.swf");
        EXPECT_EQ(reader.GetName(), "Limits.swf");
        reader.SetLimit(3);
        std::uint32_t uValue = 0xFFFFFFFF;
        reader >> uValue;
        EXPECT_EQ(uValue, 0x00332211u);
        EXPECT_EQ(reader.GetPosition(), 3u);
        EXPECT_EQ(reader.ReadUB(16), 0u);
        // Skip stops at the limit, so the position stays at 3 instead of reaching 13.
        reader.Skip(10);
        EXPECT_EQ(reader.GetPosition(), 3u);
        EXPECT_TRUE(reader.IsEndOfStream());

        // A limit beyond the data stops at the data's end.
        reader.SetLimit(1000);
        Base::CString strText;
        // The string reads up to the data's end with no terminator present, giving the three bytes
        // 0x44, 0x55 and 0x66.
        reader >> strText;
        EXPECT_EQ(strText, Bytes({0x44, 0x55, 0x66}));
        std::uint16_t uPast = 0xFFFF;
        reader >> uPast;
        EXPECT_EQ(uPast, 0u);
        EXPECT_EQ(reader.GetPosition(), 6u);
        // Cut reads, skips and the end of the data must all pass without any log line.
        EXPECT_TRUE(log.GetLines().empty());
    }

    // Skip works before any read, and a reader made without a name still reports a name that is
    // not empty.
    TEST(SwfStreamReader, SkipsFromTheVeryStartAndNamesUnnamedData)
    {
        ::Test::CMemoryStream stream(Bytes({1, 2, 3, 4}));
        CSwfStreamReader reader(&stream);
        reader.Skip(2);
        std::uint8_t uByte = 0;
        reader >> uByte;
        EXPECT_EQ(uByte, 3);
        EXPECT_FALSE(reader.GetName().IsEmpty());
    }
}
