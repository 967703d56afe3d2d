/*
 * Tests CCodingTable, which turns bytes into text over a chosen alphabet and decodes the text
 * back, each character carrying a fixed number of bits. Each test gets its own fixture, whose log
 * file is searched to count the reports the table writes on failures. Tests check both the
 * returned values and how many reports appeared. SetCodingTable must succeed before Encode, Decode
 * or the size queries do anything, and refused calls leave the caller's buffers untouched.
 */
#include "base/CodingTable.h"

#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
    const char* const s_szHex = "0123456789abcdef";
    const char* const s_sz64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

    class CodingTableTest : public ::testing::Test
    {
    protected:
        // How many times the text occurs in the log of this test.
        std::size_t CountInLog(const std::string& _strText) const
        {
            const std::string log = ::Test::ReadWholeFile(m_logFile.GetPath());
            std::size_t count = 0;
            // Searching again from pos + 1 counts overlapping occurrences too.
            for (std::size_t pos = log.find(_strText); pos != std::string::npos; pos = log.find(_strText, pos + 1))
                ++count;
            return count;
        }

        ::Test::CLogFile m_logFile;
    };

    std::vector<std::uint8_t> RandomBytes(std::size_t _size, std::uint32_t _seed)
    {
        // A fixed seed makes every run, and every failure, reproduce the same bytes; each byte is
        // the low 8 bits of one 32-bit draw.
        std::mt19937 generator(_seed);
        std::vector<std::uint8_t> bytes(_size);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(generator());
        return bytes;
    }
}

TEST_F(CodingTableTest, HexTableCodesOneByteAsTwoDigits)
{
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_szHex), 16u);
    // The sizes asked for leave room beyond two digits per byte and the terminator: 4 for one
    // byte, 6 for one two-byte element.
    EXPECT_EQ(table.GetEncodedSize(1, 1), 4u);
    EXPECT_EQ(table.GetEncodedSize(1, 2), 6u);
    EXPECT_EQ(table.GetDecodedSize("a5", 1), 1u);

    const std::uint8_t byte = 0xA5;
    // Filled with 'x' so the test sees that Encode writes its own terminating zero after "a5".
    char text[4] = {'x', 'x', 'x', 'x'};
    table.Encode(text, &byte, 1);
    EXPECT_STREQ(text, "a5");

    std::uint8_t decoded[3] = {0x11, 0x11, 0x11};
    // Decode writes the byte 0xA5, then a zero byte, and leaves decoded[2] alone.
    ASSERT_TRUE(table.Decode(decoded, 2, "a5"));
    EXPECT_EQ(decoded[0], 0xA5);
    EXPECT_EQ(decoded[1], 0x00);
    EXPECT_EQ(decoded[2], 0x11);
    EXPECT_EQ(CountInLog("failed"), 0u);
}

TEST_F(CodingTableTest, SixtyFourCharactersCodeTwoBytesAsThreeCharacters)
{
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_sz64), 64u);
    const std::uint8_t bytes[2] = {0xFB, 0xF1};
    ASSERT_EQ(table.GetEncodedSize(2, 1), 4u);
    char text[4];
    table.Encode(text, bytes, 2);
    // 111110 111111 0001(00): the last character carries two padding bits.
    EXPECT_STREQ(text, "+-E");

    std::uint8_t decoded[3];
    ASSERT_TRUE(table.Decode(decoded, sizeof(decoded), text));
    EXPECT_EQ(decoded[0], 0xFB);
    EXPECT_EQ(decoded[1], 0xF1);
    EXPECT_EQ(decoded[2], 0x00);
}

TEST_F(CodingTableTest, AlphabetLengthFixesBitsPerCharacter)
{
    Base::CCodingTable table;
    // 'abc' keeps 'ab': one bit per character, most significant first.
    ASSERT_EQ(table.SetCodingTable("abc"), 2u);
    const std::uint8_t byte = 0x80;
    char text[10];
    table.Encode(text, &byte, 1);
    EXPECT_STREQ(text, "baaaaaaa");

    // 100 characters use their first 64 only.
    std::string alphabet;
    for (int i = 0; i < 100; ++i)
        alphabet.push_back(static_cast<char>('!' + i));
    ASSERT_EQ(table.SetCodingTable(alphabet.c_str()), 64u);
    EXPECT_EQ(table.GetCharacterIndex(alphabet[63]), 63u);
    EXPECT_EQ(CountInLog("Character not found"), 0u);
    // A character past the kept 64 is unknown. The lookup returns 0 and writes one "Character not
    // found" report.
    EXPECT_EQ(table.GetCharacterIndex(alphabet[64]), 0u);
    EXPECT_EQ(CountInLog("Character not found"), 1u);

    // The first occurrence of a repeated character wins.
    ASSERT_EQ(table.SetCodingTable("xyxz"), 4u);
    EXPECT_EQ(table.GetCharacterIndex('x'), 0u);
}

