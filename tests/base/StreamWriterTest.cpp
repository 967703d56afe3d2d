/*
 * Tests CStreamWriter over a CBuffer and over a ::Test::CMemoryStream. They cover text writes
 * ending lines with CRLF, words followed by a blank, and binary values in little-endian fixed
 * widths. They also cover block and buffer writes, line counting, flushing and copying from a
 * reader. Against a stream, bytes are handed over in 4096-byte blocks, with the remainder at Flush
 * or destruction. Against a buffer, writing starts at the buffer's first byte. A subclass
 * overriding OnBytesWritten records each run the writer reports and how many stream writes had
 * happened by then. Null targets are logged and writes to them go nowhere.
 */
#include "base/StreamWriter.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Base::CBuffer;
    using Base::CStreamWriter;

    std::string ToText(const CBuffer& _buffer)
    {
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    // The bytes one writer call puts into an empty buffer.
    template <class TWrite>
    std::string Written(TWrite _write)
    {
        // The writer is destroyed before the buffer is read, so the result is what the writer left
        // there at its end.
        CBuffer buffer;
        {
            CStreamWriter writer(&buffer);
            _write(writer);
        }
        return ToText(buffer);
    }
}

TEST(CStreamWriter, TextWrites)
{
    CBuffer buffer;
    CStreamWriter writer(&buffer);
    // WriteLine ends the text with CRLF and adds one to the line count.
    writer.WriteLine("ab");
    EXPECT_EQ(ToText(buffer), "ab\r\n");
    EXPECT_EQ(writer.GetLineCount(), 1u);

    // WriteWord writes the word and then a single blank.
    EXPECT_EQ(Written([](CStreamWriter& _w) { _w.WriteWord("x"); _w.Write("y"); }), "x y");
    EXPECT_EQ(Written([](CStreamWriter& _w) { _w.Write('c'); _w.WriteLine(""); }), "c\r\n");
    EXPECT_EQ(writer.GetStream(), nullptr);
}

TEST(CStreamWriter, BinaryValuesAreLittleEndianWithFixedWidths)
{
    using W = CStreamWriter;
    // Each case builds its bytes at array initialisation. Examples: -2 as int32 is FE FF FF FF;
    // 1.0f is 0x3F800000 and 1.0 is 0x3FF0000000000000, both stored low byte first. A bool takes
    // one byte, and both string forms end with a zero byte. A null block still returns true and
    // writes nothing.
    const struct
    {
        const char* m_szWhat;
        std::string m_strWritten;
        std::string m_strExpected;
    } cases[] = {
        {"uint32", Written([](W& _w) { _w << std::uint32_t(0x04030201u); }), std::string("\x01\x02\x03\x04", 4)},
        {"int32", Written([](W& _w) { _w << std::int32_t(-2); }), std::string("\xFE\xFF\xFF\xFF", 4)},
        {"float", Written([](W& _w) { _w << 1.0f; }), std::string("\x00\x00\x80\x3F", 4)},
        {"uint64", Written([](W& _w) { _w << std::uint64_t(0x0807060504030201ull); }),
         std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"int64", Written([](W& _w) { _w << std::int64_t(-1); }), std::string(8, '\xFF')},
        {"double", Written([](W& _w) { _w << 1.0; }), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8)},
        {"int16", Written([](W& _w) { _w << std::int16_t(0x0102); }), std::string("\x02\x01", 2)},
        {"uint16", Written([](W& _w) { _w << std::uint16_t(0xFFFE); }), std::string("\xFE\xFF", 2)},
        {"char", Written([](W& _w) { _w << 'q'; }), "q"},
        {"int8", Written([](W& _w) { _w << std::int8_t(-1); }), "\xFF"},
        {"uint8", Written([](W& _w) { _w << std::uint8_t(7); }), "\x07"},
        {"bool", Written([](W& _w) { _w << true << false; }), std::string("\x01\x00", 2)},
        {"string", Written([](W& _w) { _w << Base::CString("ab"); }), std::string("ab\0", 3)},
        {"literal", Written([](W& _w) { _w << "ab"; }), std::string("ab\0", 3)},
        {"through the interface",
         Written([](W& _w) { static_cast<Base::IBinaryStreamWriter&>(_w) << "a" << std::uint16_t(1); }),
         std::string("a\0\x01\x00", 4)},
        {"block", Written([](W& _w) { EXPECT_TRUE(_w.WriteBlock("xyz", 2)); EXPECT_TRUE(_w.WriteBlock(nullptr, 4)); }),
         "xy"},
        {"buffer", Written([](W& _w) { EXPECT_TRUE(_w.WriteBuffer(CBuffer("pq", 2))); }), "pq"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.m_strWritten, test.m_strExpected) << test.m_szWhat;
}

