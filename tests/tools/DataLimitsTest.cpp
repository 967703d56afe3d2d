// The real program, started with -unsafe so that changed data files are
// read, on copies of the generated data with a file past one of the
// readers' limits: it ends as on damaged data, naming the file.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    struct CLimitCase
    {
        const char* m_szWhat;
        // The changed file, below the data folder, and the text put in it
        // in place of the first occurrence of m_strFrom.
        const char* m_szFile;
        std::string m_strFrom;
        std::string m_strTo;
        // The block's first line after "Fatal error: ", and a line below it
        // with the data folder for "<data>/".
        std::string m_strMessage;
        std::string m_strBelow;
    };

    // Types that each name the next twice: the first makes 2^_iLevels - 1
    // frames.
    std::string DoublingChain(int _iLevels)
    {
        std::string strText;
        for (int i = 0; i < _iLevels; ++i)
        {
            const std::string strNext = "Chain" + std::to_string(i + 1);
            strText += "\tType Chain" + std::to_string(i) + " Frame\n";
            if (i + 1 < _iLevels)
                strText += "\t{\n\t\tChild " + strNext + " A\n\t\tChild " + strNext + " B\n\t}\n";
        }
        return strText;
    }

    TEST(DataLimitsTest, AFilePastAReadersLimitEndsTheGameNamingTheFile)
    {
        std::string strDeep;
        for (int i = 0; i < 300; ++i)
            strDeep += "Deep{";
        const CLimitCase cases[] = {
            {"a button whose types double their windows at every level", "GUI/Game.ahskvcci",
             "\tType GameButton Button\n\t{\n",
             DoublingChain(14) + "\tType GameButton Button\n\t{\n\t\tChild Chain0 Spill\n",
             "Component type Chain11 makes more than 10000 windows in one instance of GameButton",
             "  while applying <data>/GUI/Game.ahskvcci"},
            // The header takes the first eight lines, "ROOT" and "{" the next.
            {"a style whose blocks nest deeper than the parser takes", "GUI/Game.ahskviss", "ROOT\n{\n",
             "ROOT\n{\n\t" + strDeep + "\n",
             "<data>/GUI/Game.ahskviss : Blocks nest deeper than 256 levels at line 11",
             "  while loading <data>/GUI/Game.ahskviss"},
        };
        // Every game at once: each waits mostly for its own start-up.
        std::vector<std::unique_ptr<::Test::CTempDir>> vecWork;
        std::vector<std::unique_ptr<::Test::CHollowmereProcess>> vecPrograms;
        for (const CLimitCase& test : cases)
        {
            vecWork.push_back(std::make_unique<::Test::CTempDir>());
            const std::string strData = vecWork.back()->GetPath() + "Data";
            ::Test::CopyGeneratedData(strData);
            ASSERT_NO_FATAL_FAILURE(::Test::ReplaceInFile(strData + "/" + test.m_szFile, test.m_strFrom, test.m_strTo));
            vecPrograms.push_back(std::make_unique<::Test::CHollowmereProcess>(
                vecWork.back()->GetPath(), std::vector<std::string>{"-windowed", "-datadir", strData, "-unsafe"}));
        }
        for (std::size_t i = 0; i < vecPrograms.size(); ++i)
        {
            const CLimitCase& test = cases[i];
            ::Test::CHollowmereProcess& program = *vecPrograms[i];
            SCOPED_TRACE(test.m_szWhat);
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end\n"
                                                                      << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 1) << program.Describe();

            // The whole of standard error is the one block.
            const std::string strData = vecWork[i]->GetPath() + "Data/";
            const std::string strError = program.GetErrorOutput();
            EXPECT_TRUE(std::regex_match(strError, std::regex("Fatal error: [^\n]+\n(  [^\n]+\n)*Developer details: "
                                                              "check \"[^\n]*\" at [a-z]+/[A-Za-z/]+\\.cpp, "
                                                              "line [1-9][0-9]*\n")))
                << strError;
            const std::string strMessage = ::Test::WithDataFolder(test.m_strMessage, strData);
            EXPECT_NE(strError.find("Fatal error: " + strMessage + "\n"), std::string::npos) << strError;
            const std::string strBelow = ::Test::WithDataFolder(test.m_strBelow, strData);
            EXPECT_NE(strError.find(strBelow + "\n"), std::string::npos) << strError;
        }
    }
}
