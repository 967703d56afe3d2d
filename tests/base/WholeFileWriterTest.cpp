#include "base/WholeFileWriter.h"

#include "base/Buffer.h"
#include "support/ChildRun.h"
#include "support/RefusingDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
        {"folder", " for creation: Is a directory"},
        {"missing/a.bin", " for creation: No such file or directory"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        const Base::CFileName file(dir.File(testCase.m_szName));
        Base::CString strError;
        EXPECT_FALSE(Base::WriteFileWhole(file, BufferOf("new"), strError));
        EXPECT_EQ(strError, "Cannot open file " + dir.File(testCase.m_szName) + testCase.m_szReason);
    }
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("folder/kept.bin")), "kept");
    EXPECT_EQ(CountEntries(dir.GetPath()), 1);
    EXPECT_EQ(CountEntries(dir.File("folder")), 1);
}

// Whatever step the disk refuses, the write fails naming the file and
// ending with the system's words for the error, and the old file stays byte
// for byte with no temporary file beside it: a write that stops half-way on
// a full disk included.
TEST(WholeFileWriterTest, AStepTheDiskRefusesLeavesTheOldFileAndEndsTheErrorWithTheSystemsReason)
{
    using Step = ::Test::CRefusingDisk::Step;
    struct
    {
        Step m_eStep;
        int m_iError;
    } const cases[] = {
        {Step::Open, EROFS}, {Step::Write, ENOSPC}, {Step::Sync, EIO}, {Step::Rename, EROFS}, {Step::Rename, ENOSPC},
    };
    ::Test::CTempDir dir;
    ::Test::WriteWholeFile(dir.File("a.bin"), "the old bytes");
    const Base::CFileName file(dir.File("a.bin"));
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::strerror(test.m_iError));
        SCOPED_TRACE(static_cast<int>(test.m_eStep));
        Base::CString strError;
        {
            const ::Test::CRefusingDisk disk(test.m_eStep, test.m_iError);
            EXPECT_FALSE(Base::WriteFileWhole(file, BufferOf(std::string(10000, 'n')), strError));
            EXPECT_EQ(::Test::CRefusingDisk::GetRefusals(), 1);
        }
        EXPECT_NE(strError.find(dir.File("a.bin")), std::string::npos) << strError;
        EXPECT_EQ(Base::WriteFailureReason(strError), std::strerror(test.m_iError)) << strError;
        EXPECT_EQ(::Test::ReadWholeFile(dir.File("a.bin")), "the old bytes");
        EXPECT_EQ(Names(dir.GetPath()), std::vector<std::string>{"a.bin"});
    }
    Base::CString strError;
    ASSERT_TRUE(Base::WriteFileWhole(file, BufferOf("new"), strError)) << strError;
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("a.bin")), "new");
    EXPECT_EQ(Base::WriteFailureReason("no colon at all"), "no colon at all");
}

TEST(WholeFileWriterTest, MakeFoldersMakesEveryMissingLevelOrNamesTheOneRefusedAndWhy)
{
    ::Test::CTempDir dir;
    Base::CString strError;
    ASSERT_TRUE(Base::MakeFolders(Base::CDirName(dir.File("a/b/c")), strError)) << strError;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
    {
        // A folder that is there asks nothing of the disk.
        const ::Test::CRefusingDisk disk(::Test::CRefusingDisk::Step::MakeFolder, EROFS);
        EXPECT_TRUE(Base::MakeFolders(Base::CDirName(dir.File("a/b/c")), strError));
        EXPECT_EQ(::Test::CRefusingDisk::GetRefusals(), 0);
        EXPECT_FALSE(Base::MakeFolders(Base::CDirName(dir.File("a/x/y")), strError));
        EXPECT_EQ(strError, "Cannot create folder " + dir.File("a/x") + ": Read-only file system");
        EXPECT_FALSE(std::filesystem::exists(dir.File("a/x")));
    }
    ::Test::WriteWholeFile(dir.File("file"), "in the way");
    EXPECT_FALSE(Base::MakeFolders(Base::CDirName(dir.File("file/inner")), strError));
    EXPECT_EQ(strError, "Cannot create folder " + dir.File("file") + ": Not a directory");
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("file")), "in the way");
}

