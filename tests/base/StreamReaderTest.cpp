/*
 * Tests CStreamReader over an in-memory CBuffer and over a ::Test::CMemoryStream. They cover
 * lines, words, single characters, binary extraction with operator>>, bit reads, block reads,
 * skipping, seeking and copying. For a stream source the tests check the window sizes and offsets
 * the mock stream delivered, and its reference count as readers are created, copied, assigned and
 * destroyed. A CLogFile captures logged reports, so tests can assert exactly when "EOS" is and is
 * not reported. The last tests read back what CStreamWriter wrote, once from the stream and once
 * from a buffer copy, and check the reader's type identity.
 */
#include "base/StreamReader.h"

#include "base/Buffer.h"
#include "base/StreamWriter.h"
#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Base::CBuffer;
    using Base::CStreamReader;
    using Base::CStreamWriter;

    // Copies exactly the string's bytes with no terminating zero; the size is narrowed to the
    // 32-bit length the buffer takes.
    CBuffer FromText(const std::string& _strText)
    {
        return CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    std::string ToText(const CBuffer& _buffer)
    {
        // IsEmpty is checked first, so GetData is never called on an empty buffer.
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    // 10000 bytes that differ from one window to the next.
    std::string Pattern(std::size_t _size = 10000)
    {
        // Cycles through 23 letters; 4096 % 23 is 2, so the second window starts at 'c', not 'a',
        // and a window read at the wrong offset shows up as wrong bytes.
        std::string strData(_size, '\0');
        for (std::size_t i = 0; i < _size; ++i)
            strData[i] = static_cast<char>('a' + i % 23);
        return strData;
    }
}

TEST(CStreamReader, LinesAcceptCrLfAndLf)
{
    // Both CRLF and a bare LF end a line, and neither appears in the result.
    CBuffer buffer = FromText("ab\r\ncd");
    CStreamReader reader(&buffer);
    EXPECT_EQ(reader.ReadLine(), "ab");
    EXPECT_EQ(reader.ReadLine(), "cd");
    EXPECT_TRUE(reader.IsEndOfStream());
    // Once at the end, ReadLine yields an empty string rather than failing.
    EXPECT_EQ(reader.ReadLine(), "");

    // The lone CR in "tw\ro" is dropped, so the line reads "two". "\r\n\n" gives one empty line,
    // and the final "\n" adds no empty line because the loop stops at end of stream.
    CBuffer mixed = FromText("one\ntw\ro\r\n\nlast\n");
    CStreamReader mixedReader(&mixed);
    std::vector<std::string> vecLines;
    while (!mixedReader.IsEndOfStream())
        vecLines.push_back(mixedReader.ReadLine());
    EXPECT_EQ(vecLines, (std::vector<std::string>{"one", "two", "", "last"}));
}

TEST(CStreamReader, WordsEndAtBlanksAndLineFeeds)
{
    // A single blank or LF ends a word and a tab does not, so "a\tb" stays one word; the CR before
    // an LF is dropped. A leading blank yields an empty first word, and two blanks yield an empty
    // word between them.
    const struct
    {
        const char* m_szText;
        std::vector<std::string> m_vecWords;
    } cases[] = {
        {"one two\nthree", {"one", "two", "three"}},
        {" x", {"", "x"}},
        {"a\tb c\r\nd", {"a\tb", "c", "d"}},
        {"a  b", {"a", "", "b"}},
    };
    for (const auto& test : cases)
    {
        CBuffer buffer = FromText(test.m_szText);
        CStreamReader reader(&buffer);
        std::vector<std::string> vecWords;
        while (!reader.IsEndOfStream())
            vecWords.push_back(reader.ReadWord());
        EXPECT_EQ(vecWords, test.m_vecWords) << test.m_szText;
    }
}

TEST(CStreamReader, CharactersAndCounts)
{
    CBuffer buffer = FromText("abcdef");
    CStreamReader reader(&buffer);
    // Peek leaves the position alone; GetChar advances it by one byte.
    EXPECT_EQ(reader.Peek(), 'a');
    EXPECT_EQ(reader.GetChar(), 'a');
    EXPECT_EQ(reader.GetPosition(), 1u);
    EXPECT_EQ(reader.Read(2), "bc");
    reader.Skip(1);
    EXPECT_EQ(reader.ReadToEnd(), "ef");
    EXPECT_EQ(reader.GetPosition(), 6u);
    // Reading past the end yields an empty string.
    EXPECT_EQ(reader.Read(3), "");
}

TEST(CStreamReader, BinaryValuesAndStrings)
{
    // The explicit length 9 keeps the embedded zero byte: "abc", zero, 'd', then bytes 01 02 03
    // 04.
    CBuffer buffer(std::string("abc\0d\x01\x02\x03\x04", 9).data(), 9);
    CStreamReader reader(&buffer);
    Base::CString strText;
    // String extraction stops at and consumes the zero byte, so the next extraction starts at 'd'.
    reader >> strText;
    EXPECT_EQ(strText, "abc");
    char c = 0;
    std::uint32_t uValue = 0;
    // The uint32 is little-endian: bytes 01 02 03 04 give 0x04030201.
    reader >> c >> uValue;
    EXPECT_EQ(c, 'd');
    EXPECT_EQ(uValue, 0x04030201u);
    EXPECT_TRUE(reader.IsEndOfStream());

    // A string without its zero byte ends with the data; the string is appended to.
    CBuffer open = FromText("xy");
    CStreamReader openReader(&open);
    // Extraction appends to the existing text, so "<" stays in front.
    Base::CString strAppended("<");
    openReader >> strAppended;
    EXPECT_EQ(strAppended, "<xy");
}

TEST(CStreamReader, MissingBytesReadAsZeroAndReportEos)
{
    ::Test::CLogFile log;
    // A uint32 needs four bytes but only 'a' (0x61) and 'b' (0x62) exist. The missing high bytes
    // become zero, giving 0x6261, and the 0xFFFFFFFF start value is fully overwritten.
    CBuffer buffer = FromText("ab");
    CStreamReader reader(&buffer);
    std::uint32_t uValue = 0xFFFFFFFFu;
    reader >> uValue;
    EXPECT_EQ(uValue, 0x6261u);
    EXPECT_TRUE(log.Contains("EOS"));

    // A default-constructed reader has no source: it is at end from the start and GetChar yields
    // 0.
    CStreamReader empty;
    EXPECT_TRUE(empty.IsEndOfStream());
    EXPECT_EQ(empty.GetChar(), 0);
    EXPECT_EQ(empty.GetPosition(), 0u);
}

TEST(CStreamReader, PeekAndTextLoopsDoNotReportAtTheEnd)
{
    ::Test::CLogFile log;
    CBuffer buffer = FromText("a");
    CStreamReader reader(&buffer);
    EXPECT_EQ(reader.ReadToEnd(), "a");
    // At the end, Peek, ReadLine and ReadWord return 0 or empty without logging; only GetChar logs
    // "EOS".
    EXPECT_EQ(reader.Peek(), 0);
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadWord(), "");
    EXPECT_FALSE(log.Contains("EOS"));
    EXPECT_EQ(reader.GetChar(), 0);
    EXPECT_TRUE(log.Contains("EOS"));
}

