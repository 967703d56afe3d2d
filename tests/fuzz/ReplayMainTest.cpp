// The corpus replayer's limits, on a probe target whose inputs take memory
// in every way a library can ask for it (tests/fuzz/probe/MemoryProbe.cpp).
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    // The probe's inputs, each written as a file named after its first
    // letters ("a-keep"...), replayed in that order with the options.
    ::Test::CProgramRun Replay(const ::Test::CTempDir& _folder, const std::vector<std::string>& _inputs,
                               std::vector<std::string> _options)
    {
        for (std::size_t i = 0; i < _inputs.size(); ++i)
        {
            const std::string strName = std::string(1, static_cast<char>('a' + i)) + "-input";
            ::Test::WriteWholeFile(_folder.File(strName), _inputs[i]);
        }
        _options.push_back(_folder.GetPath());
        return ::Test::RunProgram(HM_REPLAY_PROBE_PATH, _options);
    }

    std::string Describe(const ::Test::CProgramRun& _run)
    {
        return "status " + std::to_string(_run.m_iStatus) + "\nstandard output:\n" + _run.m_strOutput +
               "\nstandard error:\n" + _run.m_strError;
    }

    // The "most memory" of a replay that passed, in MB; -1 when it says none.
    double MostMemory(const ::Test::CProgramRun& _run)
    {
        std::smatch match;
        if (!std::regex_search(_run.m_strOutput, match, std::regex("most memory [^,]*, ([0-9.]+) MB")))
            return -1.0;
        return std::atof(match[1].str().c_str());
    }

    bool EndedByAbort(const ::Test::CProgramRun& _run)
    {
        return WIFSIGNALED(_run.m_iStatus) && WTERMSIG(_run.m_iStatus) == SIGABRT;
    }

    // Past its memory limit through any allocator the input fails, naming
    // itself; within it, the replay passes and counts what it held.
    TEST(ReplayMainTest, MemoryTakenThroughAnyAllocatorCountsAgainstTheLimit)
    {
        for (const char* szWay : {"malloc", "calloc", "realloc", "aligned", "new"})
        {
            SCOPED_TRACE(szWay);
            {
                ::Test::CTempDir folder;
                const ::Test::CProgramRun run =
                    Replay(folder, {std::string(szWay) + " 96\n"}, {"-memory_limit_mb=64"});
                EXPECT_TRUE(EndedByAbort(run)) << Describe(run);
                EXPECT_NE(run.m_strError.find("finding: " + folder.File("a-input") +
                                              " would hold more than its memory limit of 64 MB"),
                          std::string::npos)
                    << Describe(run);
            }
            ::Test::CTempDir folder;
            // (A sanitizer's realloc holds the old block and the new one at
            // once: 56 MB at the last step.)
            const ::Test::CProgramRun run = Replay(folder, {std::string(szWay) + " 32\n"}, {"-memory_limit_mb=64"});
            ASSERT_TRUE(WIFEXITED(run.m_iStatus) && WEXITSTATUS(run.m_iStatus) == 0) << Describe(run);
            EXPECT_GE(MostMemory(run), 32.0) << Describe(run);
            EXPECT_LT(MostMemory(run), 64.0) << Describe(run);
        }
    }

    // One allocation past 512 MB is a finding whatever the memory limit.
    TEST(ReplayMainTest, OneAllocationPast512MBIsAFinding)
    {
        ::Test::CTempDir folder;
        const ::Test::CProgramRun run = Replay(folder, {"one 513\n"}, {"-memory_limit_mb=4096"});
        EXPECT_TRUE(EndedByAbort(run)) << Describe(run);
        EXPECT_NE(run.m_strError.find("finding: " + folder.File("a-input") + " asks for one allocation of 537919488 "
                                                                              "bytes, past the limit of 536870912"),
                  std::string::npos)
            << Describe(run);
    }

    // Each input is held to what it adds to what the process held when it
    // began: a block an earlier input kept counts against none after it,
    // and one that releases it may take as much again.
    TEST(ReplayMainTest, EachInputCountsWhatItAddsToWhatTheProcessHeldBefore)
    {
        ::Test::CTempDir folder;
        const ::Test::CProgramRun run = Replay(folder, {"keep 48\n", "malloc 48\n", "release\nmalloc 96\n", "malloc 72\n"},
                                               {"-memory_limit_mb=64"});
        EXPECT_TRUE(EndedByAbort(run)) << Describe(run);
        // The one line of standard error is the last input's finding.
        EXPECT_EQ(run.m_strError.rfind("finding: " + folder.File("d-input") + " would hold more than its memory limit", 0),
                  0u)
            << Describe(run);
        EXPECT_EQ(run.m_strError.find('\n'), run.m_strError.size() - 1) << Describe(run);
    }

    TEST(ReplayMainTest, AnInputPastItsTimeIsAFinding)
    {
        ::Test::CTempDir folder;
        const ::Test::CProgramRun run = Replay(folder, {"spin\n"}, {"-timeout=1"});
        EXPECT_TRUE(EndedByAbort(run)) << Describe(run);
        EXPECT_EQ(run.m_strError, "finding: " + folder.File("a-input") + " runs longer than 1 s of processor time\n")
            << Describe(run);
    }

    // The limit is the input's processor time: an input that waits longer
    // than it (as one does on cores busy with other tests) is no finding.
    TEST(ReplayMainTest, AnInputThatWaitsPastItsTimeIsNoFinding)
    {
        ::Test::CTempDir folder;
        const ::Test::CProgramRun run = Replay(folder, {"wait 1500\n"}, {"-timeout=1"});
        EXPECT_TRUE(WIFEXITED(run.m_iStatus) && WEXITSTATUS(run.m_iStatus) == 0) << Describe(run);
        EXPECT_EQ(run.m_strError.find("finding"), std::string::npos) << Describe(run);
    }

    // A value the limits cannot hold ends the replay before any input, with
    // status 1 and the value and its range named.
    TEST(ReplayMainTest, AnOptionValueOutOfItsRangeIsRefused)
    {
        struct CCase
        {
            const char* m_szOption;
            const char* m_szRange;
        };
        const char* szSeconds = "-timeout needs a whole number of seconds from 1 to 4294967295";
        const char* szMegabytes = "-memory_limit_mb needs a whole number of megabytes from 1 to 17592186044415";
        const CCase cases[] = {
            {"-timeout=4294967296", szSeconds},
            {"-timeout=18446744073709551617", szSeconds},
            {"-timeout=-1", szSeconds},
            {"-timeout=0", szSeconds},
            {"-timeout=", szSeconds},
            {"-timeout=ten", szSeconds},
            {"-timeout=10s", szSeconds},
            {"-timeout= 10", szSeconds},
            {"-timeout=+10", szSeconds},
            {"-memory_limit_mb=0", szMegabytes},
            {"-memory_limit_mb=-1024", szMegabytes},
            {"-memory_limit_mb=17592186044416", szMegabytes},
            {"-memory_limit_mb=99999999999999999999999", szMegabytes},
            {"-memory_limit_mb=1e3", szMegabytes},
        };
        for (const CCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szOption);
            ::Test::CTempDir folder;
            const ::Test::CProgramRun run = Replay(folder, {"malloc 8\n"}, {testCase.m_szOption});
            EXPECT_TRUE(WIFEXITED(run.m_iStatus) && WEXITSTATUS(run.m_iStatus) == 1) << Describe(run);
            EXPECT_EQ(run.m_strError, "fuzz_replay: " + std::string(testCase.m_szOption) + ": " + testCase.m_szRange + "\n")
                << Describe(run);
            EXPECT_EQ(run.m_strOutput, "");
        }
        // The largest values are taken.
        ::Test::CTempDir folder;
        const ::Test::CProgramRun run =
            Replay(folder, {"malloc 8\n"}, {"-timeout=4294967295", "-memory_limit_mb=17592186044415"});
        EXPECT_TRUE(WIFEXITED(run.m_iStatus) && WEXITSTATUS(run.m_iStatus) == 0) << Describe(run);
    }
}