// Only a regular file is read; anything else under the name answers false
// at once, the buffer untouched: no throw on a folder, no wait on a pipe.
TEST(WholeFileWriterTest, ReadFileWholeReadsRegularFilesOnly)
{
    ::Test::CTempDir dir;
    ::Test::WriteWholeFile(dir.File("regular"), std::string("bytes\0and more", 14));
    ::Test::WriteWholeFile(dir.File("empty"), "");
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.File("regular"), dir.File("link"));
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    struct
    {
        const char* m_szName;
        bool m_bRead;
        std::string m_strBytes;
    } const cases[] = {
        {"regular", true, std::string("bytes\0and more", 14)},
        {"empty", true, ""},
        {"link", true, std::string("bytes\0and more", 14)},
        {"folder", false, "before"},
        {"pipe", false, "before"},
        {"dangling", false, "before"},
        {"missing", false, "before"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        Base::CBuffer bytes = BufferOf("before");
        EXPECT_EQ(Base::ReadFileWhole(Base::CFileName(dir.File(test.m_szName)), bytes), test.m_bRead);
        EXPECT_EQ(bytes.GetSize() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()),
                  test.m_strBytes);
    }
}

// Only a regular file of exactly the bytes holds them: the sizes are
// compared before anything is read, so a file of any size that differs is
// answered at once, and a link answers false wherever it points.
TEST(WholeFileWriterTest, FileHoldsBytesOnlyForARegularFileOfExactlyThoseBytes)
{
    ::Test::CTempDir dir;
    const std::string strBytes = std::string("kept\0bytes", 10) + std::string(200000, 'k');
    ::Test::WriteWholeFile(dir.File("same"), strBytes);
    ::Test::WriteWholeFile(dir.File("longer"), strBytes + "x");
    ::Test::WriteWholeFile(dir.File("shorter"), strBytes.substr(0, strBytes.size() - 1));
    std::string strLastDiffers = strBytes;
    strLastDiffers.back() = 'x';
    ::Test::WriteWholeFile(dir.File("last byte differs"), strLastDiffers);
    ::Test::WriteWholeFile(dir.File("empty"), "");
    // Eight gigabytes that take no room: read whole, they would take
    // minutes and as much memory.
    ::Test::WriteWholeFile(dir.File("huge"), "");
    std::filesystem::resize_file(dir.File("huge"), 1ull << 33);
    std::filesystem::create_symlink(dir.File("same"), dir.File("link"));
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    struct
    {
        const char* m_szName;
        bool m_bHolds;
    } const cases[] = {
        {"same", true},     {"longer", false}, {"shorter", false}, {"last byte differs", false}, {"empty", false},
        {"huge", false},    {"link", false},   {"folder", false},  {"pipe", false},              {"missing", false},
    };
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        EXPECT_EQ(Base::FileHoldsBytes(Base::CFileName(dir.File(test.m_szName)), BufferOf(strBytes)), test.m_bHolds);
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // The peak resident size, in kilobytes: the huge file read would have
    // raised it by gigabytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
    EXPECT_TRUE(Base::FileHoldsBytes(Base::CFileName(dir.File("empty")), Base::CBuffer()));
    EXPECT_FALSE(Base::FileHoldsBytes(Base::CFileName(dir.File("same")), Base::CBuffer()));
}

namespace
{
    // A process that runs until the object goes, as another copy of the
    // game does.
    struct CRunningProcess
    {
        CRunningProcess()
        {
            m_Pid = ::fork();
            if (m_Pid == 0)
            {
                ::pause();
                ::_exit(0);
            }
        }
        ~CRunningProcess()
        {
            ::kill(m_Pid, SIGKILL);
            int iStatus = 0;
            ::waitpid(m_Pid, &iStatus, 0);
        }
        pid_t m_Pid;
    };
}

