#include "base/WholeFileWriter.h"

#include "base/Buffer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    Base::CBuffer BufferOf(const std::string& _strText)
    {
        return Base::CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    int CountEntries(const std::string& _strFolder)
    {
        int iCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(_strFolder))
        {
            (void)entry;
            ++iCount;
        }
        return iCount;
    }
}

TEST(WholeFileWriterTest, WritesNewFilesAndReplacesOldOnes)
{
    ::Test::CTempDir dir;
    Base::CString strError;
    const Base::CFileName file(dir.File("a.bin"));
    ASSERT_TRUE(Base::WriteFileWhole(file, BufferOf("a long first version"), strError)) << strError;
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("a.bin")), "a long first version");
    ASSERT_TRUE(Base::WriteFileWhole(file, BufferOf("short"), strError)) << strError;
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("a.bin")), "short");
    ASSERT_TRUE(Base::WriteFileWhole(file, Base::CBuffer(), strError)) << strError;
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("a.bin")), "");
    EXPECT_EQ(strError, "");
    // No temporary file stays behind.
    EXPECT_EQ(CountEntries(dir.GetPath()), 1);
}

TEST(WholeFileWriterTest, FailuresNameTheFileAndLeaveEverythingAsItWas)
{
    ::Test::CTempDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    ::Test::WriteWholeFile(dir.File("folder/kept.bin"), "kept");

    struct
    {
        const char* m_szName;
        const char* m_szReason;
    } const cases[] = {
        {"folder", " for creation: it is a folder"},
        {"missing/a.bin", " for creation: No such file or directory"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        const Base::CFileName file(dir.File(testCase.m_szName));
        Base::CString strError;
        EXPECT_FALSE(Base::WriteFileWhole(file, BufferOf("new"), strError));
        EXPECT_EQ(strError, "Cannot open file " + file.GetFullFileName() + testCase.m_szReason);
    }
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("folder/kept.bin")), "kept");
    EXPECT_EQ(CountEntries(dir.GetPath()), 1);
    EXPECT_EQ(CountEntries(dir.File("folder")), 1);
}
