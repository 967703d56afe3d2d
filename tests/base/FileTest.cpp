/*
 * Exercises CFile against real files in a per-test temporary folder: opening for read, creation
 * and append, offset-based reads that continue or seek, closing, case-insensitive lookup of
 * back-slashed names, and round trips through CStreamWriter and CStreamReader. Files are prepared
 * and checked with the support helpers WriteWholeFile and ReadWholeFile, so each expectation on
 * CFile is compared with what the file system actually holds. The Try forms of opening must return
 * false without logging. The plain forms run as death tests that must end the process and leave
 * log lines naming the file and the mode.
 */
#include "base/File.h"

#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace
{
    using Base::CBuffer;
    using Base::CFile;
    using Base::CFileName;

    // Empty buffers map to an empty string without reading GetData; otherwise the bytes are copied
    // by size, so embedded zero bytes are kept.
    std::string ToText(const CBuffer& _buffer)
    {
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    CBuffer FromText(const std::string& _strText)
    {
        return CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    // The system's own (back-slashed) form of a path in the temporary folder.
    CFileName NameOf(const std::string& _strOsPath)
    {
        return CFileName(_strOsPath.c_str());
    }

    // gtest builds a new fixture object for every test, so each test gets its own CTempDir member.
    class CFileTest : public ::testing::Test
    {
    protected:
        ::Test::CTempDir m_tempDir;
    };
}

TEST_F(CFileTest, ReadsATenByteFile)
{
    ::Test::WriteWholeFile(m_tempDir.File("ten.bin"), "0123456789");
    CFile file;
    EXPECT_TRUE(file.OpenForRead(NameOf(m_tempDir.File("ten.bin"))));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.IsReadable());
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_TRUE(file.HasData());
    EXPECT_FALSE(file.IsAtEnd());

    CBuffer buffer;
    // Asking for 16 bytes of a 10-byte file yields the 10 that exist and leaves the position at
    // the end.
    file.Read(buffer, 0, 16);
    EXPECT_EQ(ToText(buffer), "0123456789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_FALSE(file.HasData());
}

TEST_F(CFileTest, ReadContinuesOrSeeks)
{
    ::Test::WriteWholeFile(m_tempDir.File("data.bin"), "abcdefghij");
    CFile file;
    file.OpenForRead(NameOf(m_tempDir.File("data.bin")));
    CBuffer buffer;
    file.Read(buffer, 0, 3);
    EXPECT_EQ(ToText(buffer), "abc");
    // Offset 3 equals the current position, so this read continues where the last one stopped.
    file.Read(buffer, 3, 3);
    EXPECT_EQ(ToText(buffer), "def");
    // Offset 1 lies behind the position, so the file must go back; after two bytes the position is
    // 1 + 2 = 3.
    file.Read(buffer, 1, 2);
    EXPECT_EQ(ToText(buffer), "bc");
    EXPECT_EQ(file.GetPosition(), 3u);
    // Reading 5 bytes from offset 8 of a 10-byte file is cut short to the 2 that remain.
    file.Read(buffer, 8, 5);
    EXPECT_EQ(ToText(buffer), "ij");

    // Seek returns the position it reached.
    EXPECT_EQ(file.Seek(5), 5u);
    EXPECT_EQ(file.GetPosition(), 5u);
}

TEST_F(CFileTest, CreationTruncatesAndIsAtItsEnd)
{
    const std::string strPath = m_tempDir.File("out.txt");
    ::Test::WriteWholeFile(strPath, "old content");
    CFile file;
    EXPECT_TRUE(file.OpenForCreation(NameOf(strPath)));
    EXPECT_FALSE(file.IsReadable());
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(file.IsAtEnd());
    // Write returns the 3 bytes handed over, while GetSize and GetPosition are expected to keep
    // their values from opening; the new content is checked on disk after Close.
    EXPECT_EQ(file.Write(FromText("new")), 3u);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_EQ(file.GetPosition(), 0u);
    file.Close();
    // The old 11-byte content is gone and only the 3 new bytes remain.
    EXPECT_EQ(::Test::ReadWholeFile(strPath), "new");
}

TEST_F(CFileTest, AppendKeepsTheContentAndStartsAtItsLength)
{
    const std::string strPath = m_tempDir.File("log.txt");
    ::Test::WriteWholeFile(strPath, "first\r\n");
    CFile file;
    EXPECT_TRUE(file.OpenForAppend(NameOf(strPath)));
    // Append opens at the existing length, 7 bytes for "first\r\n", and writes land after it.
    EXPECT_EQ(file.GetSize(), 7u);
    EXPECT_EQ(file.Write(FromText("second\r\n")), 8u);
    file.Close();
    EXPECT_EQ(::Test::ReadWholeFile(strPath), "first\r\nsecond\r\n");

    // A file that does not exist yet is created.
    EXPECT_TRUE(file.OpenForAppend(NameOf(m_tempDir.File("fresh.txt"))));
    EXPECT_EQ(file.GetSize(), 0u);
}

TEST_F(CFileTest, CloseIsDoneOnceAndClearsTheState)
{
    ::Test::WriteWholeFile(m_tempDir.File("a.bin"), "abc");
    {
        CFile file;
        file.OpenForRead(NameOf(m_tempDir.File("a.bin")));
        file.Close();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.IsReadable());
        EXPECT_EQ(file.GetSize(), 0u);
        EXPECT_TRUE(file.IsAtEnd());
        // A second Close on an already closed file must be harmless.
        file.Close();
    }
    // A closed file neither reads nor writes nor seeks.
    CFile closed;
    CBuffer buffer = FromText("stale");
    // A read on a closed file empties the target buffer rather than leaving its old content.
    closed.Read(buffer, 0, 4);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(closed.Write(FromText("x")), 0u);
    // Seek on a closed file must not report reaching the asked position.
    EXPECT_NE(closed.Seek(2), 2u);
    EXPECT_EQ(closed.GetPosition(), 0u);
}

TEST_F(CFileTest, OpeningAgainStartsAtTheFirstByte)
{
    ::Test::WriteWholeFile(m_tempDir.File("a.bin"), "AAAAAAAAAAAAAAAA");
    ::Test::WriteWholeFile(m_tempDir.File("b.bin"), "0123456789abcdef");
    CFile file;
    file.OpenForRead(NameOf(m_tempDir.File("a.bin")));
    CBuffer buffer;
    file.Read(buffer, 0, 10);
    file.OpenForRead(NameOf(m_tempDir.File("b.bin")));
    // If reopening kept the tracked position of 10 from a.bin, the read at offset 10 would return
    // "012" from the start of b.bin instead of "abc".
    EXPECT_EQ(file.GetPosition(), 0u);
    // Offset 10 is where the first file stood: the new one must still seek.
    file.Read(buffer, 10, 3);
    EXPECT_EQ(ToText(buffer), "abc");
}

TEST_F(CFileTest, FindsADataFileWhateverTheCaseOfItsName)
{
    ::mkdir(m_tempDir.File("Data").c_str(), 0755);
    ::mkdir(m_tempDir.File("Data/Levels").c_str(), 0755);
    ::Test::WriteWholeFile(m_tempDir.File("Data/Levels/Level1.ahslevel"), "level");

    CFile file;
    // Each component is matched against the names on disk whatever their case, with backslashes as
    // separators, so this reaches Data/Levels/Level1.ahslevel.
    EXPECT_TRUE(file.OpenForRead(NameOf(m_tempDir.File("DATA\\levels\\LEVEL1.AhsLevel"))));
    EXPECT_EQ(file.GetSize(), 5u);
    // The name asked for is kept as it was given.
    EXPECT_EQ(file.GetFileName().GetFileName(), "LEVEL1.AhsLevel");
}

TEST_F(CFileTest, StreamWriterAndReaderThroughAFile)
{
    const CFileName name = NameOf(m_tempDir.File("round.bin"));
    CFile file;
    file.OpenForCreation(name);
    {
        // The writer takes a reference on the file for its lifetime, shown by the count of 1, and
        // drops it when it leaves this scope.
        Base::CStreamWriter writer(&file);
        EXPECT_EQ(file.GetRefCount(), 1u);
        for (int i = 0; i < 5000; ++i)
            writer.Write(static_cast<char>('a' + i % 26));
        writer.WriteLine("end");
    }
    EXPECT_FALSE(file.IsReferenced());
    file.Close();

    file.OpenForRead(name);
    Base::CStreamReader reader(&file);
    const Base::CString strText = reader.ReadToEnd();
    // 5000 letters plus "end" and the "\r\n" that WriteLine adds make 5005 characters.
    ASSERT_EQ(strText.size(), 5005u);
    // Offset 4096 holds 'a' + 4096 % 26 = 'a' + 14, so the three expected characters are "opq".
    EXPECT_EQ(strText.substr(4096, 3), std::string(1, static_cast<char>('a' + 4096 % 26)) +
                                           static_cast<char>('a' + 4097 % 26) + static_cast<char>('a' + 4098 % 26));
    EXPECT_EQ(strText.substr(5000), "end\r\n");
    EXPECT_TRUE(reader.IsEndOfStream());
}

TEST_F(CFileTest, TryOpenFailsQuietly)
{
    ::Test::CLogFile log;
    // The logger gets one known line first, so the count of 1 below shows that none of the failed
    // Try opens wrote to the log.
    Base::CLogger::GetInstance().Log("before", 0, 0);
    CFile file;
    EXPECT_FALSE(file.TryOpenForCreation(NameOf(m_tempDir.File("missing/out.txt"))));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.TryOpenForAppend(NameOf(m_tempDir.File("missing/out.txt"))));
    EXPECT_FALSE(file.IsOpen());
    // A folder is not a file.
    ::mkdir(m_tempDir.File("sub").c_str(), 0755);
    EXPECT_FALSE(file.TryOpenForCreation(NameOf(m_tempDir.File("sub"))));
    EXPECT_EQ(log.ReadLines().size(), 1u);

    // After the failures the same object can still open a file.
    EXPECT_TRUE(file.TryOpenForCreation(NameOf(m_tempDir.File("ok.txt"))));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
}

