/*
 * Checks a buffer that holds its bytes either plain or as zlib data, with a plain size and a
 * compressed size kept beside them. Each test fills it through SetPlain, SetCompressed or
 * GetDataToModify, then moves it between forms with Compress and Uncompress. Results are compared
 * against zlib's own compress, uncompress and compressBound, so the class is checked against data
 * it did not make. Failure cases are covered too: a plain size announced too small, input that is
 * not zlib, a truncated stream, and a write on the compressed form. Each failure leaves the
 * compressed form unchanged.
 */
#include "base/CompressionBuffer.h"

#include "base/Buffer.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
    // The last test expects this text in the log only after GetDataToModify is called on the
    // compressed form.
    const char* const s_szModifyMessage =
        "Can only modify non compressed buffer, call GetData() if you don't want to modify it";

    // Copies the string's bytes without a terminating zero; the size is narrowed to 32 bits, which
    // the short texts used here fit.
    Base::CBuffer MakeBuffer(const std::string& _strText)
    {
        return Base::CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    // Compressible text with some noise in it.
    Base::CBuffer MakeSample(std::uint32_t _uSize, std::uint32_t _uSeed)
    {
        // A fixed seed makes every sample reproducible, so a failing size can be rerun with the
        // same bytes.
        std::mt19937 generator(_uSeed);
        Base::CBuffer buffer;
        // About one byte in seven is taken from a second generator draw and the rest cycle through
        // 'a' to 'e'. This keeps the data compressible without letting zlib shrink it to almost
        // nothing.
        for (std::uint32_t i = 0; i < _uSize; ++i)
            buffer += static_cast<std::uint8_t>(generator() % 7 == 0 ? generator() : 'a' + i % 5);
        return buffer;
    }

    // zlib data made independently of the class under test.
    Base::CBuffer Deflate(const Base::CBuffer& _plain)
    {
        // compressBound is the largest size compress can produce, so the vector is big enough;
        // compress then lowers uLength to the real length, and the result keeps only that.
        uLongf uLength = ::compressBound(_plain.GetSize());
        std::vector<Bytef> bytes(uLength);
        // EXPECT and not ASSERT, because gtest's fatal assertions only work in functions returning
        // void.
        EXPECT_EQ(::compress(bytes.data(), &uLength, _plain.GetData(), _plain.GetSize()), Z_OK);
        return Base::CBuffer(bytes.data(), static_cast<std::uint32_t>(uLength));
    }
}

TEST(CompressionBufferTest, StartsEmptyAndPlain)
{
    Base::CCompressionBuffer buffer;
    EXPECT_FALSE(buffer.IsCompressed());
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetPlainSize(), 0u);
    EXPECT_EQ(buffer.GetCompressedSize(), 0u);
    EXPECT_EQ(buffer.GetType(), Base::CTypeInfo<Base::CCompressionBuffer>::GetID());
    EXPECT_TRUE(buffer.IsTypeOf(Base::CTypeInfo<Base::CCompressionBuffer>::GetID()));
    EXPECT_FALSE(buffer.IsTypeOf(Base::CTypeInfo<Base::CBuffer>::GetID()));
}

TEST(CompressionBufferTest, RoundTripRestoresBytesAndSizes)
{
    // Sizes run from empty through one byte to one above 65535, each with its own seed.
    for (const std::uint32_t uSize : {0u, 1u, 100u, 4096u, 70000u})
    {
        SCOPED_TRACE(uSize);
        const Base::CBuffer original = MakeSample(uSize, uSize + 1);
        Base::CCompressionBuffer buffer;
        buffer.SetPlain(original);
        EXPECT_EQ(buffer.GetPlainSize(), uSize);
        // Before compressing, the compressed size reports zlib's bound for the plain size, not a
        // measured length.
        EXPECT_EQ(buffer.GetCompressedSize(), ::compressBound(uSize));
        EXPECT_EQ(buffer.GetSize(), uSize);
        EXPECT_EQ(buffer.GetData(), original);

        ASSERT_TRUE(buffer.Compress());
        EXPECT_TRUE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetPlainSize(), uSize);
        EXPECT_EQ(buffer.GetSize(), buffer.GetCompressedSize());
        EXPECT_EQ(buffer.GetData().GetSize(), buffer.GetCompressedSize());
        EXPECT_LE(buffer.GetCompressedSize(), ::compressBound(uSize));
        EXPECT_FALSE(buffer.IsEmpty());
        // The compressed form is real zlib data.
        std::vector<Bytef> check(uSize + 1);
        // One spare byte lets the check see that the stream holds exactly uSize bytes and no more.
        uLongf uCheckLength = uSize + 1;
        EXPECT_EQ(::uncompress(check.data(), &uCheckLength, buffer.GetData().GetData(), buffer.GetSize()), Z_OK);
        EXPECT_EQ(uCheckLength, uSize);

        // A second call changes nothing.
        const Base::CBuffer compressed = buffer.GetData();
        // Compressing an already compressed buffer succeeds and leaves the bytes as they were,
        // instead of compressing them twice.
        EXPECT_TRUE(buffer.Compress());
        EXPECT_EQ(buffer.GetData(), compressed);

        ASSERT_TRUE(buffer.Uncompress());
        EXPECT_FALSE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetData(), original);
        EXPECT_EQ(buffer.GetSize(), uSize);
        EXPECT_EQ(buffer.GetPlainSize(), uSize);
        EXPECT_TRUE(buffer.Uncompress());
        EXPECT_EQ(buffer.GetData(), original);
    }
}

