/*
 * Tests how the application reads its options from the command line and from an "arguments" file
 * in the working directory, and what it logs while doing so. CWorkingDirectory moves each test
 * into a fresh temporary folder, so a file written there is the one the application finds. Each
 * test calls InitWith with a command line, then reads back the sizes, flags, renderer, language,
 * check level, tools report and log lines. Table-driven tests build a new working directory, clock
 * and application for every row and call Stop before the row ends, so no state carries into the
 * next row.
 */
#include "engine/application/Application.h"

#include "engine/application/ToolsReport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

namespace
{
    // Runs the test inside a fresh working directory, where an "arguments"
    // file may be written, and goes back afterwards.
    class CWorkingDirectory
    {
    public:
        // Remembers the current folder, falling back to "." when getcwd fails, then enters the
        // temporary folder; a failed chdir is reported, but the test goes on.
        CWorkingDirectory()
        {
            char szPath[PATH_MAX];
            m_strPrevious = ::getcwd(szPath, sizeof(szPath)) ? szPath : ".";
            EXPECT_EQ(::chdir(m_TempDir.GetPath().c_str()), 0);
        }
        // The destructor body runs before m_TempDir is destroyed, so the process has already left
        // the temporary folder when it goes away; the result of chdir is ignored because a
        // destructor cannot report it.
        ~CWorkingDirectory() { (void)::chdir(m_strPrevious.c_str()); }
        // Copying is deleted so that only one object restores the previous folder and holds the
        // temporary folder.
        CWorkingDirectory(const CWorkingDirectory&) = delete;
        CWorkingDirectory& operator=(const CWorkingDirectory&) = delete;

        // The relative name writes into the current folder, which is the temporary one while this
        // object is the latest one alive.
        void WriteArguments(const std::string& _strContent) { ::Test::WriteWholeFile("arguments", _strContent); }

    private:
        ::Test::CTempDir m_TempDir;
        std::string m_strPrevious;
    };

    // Members are built in declaration order, so the working directory is entered before the
    // clock, application and log capture exist, and left only after they are destroyed.
    struct CCommandLineFixture : public ::testing::Test
    {
        CWorkingDirectory m_WorkingDirectory;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;
        ::Test::CLogCapture m_Log;

        // Stops the application before any member is destroyed, while the working directory and
        // log capture still exist.
        void TearDown() override { m_Application.Stop(); }
        Engine::CResourceManager& GetResourceManager() { return *m_Application.GetResourceManager(); }
    };

    // One row of the table test: a command line, the optional contents of the "arguments" file (no
    // value means no file is written), and the expected results. The defaults are what the
    // application shows when no option changes them: a 1024 by 768 back buffer, full screen, vsync
    // on, no renderer name, no forced language and the master-file check.
    struct CCase
    {
        const char* m_szCommandLine;
        std::optional<std::string> m_File;
        std::int32_t m_iWidth = 1024;
        std::int32_t m_iHeight = 768;
        bool m_bFullScreen = true;
        bool m_bVSync = true;
        const char* m_szRenderer = "";
        Engine::Language::Type m_eLanguage = Engine::Language::None;
        Engine::ResourceCheck::Type m_eCheckLevel = Engine::ResourceCheck::UseMasterFile;
    };