TEST_F(CodingTableTest, RoundTripsForEveryWidth)
{
    std::string alphabet;
    // Characters start at 1, so none of them is the terminating zero that Encode appends and
    // Decode stops at.
    for (int i = 0; i < 128; ++i)
        alphabet.push_back(static_cast<char>(i + 1));
    for (std::uint32_t bits = 1; bits <= 7; ++bits)
    {
        Base::CCodingTable table;
        // A prefix of 2^bits characters gives exactly bits bits per character, from 1 to 7.
        ASSERT_EQ(table.SetCodingTable(alphabet.substr(0, 1u << bits).c_str()), 1u << bits);
        for (std::uint32_t count = 1; count <= 13; ++count)
        {
            SCOPED_TRACE("bits " + std::to_string(bits) + ", bytes " + std::to_string(count));
            const std::vector<std::uint8_t> bytes = RandomBytes(count, bits * 100 + count);
            // Filled with 0x7F rather than zero, so strlen can only stop at a zero that Encode
            // wrote itself.
            std::vector<char> text(table.GetEncodedSize(count, 1), '\x7F');
            table.Encode(text.data(), bytes.data(), count);
            const std::size_t length = std::strlen(text.data());
            // The last character is padded: 2 bytes at 3 bits per character are 16 bits, which
            // need (16 + 2) / 3 = 6 characters.
            EXPECT_EQ(length, (count * 8 + bits - 1) / bits);
            ASSERT_LT(length, text.size());

            // Two bytes of slack filled with 0xEE show that Decode writes exactly count bytes and
            // one zero after them.
            std::vector<std::uint8_t> decoded(count + 2, 0xEE);
            ASSERT_TRUE(table.Decode(decoded.data(), static_cast<std::uint32_t>(decoded.size()), text.data()));
            EXPECT_EQ(table.GetDecodedSize(text.data(), 1), count);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded.begin()));
            EXPECT_EQ(decoded[count], 0u);
        }
    }
    EXPECT_EQ(CountInLog("failed"), 0u);
}

TEST_F(CodingTableTest, TypedEncodeUsesTheElementSize)
{
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_szHex), 16u);
    const std::uint16_t values[2] = {0x1234, 0xABCD};
    std::uint8_t bytes[4];
    // The raw bytes of the two values in host order, so both encodings read the same memory.
    std::memcpy(bytes, values, sizeof(bytes));

    char typedText[16];
    // Two 16-bit elements encode as 4 bytes, which is 8 hex digits, the same as the byte form;
    // GetDecodedSize with element size 2 then reports 2 elements.
    table.Encode(typedText, values, 2);
    char byteText[16];
    table.Encode(byteText, bytes, 4);
    EXPECT_STREQ(typedText, byteText);
    EXPECT_EQ(std::strlen(typedText), 8u);
    EXPECT_EQ(table.GetDecodedSize(typedText, 2), 2u);
}

