// The game data files' target through the corpus replayer: a text whose
// every entry makes a report stays within a small part of the replayer's
// limits, which count processor time and memory, not the wall clock.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace
{
    // A megabyte of two-byte entries beside the root, each reported by
    // the eleven loaders that read the text: ten reports each, then how
    // many more.
    TEST(GameDataFilesTest, AMegabyteOfFaultyEntriesStaysWithinAFewSecondsAndAQuarterOfAGigabyte)
    {
        ::Test::CTempDir folder;
        std::string strText;
        for (int i = 0; i < 500000; ++i)
            strText += "R\n";
        ::Test::WriteWholeFile(folder.File("entries"), strText);
        const ::Test::CProgramRun run = ::Test::RunProgram(
            HM_FUZZ_REPLAY_PATH, {"GameDataFiles", "-timeout=" + std::to_string(HM_REPLAY_SECONDS),
                                  "-memory_limit_mb=256", folder.GetPath()});
        EXPECT_TRUE(WIFEXITED(run.m_iStatus) && WEXITSTATUS(run.m_iStatus) == 0)
            << "status " << run.m_iStatus << "\n" << run.m_strOutput << run.m_strError;
    }
}