    TEST(ApplicationCommandLine, OptionsSetTheirMembersAndTheLastOccurrenceWins)
    {
        using Engine::Language::None;
        using Engine::ResourceCheck::UseMasterFile;
        // Rows spell out only the fields up to the last one that differs from the defaults. The
        // last occurrence wins even when it is bad: "-width 640 -width 0" ends at 1024, not at
        // 640. A size must be a positive number that fits a 32-bit int, so 2147483647 is kept
        // while 4294967296 and 2147483648 fall back, and "800px" and "+600" are refused.
        // "-renderer" takes the next word even if it starts with a dash, "german" is not matched
        // where "German" is, and an unclosed "-tool" swallows every later word.
        const std::vector<CCase> cases = {
            {"", std::nullopt},
            {"-unsafe", std::nullopt, 1024, 768, true, true, "", None, Engine::ResourceCheck::None},
            {"", std::string("-windowed\r\n-novsync\r\n"), 1024, 768, false, false},
            {"-width 800", std::string("-windowed\r\n-novsync"), 800, 768, false, false},
            {"", std::string("-windowed\n-height 600\n"), 1024, 600, false, true},
            {"-width 640 -height 480 -width 800", std::nullopt, 800, 480},
            {"-width", std::nullopt},
            {"-width abc", std::nullopt},
            {"-width 640 -width 0", std::nullopt},
            {"-width -800 -height -600", std::nullopt},
            {"-width 800px -height +600", std::nullopt},
            {"-width 4294967296 -height 2147483648", std::nullopt},
            {"-width 2147483647 -height 1", std::nullopt, 2147483647, 1},
            {"-renderer OpenGL", std::nullopt, 1024, 768, true, true, "OpenGL"},
            {"-renderer", std::nullopt},
            {"-renderer -windowed", std::nullopt, 1024, 768, true, true, "-windowed"},
            {"-novsync -vsync", std::nullopt},
            {"-vsync -novsync", std::nullopt, 1024, 768, true, false},
            {"-forcelanguage German", std::nullopt, 1024, 768, true, true, "", Engine::Language::German},
            {"-forcelanguage BrazilianPortuguese -forcelanguage Swedish", std::nullopt, 1024, 768, true, true, "",
             Engine::Language::Swedish},
            {"-forcelanguage german", std::nullopt},
            {"-forcelanguage", std::nullopt},
            {"-windowed  -NoLinks -Windowed unknown", std::nullopt, 1024, 768, false},
            {"-tool ScriptDoc Manuals x -endtool -windowed", std::nullopt, 1024, 768, false},
            {"-tool ScriptDoc -endtool -novsync", std::nullopt, 1024, 768, true, false},
            {"-tool ScriptDoc -windowed -novsync", std::nullopt},
            {"-tool", std::nullopt},
            {"-unsafe -unsafe", std::string("-windowed"), 1024, 768, false, true, "", None,
             Engine::ResourceCheck::None},
        };
        for (const CCase& testCase : cases)
        {
            // The trace tells rows apart that share a command line and differ only in their file.
            SCOPED_TRACE(std::string("command line \"") + testCase.m_szCommandLine + "\"" +
                         (testCase.m_File ? " with a file" : ""));
            // The file is written before InitWith, since that is when the application reads it.
            CWorkingDirectory workingDirectory;
            if (testCase.m_File)
                workingDirectory.WriteArguments(*testCase.m_File);
            ::Test::CFakeClock clock;
            ::Test::CTestApplication<> application;
            application.InitWith(testCase.m_szCommandLine);

            EXPECT_EQ(application.GetBackBufferWidth(), testCase.m_iWidth);
            EXPECT_EQ(application.GetBackBufferHeight(), testCase.m_iHeight);
            // Only the back buffer follows -width; GetWidth stays 1024 in every row, including
            // "-width 800".
            EXPECT_EQ(application.GetWidth(), 1024);
            EXPECT_EQ(application.IsFullScreen(), testCase.m_bFullScreen);
            EXPECT_EQ(application.IsVSyncEnabled(), testCase.m_bVSync);
            EXPECT_EQ(application.GetRendererName(), testCase.m_szRenderer);
            EXPECT_EQ(application.GetForcedLanguage(), testCase.m_eLanguage);
            EXPECT_EQ(application.GetResourceCheckLevel(), testCase.m_eCheckLevel);
            // Stops each application before its folder and clock go out of scope at the end of the
            // iteration.
            application.Stop();
        }
    }

    TEST_F(CCommandLineFixture, NoCommandLineAndNoFileMeansCheckedDataWithoutArguments)
    {
        m_Application.InitWith("");
        // With nothing to read, the log holds a single line and nothing else.
        EXPECT_EQ(m_Log.GetLines(), (std::vector<std::string>{"[Information] Launched without arguments"}));
        EXPECT_EQ(GetResourceManager().GetCheckLevel(), Engine::ResourceCheck::UseMasterFile);
        EXPECT_EQ(m_Application.GetCommandLineText(), "");
    }

    TEST_F(CCommandLineFixture, UnsafeIsLoggedAndLeavesTheDataUnchecked)
    {
        m_Application.InitWith("-unsafe");
        // The words are listed one per line after the heading, and the unsafe launch is announced
        // after the listing.
        EXPECT_EQ(m_Log.GetLines(), (std::vector<std::string>{"[Information] Launched with Arguments:",
                                                              "[Information] -unsafe", "[Information] Unsafe launch"}));
        EXPECT_EQ(GetResourceManager().GetCheckLevel(), Engine::ResourceCheck::None);
    }