// What killed writes left ("<file>.<process id>.<16 hex digits>.tmp") goes at
// the next write of the same file, or when the folder is cleaned for an
// extension; a temporary file whose process still runs, and any other file,
// stays.
TEST(WholeFileWriterTest, StaleTemporaryFilesOfGoneWritersGoAtTheNextWriteAndWhenTheFolderIsCleaned)
{
    ::Test::CTempDir dir;
    const CRunningProcess running;
    ASSERT_GT(running.m_Pid, 0);
    const std::string strGone = std::to_string(::Test::GonePid());
    const std::string strRunning = std::to_string(running.m_Pid);
    const std::vector<std::string> others = {
        "b.sav." + strGone + ".0123456789abcdef.tmp", // another file's
        "a.sav." + strRunning + ".0123456789abcdef.tmp", // its writer runs
        "a.sav." + strGone + ".0123456789ABCDEF.tmp", // not our digits
        "a.sav." + strGone + ".0123456789abcde.tmp",  // too few
        "a.sav.0123456789abcdef.tmp",                 // no process
        "a.sav.0.0123456789abcdef.tmp",
        "a.sav.x" + strGone + ".0123456789abcdef.tmp",
        "a.sav.99999999999.0123456789abcdef.tmp",
        "a.sav.tmp",
        "a.sav0123456789abcdef.tmp",
        "c.txt." + strGone + ".0123456789abcdef.tmp",
    };
    for (const std::string& strName : others)
        ::Test::WriteWholeFile(dir.File(strName), "other");
    ::Test::WriteWholeFile(dir.File("a.sav." + strGone + ".0123456789abcdef.tmp"), "left by a kill");
    ::Test::WriteWholeFile(dir.File("a.sav.1." + strGone + ".fedcba9876543210.tmp"), "other");
    ::Test::WriteWholeFile(dir.File("a.sav." + strGone + ".fedcba9876543210.tmp"), "left by a kill");
    std::filesystem::create_directory(dir.File("a.sav." + strGone + ".1111111111111111.tmp"));

    Base::CString strError;
    ASSERT_TRUE(Base::WriteFileWhole(Base::CFileName(dir.File("a.sav")), BufferOf("new"), strError)) << strError;
    std::vector<std::string> expected = others;
    expected.push_back("a.sav");
    expected.push_back("a.sav.1." + strGone + ".fedcba9876543210.tmp"); // of the file "a.sav.1"
    expected.push_back("a.sav." + strGone + ".1111111111111111.tmp"); // a folder is never removed
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.GetPath()), expected);

    ::Test::WriteWholeFile(dir.File("d.SAV." + strGone + ".0123456789abcdef.tmp"), "left by a kill");
    EXPECT_EQ(Base::RemoveStaleTemporaries(Base::CDirName(dir.GetPath()), Base::CExtension("sav")), 2u);
    expected.erase(std::find(expected.begin(), expected.end(), "b.sav." + strGone + ".0123456789abcdef.tmp"));
    EXPECT_EQ(Names(dir.GetPath()), expected);
    EXPECT_EQ(Base::RemoveStaleTemporaries(Base::CDirName(dir.File("missing")), Base::CExtension("sav")), 0u);
}

// A new file is never placed over anything that holds its name, a link to
// nowhere included; a refusal leaves no temporary file.
TEST(WholeFileWriterTest, CreateFileWholeNeverReplacesAFile)
{
    ::Test::CTempDir dir;
    ::Test::WriteWholeFile(dir.File("taken.bin"), "first");
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("link.bin"));
    struct
    {
        const char* m_szName;
        bool m_bCreated;
        bool m_bNameTaken;
    } const cases[] = {
        {"new.bin", true, false},
        {"taken.bin", false, true},
        {"link.bin", false, true},
        {"missing/a.bin", false, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        Base::CString strError;
        bool bNameTaken = !test.m_bNameTaken;
        const Base::CFileName file(dir.File(test.m_szName));
        EXPECT_EQ(Base::CreateFileWhole(file, BufferOf("second"), strError, bNameTaken), test.m_bCreated);
        EXPECT_EQ(bNameTaken, test.m_bNameTaken);
        EXPECT_EQ(strError.empty(), test.m_bCreated) << strError;
        if (!test.m_bCreated)
        {
            EXPECT_NE(strError.find(dir.File(test.m_szName)), std::string::npos) << strError;
        }
    }
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("new.bin")), "second");
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("taken.bin")), "first");
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_EQ(Names(dir.GetPath()), (std::vector<std::string>{"link.bin", "new.bin", "taken.bin"}));
}