TEST(CStreamReader, Bits)
{
    // Bits come most significant first. 0xA5 yields 0xA then 0x5, and 12 bits take 0xAB plus the
    // high nibble of 0xCD. ReadBits(0) consumes nothing, and one bit takes the top bit of 0xD
    // (binary 1101), which is 1.
    CBuffer buffer(std::string("\xA5\xAB\xCD\x80\xFF\xFF\xFF\xFF", 8).data(), 8);
    CStreamReader reader(&buffer);
    EXPECT_EQ(reader.ReadBits(4), 0xAu);
    EXPECT_EQ(reader.ReadBits(4), 0x5u);
    EXPECT_EQ(reader.ReadBits(12), 0xABCu);
    EXPECT_EQ(reader.ReadBits(0), 0u);
    EXPECT_EQ(reader.ReadBits(1), 0x1u);
    // The rest of 0xD is dropped; the next bits come from 0x80.
    EXPECT_FALSE(reader.ResetBits());
    EXPECT_EQ(reader.ReadBits(1), 0x1u);
    // After one bit of 0x80, ResetBits drops the other seven, so the 32 bits come from the four
    // 0xFF bytes.
    EXPECT_FALSE(reader.ResetBits());
    EXPECT_EQ(reader.ReadBits(32), 0xFFFFFFFFu);
}