TEST(CStreamWriter, LineCountCountsEveryLineFeedByte)
{
    CBuffer buffer;
    CStreamWriter writer(&buffer);
    // Every 0x0A byte counts, binary ones too: the uint8 10 is one. The bytes 00 00 0A 0A of
    // 0x0A0A0000 are two more, and '\n' makes 4.
    writer << std::uint8_t(10);
    writer << std::uint32_t(0x0A0A0000u);
    writer.Write('\n');
    EXPECT_EQ(writer.GetLineCount(), 4u);
}

TEST(CStreamWriter, OverwritesTheBufferFromItsStart)
{
    CBuffer buffer("XYZ", 3);
    CStreamWriter writer(&buffer);
    // The writer starts at offset 0: "ab" overwrites "XY", and "cde" overwrites 'Z' and grows the
    // buffer to 5.
    writer.Write("ab");
    EXPECT_EQ(ToText(buffer), "abZ");
    writer.Write("cde");
    EXPECT_EQ(ToText(buffer), "abcde");
    // A buffer is never flushed anywhere: Flush answers what it holds.
    EXPECT_EQ(writer.Flush(), 5u);
    EXPECT_EQ(ToText(buffer), "abcde");

    // Its own bytes written again, although they move as the buffer grows.
    writer.WriteBuffer(buffer);
    // The whole buffer is appended to itself: "abcde" becomes "abcdeabcde".
    EXPECT_EQ(ToText(buffer), "abcdeabcde");
    // The 2 bytes at the buffer's start, "ab", are appended.
    writer.WriteBlock(buffer.GetData(), 2);
    EXPECT_EQ(ToText(buffer), "abcdeabcdeab");
}

TEST(CStreamWriter, StreamReceivesBlocksOf4096Bytes)
{
    ::Test::CMemoryStream stream;
    {
        CStreamWriter writer(&stream);
        EXPECT_EQ(writer.GetStream(), &stream);
        EXPECT_EQ(stream.GetRefCount(), 1u);
        for (int i = 0; i < 10000; ++i)
            writer.Write(static_cast<char>(i % 251));
        // While the writer lives, only full 4096-byte blocks have reached the stream.
        EXPECT_EQ(stream.GetWriteSizes(), (std::vector<std::uint32_t>{4096, 4096}));
    }
    // Destruction hands over the last 1808 bytes (10000 - 2 * 4096) and releases the stream
    // reference.
    EXPECT_EQ(stream.GetWriteSizes(), (std::vector<std::uint32_t>{4096, 4096, 1808}));
    EXPECT_FALSE(stream.IsReferenced());
    ASSERT_EQ(stream.GetData().size(), 10000u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(stream.GetData()[i]), i % 251) << i;
}

TEST(CStreamWriter, FlushHandsOverWhatIsPending)
{
    ::Test::CMemoryStream stream;
    CStreamWriter writer(&stream);
    // With nothing pending, Flush returns 0 and makes no stream write.
    EXPECT_EQ(writer.Flush(), 0u);
    std::string strBig(10000, 'x');
    writer.Write(strBig);
    // The two full blocks were already delivered, so Flush hands over the remaining 1808 bytes; a
    // second Flush finds nothing.
    EXPECT_EQ(writer.Flush(), 1808u);
    EXPECT_EQ(writer.Flush(), 0u);
    writer.WriteLine("end");
    // "end" plus CRLF is 5 bytes.
    EXPECT_EQ(writer.Flush(), 5u);
    EXPECT_EQ(stream.GetWriteSizes(), (std::vector<std::uint32_t>{4096, 4096, 1808, 5}));
    EXPECT_EQ(stream.GetData(), strBig + "end\r\n");
}

TEST(CStreamWriter, NullStreamIsReportedAndWritesGoNowhere)
{
    ::Test::CLogFile log;
    {
        // The cast selects the stream constructor; the writer logs both messages and discards its
        // writes.
        CStreamWriter writer(static_cast<Base::CStream*>(nullptr));
        writer.WriteLine("lost");
        EXPECT_EQ(writer.GetStream(), nullptr);
    }
    EXPECT_TRUE(log.Contains("m_pStream failed"));
    EXPECT_TRUE(log.Contains("NULL stream passed to writer"));

    // A null buffer is not written either.
    CStreamWriter writer(static_cast<CBuffer*>(nullptr));
    writer.WriteLine("lost");
    // With a null buffer nothing is written and Flush reports 0.
    EXPECT_EQ(writer.Flush(), 0u);
}

namespace
{
    // Records every run the hook is told of, with the stream writes made
    // by the time it was told.
    class CWatchingWriter : public CStreamWriter
    {
    public:
        CWatchingWriter(CBuffer* _pBuffer) : CStreamWriter(_pBuffer) {}
        // Only this constructor sets m_pStream, so over a buffer every recorded stream-write count
        // is 0.
        CWatchingWriter(::Test::CMemoryStream* _pStream) : CStreamWriter(_pStream), m_pStream(_pStream) {}
        std::string m_strSeen;
        std::vector<std::uint32_t> m_vecRuns;
        std::vector<std::size_t> m_vecStreamWritesSeen;

