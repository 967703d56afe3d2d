// The real program as a person meets it: started from a terminal in some
// folder, with a home of its own.
#include "engine/support/HollowmereProcess.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{
    using ::Test::CHollowmereProcess;
    using Seconds = std::chrono::seconds;

    bool Holds(const std::string& _strText, const std::string& _strPart)
    {
        return _strText.find(_strPart) != std::string::npos;
    }

    // Every "event.log" under the folder.
    std::vector<std::string> LogsUnder(const std::string& _strFolder)
    {
        std::vector<std::string> result;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_strFolder, error))
        {
            if (entry.path().filename() == "event.log")
                result.push_back(entry.path().string());
        }
        return result;
    }

    // Where a fatal report says its check stands, for developers, on a line
    // of its own: a source file of the repository and a line.
    const char* const s_szPlace =
        "Developer details: check \"[^\n]+\" at [a-z]+/[A-Za-z0-9_/]+\\.(cpp|h), line [1-9][0-9]*\n";

    // The program after a fatal report: ended with status 1, not by a signal
    // (no "Aborted", no core file), the report on standard error giving the
    // message as a person reads it, then the source place of its check. The
    // log keeps the report line with the data's own names.
    void ExpectFatalEnd(CHollowmereProcess& _program, const std::string& _strMessage,
                        const std::string& _strLoggedMessage)
    {
        ASSERT_TRUE(_program.WaitForEnd(Seconds(60))) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(_program.GetStatus()) && WEXITSTATUS(_program.GetStatus()) == 1) << _program.Describe();
        const std::string strError = _program.GetErrorOutput();
        EXPECT_TRUE(Holds(strError, "Fatal error: " + _strMessage + "\n")) << strError;
        EXPECT_TRUE(std::regex_search(strError, std::regex(std::string("\n") + s_szPlace)))
            << strError;
        EXPECT_TRUE(Holds(_program.ReadHomeLog(), _strLoggedMessage + " \nin ")) << _program.ReadHomeLog();
    }

    TEST(Hollowmere, StartedInAFolderWithoutDataItEndsNamingTheMasterFileAndWhereTheCheckStands)
    {
        ::Test::CTempDir work;
        CHollowmereProcess program(work.GetPath(), {"-windowed"});
        ExpectFatalEnd(program, "Cannot open file Data/MasterFile.kvsmasterfile for read.",
                       "Cannot open file Data\\MasterFile.kvsmasterfile for read.");
    }

    TEST(Hollowmere, AMissingDataFolderEndsWithStatusOneNamingTheMasterFileInItWithSlashes)
    {
        ::Test::CTempDir work;
        const std::string strMissing = work.GetPath() + "Missing";
        CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", strMissing});
        std::string strLogged = strMissing + "\\MasterFile.kvsmasterfile";
        for (char& c : strLogged)
            c = c == '/' ? '\\' : c;
        ExpectFatalEnd(program, "Cannot open file " + strMissing + "/MasterFile.kvsmasterfile for read.",
                       "Cannot open file " + strLogged + " for read.");
        EXPECT_FALSE(Holds(program.GetErrorOutput(), "\\")) << program.GetErrorOutput();
    }

    TEST(Hollowmere, ADataFolderOptionWithoutAFolderAtTheEndOfTheArgumentsFileKeepsTheFolderGiven)
    {
        // The data folder of the command line stays; an "arguments" file
        // ending in "-datadir" alone does not send the program to "Data".
        ::Test::CTempDir work;
        const std::string strMissing = work.GetPath() + "Given";
        ::Test::WriteWholeFile(work.File("arguments"), "-windowed\n-datadir\n");
        CHollowmereProcess program(work.GetPath(), {"-datadir", strMissing});
        ExpectFatalEnd(program, "Cannot open file " + strMissing + "/MasterFile.kvsmasterfile for read.",
                       "MasterFile.kvsmasterfile for read.");
        EXPECT_TRUE(Holds(program.GetErrorOutput(), "Warning: -datadir: no folder given; the data folder is not changed"))
            << program.GetErrorOutput();
    }

    // An "arguments" file that repeats a faulty option in every line: every
    // word is listed in the log, each kind of warning is told ten times,
    // then once how many more, and the terminal gets a few lines only.
    TEST(Hollowmere, AnArgumentsFileRepeatingAFaultyOptionCostsAFewWarnings)
    {
        const struct
        {
            const char* m_szLine;
            int m_iLines;
            // The listing's lines of each line, and a part of its warning.
            std::vector<std::string> m_vecListed;
            const char* m_szWarning;
        } kinds[] = {
            {"-width x", 110000, {"[Information] -width", "[Information] x"}, "is not a positive number"},
            {"-AddSplashScreen |", 50000, {"[Information] -AddSplashScreen", "[Information] |"},
             "is not a valid file name"},
            {"-datadir |", 90000, {"[Information] -datadir"}, "is an invalid dir name"},
        };
        ::Test::CTempDir work;
        std::string strFile;
        for (const auto& kind : kinds)
            for (int i = 0; i < kind.m_iLines; ++i)
                strFile += std::string(kind.m_szLine) + "\n";
        ::Test::WriteWholeFile(work.File("arguments"), strFile);
        // No data folder: the start ends at the master file, after the
        // command line.
        CHollowmereProcess program(work.GetPath(), {"-windowed"});
        ExpectFatalEnd(program, "Cannot open file Data/MasterFile.kvsmasterfile for read.",
                       "Cannot open file Data\\MasterFile.kvsmasterfile for read.");

        const std::vector<std::string> vecLines = program.ReadHomeLogLines();
        const auto count = [&](const std::function<bool(const std::string&)>& _test) {
            return std::count_if(vecLines.begin(), vecLines.end(), _test);
        };
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(kind.m_szLine);
            for (const std::string& strListed : kind.m_vecListed)
                EXPECT_EQ(count([&](const std::string& _strLine) { return _strLine == strListed; }), kind.m_iLines)
                    << strListed;
            const auto warnings = count([&](const std::string& _strLine) {
                return _strLine.find(kind.m_szWarning) != std::string::npos ||
                       (_strLine.find(std::string(kind.m_szLine).substr(0, 6)) != std::string::npos &&
                        _strLine.find("more places") != std::string::npos);
            });
            EXPECT_GE(warnings, 10);
            EXPECT_LE(warnings, 12);
        }
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "[Warning] -width: values that are not a positive number in 109990 more "
                                                 "places; the size 1024 is used"));
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "[Information] Invalid dir names in 89990 more places"));
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "-AddSplashScreen: names that are not valid file names in 49990 more "
                                                 "places"));
        EXPECT_LT(program.GetErrorOutput().size(), 64u << 10);
    }

    TEST(Hollowmere, ADamagedMasterFileEndsNamingIt)
    {
        const std::pair<const char*, std::string> cases[] = {
            {"empty", ""},
            {"garbage", std::string("\x13\x37 not a master file \x01\x02\x03\x00", 25)},
            {"another type's text header", "KVA\r\nahs\r\nmaterial\r\n1 1\r\n\r\n0\r\n0\r\n0\r\n"},
        };
        for (const auto& [szWhat, strContent] : cases)
        {
            SCOPED_TRACE(szWhat);
            ::Test::CTempDir work;
            ASSERT_EQ(mkdir(work.File("Data").c_str(), 0755), 0);
            ::Test::WriteWholeFile(work.File("Data/MasterFile.kvsmasterfile"), strContent);
            CHollowmereProcess program(work.GetPath(), {"-windowed"});
            ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << "the program did not end";
            const std::string strError = program.GetErrorOutput();
            EXPECT_TRUE(std::regex_search(strError, std::regex(std::string("Fatal error: Data/MasterFile\\.kvsmasterfile : .+\n(  while [^\n]*\n)*") +
                                                               s_szPlace)))
                << program.Describe();
        }
    }

    TEST(Hollowmere, AWindowWidthThatIsNoNumberIsReportedAndTheDefaultSizeOpens)
    {
        // Unchecked data: only the game scripts, which every start compiles.
        ::Test::CTempDir work;
        ASSERT_EQ(mkdir(work.File("Data").c_str(), 0755), 0);
        ::Test::WriteGameScripts(work.GetPath());
        CHollowmereProcess program(work.GetPath(), {"-unsafe", "-windowed", "-width", "abc"});
        // Past the renderer: the device was created at the default size.
        EXPECT_TRUE(program.WaitFor([&]() { return Holds(program.ReadHomeLog(), "Input Manager Started"); }, Seconds(60)))
            << program.Describe();
        ASSERT_FALSE(program.HasEnded()) << program.Describe();
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(Seconds(60)));
        EXPECT_TRUE(Holds(program.GetErrorOutput(), "-width: \"abc\" is not a positive number; the size 1024 is used"))
            << program.Describe();
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "[Warning] -width: \"abc\" is not a positive number"));
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "[System][Information] Renderer Started")) << program.Describe();
        EXPECT_FALSE(Holds(program.ReadHomeLog(), "Failed to create")) << program.Describe();
    }

    TEST(Hollowmere, TheLogIsWrittenOnlyUnderTheDataHomeThenTheHome)
    {
        ::Test::CTempDir work;
        {
            CHollowmereProcess program(work.GetPath(), {"-windowed"});
            ASSERT_TRUE(program.WaitForEnd(Seconds(60)));
            EXPECT_EQ(LogsUnder(program.GetHome()), (std::vector<std::string>{program.GetHomeLogPath()}));
        }
        {
            ::Test::CTempDir dataHome;
            CHollowmereProcess program(work.GetPath(), {"-windowed"}, {"XDG_DATA_HOME=" + dataHome.GetPath()});
            ASSERT_TRUE(program.WaitForEnd(Seconds(60)));
            EXPECT_EQ(LogsUnder(dataHome.GetPath()),
                      (std::vector<std::string>{dataHome.GetPath() + "Morvandel Studio/Hollowmere/event.log"}));
            EXPECT_TRUE(LogsUnder(program.GetHome()).empty());
        }
        EXPECT_TRUE(LogsUnder(work.GetPath()).empty());
    }

    TEST(Hollowmere, ClosingTheWindowEndsTheProgramWithExitCode255AndNoOrderedStop)
    {
        // A working folder with only the game scripts: no data check can
        // pass, so none is made.
        ::Test::CTempDir work;
        ASSERT_EQ(mkdir(work.File("Data").c_str(), 0755), 0);
        ::Test::WriteGameScripts(work.GetPath());
        CHollowmereProcess program(work.GetPath(), {"-unsafe"});
        // Started: the program has taken over the termination signal, and
        // the scripts' build, which a signal ends through a handler of its
        // own, is over. The frame loop and its input pump run.
        EXPECT_TRUE(program.WaitFor(
            [&]() {
                return program.CatchesTermination() && Holds(program.ReadHomeLog(), "Application Started OK");
            },
            Seconds(60)))
            << program.Describe();
        ASSERT_FALSE(program.HasEnded()) << "the program ended by itself:\n" << program.Describe();

        // The input pump turns the termination request into the same quit as
        // the window's close button; unanswered, the request would end the
        // program after its limit, saying so on the terminal.
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << "the program did not end after the close";
        EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();

        // 255 is -1: Run returned without the ordered Stop, which only exit
        // code 0 runs.
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
        EXPECT_TRUE(Holds(program.ReadHomeLog(), "[System][Information] Main Window Created")) << program.Describe();
        EXPECT_FALSE(Holds(program.ReadHomeLog(), "Stopping Application")) << program.Describe();
    }
}