namespace
{
    // One way to make a plain open fail: a label for the test name, a name inside the log's
    // folder, the CFile method called through a member pointer, and the words expected after the
    // full path in the log line.
    struct COpenFailure
    {
        const char* m_szLabel;
        const char* m_szName;
        bool (CFile::*m_pOpen)(const CFileName&);
        const char* m_szSuffix;
    };

    class CFileOpenFailureTest : public ::testing::TestWithParam<COpenFailure>
    {
    };

    // Lets gtest print the parameter by its label instead of its raw bytes.
    void PrintTo(const COpenFailure& _failure, std::ostream* _pStream)
    {
        *_pStream << _failure.m_szLabel;
    }
}

TEST_P(CFileOpenFailureTest, EndsTheProgramNamingTheFile)
{
    const COpenFailure& test = GetParam();
    // The log's folder is shared with the death test's child, so both name
    // the same files (and the child leaves no folder of its own behind).
    ::Test::CLogFile log;
    // Strips the trailing "event.log" from the log path to get its folder; a subfolder named
    // "folder" is then made there for the case that opens a folder for reading.
    const std::string strFolder = log.GetPath().substr(0, log.GetPath().size() - std::string("event.log").size());
    ::mkdir((strFolder + "folder").c_str(), 0755);
    const CFileName name = NameOf(strFolder + test.m_szName);
    // The empty matcher accepts any output; only the child process ending counts, and the log it
    // wrote is checked afterwards.
    EXPECT_DEATH(
        {
            CFile file;
            (file.*test.m_pOpen)(name);
        },
        "");
    // The log must hold the text "m_pFile failed" and a message naming the full path and the mode,
    // for example "Cannot open file <folder>missing.bin for read."
    EXPECT_TRUE(log.Contains("m_pFile failed"));
    EXPECT_TRUE(log.Contains("Cannot open file " + name.GetFullFileName() + test.m_szSuffix));
}

// The last argument names each instance after its label, so results read as
// CFile/CFileOpenFailureTest.EndsTheProgramNamingTheFile/ReadMissing.
INSTANTIATE_TEST_SUITE_P(CFile, CFileOpenFailureTest,
                         ::testing::Values(COpenFailure{"ReadMissing", "missing.bin", &CFile::OpenForRead, " for read."},
                                           COpenFailure{"ReadFolder", "folder", &CFile::OpenForRead, " for read."},
                                           COpenFailure{"CreateInMissingFolder", "nowhere/new.bin",
                                                        &CFile::OpenForCreation, " for creation."},
                                           COpenFailure{"AppendInMissingFolder", "nowhere/log.txt",
                                                        &CFile::OpenForAppend, " for append."}),
                         [](const ::testing::TestParamInfo<COpenFailure>& _info) { return _info.param.m_szLabel; });