    protected:
        // Records the bytes, the run length, and how many stream writes the mock had received when
        // the hook was called.
        void OnBytesWritten(const std::uint8_t* _pBytes, std::uint32_t _uLength) override
        {
            m_strSeen.append(reinterpret_cast<const char*>(_pBytes), _uLength);
            m_vecRuns.push_back(_uLength);
            m_vecStreamWritesSeen.push_back(m_pStream ? m_pStream->GetWriteSizes().size() : 0);
        }

    private:
        ::Test::CMemoryStream* m_pStream = nullptr;
    };
}

TEST(CStreamWriter, HookSeesEveryByteOnceAndABlockInOneRun)
{
    CBuffer buffer;
    CWatchingWriter writer(&buffer);
    // WriteWord reports the word and its blank as two runs of 1.
    writer.WriteWord("a");
    // The uint16 is one run of 2 bytes, low byte first: 0x42 then 0x43, seen as "BC".
    writer << std::uint16_t(0x4342);
    const std::string strBlock(5000, 'x');
    // Over a buffer, the 5000-byte block is reported as a single run.
    writer.WriteBlock(strBlock.data(), static_cast<std::uint32_t>(strBlock.size()));
    EXPECT_EQ(writer.m_strSeen, "a BC" + strBlock);
    EXPECT_EQ(writer.m_vecRuns, (std::vector<std::uint32_t>{1, 1, 2, 5000}));
}

TEST(CStreamWriter, BlockToAStreamIsSplitAtEachFullBlockAndTheHookComesFirst)
{
    ::Test::CMemoryStream stream;
    std::string strBlock(10000, '\0');
    for (std::size_t i = 0; i < strBlock.size(); ++i)
        strBlock[i] = static_cast<char>(i % 251);
    {
        CWatchingWriter writer(&stream);
        writer.Write('\n');
        // After the '\n', one byte is pending. The block fills the first 4096-byte block with 4095
        // bytes, then a full 4096, leaving 1809 (10001 - 8192).
        writer.WriteBlock(strBlock.data(), static_cast<std::uint32_t>(strBlock.size()));
        EXPECT_EQ(writer.m_vecRuns, (std::vector<std::uint32_t>{1, 4095, 4096, 1809}));
        // Each run is reported before its block reaches the stream: 0 writes before the first
        // block, 1 before the second, 2 before the rest.
        EXPECT_EQ(writer.m_vecStreamWritesSeen, (std::vector<std::size_t>{0, 0, 1, 2}));
        EXPECT_EQ(stream.GetWriteSizes(), (std::vector<std::uint32_t>{4096, 4096}));
        // Every line feed of the block counts, not only the first of a run.
        EXPECT_EQ(writer.GetLineCount(), 1u + 40u);
    }
    // The pending 1809 bytes are handed over at destruction.
    EXPECT_EQ(stream.GetWriteSizes(), (std::vector<std::uint32_t>{4096, 4096, 1809}));
    EXPECT_EQ(stream.GetData(), "\n" + strBlock);
}

TEST(CStreamWriter, CopyFromTakesWhatTheReaderHasLeft)
{
    CBuffer source("skip-rest of it", 15);
    Base::CStreamReader reader(&source);
    // Skipping "skip-" leaves 10 bytes for CopyFrom.
    reader.Skip(5);

    ::Test::CMemoryStream stream;
    {
        CStreamWriter writer(&stream);
        // CopyFrom writes everything left in the reader and leaves it at its end.
        EXPECT_TRUE(writer.CopyFrom(reader));
    }
    EXPECT_EQ(stream.GetData(), "rest of it");
    EXPECT_TRUE(reader.IsEndOfStream());
}

TEST(CStreamWriter, TypeIdentity)
{
    CBuffer buffer;
    CStreamWriter writer(&buffer);
    // The writer is reached through the IStreamAttachable pointer reached via its
    // IAsciiStreamWriter base.
    Base::IStreamAttachable* pAttachable = static_cast<Base::IAsciiStreamWriter*>(&writer);
    for (Base::CTypeID id : {Base::CTypeInfo<CStreamWriter>::GetID(), Base::CTypeInfo<Base::IAsciiStreamWriter>::GetID(),
                             Base::CTypeInfo<Base::IBinaryStreamWriter>::GetID(),
                             Base::CTypeInfo<Base::IStreamAttachable>::GetID()})
        EXPECT_TRUE(pAttachable->IsTypeOf(id));
    // A reader interface is not among the writer's types.
    EXPECT_FALSE(pAttachable->IsTypeOf(Base::CTypeInfo<Base::IBinaryStreamReader>::GetID()));
    EXPECT_EQ(Base::DynamicCast<Base::IBinaryStreamWriter>(pAttachable),
              static_cast<Base::IBinaryStreamWriter*>(&writer));
}
