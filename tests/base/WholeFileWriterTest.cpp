#include "base/WholeFileWriter.h"

#include "base/Buffer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    Base::CBuffer BufferOf(const std::string& _strText)
    {
        return Base::CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    std::vector<std::string> Names(const std::string& _strFolder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_strFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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

// What killed writes left ("<file>.<16 hex digits>.tmp") goes at the next
// write of the same file, or when the folder is cleaned for an extension;
// nothing else is touched.
TEST(WholeFileWriterTest, StaleTemporaryFilesGoAtTheNextWriteAndWhenTheFolderIsCleaned)
{
    ::Test::CTempDir dir;
    const std::vector<std::string> others = {
        "b.sav.0123456789abcdef.tmp", // another file's
        "a.sav.0123456789ABCDEF.tmp", // not our digits
        "a.sav.0123456789abcde.tmp",  // too few
        "a.sav.tmp",
        "a.sav0123456789abcdef.tmp",
        "c.txt.0123456789abcdef.tmp",
    };
    for (const std::string& strName : others)
        ::Test::WriteWholeFile(dir.File(strName), "other");
    ::Test::WriteWholeFile(dir.File("a.sav.0123456789abcdef.tmp"), "left by a kill");
    ::Test::WriteWholeFile(dir.File("a.sav.fedcba9876543210.tmp"), "left by a kill");
    std::filesystem::create_directory(dir.File("a.sav.1111111111111111.tmp"));

    Base::CString strError;
    ASSERT_TRUE(Base::WriteFileWhole(Base::CFileName(dir.File("a.sav")), BufferOf("new"), strError)) << strError;
    std::vector<std::string> expected = others;
    expected.push_back("a.sav");
    expected.push_back("a.sav.1111111111111111.tmp"); // a folder is never removed
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.GetPath()), expected);

    ::Test::WriteWholeFile(dir.File("d.SAV.0123456789abcdef.tmp"), "left by a kill");
    EXPECT_EQ(Base::RemoveStaleTemporaries(Base::CDirName(dir.GetPath()), Base::CExtension("sav")), 2u);
    expected.erase(std::find(expected.begin(), expected.end(), "b.sav.0123456789abcdef.tmp"));
    EXPECT_EQ(Names(dir.GetPath()), expected);
    EXPECT_EQ(Base::RemoveStaleTemporaries(Base::CDirName(dir.File("missing")), Base::CExtension("sav")), 0u);
}
