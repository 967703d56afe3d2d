// The real program, started with -unsafe so that changed data files are
// read, on copies of the generated data with a file past one of the
// readers' limits: it ends as on damaged data, naming the file.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // A game started with -unsafe on a copy of the generated data in a
    // folder of its own, the copy changed first by a function given its
    // data folder ("<folder>/Data", no final slash).
    struct CChangedStart
    {
        std::unique_ptr<::Test::CTempDir> m_pWork;
        std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;

        // The data folder with a final "/".
        std::string Data() const { return m_pWork->GetPath() + "Data/"; }
    };
    void StartOnChangedData(const std::function<void(const std::string& _strData)>& _change,
                            std::vector<CChangedStart>& _vecStarts)
    {
        CChangedStart start;
        start.m_pWork = std::make_unique<::Test::CTempDir>();
        const std::string strData = start.m_pWork->GetPath() + "Data";
        ::Test::CopyGeneratedData(strData);
        _change(strData);
        start.m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
            start.m_pWork->GetPath(), std::vector<std::string>{"-windowed", "-datadir", strData, "-unsafe"});
        _vecStarts.push_back(std::move(start));
    }

    // Waits for the end of a start that ends as on damaged data: status 1.
    void ExpectDamagedDataEnd(::Test::CHollowmereProcess& _program)
    {
        ASSERT_TRUE(_program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end\n"
                                                                   << _program.Describe();
        ASSERT_TRUE(WIFEXITED(_program.GetStatus())) << _program.Describe();
        EXPECT_EQ(WEXITSTATUS(_program.GetStatus()), 1) << _program.Describe();
    }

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
        std::vector<CChangedStart> vecStarts;
        for (const CLimitCase& test : cases)
            StartOnChangedData(
                [&](const std::string& _strData) {
                    ::Test::ReplaceInFile(_strData + "/" + test.m_szFile, test.m_strFrom, test.m_strTo);
                },
                vecStarts);
        for (std::size_t i = 0; i < vecStarts.size(); ++i)
        {
            const CLimitCase& test = cases[i];
            ::Test::CHollowmereProcess& program = *vecStarts[i].m_pProgram;
            SCOPED_TRACE(test.m_szWhat);
            ASSERT_NO_FATAL_FAILURE(ExpectDamagedDataEnd(program));

            // The whole of standard error is the one block.
            const std::string strData = vecStarts[i].Data();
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
        std::string strEntries;
        for (int i = 0; i < 500000; ++i)
            strEntries += "R\n";
        std::vector<CChangedStart> vecStarts;
        StartOnChangedData(
            [&](const std::string& _strData) {
                ::Test::ReplaceInFile(_strData + "/GUI/Game.ahskvcci", "ROOT\n", strEntries + "ROOT\n");
            },
            vecStarts);
        ::Test::CHollowmereProcess& program = *vecStarts.back().m_pProgram;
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
        EXPECT_NE(strLog.find(" Wrong format in 499990 more places \nin  at line 0\nwhile loading " +
                              vecStarts.back().Data() + "GUI/Game.ahskvcci\n"),
                  std::string::npos);
    }

    // A style whose every state and class gives an unknown orientation, in
    // one class of 50,000 states and in 40,000 classes, with nine font
    // entries of a 100,000-character name each: the start reaches the menu
    // with a log of a few kilobytes, the orientation told ten times, then
    // how many more, and no long name whole.
    TEST(DataLimitsTest, AStyleWhoseEveryEntryIsAtFaultCostsTheLogAFewReports)
    {
        std::string strClasses = "\tClasses\n\t{\n\t\tMany\n\t\t{\n\t\t\tStates\n\t\t\t{\n";
        for (int i = 0; i < 50000; ++i)
            strClasses += "\t\t\t\ta { Orientation q }\n";
        strClasses += "\t\t\t}\n\t\t}\n";
        for (int i = 0; i < 40000; ++i)
            strClasses += "\t\tC" + std::to_string(i) + " { Orientation q }\n";
        const std::string strLong(100000, 'L');
        std::string strFonts = "\tFonts\n\t{\n";
        for (int i = 0; i < 9; ++i)
            strFonts += "\t\tLoadFont " + strLong + "\n";
        std::vector<CChangedStart> vecStarts;
        StartOnChangedData(
            [&](const std::string& _strData) {
                ::Test::ReplaceInFile(_strData + "/GUI/Game.ahskviss", "\tClasses\n\t{\n", strClasses);
                ::Test::ReplaceInFile(_strData + "/GUI/Game.ahskviss", "\tFonts\n\t{\n", strFonts);
            },
            vecStarts);
        ::Test::CHollowmereProcess& program = *vecStarts.back().m_pProgram;
        const auto atMenu = [&] { return program.ReadHomeLog().find("Entering MainMenu") != std::string::npos; };
        ASSERT_TRUE(program.WaitFor(atMenu, std::chrono::seconds(60))) << program.Describe().substr(0, 10000);
        ASSERT_FALSE(program.HasEnded()) << program.Describe().substr(0, 10000);
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60)));

        const std::string strLog = program.ReadHomeLog();
        EXPECT_LT(strLog.size(), 1u << 20);
        const std::size_t uOrientations = ::Test::CountOf(strLog, "Unknown Orientation");
        EXPECT_GE(uOrientations, 11u);
        EXPECT_LE(uOrientations, 12u);
        EXPECT_EQ(::Test::CountOf(strLog, " Unknown Orientation in 89990 more places \nin  at line 0\nwhile loading " +
                                              vecStarts.back().Data() + "GUI/Game.ahskviss\n"),
                  1u);
        EXPECT_EQ(::Test::CountOf(strLog, "font entry \"" + strLong.substr(0, 200) + "\" (100000 characters) needs"),
                  9u);
        EXPECT_EQ(strLog.find(strLong.substr(0, 1000)), std::string::npos);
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
            // The changed file, below the data folder: the long name between
            // m_strBefore and m_strAfter replaces the first m_strFrom in it,
            // or stands in front of its text when m_strFrom is empty.
            const char* m_szFile;
            std::string m_strFrom;
            std::string m_strBefore;
            std::string m_strAfter;
            // The folder the report puts before the name ("<data>/" for the
            // data folder; none for an include), and the length of the rest
            // of the name, as m_strBefore and m_strAfter leave it.
            std::string m_strNamed;
            std::size_t m_uLength;
            // The start of the block's first line, before the name.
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
            {"a style's creation instructions of no valid name", "GUI/Game.ahskviss", strSet,
             "CreationInstructionSet Data/GUI/", "|.ahskvcci", "Data/GUI/", 900010, ""},
            {"a script project's file in no valid folder", "Scripts/Game.kvsproj", "File Data\\Scripts\\Cogs.kvass",
             "File Data\\Scripts\\", "|/Cogs.kvass", "Data/Scripts/", 900001, ""},
            {"an include of no type", "Scripts/Cogs.kvass", "", "#include \"", "\"\n", "", 15000,
             "No loader Found for file "},
            {"an include", "Scripts/Cogs.kvass", "", "#include \"", ".kvass\"\n", "", 15006, "Cannot open file "},
        };
        std::vector<CChangedStart> vecStarts;
        for (const CLongNameCase& test : cases)
            StartOnChangedData(
                [&](const std::string& _strData) {
                    const std::string strPath = _strData + "/" + test.m_szFile;
                    const std::string strText =
                        test.m_strBefore + (test.m_strNamed.empty() ? strInclude : strLong) + test.m_strAfter;
                    if (test.m_strFrom.empty())
                        ::Test::WriteWholeFile(strPath, strText + ::Test::ReadWholeFile(strPath));
                    else
                        ::Test::ReplaceInFile(strPath, test.m_strFrom, strText);
                },
                vecStarts);
        for (std::size_t i = 0; i < vecStarts.size(); ++i)
        {
            const CLongNameCase& test = cases[i];
            ::Test::CHollowmereProcess& program = *vecStarts[i].m_pProgram;
            SCOPED_TRACE(test.m_szWhat);
            ASSERT_NO_FATAL_FAILURE(ExpectDamagedDataEnd(program));

            const std::string strData = vecStarts[i].Data();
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