TEST(CStreamReader, BlocksAndBuffersStopAtWhatIsAvailable)
{
    CBuffer buffer = FromText("0123456789");
    CStreamReader reader(&buffer);
    char block[8] = {};
    // ReadBlock copies into raw memory and returns the count copied.
    EXPECT_EQ(reader.ReadBlock(block, 3), 3u);
    EXPECT_EQ(std::string(block, 3), "012");

    CBuffer out = FromText(">");
    // ReadBuffer appends to the target, so ">" stays in front of "3456".
    EXPECT_EQ(reader.ReadBuffer(out, 4), 4u);
    EXPECT_EQ(ToText(out), ">3456");

    CBuffer target;
    CStreamWriter writer(&target);
    // Asking for 100 copies only the 3 bytes left.
    EXPECT_EQ(reader.CopyTo(writer, 100), 3u);
    EXPECT_EQ(ToText(target), "789");

    // At the end, every block read returns 0 and leaves its target unchanged.
    EXPECT_EQ(reader.ReadBuffer(out, 4), 0u);
    EXPECT_EQ(ToText(out), ">3456");
    EXPECT_EQ(reader.ReadBlock(block, 4), 0u);
    EXPECT_EQ(reader.ReadAll(out), 0u);

    // A second reader over the same buffer has its own position, starting at 0. Skipping 8 leaves
    // "89", which ReadAll appends.
    CStreamReader again(&buffer);
    again.Skip(8);
    EXPECT_EQ(again.ReadAll(out), 2u);
    EXPECT_EQ(ToText(out), ">345689");
}

TEST(CStreamReader, SkipAndSeekInABuffer)
{
    CBuffer buffer = FromText("abcdef");
    CStreamReader reader(&buffer);
    reader.Skip(2);
    EXPECT_EQ(reader.GetChar(), 'c');
    // In a buffer, Seek sets an absolute position.
    reader.Seek(1);
    EXPECT_EQ(reader.GetPosition(), 1u);
    EXPECT_EQ(reader.GetChar(), 'b');
    // 6 is not below the buffer size of 6, so the seek is ignored and the position stays at 2,
    // after the 'b' just read.
    reader.Seek(6);
    EXPECT_EQ(reader.GetPosition(), 2u);
    // Skipping past the end stops at the end, even for a count that wraps.
    reader.Skip(0xFFFFFFFFu);
    EXPECT_TRUE(reader.IsEndOfStream());
}

TEST(CStreamReader, StreamIsReadThroughWindowsOf4096Bytes)
{
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    {
        // While alive, the reader holds one reference on the stream.
        CStreamReader reader(&stream);
        EXPECT_EQ(stream.GetRefCount(), 1u);
        EXPECT_EQ(reader.GetStream(), &stream);
        std::string strRead;
        while (!reader.IsEndOfStream())
            strRead += reader.GetChar();
        EXPECT_EQ(strRead, strData);
        EXPECT_EQ(reader.GetPosition(), 10000u);
    }
    // The stream is requested in 4096-byte windows: 4096 + 4096 + 1808 = 10000, at offsets 0, 4096
    // and 8192. The reader's destruction releases its reference.
    EXPECT_EQ(stream.GetDeliveredSizes(), (std::vector<std::uint32_t>{4096, 4096, 1808}));
    EXPECT_EQ(stream.GetReads()[1].m_uOffset, 4096u);
    EXPECT_EQ(stream.GetReads()[2].m_uOffset, 8192u);
    EXPECT_FALSE(stream.IsReferenced());
}

