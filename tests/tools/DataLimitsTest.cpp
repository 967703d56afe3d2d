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

    // A megabyte of two-byte entries beside the root of the GUI's creation
    // instructions: each is read into the root and reported, the first ten
    // of them, then how many more. The start reaches the menu with a log of
    // a few kilobytes.
    TEST(DataLimitsTest, AFileWhoseEveryEntryIsAtFaultCostsTheLogAFewReports)
    {
        ::Test::CTempDir work;
        const std::string strData = work.GetPath() + "Data";
        ::Test::CopyGeneratedData(strData);
        std::string strEntries;
        for (int i = 0; i < 500000; ++i)
            strEntries += "R\n";
        ASSERT_NO_FATAL_FAILURE(::Test::ReplaceInFile(strData + "/GUI/Game.ahskvcci", "ROOT\n", strEntries + "ROOT\n"));
        ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", strData, "-unsafe"});
        const auto atMenu = [&] { return program.ReadHomeLog().find("Entering MainMenu") != std::string::npos; };
        ASSERT_TRUE(program.WaitFor(atMenu, std::chrono::seconds(60))) << program.Describe();
        ASSERT_FALSE(program.HasEnded()) << program.Describe();
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << program.Describe();

        const std::string strLog = program.ReadHomeLog();
        EXPECT_LT(strLog.size(), 10u << 20);
        std::size_t uReports = 0;
        for (std::size_t uAt = strLog.find(" Wrong format"); uAt != std::string::npos;
             uAt = strLog.find(" Wrong format", uAt + 1))
            ++uReports;
        EXPECT_EQ(uReports, 11u);
        EXPECT_NE(strLog.find(" Wrong format in 499990 more places \nin  at line 0\nwhile loading " + strData +
                              "/GUI/Game.ahskvcci\n"),
                  std::string::npos);
    }

    // A name longer than any path that a style, a script project or a
    // script's #include gives ends the start naming it by its first 200
    // characters and its length, on the terminal and in the log, whether
    // no loader takes it or its file cannot be opened.
    TEST(DataLimitsTest, ANameLongerThanAnyPathIsGivenByItsStartAndLength)
    {
        struct CLongNameCase
        {
            const char* m_szWhat;
            const char* m_szFile;
            std::string m_strFrom;
            // The text put in place of m_strFrom, around the long name.
            std::string m_strBefore;
            std::string m_strAfter;
            // Where the name is taken from: "<data>/" is the data folder.
            std::string m_strNamed;
            std::size_t m_uLength;
            const char* m_szFailure;
        };
        const std::string strLong(900000, 'L');
        const std::string strInclude(15000, 'I');
        const std::string strSet = "CreationInstructionSet Data/GUI/Game.ahskvcci";
        const CLongNameCase cases[] = {
            {"a style's creation instructions of no type", "GUI/Game.ahskviss", strSet,
             "CreationInstructionSet Data/GUI/", "", "<data>/GUI/", 900000, "No loader Found for file "},
            {"a style's creation instructions", "GUI/Game.ahskviss", strSet, "CreationInstructionSet Data/GUI/",
             ".ahskvcci", "<data>/GUI/", 900009, "Cannot open file "},
            {"a script project's file of no type", "Scripts/Game.kvsproj", "File Data\\Scripts\\Cogs.kvass",
             "File Data\\Scripts\\", "", "<data>/Scripts/", 900000, "No loader Found for file "},
            {"a script project's file", "Scripts/Game.kvsproj", "File Data\\Scripts\\Cogs.kvass",
             "File Data\\Scripts\\", ".kvass", "<data>/Scripts/", 900006, "Cannot open file "},
            {"an include of no type", "Scripts/Cogs.kvass", "", "#include \"", "\"\n", "", 15000,
             "No loader Found for file "},
            {"an include", "Scripts/Cogs.kvass", "", "#include \"", ".kvass\"\n", "", 15006, "Cannot open file "},
        };
        std::vector<std::unique_ptr<::Test::CTempDir>> vecWork;
        std::vector<std::unique_ptr<::Test::CHollowmereProcess>> vecPrograms;
        for (const CLongNameCase& test : cases)
        {
            vecWork.push_back(std::make_unique<::Test::CTempDir>());
            const std::string strData = vecWork.back()->GetPath() + "Data";
            ::Test::CopyGeneratedData(strData);
            const std::string strName = test.m_strNamed.empty() ? strInclude : strLong;
            const std::string strPath = strData + "/" + test.m_szFile;
            if (test.m_strFrom.empty())
                ::Test::WriteWholeFile(strPath,
                                       test.m_strBefore + strName + test.m_strAfter + ::Test::ReadWholeFile(strPath));
            else
                ASSERT_NO_FATAL_FAILURE(
                    ::Test::ReplaceInFile(strPath, test.m_strFrom, test.m_strBefore + strName + test.m_strAfter));
            vecPrograms.push_back(std::make_unique<::Test::CHollowmereProcess>(
                vecWork.back()->GetPath(), std::vector<std::string>{"-windowed", "-datadir", strData, "-unsafe"}));
        }
        for (std::size_t i = 0; i < vecPrograms.size(); ++i)
        {
            const CLongNameCase& test = cases[i];
            ::Test::CHollowmereProcess& program = *vecPrograms[i];
            SCOPED_TRACE(test.m_szWhat);
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end\n"
                                                                      << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 1) << program.Describe();

            const std::string strData = vecWork[i]->GetPath() + "Data/";
            const std::string strNamed = ::Test::WithDataFolder(test.m_strNamed, strData);
            const std::string strStart = strNamed + std::string(200, test.m_strNamed.empty() ? 'I' : 'L');
            const std::string strShown = "\"" + strStart.substr(0, 200) + "\" (" +
                                         std::to_string(strNamed.size() + test.m_uLength) + " characters)";
            const std::string strError = program.GetErrorOutput();
            EXPECT_EQ(strError.rfind("Fatal error: " + std::string(test.m_szFailure) + strShown, 0), 0u) << strError;
            EXPECT_LT(strError.size(), 2000u) << strError;
            EXPECT_LT(program.ReadHomeLog().size(), 10000u);
        }
    }
}
