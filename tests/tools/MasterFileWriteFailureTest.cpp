/*
 * Checks that hm_masterfile, run on a folder it cannot write, exits with status 1, names the
 * master file and the system's reason, and leaves the earlier master file and the folder as they
 * were. RunTool forks a child that may first drop the permission-override capabilities. The child
 * sends standard error to a file and standard output to /dev/null, then runs the tool; the parent
 * waits and reads the captured text. The test runs the tool three times in a fixed order:
 * writable, read-only as an ordinary user, then writable again.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
    struct CResult
    {
        int m_iExitCode = -1;
        std::string m_strError;
    };

    // Runs hm_masterfile on the folder; with _bOrdinaryUser the child gives
    // up the superuser's power over permissions first, so a folder without
    // write permission refuses it as it would anybody.
    CResult RunTool(const ::Test::CTempDir& _output, const std::string& _strFolder, bool _bOrdinaryUser)
    {
        // The error file lives in a separate folder, so it neither needs write access to the
        // folder under test nor adds to its entry count.
        const std::string strErrorFile = _output.File("stderr.txt");
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // A failed drop is fatal only for the superuser, whose override would otherwise let
            // the write through.
            if (_bOrdinaryUser)
            {
                // Out of the bounding set, the power stays gone in the
                // program started next, superuser or not.
                for (const int iCapability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                    if (::prctl(PR_CAPBSET_DROP, iCapability, 0, 0, 0) != 0 && ::geteuid() == 0)
                        ::_exit(90);
            }
            const int iError = ::open(strErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int iNull = ::open("/dev/null", O_WRONLY);
            // Exit codes 90, 92 and 93 set failures in the child apart from the tool's own 0 and
            // 1.
            if (iError < 0 || iNull < 0)
                ::_exit(92);
            ::dup2(iError, 2);
            ::dup2(iNull, 1);
            ::execl(HM_MASTERFILE_PATH, HM_MASTERFILE_PATH, _strFolder.c_str(), static_cast<char*>(nullptr));
            ::_exit(93);
        }
        int iStatus = 0;
        CResult result;
        // If the child is killed by a signal or waitpid fails, m_iExitCode stays -1.
        if (::waitpid(pid, &iStatus, 0) == pid && WIFEXITED(iStatus))
            result.m_iExitCode = WEXITSTATUS(iStatus);
        result.m_strError = ::Test::ReadWholeFile(strErrorFile);
        return result;
    }
}

TEST(MasterFileWriter, AFolderThatCannotBeWrittenFailsNamingTheFileAndKeepsTheOldMasterFile)
{
    ::Test::CTempDir dir;
    ::Test::CTempDir output;
    const std::string strFolder = dir.File("Data");
    std::filesystem::create_directory(strFolder);
    ::Test::WriteWholeFile(strFolder + "/a.txt", "first");

    CResult result = RunTool(output, strFolder, false);
    ASSERT_EQ(result.m_iExitCode, 0) << result.m_strError;
    const std::string strMasterFile = strFolder + "/MasterFile.kvsmasterfile";
    const std::string strOld = ::Test::ReadWholeFile(strMasterFile);
    ASSERT_FALSE(strOld.empty());

    ::Test::WriteWholeFile(strFolder + "/b.txt", "second");
    ::chmod(strFolder.c_str(), 0555);
    // The old mode comes back before any check, so a failed expectation cannot leave the folder
    // read-only for the third run.
    result = RunTool(output, strFolder, true);
    ::chmod(strFolder.c_str(), 0755);
    EXPECT_EQ(result.m_iExitCode, 1);
    EXPECT_NE(result.m_strError.find("Cannot open file "), std::string::npos) << result.m_strError;
    EXPECT_NE(result.m_strError.find("MasterFile.kvsmasterfile for creation: Permission denied"), std::string::npos)
        << result.m_strError;
    EXPECT_EQ(::Test::ReadWholeFile(strMasterFile), strOld);
    int iFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
    {
        (void)entry;
        ++iFiles;
    }
    // Three entries are a.txt, b.txt and the master file, so the refused write left no stray file
    // behind.
    EXPECT_EQ(iFiles, 3);

    // Writable again: the new file is listed.
    result = RunTool(output, strFolder, false);
    EXPECT_EQ(result.m_iExitCode, 0) << result.m_strError;
    // The content changes because b.txt, added before the refused run, is now listed.
    EXPECT_NE(::Test::ReadWholeFile(strMasterFile), strOld);
}