// A text parser takes the bytes at hand in runs: the window of a stream, the
// rest of a buffer; Skip consumes them, and the end reports nothing.
TEST(CStreamReader, RunsAreTheBytesAtHandAndSkipConsumesThem)
{
    ::Test::CLogFile log;
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    CStreamReader reader(&stream);
    // One GetChar loads the first window and moves to position 1, so the first run is the 4095
    // bytes left in it.
    reader.GetChar();
    std::vector<std::uint32_t> vecRuns;
    std::string strRead(1, strData[0]);
    const char* pBytes = nullptr;
    // PeekRun points at the bytes available without consuming them; it returns 0 with a null
    // pointer at the end.
    for (std::uint32_t uRun = reader.PeekRun(pBytes); uRun > 0; uRun = reader.PeekRun(pBytes))
    {
        vecRuns.push_back(uRun);
        strRead.append(pBytes, uRun);
        // Skipping the whole run exhausts the window, so the next PeekRun loads the next one.
        reader.Skip(uRun);
    }
    EXPECT_EQ(pBytes, nullptr);
    EXPECT_EQ(vecRuns, (std::vector<std::uint32_t>{4095, 4096, 1808}));
    EXPECT_EQ(strRead, strData);
    EXPECT_EQ(reader.GetPosition(), 10000u);

    CBuffer buffer = FromText("abc");
    CStreamReader bufferReader(&buffer);
    bufferReader.Skip(1);
    // For a buffer, the run is the rest of the buffer after the position.
    ASSERT_EQ(bufferReader.PeekRun(pBytes), 2u);
    EXPECT_EQ(std::string(pBytes, 2), "bc");
    // Not consumed: the next byte is still the run's first.
    EXPECT_EQ(bufferReader.GetChar(), 'b');
    EXPECT_FALSE(log.Contains("EOS"));
}

TEST(CStreamReader, BlockReadsCrossWindows)
{
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    CStreamReader reader(&stream);
    std::string strBlock(5000, '\0');
    // The 5000-byte block takes all of the first window and 904 bytes of the second.
    EXPECT_EQ(reader.ReadBlock(strBlock.data(), 5000), 5000u);
    EXPECT_EQ(strBlock, strData.substr(0, 5000));
    CBuffer rest;
    EXPECT_EQ(reader.ReadAll(rest), 5000u);
    EXPECT_EQ(ToText(rest), strData.substr(5000));
    // Block reads and ReadAll request the same windows as byte-by-byte reading, with no extra or
    // overlapping reads.
    EXPECT_EQ(stream.GetDeliveredSizes(), (std::vector<std::uint32_t>{4096, 4096, 1808}));
}

TEST(CStreamReader, SkipInAStream)
{
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    CStreamReader reader(&stream);
    // Nothing read yet: nothing to skip.
    reader.Skip(3);
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_EQ(reader.GetChar(), strData[0]);
    reader.Skip(3);
    // The skip stays inside the loaded window: position 1 plus 3 gives 4.
    EXPECT_EQ(reader.GetPosition(), 4u);
    EXPECT_EQ(reader.GetChar(), strData[4]);

    // Past the window: a new window is read where the skip lands.
    reader.Skip(6000);
    // After the GetChar the position is 5, and 5 + 6000 = 6005 lies beyond the first window (0 to
    // 4095), so the next read starts exactly at 6005.
    EXPECT_EQ(reader.GetPosition(), 6005u);
    EXPECT_EQ(stream.GetReads().back().m_uOffset, 6005u);
    EXPECT_EQ(reader.GetChar(), strData[6005]);

    // 6006 + 5000 passes 10000, so the reader stops at the end.
    reader.Skip(5000);
    EXPECT_TRUE(reader.IsEndOfStream());
}

TEST(CStreamReader, SeekInAStream)
{
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    CStreamReader reader(&stream);
    // Before anything was read, a seek reads the window there.
    reader.Seek(9000);
    EXPECT_EQ(reader.GetChar(), strData[9000]);
    // 9500 lies inside the window read at 9000, which ends at 10000, so the stream is not read
    // again.
    reader.Seek(9500);
    EXPECT_EQ(stream.GetReads().size(), 1u);
    EXPECT_EQ(reader.GetChar(), strData[9500]);
    // Seeking back before the window moves the reader there.
    reader.Seek(10);
    EXPECT_EQ(reader.GetPosition(), 10u);
    EXPECT_EQ(reader.Read(3), strData.substr(10, 3));
    // Past the end nothing changes.
    reader.Seek(10000);
    // The ignored seek leaves the position at 13, just past the 3 bytes read at 10.
    EXPECT_EQ(reader.GetPosition(), 13u);
}