TEST(CompressionBufferTest, SetPlainOfHundredBytesGivesZlibBound)
{
    Base::CCompressionBuffer buffer;
    buffer.SetPlain(Base::CBuffer(100));
    // zlib's bound is the size plus its shifts by 12, 14 and 25 plus 13; for 100 the shifts are
    // all zero, so 100 + 13 = 113.
    EXPECT_EQ(buffer.GetCompressedSize(), 113u);
    EXPECT_EQ(buffer.GetPlainSize(), 100u);
}

TEST(CompressionBufferTest, UncompressesForeignZlibDataGivenAnAdequatePlainSize)
{
    const Base::CBuffer plain = MakeSample(5000, 7);
    const Base::CBuffer zlibData = Deflate(plain);

    struct CCase
    {
        std::uint32_t m_uAnnouncedSize;
        bool m_bSucceeds;
    };
    // The announced plain size is the room for the output. 5000 and 9000 are enough, 4999 is one
    // byte short, and 0 leaves no room.
    const CCase cases[] = {{5000, true}, {9000, true}, {4999, false}, {0, false}};
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_uAnnouncedSize);
        Base::CCompressionBuffer buffer;
        buffer.SetCompressed(zlibData, testCase.m_uAnnouncedSize);
        EXPECT_TRUE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetCompressedSize(), zlibData.GetSize());
        EXPECT_EQ(buffer.GetPlainSize(), testCase.m_uAnnouncedSize);

        EXPECT_EQ(buffer.Uncompress(), testCase.m_bSucceeds);
        if (testCase.m_bSucceeds)
        {
            EXPECT_FALSE(buffer.IsCompressed());
            // Even with 9000 announced, the stored plain size afterwards is the measured 5000.
            EXPECT_EQ(buffer.GetPlainSize(), 5000u);
            EXPECT_EQ(buffer.GetData(), plain);
        }
        else
        {
            // The failure leaves the compressed form exactly as it was.
            EXPECT_TRUE(buffer.IsCompressed());
            EXPECT_EQ(buffer.GetData(), zlibData);
            EXPECT_EQ(buffer.GetPlainSize(), testCase.m_uAnnouncedSize);
            EXPECT_EQ(buffer.GetCompressedSize(), zlibData.GetSize());
        }
    }
}

TEST(CompressionBufferTest, UncompressOfDataThatIsNotZlibFails)
{
    ::Test::CLogFile log;
    const Base::CBuffer notZlib = MakeBuffer("this is not zlib data at all");
    // Both plain text and an empty buffer are rejected, and the announced 64 survives the failure.
    for (const Base::CBuffer& data : {notZlib, Base::CBuffer()})
    {
        Base::CCompressionBuffer buffer;
        buffer.SetCompressed(data, 64);
        EXPECT_FALSE(buffer.Uncompress());
        EXPECT_TRUE(buffer.IsCompressed());
        EXPECT_EQ(buffer.GetData(), data);
        EXPECT_EQ(buffer.GetPlainSize(), 64u);
    }
    // A truncated stream fails too.
    const Base::CBuffer zlibData = Deflate(MakeSample(300, 3));
    Base::CCompressionBuffer truncated;
    // Dropping the last four bytes removes the end of the stream, zlib's trailing checksum, so the
    // announced 300 cannot help.
    truncated.SetCompressed(Base::CBuffer(zlibData.GetData(), zlibData.GetSize() - 4), 300);
    EXPECT_FALSE(truncated.Uncompress());
    EXPECT_TRUE(truncated.IsCompressed());
    // None of these failures writes to the log, unlike the misuse of GetDataToModify below.
    EXPECT_TRUE(log.ReadLines().empty());
}

TEST(CompressionBufferTest, SettersReplaceBothForms)
{
    Base::CCompressionBuffer buffer;
    buffer.SetPlain(MakeBuffer("plain text"));
    ASSERT_TRUE(buffer.Compress());
    // SetPlain on a compressed buffer replaces the bytes and switches back to the plain form.
    buffer.SetPlain(MakeBuffer("abc"));
    EXPECT_FALSE(buffer.IsCompressed());
    EXPECT_EQ(buffer.GetData(), MakeBuffer("abc"));

    // The bytes are taken as given without any check, and the plain size is stored as announced.
    buffer.SetCompressed(MakeBuffer("xyz"), 10);
    EXPECT_TRUE(buffer.IsCompressed());
    EXPECT_EQ(buffer.GetData(), MakeBuffer("xyz"));
    EXPECT_EQ(buffer.GetSize(), 3u);
    EXPECT_EQ(buffer.GetPlainSize(), 10u);

    // Clear keeps the form.
    buffer.Clear();
    EXPECT_TRUE(buffer.IsCompressed());
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetPlainSize(), 0u);
    EXPECT_EQ(buffer.GetCompressedSize(), 0u);
    EXPECT_FALSE(buffer.Uncompress());
}

TEST(CompressionBufferTest, GetDataToModifyWritesThePlainForm)
{
    ::Test::CLogFile log;
    Base::CCompressionBuffer buffer;
    // The reference points at the plain bytes; writing through it before Compress is the expected
    // use and logs nothing.
    Base::CBuffer& data = buffer.GetDataToModify();
    data.Append("hello hello hello", 17);
    EXPECT_FALSE(log.Contains(s_szModifyMessage));
    // Compress measures what was written there.
    ASSERT_TRUE(buffer.Compress());
    // Compress measures the 17 bytes written through the reference.
    EXPECT_EQ(buffer.GetPlainSize(), 17u);

    // On the compressed form it reports and still hands out the plain bytes.
    Base::CBuffer& plain = buffer.GetDataToModify();
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_TRUE(log.Contains("!m_bCompressed failed"));
    EXPECT_TRUE(log.Contains(s_szModifyMessage));
    EXPECT_TRUE(buffer.IsCompressed());
    ASSERT_TRUE(buffer.Uncompress());
    EXPECT_EQ(buffer.GetData(), MakeBuffer("hello hello hello"));
}
