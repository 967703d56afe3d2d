/*
 * Checks CCRC32 against well-known CRC-32 check values and against zlib's crc32 and table as a
 * reference. Known texts go through the raw-pointer, CString and CBuffer forms. Compute starts its
 * register from the initial value as given and returns the complement, so continuing zlib's result
 * needs the complement of the previous value. Sweeps over lengths, offsets and initial values
 * reach both the 16-byte folding path and the remainder path. RandomBytes uses a seeded mt19937,
 * so every run sees the same data.
 */
#include "base/CRC32.h"

#include "base/Buffer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    // One text with its standard CRC-32; "123456789" gives the usual check value 0xCBF43926.
    struct SKnownCRC
    {
        const char* m_szText;
        std::uint32_t m_Value;
    };

    const SKnownCRC s_knownCRCs[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"ROOT", 0x206114EFu},
        {"Root", 0xB6C65665u},
        {"a", 0xE8B7BE43u},
        {"ab", 0x9E83486Du},
    };

    std::vector<std::uint8_t> RandomBytes(std::size_t _size, std::uint32_t _seed)
    {
        std::mt19937 generator(_seed);
        std::vector<std::uint8_t> bytes(_size);
        // Each byte is the low 8 bits of one 32-bit generator output.
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(generator());
        return bytes;
    }
}

TEST(CRC32Test, KnownValuesThroughEveryEntryPoint)
{
    for (const SKnownCRC& known : s_knownCRCs)
    {
        SCOPED_TRACE(known.m_szText);
        // strlen gives 0 for "", so the empty-input path is reached by every entry point.
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(known.m_szText));

        EXPECT_EQ(Base::CCRC32(known.m_szText, length).GetValue(), known.m_Value);

        Base::CCRC32 fromText;
        // The expected value is that of the text bytes alone, so no terminator is hashed.
        fromText.Compute(Base::CString(known.m_szText));
        EXPECT_EQ(fromText.GetValue(), known.m_Value);

        Base::CCRC32 fromBuffer(Base::CBuffer(known.m_szText, length));
        EXPECT_EQ(fromBuffer.GetValue(), known.m_Value);
    }
}

TEST(CRC32Test, TableIsTheReflectedStandardTable)
{
    // Building the table twice must leave it exactly as checked below.
    Base::CCRC32::BuildTable();
    Base::CCRC32::BuildTable();
    const std::uint32_t* pTable = Base::CCRC32::GetTable();
    EXPECT_EQ(pTable[0], 0x00000000u);
    EXPECT_EQ(pTable[1], 0x77073096u);
    // Entry 0x80 is the reflected CRC-32 polynomial.
    EXPECT_EQ(pTable[128], 0xEDB88320u);
    EXPECT_EQ(pTable[255], 0x2D02EF8Du);

    const z_crc_t* pZlibTable = ::get_crc_table();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(pTable[i], static_cast<std::uint32_t>(pZlibTable[i])) << "entry " << i;
}

// The update starts from the initial value itself: chaining two standard
// computations needs the complement of the first result.
TEST(CRC32Test, ComputeStartsFromTheInitialValueItself)
{
    Base::CCRC32 first("1234", 4);
    Base::CCRC32 chained;
    // first holds the complemented register after "1234"; complementing it again restores the
    // register, so continuing over "56789" yields the value of the whole "123456789".
    chained.Compute("56789", 5, ~first.GetValue());
    EXPECT_EQ(chained.GetValue(), 0xCBF43926u);

    // The same rule, byte by byte with the table, as the definition of the update.
    const std::uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF, 0x42};
    for (std::uint32_t initial : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x80000001u})
    {
        std::uint32_t reg = initial;
        for (std::uint8_t byte : bytes)
            reg = (reg >> 8) ^ Base::CCRC32::GetTable()[(reg ^ byte) & 0xFFu];
        Base::CCRC32 crc;
        crc.Compute(bytes, sizeof(bytes), initial);
        EXPECT_EQ(crc.GetValue(), ~reg) << std::hex << initial;
    }
}

