#include "base/Assert.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using CLines = std::vector<std::string>;

    Base::CString s_strBoxText;
    void RecordBox(const Base::CString& _strText)
    {
        s_strBoxText = _strText;
    }

    // A box that shows itself on standard error, where a death test sees it.
    void EchoBox(const Base::CString& _strText)
    {
        std::fprintf(stderr, "box: %s", _strText.c_str());
    }
}

TEST(AssertTest, PassedCheckLogsNothing)
{
    ::Test::CLogFile logFile;
    Base::ReportAssert(true, "_pChild != NULL", "Can't add NULL child", "", 0);
    EXPECT_TRUE(Base::Verify(true, "x", "y"));
    Base::VerifyFatal(true, "x", "y");
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(AssertTest, FailedCheckLogsTheFormattedReportAsAnError)
{
    ::Test::CLogFile logFile;
    Base::ReportAssert(false, "_pChild != NULL", "Can't add NULL child", "", 0);
    Base::ReportAssert(false, "p", "message", "Node.h", 42);
    EXPECT_FALSE(Base::Verify(false, "_index < 3", "Out of range"));
    EXPECT_EQ(logFile.ReadLines(), (CLines{"[][Error] _pChild != NULL failed\n Can't add NULL child \nin  at line 0",
                                           "[][Error] p failed\n message \nin Node.h at line 42",
                                           "[][Error] _index < 3 failed\n Out of range \nin  at line 0"}));
}

// A literal message and one built at run time take different overloads;
// both report the same line, and neither reports when the check passes.
TEST(AssertTest, LiteralAndBuiltMessagesReportAlike)
{
    ::Test::CLogFile logFile;
    const Base::CString strName = "Data\\x.kvs";
    EXPECT_TRUE(Base::Verify(true, "p", "Cannot read " + strName));
    EXPECT_FALSE(Base::Verify(false, "p", "Cannot read " + strName));
    EXPECT_FALSE(Base::Verify(false, "p", "Cannot read Data\\x.kvs"));
    const CLines vecLines = logFile.ReadLines();
    ASSERT_EQ(vecLines.size(), 2u);
    EXPECT_EQ(vecLines[0], "[][Error] p failed\n Cannot read Data\\x.kvs \nin  at line 0");
    EXPECT_EQ(vecLines[1], vecLines[0]);
    EXPECT_EXIT(Base::VerifyFatal(false, "x", "Cannot read " + strName, "base/File.cpp", 7),
                ::testing::ExitedWithCode(1),
                "^Fatal error: Cannot read Data/x\\.kvs\nDeveloper details: check \"x\" at base/File\\.cpp, line 7\n$");
}

TEST(AssertTest, OverlongReportIsCut)
{
    ::Test::CLogFile logFile;
    const std::string strMessage(5000, 'm');
    Base::ReportAssert(false, "x", strMessage.c_str(), "", 0);
    const CLines vecLines = logFile.ReadLines();
    ASSERT_EQ(vecLines.size(), 1u);
    const std::string strPrefix = "[][Error] x failed\n ";
    EXPECT_EQ(vecLines[0], strPrefix + std::string(4095 - (strPrefix.size() - 10), 'm'));
}

TEST(AssertTest, FatalCheckEndsTheProcessWithStatusOneAfterItsLineReachesTheLog)
{
    ::Test::CLogFile logFile;
    // An ending with status 1, not a signal: no core file, no "Aborted".
    EXPECT_EXIT(
        {
            Base::CLogger::GetInstance().Log("before", 0, 0);
            Base::VerifyFatal(false, "m_pFile", "Cannot open file x for read.");
            Base::CLogger::GetInstance().Log("after", 0, 0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(::Test::WithoutLineNumbers(logFile.ReadLines()),
              (CLines{"[Information] before", ::Test::FatalReportLine("m_pFile", "Cannot open file x for read.",
                                                                      "tests/base/AssertTest.cpp")}));
}

TEST(AssertTest, FatalCheckTellsAPersonWhatFailedThenWhereTheCheckStandsForDevelopers)
{
    ::Test::CLogFile logFile;
    const std::uint32_t uLine = __LINE__ + 3;
    auto check = []() {
        Base::SetErrorBoxFunction(&EchoBox);
        Base::VerifyFatal(false, "m_pFile", "Cannot open file Data\\x.kvs for read.");
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(1),
        // One block on standard error: the message with the file in the
        // system's own form, then the developers' line; then the same text
        // in the error box.
        "^Fatal error: Cannot open file Data/x\\.kvs for read\\.\n"
        "Developer details: check \"m_pFile\" at tests/base/AssertTest\\.cpp, line " +
            std::to_string(uLine) +
            "\n"
            "box: Fatal error: Cannot open file Data/x\\.kvs");
    // The log keeps the report line as it always is, the name as the data
    // has it, then the block of standard error.
    EXPECT_EQ(logFile.ReadLines(), (CLines{"[][Error] m_pFile failed\n Cannot open file Data\\x.kvs for read. \nin "
                                           "tests/base/AssertTest.cpp at line " +
                                               std::to_string(uLine),
                                           "[][Error] Fatal error: Cannot open file Data/x.kvs for read.\n"
                                           "Developer details: check \"m_pFile\" at tests/base/AssertTest.cpp, line " +
                                               std::to_string(uLine) + "\n"}));
}

TEST(AssertTest, FatalReportSaysWhatTheProgramWasDoing)
{
    EXPECT_EXIT(
        {
            const Base::CFatalContext outer("starting");
            {
                const Base::CFatalContext done("loading Data\\Done.txt");
            }
            const Base::CFatalContext inner("loading Data\\Level.ahslevel");
            Base::VerifyFatal(false, "x", "m", "base/File.cpp", 7);
        },
        ::testing::ExitedWithCode(1),
        "^Fatal error: m\n  while loading Data/Level\\.ahslevel\n  while starting\n"
        "Developer details: check \"x\" at base/File\\.cpp, line 7\n$");
    // Without a context the developers' line follows the message.
    EXPECT_EXIT(Base::VerifyFatal(false, "x", "m", "base/File.cpp", 7), ::testing::ExitedWithCode(1),
                "^Fatal error: m\nDeveloper details: check \"x\" at base/File\\.cpp, line 7\n$");
    // A place that is not known is left out, not shown as "in  at line 0".
    EXPECT_EXIT(Base::VerifyFatal(false, "x", "m", "", 0), ::testing::ExitedWithCode(1),
                "^Fatal error: m\nDeveloper details: check \"x\"\n$");
}

TEST(AssertTest, FatalReportNamesTheSourceFileFromTheRepositoryRoot)
{
    // As a cached compiler hands it over: relative to the build folder.
    EXPECT_EXIT(Base::VerifyFatal(false, "x", "m", "../../base/File.cpp", 7), ::testing::ExitedWithCode(1),
                " at base/File\\.cpp, line 7\n");
    EXPECT_EXIT(Base::VerifyFatal(false, "x", "m", "./base/File.cpp", 7), ::testing::ExitedWithCode(1),
                " at base/File\\.cpp, line 7\n");
}

// The "while" lines name the files as they lie on disk; the message keeps
// its own text.
TEST(AssertTest, ANonFatalReportMadeWhileAFileIsLoadedNamesIt)
{
    ::Test::CLogFile logFile;
    {
        const Base::CFatalContext outer("applying Data\\GUI\\Menu.ahskvcci");
        const Base::CFatalContext inner("loading Data\\GUI\\Part.ahskvcci", "Data\\GUI\\Part.ahskvcci");
        Base::Verify(false, "p", "File data is corrupted in Data\\GUI\\Part.ahskvcci");
    }
    Base::Verify(false, "q", "Outside");
    EXPECT_EQ(logFile.ReadLines(),
              (CLines{"[][Error] p failed\n File data is corrupted in Data\\GUI\\Part.ahskvcci \nin  at line 0\n"
                      "while loading Data/GUI/Part.ahskvcci\nwhile applying Data/GUI/Menu.ahskvcci",
                      "[][Error] q failed\n Outside \nin  at line 0"}));
}

// A check made while a file is read whose message names no file gets the
// file in front of it on the block's first line; the log's report line
// keeps the message as it is.
TEST(AssertTest, AFatalCheckWhoseMessageNamesNoFileNamesTheFileBeingRead)
{
    struct CCase
    {
        const char* m_szMessage;
        // Whether the innermost context reads no file (a component in use).
        bool m_bInnermostReadsNoFile;
        const char* m_szFirstLine;
    };
    const CCase cases[] = {
        {"Incorrect header for a PNG", false, "Data/Textures/A\\.png : Incorrect header for a PNG"},
        {"cannot read OGG header", false, "Data/Textures/A\\.png : cannot read OGG header"},
        // The file named already, by its full name or its name alone.
        {"File data is corrupted in Data\\Textures\\A.png", false, "File data is corrupted in Data/Textures/A\\.png"},
        {"Cannot open file Data/Textures/A.png for read.", false, "Cannot open file Data/Textures/A\\.png for read\\."},
        {"A.png is too large", false, "A\\.png is too large"},
        // Another file named: the one that could not be found, say.
        {"No loader Found for file Data\\Scripts\\Cogs", false, "No loader Found for file Data/Scripts/Cogs"},
        {"you should not call SetText", true, "you should not call SetText"},
    };
    // Each ending process writes the log anew.
    ::Test::CLogFile logFile;
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szMessage);
        EXPECT_EXIT(
            {
                const Base::CFatalContext outer("loading Data\\Materials\\A.ahsmaterial",
                                                "Data\\Materials\\A.ahsmaterial");
                const Base::CFatalContext inner("loading Data\\Textures\\A.png", "Data\\Textures\\A.png");
                std::unique_ptr<Base::CFatalContext> pUsing;
                if (testCase.m_bInnermostReadsNoFile)
                    pUsing.reset(new Base::CFatalContext("using the component Button of Data\\GUI\\Game.ahskvcci"));
                Base::VerifyFatal(false, "x", Base::CString(testCase.m_szMessage), "base/File.cpp", 7);
            },
            ::testing::ExitedWithCode(1), std::string("^Fatal error: ") + testCase.m_szFirstLine + "\n");
        const CLines vecLines = logFile.ReadLines();
        ASSERT_FALSE(vecLines.empty());
        EXPECT_EQ(vecLines[0],
                  "[][Error] x failed\n " + std::string(testCase.m_szMessage) + " \nin base/File.cpp at line 7");
    }
}

// A name is given whole up to its limit (200 characters, or any path's
// 4,096 for a file name), a longer one by its first 200 characters and its
// length, so that what a report costs does not grow with the names given.
TEST(AssertTest, ANameLongerThanItsLimitIsGivenByItsFirst200CharactersAndItsLength)
{
    const std::string strStart = std::string(199, 'L') + "M";
    const struct
    {
        std::size_t m_uLength;
        std::size_t m_uLimit;
        const char* m_szQuote;
        std::string m_strReported;
    } cases[] = {
        {200, Base::ReportedNameStart, "", strStart},
        {201, Base::ReportedNameStart, "", "\"" + strStart + "\" (201 characters)"},
        {4096, Base::LongestPath, "'", "'" + strStart + std::string(3896, 'N') + "'"},
        {4097, Base::LongestPath, "'", "\"" + strStart + "\" (4097 characters)"},
        {900000, Base::LongestPath, "", "\"" + strStart + "\" (900000 characters)"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_uLength);
        const Base::CString strName = strStart + std::string(test.m_uLength - 200, 'N');
        EXPECT_EQ(Base::ReportedName(strName, test.m_uLimit, test.m_szQuote), test.m_strReported);
    }

    // A fatal check made while a file of such a name is read, whose message
    // names no file, gives the file so too; one whose message gives it so
    // already is left alone.
    const std::string strFile = std::string(5000, 'I') + ".kvass";
    const std::string strShown = "\"" + std::string(200, 'I') + "\" \\(5006 characters\\)";
    for (const bool bNamed : {false, true})
    {
        SCOPED_TRACE(bNamed);
        const Base::CString strMessage =
            bNamed ? "Cannot open file " + Base::ReportedPath(strFile) + " for read."
                   : Base::CString("cannot read OGG header");
        EXPECT_EXIT(
            {
                const Base::CFatalContext loading("loading " + strFile, strFile);
                Base::VerifyFatal(false, "x", strMessage, "base/File.cpp", 7);
            },
            ::testing::ExitedWithCode(1),
            "^Fatal error: " +
                (bNamed ? "Cannot open file " + strShown + " for read\\." : strShown + " : cannot read OGG header") +
                "\n");
    }
}

namespace
{
    const Base::CEntryCheck s_UnknownColour{"0", "Unknown colours"};
    const Base::CEntryCheck s_TooLong{"uLength < 8", "Names too long"};

    // The lines the log got since it held _uBefore.
    CLines LinesSince(const ::Test::CLogFile& _logFile, std::size_t _uBefore)
    {
        const CLines vecLines = _logFile.ReadLines();
        return CLines(vecLines.begin() + static_cast<std::ptrdiff_t>(_uBefore), vecLines.end());
    }

    // The report lines of the failed entry checks the entries make, each
    // once: "<colour>" fails s_UnknownColour, "long <name>" s_TooLong.
    CLines ReportsOf(const ::Test::CLogFile& _logFile, const std::vector<std::string>& _vecEntries)
    {
        const std::size_t uBefore = _logFile.ReadLines().size();
        for (const std::string& strEntry : _vecEntries)
        {
            if (strEntry.rfind("long ", 0) == 0)
                EXPECT_FALSE(Base::VerifyEntry(false, s_TooLong, strEntry.substr(5) + " is too long"));
            else
                EXPECT_FALSE(Base::VerifyEntry(false, s_UnknownColour, strEntry + " : Unknown colour"));
        }
        return LinesSince(_logFile, uBefore);
    }
}

// A file whose every entry fails a check tells each check for ten entries,
// then once how many more, when its bound goes; outside a bound every
// failure is told; a bound inside another counts on its own, and the outer
// one goes on counting after it.
TEST(AssertTest, AnEntryCheckIsToldForTenEntriesOfAFileThenHowManyMore)
{
    ::Test::CLogFile logFile;
    std::vector<std::string> vecColours;
    CLines told;
    for (int i = 0; i < 25; ++i)
    {
        vecColours.push_back("c" + std::to_string(i));
        if (i < 10)
            told.push_back(::Test::ReportLine("0", vecColours.back() + " : Unknown colour"));
    }
    EXPECT_EQ(ReportsOf(logFile, vecColours).size(), 25u);
    EXPECT_TRUE(Base::VerifyEntry(true, s_UnknownColour, "not told"));

    const std::size_t uBefore = logFile.ReadLines().size();
    {
        const Base::CEntryCheckBound bound(" of Data\\Texts.kvs");
        EXPECT_EQ(Base::CEntryCheckBound::GetInnermost(), &bound);
        EXPECT_EQ(ReportsOf(logFile, vecColours), told);
        // Another check has a count of its own.
        EXPECT_EQ(ReportsOf(logFile, {"long Alexandra"}), CLines{::Test::ReportLine("uLength < 8", "Alexandra is too long")});
        {
            // A file read meanwhile (a nested load).
            const Base::CEntryCheckBound inner;
            EXPECT_EQ(ReportsOf(logFile, std::vector<std::string>(12, "red")),
                      CLines(10, ::Test::ReportLine("0", "red : Unknown colour")));
        }
        EXPECT_EQ(logFile.ReadLines().back(), ::Test::ReportLine("0", "Unknown colours in 2 more places"));
        EXPECT_EQ(ReportsOf(logFile, {"blue", "green"}), CLines{});
    }
    EXPECT_EQ(Base::CEntryCheckBound::GetInnermost(), nullptr);
    const CLines vecLines = LinesSince(logFile, uBefore);
    ASSERT_FALSE(vecLines.empty());
    // Only the check with failures left untold is told again.
    EXPECT_EQ(vecLines.back(), ::Test::ReportLine("0", "Unknown colours in 17 more places of Data\\Texts.kvs"));
    EXPECT_EQ(std::count_if(vecLines.begin(), vecLines.end(),
                            [](const std::string& _strLine) { return _strLine.find("more places") != std::string::npos; }),
              2);
}

// Kinds are told apart by their address, not by their text.
TEST(AssertTest, BoundedReportsCountEachKindOnItsOwn)
{
    static const char s_szFirst[] = "x";
    static const char s_szSecond[] = "y";
    Base::CBoundedReports reports;
    for (std::size_t i = 0; i < Base::CBoundedReport::MaxTold; ++i)
        EXPECT_TRUE(reports.Count(s_szFirst));
    EXPECT_FALSE(reports.Count(s_szFirst));
    EXPECT_TRUE(reports.Count(s_szSecond));
    ASSERT_EQ(reports.GetKinds().size(), 2u);
    EXPECT_EQ(reports.GetKinds()[0].first, s_szFirst);
    EXPECT_EQ(reports.GetKinds()[0].second.GetUntold(), 1u);
    EXPECT_EQ(reports.GetKinds()[1].second.GetUntold(), 0u);
    reports.Clear();
    EXPECT_TRUE(reports.GetKinds().empty());
    EXPECT_TRUE(reports.Count(s_szFirst));
}

namespace
{
    // A context whose lines change while it lives, as a running script's.
    struct CPlace
    {
        int m_iLine = 1;
    };
    void AppendPlace(const void* _pData, std::vector<Base::CString>& _vecLines)
    {
        const int iLine = static_cast<const CPlace*>(_pData)->m_iLine;
        _vecLines.push_back("running Inner() at Data\\Scripts\\Game.kvass, line " + std::to_string(iLine));
        _vecLines.push_back("running Outer() at Data\\Scripts\\Game.kvass, line 90");
    }
}

TEST(AssertTest, AContextOfLinesIsAskedForThemWhenAReportIsMade)
{
    ::Test::CLogFile logFile;
    CPlace place;
    {
        const Base::CFatalContext outer("starting");
        const Base::CFatalContext running(&AppendPlace, &place);
        const Base::CFatalContext inner("loading Data\\Sounds\\Game.ahssoundmixdata");
        place.m_iLine = 12;
        Base::Verify(false, "p", "Bad value");
        EXPECT_EQ(Base::GetFatalContexts(),
                  (std::vector<Base::CString>{"loading Data\\Sounds\\Game.ahssoundmixdata",
                                              "running Inner() at Data\\Scripts\\Game.kvass, line 12",
                                              "running Outer() at Data\\Scripts\\Game.kvass, line 90", "starting"}));
    }
    EXPECT_TRUE(Base::GetFatalContexts().empty());
    EXPECT_EQ(logFile.ReadLines(),
              (CLines{"[][Error] p failed\n Bad value \nin  at line 0\nwhile loading Data/Sounds/Game.ahssoundmixdata\n"
                      "while running Inner() at Data/Scripts/Game.kvass, line 12\n"
                      "while running Outer() at Data/Scripts/Game.kvass, line 90\nwhile starting"}));
}

// While kept, the reports made inside a context are listed by the error
// blocks, one line for each innermost context; a report with the block's
// own message is not; none once they are no longer kept.
TEST(AssertTest, AnErrorBlockListsTheEarlierReportsOfEachContextWhileTheyAreKept)
{
    const ::Test::CLogFile logFile;
    Base::SetEarlierReportsKept(true);
    Base::Verify(false, "x", "Outside of any file");
    {
        const Base::CFatalContext style("loading Data\\GUI\\Game.ahskviss");
        {
            const Base::CFatalContext gui("loading Data\\GUI\\Game.ahskvcci");
            Base::Verify(false, "pCommand", "Unknown GUI Property or command 'Chi'\nsecond line");
            Base::Verify(false, "pCommand", "Unknown GUI Property or command 'Fo'");
        }
        Base::Verify(false, "p", "Bad style");
        Base::Verify(false, "p", "Cannot go on");
    }
    EXPECT_EQ(Base::FormatErrorBlock("Cannot go on", {}, {"starting"}, "check \"p\""),
              "Fatal error: Cannot go on\n"
              "  while starting\n"
              "  after 2 errors while loading Data/GUI/Game.ahskvcci, the first: Unknown GUI Property or command "
              "'Chi'\n"
              "  after an error while loading Data/GUI/Game.ahskviss: Bad style\n"
              "Developer details: check \"p\"\n");
    EXPECT_EQ(Base::FormatErrorBlock("Cannot go on", {}, {"loading Data\\GUI\\Game.ahskviss"}, "d"),
              "Fatal error: Cannot go on\n"
              "  while loading Data/GUI/Game.ahskviss\n"
              "  after 2 errors while loading Data/GUI/Game.ahskvcci, the first: Unknown GUI Property or command "
              "'Chi'\n"
              "Developer details: d\n");

    // Ten places at most.
    for (int i = 0; i < 12; ++i)
    {
        const Base::CFatalContext file("loading Data\\" + std::to_string(i) + ".txt");
        Base::Verify(false, "p", "Bad");
    }
    const Base::CString strBlock = Base::FormatErrorBlock("Cannot go on", {}, {}, "d");
    EXPECT_NE(strBlock.find("  after an error while loading Data/7.txt: Bad\n"), std::string::npos) << strBlock;
    EXPECT_EQ(strBlock.find("Data/8.txt"), std::string::npos) << strBlock;
    EXPECT_NE(strBlock.find("  after errors in 4 more places\nDeveloper details: d\n"), std::string::npos)
        << strBlock;

    Base::SetEarlierReportsKept(false);
    EXPECT_EQ(Base::FormatErrorBlock("Cannot go on", {}, {}, "d"), "Fatal error: Cannot go on\nDeveloper details: d\n");
    {
        const Base::CFatalContext gui("loading Data\\GUI\\Game.ahskvcci");
        Base::Verify(false, "pCommand", "Not kept");
    }
    EXPECT_EQ(Base::FormatErrorBlock("m", {}, {}, "d"), "Fatal error: m\nDeveloper details: d\n");
}

// A report its maker logs itself is kept by the context it gives, on the
// line of that context's checks, whatever context is innermost; without
// one, by the innermost context; outside every context, or while reports
// are not kept, not at all. Forgotten reports leave nothing behind: the
// same contexts start lines of their own again.
TEST(AssertTest, AReportKeptByItsContextSharesTheLineOfThatContextsChecks)
{
    const ::Test::CLogFile logFile;
    Base::SetEarlierReportsKept(true);
    {
        const Base::CFatalContext script("running void BuildMenu() at Data\\Scripts\\Game.kvass, line 343");
        Base::KeepReport("loading Data\\GUI\\Game.ahskviss", "required key 'CreationInstructionSet' is missing");
        Base::KeepReport(Base::CString(), "a report of the script's own");
    }
    Base::KeepReport(Base::CString(), "outside every context");
    {
        const Base::CFatalContext style("loading Data\\GUI\\Game.ahskviss");
        Base::Verify(false, "p", "Bad style");
    }
    EXPECT_EQ(Base::FormatErrorBlock("Null pointer access", {}, {}, "d"),
              "Fatal error: Null pointer access\n"
              "  after 2 errors while loading Data/GUI/Game.ahskviss, the first: required key "
              "'CreationInstructionSet' is missing\n"
              "  after an error while running void BuildMenu() at Data/Scripts/Game.kvass, line 343: a report of "
              "the script's own\n"
              "Developer details: d\n");
    // Only the check logged a line.
    EXPECT_EQ(logFile.ReadLines(),
              CLines({::Test::ReportLine("p", "Bad style") + "\nwhile loading Data/GUI/Game.ahskviss"}));

    Base::SetEarlierReportsKept(false);
    Base::SetEarlierReportsKept(true);
    Base::KeepReport("loading Data\\b.txt", "Second");
    Base::KeepReport("loading Data\\GUI\\Game.ahskviss", "Again");
    Base::KeepReport("loading Data\\b.txt", "Third");
    EXPECT_EQ(Base::FormatErrorBlock("m", {}, {}, "d"),
              "Fatal error: m\n"
              "  after 2 errors while loading Data/b.txt, the first: Second\n"
              "  after an error while loading Data/GUI/Game.ahskviss: Again\n"
              "Developer details: d\n");

    Base::SetEarlierReportsKept(false);
    Base::KeepReport("loading Data\\c.txt", "Not kept");
    EXPECT_EQ(Base::FormatErrorBlock("m", {}, {}, "d"), "Fatal error: m\nDeveloper details: d\n");
}

TEST(ExceptionTest, CreatingOneLogsItEvenWhenCaught)
{
    ::Test::CLogFile logFile;
    try
    {
        throw Base::CException("version == 3", "Incompatible file");
    }
    catch (const Base::CException& exception)
    {
        EXPECT_EQ(exception.GetMessage(), "Incompatible file");
        EXPECT_EQ(exception.GetExpression(), "version == 3");
    }
    EXPECT_EQ(logFile.ReadLines(), (CLines{"[][Error] version == 3 failed\n Incompatible file \nin  at line 0"}));
}

TEST(ErrorBoxTest, ReportToTheBoxDoesNotLog)
{
    ::Test::CLogFile logFile;
    Base::SetErrorBoxFunction(&RecordBox);
    Base::ReportAssertBox(false, "p", "shown", "", 0);
    EXPECT_EQ(s_strBoxText, "p failed\n shown \nin  at line 0");
    s_strBoxText.clear();
    Base::ReportAssertBox(true, "p", "shown", "", 0);
    EXPECT_EQ(s_strBoxText, "");
    Base::ShowErrorBox("direct");
    EXPECT_EQ(s_strBoxText, "direct");
    Base::SetErrorBoxFunction(nullptr);
    Base::ShowErrorBox("default");
    EXPECT_EQ(s_strBoxText, "direct");
    EXPECT_TRUE(logFile.ReadLines().empty());
}