TEST(CStreamReader, ASourceThatEndsEarlyEndsTheReader)
{
    const std::string strData = Pattern(5000);
    struct
    {
        const char* m_szWhat;
        std::size_t m_expected;
        // Captureless lambdas convert to this plain function pointer. The 20000 caps in the loops
        // stop a reader that never reaches its end.
        std::size_t (*m_pRead)(CStreamReader&);
    } cases[] = {
        // The read that finds the source ended is the one extra.
        {"GetChar loop", 5001,
         [](CStreamReader& _reader)
         {
             std::size_t count = 0;
             while (!_reader.IsEndOfStream() && count < 20000)
             {
                 _reader.GetChar();
                 ++count;
             }
             return count;
         }},
        {"ReadToEnd", 5000, [](CStreamReader& _reader) { return _reader.ReadToEnd().size(); }},
        {"ReadLine loop", 1,
         [](CStreamReader& _reader)
         {
             std::size_t lines = 0;
             while (!_reader.IsEndOfStream() && lines < 20000)
             {
                 _reader.ReadLine();
                 ++lines;
             }
             return lines;
         }},
        {"ReadAll", 5000,
         [](CStreamReader& _reader)
         {
             CBuffer all;
             return static_cast<std::size_t>(_reader.ReadAll(all));
         }},
        {"CopyFrom", 5000,
         [](CStreamReader& _reader)
         {
             CBuffer copy;
             CStreamWriter writer(&copy);
             writer.CopyFrom(_reader);
             return static_cast<std::size_t>(copy.GetSize());
         }},
    };
    for (const auto& test : cases)
    {
        ::Test::CMemoryStream stream(strData);
        // The stream announces 10000 bytes but holds only 5000. Every case must stop at 5000 and
        // end the reader.
        stream.Announce(10000);
        CStreamReader reader(&stream);
        EXPECT_EQ(test.m_pRead(reader), test.m_expected) << test.m_szWhat;
        EXPECT_TRUE(reader.IsEndOfStream()) << test.m_szWhat;
        EXPECT_EQ(reader.GetPosition(), 5000u) << test.m_szWhat;
    }
}

TEST(CStreamReader, CopiesHaveTheirOwnWindow)
{
    const std::string strData = Pattern();
    ::Test::CMemoryStream stream(strData);
    CStreamReader reader(&stream);
    reader.Skip(0);
    reader.Read(5);
    {
        // The copy adds a stream reference and starts at the same position, 5, but reads through
        // its own window: reading 3 bytes from it leaves the original at 5.
        CStreamReader copy(reader);
        EXPECT_EQ(stream.GetRefCount(), 2u);
        EXPECT_EQ(copy.GetPosition(), 5u);
        EXPECT_EQ(copy.Read(3), strData.substr(5, 3));
        CStreamReader assigned;
        // Assignment takes a further reference. Self-assignment must leave the count at 3, neither
        // dropping nor doubling it.
        assigned = copy;
        EXPECT_EQ(stream.GetRefCount(), 3u);
        EXPECT_EQ(assigned.GetChar(), strData[8]);
        assigned = assigned;
        EXPECT_EQ(stream.GetRefCount(), 3u);
    }
    // The copy and the assigned reader both released their references on leaving the scope.
    EXPECT_EQ(stream.GetRefCount(), 1u);
    EXPECT_EQ(reader.GetChar(), strData[5]);

    // Assigning a buffer reader over a stream reader detaches from the stream.
    CBuffer buffer = FromText("z");
    // Assigning a buffer reader releases the stream reference held by the old value.
    reader = CStreamReader(&buffer);
    EXPECT_FALSE(stream.IsReferenced());
    EXPECT_EQ(reader.GetChar(), 'z');
}

TEST(CStreamReader, NullStreamIsReportedAndReadsNothing)
{
    ::Test::CLogFile log;
    // The cast selects the stream constructor; the reader then behaves as an empty one, and skip
    // and seek leave the position at 0.
    CStreamReader reader(static_cast<Base::CStream*>(nullptr));
    EXPECT_TRUE(log.Contains("m_pStream failed"));
    EXPECT_TRUE(log.Contains("NULL Stream passed"));
    EXPECT_TRUE(reader.IsEndOfStream());
    EXPECT_EQ(reader.ReadToEnd(), "");
    reader.Skip(4);
    reader.Seek(2);
    EXPECT_EQ(reader.GetPosition(), 0u);
}