// A name is free only when the system answers that nothing lies there; a
// link counts as itself whatever it points to, so that a save on a disk not
// mounted is never taken for a free name.
TEST(WholeFileWriterTest, IsNameTakenCountsALinkAsItselfAndOnlyNothingThereAsFree)
{
    ::Test::CTempDir dir;
    ::Test::WriteWholeFile(dir.File("regular"), "bytes");
    std::filesystem::create_directory(dir.File("folder"));
    std::filesystem::create_symlink(dir.File("regular"), dir.File("link"));
    std::filesystem::create_symlink(dir.File("gone/save"), dir.File("dangling"));
    struct
    {
        const char* m_szName;
        bool m_bTaken;
    } const cases[] = {
        {"regular", true}, {"folder", true},         {"link", true},           {"dangling", true},
        {"missing", false}, {"missing/name", false}, {"regular/name", false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szName);
        EXPECT_EQ(Base::IsNameTaken(Base::CFileName(dir.File(test.m_szName))), test.m_bTaken);
    }
}

// A file written through a link whose target's folder is gone (a disk
// unmounted while the game runs) is not written at all: the link stays, the
// failure names the link, where it points and why, and once the folder is
// back the next write goes through the link again.
TEST(WholeFileWriterTest, AWriteThroughALinkThatLeadsNowhereFailsAndKeepsTheLink)
{
    ::Test::CTempDir dir;
    std::filesystem::create_directory(dir.File("disk"));
    ::Test::WriteWholeFile(dir.File("disk/a.bin"), "on the disk");
    std::filesystem::create_symlink(dir.File("disk/a.bin"), dir.File("a.bin"));
    std::filesystem::create_symlink("elsewhere/b.bin", dir.File("b.bin"));
    const Base::CFileName link(dir.File("a.bin"));

    std::filesystem::rename(dir.File("disk"), dir.File("unmounted"));
    struct
    {
        const char* m_szLink;
        std::string m_strTarget;
    } const cases[] = {
        {"a.bin", dir.File("disk/a.bin")},
        {"b.bin", dir.File("elsewhere/b.bin")},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szLink);
        Base::CString strError;
        EXPECT_FALSE(Base::WriteFileWhole(Base::CFileName(dir.File(test.m_szLink)), BufferOf("new"), strError));
        EXPECT_EQ(strError, "Cannot write file " + dir.File(test.m_szLink) + ": cannot follow its link to " +
                                test.m_strTarget + ": No such file or directory");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File(test.m_szLink)));
    }
    EXPECT_EQ(Names(dir.GetPath()), (std::vector<std::string>{"a.bin", "b.bin", "unmounted"}));

    std::filesystem::rename(dir.File("unmounted"), dir.File("disk"));
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("disk/a.bin")), "on the disk");
    Base::CString strError;
    ASSERT_TRUE(Base::WriteFileWhole(link, BufferOf("new"), strError)) << strError;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a.bin")));
    EXPECT_EQ(::Test::ReadWholeFile(dir.File("disk/a.bin")), "new");
}

// A folder that cannot be listed gives the system's reason; one that can,
// and a name where no folder lies, give none.
TEST(WholeFileWriterTest, FolderListingFailureGivesTheReasonOnlyForAFolderThatCannotBeListed)
{
    ::Test::CTempDir dir;
    std::filesystem::create_directory(dir.File("listed"));
    std::filesystem::create_directory(dir.File("unlisted"));
    ::Test::WriteWholeFile(dir.File("file"), "");
    ASSERT_EQ(::chmod(dir.File("unlisted").c_str(), 0333), 0);
    const ::Test::CChildEnd end = ::Test::RunInChildWithoutPermissionOverride([&]() -> std::string {
        std::string strReasons;
        for (const char* szName : {"listed", "unlisted", "missing", "file", "file/below"})
        {
            const Base::CString strReason = Base::FolderListingFailure(Base::CDirName(dir.File(szName)));
            strReasons += std::string(szName) + "=" + std::string(strReason) + ";";
        }
        return strReasons;
    });
    ::chmod(dir.File("unlisted").c_str(), 0755);
    EXPECT_EQ(end.m_iStatus, 0);
    EXPECT_EQ(end.m_strReturned, "listed=;unlisted=Permission denied;missing=;file=;file/below=;");
}