    TEST_F(CCommandLineFixture, TheArgumentsFileFollowsTheCommandLineAfterOneBlank)
    {
        m_WorkingDirectory.WriteArguments("-windowed\r\n-novsync");
        m_Application.InitWith("-width 800");
        // The command line and the file's words are joined by one blank, and the file's CR LF
        // breaks become single blanks; because no break follows "-novsync", there is no trailing
        // blank.
        EXPECT_EQ(m_Application.GetCommandLineText(), "-width 800 -windowed -novsync");
        EXPECT_EQ(m_Application.GetBackBufferWidth(), 800);
        EXPECT_FALSE(m_Application.IsFullScreen());
        EXPECT_FALSE(m_Application.IsVSyncEnabled());
        // Each word is logged alone, so "-width 800" gives two lines.
        EXPECT_EQ(m_Log.GetLines(),
                  (std::vector<std::string>{"[Information] Launched with Arguments:", "[Information] -width",
                                            "[Information] 800", "[Information] -windowed",
                                            "[Information] -novsync"}));
    }

    TEST_F(CCommandLineFixture, ASizeThatIsNoPositiveNumberIsReportedByOptionAndValue)
    {
        m_Application.InitWith("-width abc -height 0 -windowed");
        EXPECT_EQ(m_Application.GetBackBufferWidth(), 1024);
        EXPECT_EQ(m_Application.GetBackBufferHeight(), 768);
        // The warning names the option, quotes the refused value and gives the size used instead.
        EXPECT_TRUE(m_Log.Has("[Warning] -width: \"abc\" is not a positive number; the size 1024 is used"));
        EXPECT_TRUE(m_Log.Has("[Warning] -height: \"0\" is not a positive number; the size 768 is used"));
        // The options after it still apply.
        EXPECT_FALSE(m_Application.IsFullScreen());
    }

    TEST_F(CCommandLineFixture, TheArgumentsFileAloneEndsEachOptionWithABlank)
    {
        m_WorkingDirectory.WriteArguments("-windowed\r\n-novsync\r\n");
        m_Application.InitWith("");
        // Each line break of the file turns into one blank, so the final CR LF leaves a trailing
        // blank when no command line comes first.
        EXPECT_EQ(m_Application.GetCommandLineText(), "-windowed -novsync ");
        EXPECT_FALSE(m_Application.IsFullScreen());
        EXPECT_FALSE(m_Application.IsVSyncEnabled());
    }

    TEST_F(CCommandLineFixture, AFolderNamedArgumentsIsNoFile)
    {
        // The folder is made inside the temporary working directory, so it takes the name the
        // application looks for.
        ASSERT_EQ(::mkdir("arguments", 0700), 0);
        m_Application.InitWith("");
        EXPECT_TRUE(m_Log.Has("[Information] Launched without arguments"));
    }

    TEST_F(CCommandLineFixture, EmptyWordsAreLoggedAndIgnored)
    {
        // The two blanks give an empty word between the options.
        m_Application.InitWith("-windowed  -novsync");
        // The empty word shows as a log line with nothing after the tag, and the option after it
        // still applies.
        EXPECT_EQ(m_Log.GetLines(),
                  (std::vector<std::string>{"[Information] Launched with Arguments:", "[Information] -windowed",
                                            "[Information] ", "[Information] -novsync"}));
        EXPECT_FALSE(m_Application.IsVSyncEnabled());
    }

    TEST_F(CCommandLineFixture, ToolRecordsAreLoggedByTheirNameAndFirstWord)
    {
        m_Application.InitWith("-tool ScriptDoc Manuals/Scripts more words -endtool -windowed");
        // Only "-tool", the tool's name and the first word of its record are listed; "more words"
        // and "-endtool" are left out, and "-windowed" after the record still applies.
        EXPECT_EQ(m_Log.GetLines(),
                  (std::vector<std::string>{"[Information] Launched with Arguments:", "[Information] -tool",
                                            "[Information] ScriptDoc", "[Information] Manuals/Scripts",
                                            "[Information] -windowed"}));
        EXPECT_FALSE(m_Application.IsFullScreen());
    }

    // An application that records the tools it is asked to start.
    class CToolApplication : public ::Test::CTestApplication<>
    {
    public:
        // Records the name instead of starting a tool, so the test can compare which tools the
        // command line asked for.
        void StartTool(const Base::CString& _strName) override { m_Started.push_back(_strName); }
        std::vector<std::string> m_Started;
    };