TEST_F(CodingTableTest, TypedEncodeRefusesWithoutTableOrPointers)
{
    Base::CCodingTable table;
    const std::uint8_t byte = 0xA5;
    char text[8] = "keep";

    // With no alphabet set, Encode writes nothing and logs "CodingTable Not set" once.
    table.Encode(text, &byte, 1);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(CountInLog("CodingTable Not set"), 1u);

    ASSERT_EQ(table.SetCodingTable(s_szHex), 16u);
    table.Encode(text, static_cast<const std::uint8_t*>(nullptr), 1);
    table.Encode(static_cast<char*>(nullptr), &byte, 1);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(CountInLog("WrongParameters"), 2u);

    // No element: the typed form writes nothing, the byte form only the zero.
    table.Encode(text, &byte, 0);
    EXPECT_STREQ(text, "keep");
    table.Encode(text, static_cast<const void*>(&byte), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(CodingTableTest, RefusedAlphabets)
{
    struct SCase
    {
        const char* m_szAlphabet;
        const char* m_szReport;
    };
    const std::string tooLong(256, 'q');
    const SCase cases[] = {
        {nullptr, "Invalid parameter: Codingtable is NULL"},
        {"", "Coding table is too short"},
        {"x", "Coding table is too short"},
        {tooLong.c_str(), "Coding table is too long"},
    };
    for (const SCase& refused : cases)
    {
        SCOPED_TRACE(refused.m_szReport);
        Base::CCodingTable table;
        // The report is counted before and after, since the same text may already appear from
        // earlier cases.
        const std::size_t reportsBefore = CountInLog(refused.m_szReport);
        EXPECT_EQ(table.SetCodingTable(refused.m_szAlphabet), 0u);
        EXPECT_EQ(CountInLog(refused.m_szReport), reportsBefore + 1);
        EXPECT_EQ(table.GetEncodedSize(1, 1), 0u);
        EXPECT_EQ(table.GetDecodedSize("ab", 1), 0u);
    }
    // Each of the four refused tables makes both size queries report that no table is set: 4 × 2 =
    // 8.
    EXPECT_EQ(CountInLog("Coding table not Set"), 8u);

    // A null alphabet changes nothing; a refused one leaves no table.
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_szHex), 16u);
    // A null alphabet is refused without dropping the hex table, which still gives 4. The
    // too-short "x" does clear it, so the size falls to 0.
    EXPECT_EQ(table.SetCodingTable(nullptr), 0u);
    EXPECT_EQ(table.GetEncodedSize(1, 1), 4u);
    EXPECT_EQ(table.SetCodingTable("x"), 0u);
    EXPECT_EQ(table.GetEncodedSize(1, 1), 0u);
}

TEST_F(CodingTableTest, DecodeReadsUnknownCharactersAsZero)
{
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_szHex), 16u);
    std::uint8_t decoded[2];
    // 'a' gives 10 in the high nibble. '!' is not in the alphabet and reads as 0, giving 0xA0 plus
    // one report.
    ASSERT_TRUE(table.Decode(decoded, sizeof(decoded), "a!"));
    EXPECT_EQ(decoded[0], 0xA0);
    EXPECT_EQ(decoded[1], 0x00);
    EXPECT_EQ(CountInLog("Character not found"), 1u);

    // An element size of 0 is refused with the result 0 and one report.
    EXPECT_EQ(table.GetDecodedSize("a5", 0), 0u);
    EXPECT_EQ(CountInLog("Size Element of destination buffer can't be null"), 1u);
}

TEST_F(CodingTableTest, DecodeRefusesWhatWouldOverflowTheDestination)
{
    Base::CCodingTable table;
    ASSERT_EQ(table.SetCodingTable(s_sz64), 64u);

    // 3 characters of 6 bits: 2 bytes and the zero.
    std::uint8_t decoded[4] = {0x11, 0x11, 0x11, 0x11};
    // "+-E" decodes to 2 bytes plus the terminating zero, so a size of 2 is refused before
    // anything is written.
    EXPECT_FALSE(table.Decode(decoded, 2, "+-E"));
    EXPECT_EQ(decoded[0], 0x11);
    EXPECT_EQ(decoded[2], 0x11);
    EXPECT_EQ(CountInLog("Destination buffer too small"), 1u);
    EXPECT_TRUE(table.Decode(decoded, 3, "+-E"));
    EXPECT_EQ(decoded[3], 0x11);

    // The empty text writes two zeros.
    std::uint8_t empty[3] = {0x11, 0x11, 0x11};
    // Even the empty text needs room for two zero bytes: size 1 is refused with the buffer
    // untouched, and size 2 gets both zeros.
    EXPECT_FALSE(table.Decode(empty, 1, ""));
    EXPECT_EQ(empty[0], 0x11);
    EXPECT_TRUE(table.Decode(empty, 2, ""));
    EXPECT_EQ(empty[0], 0x00);
    EXPECT_EQ(empty[1], 0x00);
    EXPECT_EQ(empty[2], 0x11);
    EXPECT_EQ(CountInLog("Destination buffer too small"), 2u);

    // A null destination or a null text fails with "WrongParameters", whatever size is given.
    EXPECT_FALSE(table.Decode(nullptr, 100, "AB"));
    EXPECT_FALSE(table.Decode(decoded, 4, nullptr));
    EXPECT_EQ(CountInLog("WrongParameters"), 2u);

    Base::CCodingTable unset;
    // Decode on a table that was never set fails and reports it.
    EXPECT_FALSE(unset.Decode(decoded, 4, "AB"));
    EXPECT_EQ(CountInLog("Coding table not Set"), 1u);
}