TEST(CRC32Test, NoBytesGiveTheComplementOfTheInitialValue)
{
    Base::CBuffer empty;
    // With the default start the empty result is 0, the complement of 0xFFFFFFFF, and 0 counts as
    // null.
    EXPECT_EQ(Base::CCRC32(empty).GetValue(), 0u);
    EXPECT_TRUE(Base::CCRC32(empty).IsNull());

    Base::CCRC32 crc(0x11111111u);
    crc.Compute(empty, 0x12345678u);
    // Constructing from a number stores it, but Compute replaces it: ~0x12345678 is 0xEDCBA987.
    EXPECT_EQ(crc.GetValue(), ~0x12345678u);

    // A null pointer is no data, whatever length comes with it.
    crc.Compute(nullptr, 16, 0x0000FFFFu);
    // The complement of 0x0000FFFF, since the 16 claimed bytes are ignored.
    EXPECT_EQ(crc.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(Base::CCRC32(nullptr, 16).GetValue(), 0u);
}

TEST(CRC32Test, LargeBuffersMatchZlib)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(1 << 20, 7);
    // Lengths on both sides of 16-byte boundaries, plus odd sizes up to 1 MiB.
    for (std::uint32_t length : {1u, 3u, 15u, 16u, 17u, 4095u, 65537u, 1u << 20})
    {
        const uLong expected = ::crc32(0, bytes.data(), length);
        EXPECT_EQ(Base::CCRC32(bytes.data(), length).GetValue(), static_cast<std::uint32_t>(expected))
            << "length " << length;
    }
    Base::CBuffer buffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(Base::CCRC32(buffer).GetValue(),
              static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
}

// Long runs are folded in 16-byte blocks and the rest left to zlib: every
// split of blocks and rest, at every alignment, from any register.
TEST(CRC32Test, EveryLengthAndAlignmentMatchesZlib)
{
    const std::vector<std::uint8_t> bytes = RandomBytes(400, 11);
    // Stops trying further lengths after five mismatches, which keeps the failure output short.
    int iFailures = 0;
    for (std::uint32_t uOffset = 0; uOffset < 16; ++uOffset)
        for (std::uint32_t uLength = 1; uLength <= 300 && iFailures < 5; ++uLength)
            for (std::uint32_t uInitial : {0xFFFFFFFFu, 0u, 0x12345678u})
            {
                Base::CCRC32 crc;
                crc.Compute(bytes.data() + uOffset, uLength, uInitial);
                // zlib takes a previous final CRC, so ~uInitial puts its register at uInitial; for
                // 0xFFFFFFFF that is zlib's usual start of 0.
                const uLong expected = ::crc32(static_cast<uLong>(~uInitial), bytes.data() + uOffset, uLength);
                if (crc.GetValue() != static_cast<std::uint32_t>(expected))
                {
                    ++iFailures;
                    ADD_FAILURE() << "offset " << uOffset << ", length " << uLength << ", initial " << uInitial;
                }
            }
}

TEST(CRC32Test, ValueConstructionCopyAndComparison)
{
    // The value is stored as given, with nothing computed.
    const Base::CCRC32 ready(0xCBF43926u);
    const Base::CCRC32 computed("123456789", 9);
    const Base::CCRC32 copy(computed);
    EXPECT_EQ(ready.GetValue(), 0xCBF43926u);
    EXPECT_TRUE(ready == computed);
    EXPECT_FALSE(ready != copy);
    EXPECT_TRUE(ready != Base::CCRC32(0u));
    EXPECT_FALSE(ready.IsNull());

    Base::CCRC32 assigned;
    assigned = computed;
    EXPECT_EQ(assigned.GetValue(), 0xCBF43926u);

    // GetInstance returns one shared object holding 0.
    EXPECT_EQ(Base::CCRC32::GetInstance().GetValue(), 0u);
    EXPECT_EQ(&Base::CCRC32::GetInstance(), &Base::CCRC32::GetInstance());
}