    TEST(ApplicationCommandLine, ToolRecordsGoToTheToolsReportAndStartTheirTool)
    {
        // m_Arguments runs parallel to m_Started: entry i holds the words given to tool i.
        struct CToolCase
        {
            const char* m_szCommandLine;
            std::vector<std::string> m_Started;
            std::vector<std::vector<std::string>> m_Arguments;
        };
        const std::vector<CToolCase> cases = {
            {"-windowed", {}, {}},
            {"-tool ScriptDoc -out Manuals/Scripts -endtool -windowed", {"ScriptDoc"}, {{"-out", "Manuals/Scripts"}}},
            {"-tool ScriptDoc -endtool -tool Other a -endtool", {"ScriptDoc", "Other"}, {{}, {"a"}}},
            // Without "-endtool" the record takes the rest of the words.
            {"-tool ScriptDoc -windowed -novsync", {"ScriptDoc"}, {{"-windowed", "-novsync"}}},
            {"-tool ScriptDoc", {"ScriptDoc"}, {{}}},
            {"-tool", {}, {}},
        };
        for (const CToolCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szCommandLine);
            CWorkingDirectory workingDirectory;
            ::Test::CFakeClock clock;
            CToolApplication application;
            application.InitWith(testCase.m_szCommandLine);
            EXPECT_EQ(application.m_Started, testCase.m_Started);
            Engine::CToolsReport* pReport = application.GetToolsReport();
            // The report exists only when at least one tool was started; "-windowed" alone and a
            // bare "-tool" leave it null.
            ASSERT_EQ(pReport != nullptr, !testCase.m_Started.empty());
            if (pReport)
            {
                ASSERT_EQ(pReport->GetToolCount(), testCase.m_Started.size());
                for (std::uint32_t i = 0; i < pReport->GetToolCount(); ++i)
                {
                    EXPECT_EQ(pReport->GetTool(i).m_strName, testCase.m_Started[i]);
                    // Copies the recorded arguments into standard strings so they compare directly
                    // with the expected row.
                    std::vector<std::string> arguments(pReport->GetTool(i).m_vecArguments.begin(),
                                                       pReport->GetTool(i).m_vecArguments.end());
                    EXPECT_EQ(arguments, testCase.m_Arguments[i]);
                }
            }
            application.Stop();
        }
    }

    TEST_F(CCommandLineFixture, TheDataDirectoryReachesTheResourceManagerAsAFolder)
    {
        m_Application.InitWith("-datadir ../MyData -unsafe");
        // The expected folder is written with backslashes and a trailing one, and the
        // forward-slash path from the command line must compare equal to it.
        EXPECT_EQ(GetResourceManager().GetDataDirectory(), Base::CDirName("..\\MyData\\"));
        // The folder itself is not logged.
        EXPECT_FALSE(m_Log.HasContaining("MyData"));
    }

    TEST_F(CCommandLineFixture, AnInvalidDataDirectoryIsLoggedAndLeftOut)
    {
        // The '*' makes the name invalid, so the folder stays empty, and parsing still goes on to
        // "-windowed".
        m_Application.InitWith("-datadir Da*ta -windowed");
        EXPECT_TRUE(GetResourceManager().GetDataDirectory().IsEmpty());
        EXPECT_TRUE(m_Log.Has("[Information] \"Da*ta\" is an invalid dir name"));
        EXPECT_FALSE(m_Application.IsFullScreen());
    }

    TEST_F(CCommandLineFixture, ADataDirectoryOptionWithoutAFolderIsReportedAndChangesNothing)
    {
        // "-datadir" alone on the last line of the file, after a folder given
        // on the command line: the command line's folder stays.
        m_WorkingDirectory.WriteArguments("-windowed\n-datadir\n");
        // The command line is read before the file, so "build/Data" is set first and the file's
        // bare "-datadir" only warns. A bad "-width" falls back to the default, but a missing
        // folder keeps the one already given.
        m_Application.InitWith("-datadir build/Data");
        EXPECT_EQ(GetResourceManager().GetDataDirectory(), Base::CDirName("build\\Data\\"));
        EXPECT_TRUE(m_Log.Has("[Warning] -datadir: no folder given; the data folder is not changed"));
        EXPECT_FALSE(m_Application.IsFullScreen());
    }

    // An "arguments" file may repeat an option's fault in every line: each
    // kind is told ten times, then once how many more, while every word is
    // still listed and the last occurrence still decides.
    TEST(ApplicationCommandLine, AFaultInEveryWordIsToldTenTimesThenHowManyMore)
    {
        const struct
        {
            const char* m_szLine;
            // Each told report holds it; the last line is the rest's report.
            std::string m_strTold;
            std::string m_strUntold;
        } cases[] = {
            {"-width x", "[Warning] -width: \"x\" is not a positive number; the size 1024 is used",
             "[Warning] -width: values that are not a positive number in 15 more places; the size 1024 is used"},
            {"-height 0", "[Warning] -height: \"0\" is not a positive number; the size 768 is used",
             "[Warning] -height: values that are not a positive number in 15 more places; the size 768 is used"},
            {"-datadir Da*ta", "[Information] \"Da*ta\" is an invalid dir name",
             "[Information] Invalid dir names in 15 more places"},
            // An empty word follows the option.
            {"-datadir ", "[Warning] -datadir: no folder given; the data folder is not changed",
             "[Warning] -datadir: no folder given in 15 more places; the data folder is not changed"},
            {"-forcelanguage q", "q language is unkown", ::Test::ReportLine("0", "Languages unknown in 15 more places")},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szLine);
            CWorkingDirectory workingDirectory;
            std::string strFile;
            // Twenty-five copies of the faulty line, then "-windowed" to show that parsing
            // continues past them: ten are reported one by one, and the other 15 are counted in a
            // single summary line.
            for (int i = 0; i < 25; ++i)
                strFile += std::string(test.m_szLine) + "\n";
            workingDirectory.WriteArguments(strFile + "-windowed\n");
            ::Test::CFakeClock clock;
            ::Test::CTestApplication<> application;
            ::Test::CLogCapture log;
            application.InitWith("");
            // The summary line must not contain the told text, or it would be counted here as an
            // eleventh.
            EXPECT_EQ(log.CountContaining(test.m_strTold), 10) << ::testing::PrintToString(log.GetLines());
            EXPECT_EQ(log.CountContaining("more places"), 1);
            EXPECT_TRUE(log.Has(test.m_strUntold)) << ::testing::PrintToString(log.GetLines());
            // The option is the text before the first blank, e.g. "-width" from "-width x"; it is
            // listed once for each of the 25 lines.
            const std::string strOption = std::string(test.m_szLine).substr(0, std::string(test.m_szLine).find(' '));
            EXPECT_EQ(log.Count("[Information] " + strOption), 25);
            EXPECT_FALSE(application.IsFullScreen());
            application.Stop();
        }
    }

    // A long value is given by its start and its length in the reports; the
    // listing of the words still gives it whole.
    TEST(ApplicationCommandLine, ALongValueIsGivenByItsStartInTheReports)
    {
        const std::string strLong(100000, 'L');
        // The report quotes the first 200 characters and then gives the full length.
        const std::string strStart = "\"" + strLong.substr(0, 200) + "\" (100000 characters)";
        const struct
        {
            std::string m_strLine;
            std::string m_strReport;
        } cases[] = {
            {"-width " + strLong, "[Warning] -width: " + strStart + " is not a positive number; the size 1024 is used"},
            {"-height " + strLong, "[Warning] -height: " + strStart + " is not a positive number; the size 768 is used"},
            {"-datadir |" + strLong.substr(1), "[Information] \"|" + strLong.substr(1, 199) +
                                                   "\" (100000 characters) is an invalid dir name"},
        };
        for (const auto& test : cases)
        {
            // Only the first ten characters go into the trace so that it stays short; the failure
            // message below is cut to 2000 characters for the same reason.
            SCOPED_TRACE(test.m_strLine.substr(0, 10));
            CWorkingDirectory workingDirectory;
            workingDirectory.WriteArguments(test.m_strLine);
            ::Test::CFakeClock clock;
            ::Test::CTestApplication<> application;
            ::Test::CLogCapture log;
            application.InitWith("");
            EXPECT_TRUE(log.Has(test.m_strReport)) << ::testing::PrintToString(log.GetLines()).substr(0, 2000);
            // The listing and nothing else gives the value whole.
            EXPECT_EQ(log.CountContaining(strLong.substr(1, 1000)), test.m_strLine[1] == 'd' ? 0 : 1);
            application.Stop();
        }
    }

    TEST_F(CCommandLineFixture, AnUnknownForcedLanguageIsReported)
    {
        m_Application.InitWith("-forcelanguage Klingon");
        EXPECT_EQ(m_Application.GetForcedLanguage(), Engine::Language::None);
        // The report holds the unknown name, and the forced language stays None.
        EXPECT_TRUE(m_Log.HasContaining("Klingon language is unkown"));
    }
}