TEST(CStreamReader, ReadsBackWhatTheWriterWrote)
{
    ::Test::CMemoryStream stream;
    {
        CStreamWriter writer(&stream);
        // Enough text to spread the values over several windows.
        for (int i = 0; i < 500; ++i)
            writer.WriteWord("word" + std::to_string(i));
        // WriteWord leaves a blank after each word, and ReadWord consumes it. The first ReadLine
        // therefore returns this empty line.
        writer.WriteLine("");
        writer.WriteLine("a line");
        writer << std::int64_t(-5) << std::uint64_t(0xFFFFFFFF00000001ull) << 2.5 << std::int32_t(-7)
               << std::uint32_t(0xDEADBEEFu) << 0.25f << std::int16_t(-300) << std::uint16_t(65000) << 'c'
               << std::int8_t(-8) << std::uint8_t(0xA5) << true << "text";
    }

    for (const bool bFromBuffer : {false, true})
    {
        SCOPED_TRACE(bFromBuffer ? "buffer" : "stream");
        // The buffer copy is made inside each pass from the bytes the writer left in the stream.
        CBuffer buffer = FromText(stream.GetData());
        CStreamReader reader = bFromBuffer ? CStreamReader(&buffer) : CStreamReader(&stream);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(reader.ReadWord(), "word" + std::to_string(i));
        EXPECT_EQ(reader.ReadLine(), "");
        EXPECT_EQ(reader.ReadLine(), "a line");
        std::int64_t i64 = 0;
        std::uint64_t u64 = 0;
        double d = 0;
        std::int32_t i32 = 0;
        std::uint32_t u32 = 0;
        float f = 0;
        std::int16_t i16 = 0;
        std::uint16_t u16 = 0;
        char c = 0;
        std::int8_t i8 = 0;
        bool b = false;
        Base::CString strText;
        reader >> i64 >> u64 >> d >> i32 >> u32 >> f >> i16 >> u16 >> c >> i8;
        // The uint8 0xA5 is read back as two 4-bit reads instead of through operator>>.
        EXPECT_EQ(reader.ReadBits(4), 0xAu);
        EXPECT_EQ(reader.ReadBits(4), 0x5u);
        reader >> b >> strText;
        EXPECT_EQ(i64, -5);
        EXPECT_EQ(u64, 0xFFFFFFFF00000001ull);
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(i32, -7);
        EXPECT_EQ(u32, 0xDEADBEEFu);
        EXPECT_EQ(f, 0.25f);
        EXPECT_EQ(i16, -300);
        EXPECT_EQ(u16, 65000);
        EXPECT_EQ(c, 'c');
        EXPECT_EQ(i8, -8);
        EXPECT_TRUE(b);
        EXPECT_EQ(strText, "text");
        // Both sources must end exactly after the string's zero byte.
        EXPECT_TRUE(reader.IsEndOfStream());
    }
}

TEST(CStreamReader, TypeIdentity)
{
    CStreamReader reader;
    // The reader is reached through the IStreamAttachable pointer reached via its
    // IAsciiStreamReader base.
    Base::IStreamAttachable* pAttachable = static_cast<Base::IAsciiStreamReader*>(&reader);
    for (Base::CTypeID id : {Base::CTypeInfo<CStreamReader>::GetID(), Base::CTypeInfo<Base::IAsciiStreamReader>::GetID(),
                             Base::CTypeInfo<Base::IBinaryStreamReader>::GetID(),
                             Base::CTypeInfo<Base::IStreamAttachable>::GetID()})
        EXPECT_TRUE(pAttachable->IsTypeOf(id));
    EXPECT_FALSE(pAttachable->IsTypeOf(Base::CTypeInfo<Base::IAsciiStreamWriter>::GetID()));
    // DynamicCast from the attachable pointer must give the same address as a static cast to
    // IBinaryStreamReader.
    EXPECT_EQ(Base::DynamicCast<Base::IBinaryStreamReader>(pAttachable),
              static_cast<Base::IBinaryStreamReader*>(&reader));
}
