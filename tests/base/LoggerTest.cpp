/*
 * Tests the singleton logger's line format, its pending entries, the log file's lifetime within a
 * run, the log event, filtering by level and system mask, and system registration, along with the
 * bounds checks of the fixed-size array that holds the names. Entries logged while no file can be
 * written stay pending and reach the file in order at the next successful write. The first write
 * of each run truncates the file. Tests that need a logger in its starting state run their
 * scenario in a death-test child, which is a new process, and then read the file that child left
 * behind.
 */
#include "base/Logger.h"

#include "base/Convert.h"
#include "base/StaticArray.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using CLines = std::vector<std::string>;

    using ::Test::ReportLine;

    // A fatal check of the fixed-size array the logger keeps its names in.
    std::string ArrayReportLine(const std::string& _strExpression, const std::string& _strMessage)
    {
        // Built with the array header's path so the line matches reports raised inside that header
        // rather than in the logger.
        return ::Test::FatalReportLine(_strExpression, _strMessage, "base/StaticArray.h");
    }

    // Level 0 and no systems unless given; the order here is text, level, systems, unlike CLog's
    // constructor below.
    void Log(const char* _szText, std::int32_t _iLevel = 0, std::uint32_t _uSystems = 0)
    {
        Base::CLogger::GetInstance().Log(_szText, _iLevel, _uSystems);
    }

    // Ends a scenario run in a death-test child, where the logger is new:
    // exit code 0 when the scenario found nothing wrong, otherwise 1 with
    // what went wrong on standard error.
    [[noreturn]] void ExitWith(const std::string& _strError)
    {
        if (!_strError.empty())
        {
            std::fputs(_strError.c_str(), stderr);
            // _Exit skips atexit handlers and static destructors, so the child ends without
            // tearing down the logger singleton; stderr is not fully buffered, so the message is
            // already out.
            std::_Exit(1);
        }
        std::_Exit(0);
    }
}

// Levels 0 to 3 read Information, Warning, Error and Critical Error; a zero mask gives no system
// bracket, mask 1 gives the empty name "[]", mask 2 gives "Assert", and uCommands | 1 shows only
// "[Command interpreter]", so the empty name adds nothing beside another; every line ends in CR
// LF.
TEST(LoggerTest, LinesHaveTheirFormat)
{
    ::Test::CLogFile logFile;
    Base::CLogger& logger = Base::CLogger::GetInstance();
    const std::uint32_t uCommands = logger.AddSystem("Command interpreter");
    logger.Log("System Started", 0, 0);
    logger.Log("boom", 2, 1);
    logger.Log("unknown command", 1, uCommands);
    logger.Log("both", 3, uCommands | 1);
    logger.Log("checked", 0, 2);
    EXPECT_EQ(::Test::ReadWholeFile(logFile.GetPath()),
              "[Information] System Started\r\n"
              "[][Error] boom\r\n"
              "[Command interpreter][Warning] unknown command\r\n"
              "[Command interpreter][Critical Error] both\r\n"
              "[Assert][Information] checked\r\n");
}

// Entries pending without a log file (a corpus replay has none) go from
// list to list as the list grows: their texts move, never copied.
TEST(LoggerTest, AnEntryMovesItsText)
{
    using CLog = Base::CLogger::CLog;
    const std::string strText(1000, 'x');
    // CLog takes systems first, then level, then text, as the getters below confirm: systems 2,
    // level 1.
    CLog first(2, 1, strText);
    // 1000 characters is far beyond any small-string buffer, so the text sits on the heap and a
    // move hands over this same pointer, while a copy would give a new one.
    const char* pText = first.GetText().data();

    CLog moved(std::move(first));
    EXPECT_EQ(moved.GetText().data(), pText);
    CLog assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetText().data(), pText);
    EXPECT_EQ(assigned.GetText(), strText);
    EXPECT_EQ(assigned.GetSystems(), 2u);
    EXPECT_EQ(assigned.GetLevel(), 1);

    std::vector<CLog> vecEntries;
    vecEntries.push_back(std::move(assigned));
    // Growing to 101 entries makes the vector reallocate, and it relocates by move only when the
    // move constructor is noexcept or the type cannot be copied, so an unchanged front pointer
    // shows the entries move there too.
    for (int i = 0; i < 100; ++i)
        vecEntries.emplace_back(0, 0, strText);
    EXPECT_EQ(vecEntries.front().GetText().data(), pText);
}

TEST(LoggerTest, LinesLoggedBeforeTheNameIsSetReachTheFileAtTheNextLog)
{
    ::Test::CLogFile logFile;
    const std::string strOld = "left by an earlier run\r\n";
    ::Test::WriteWholeFile(logFile.GetPath(), strOld);
    // The lambda runs inside the child and its result decides the exit code, so any string it
    // returns fails the expectation; the empty matcher accepts any stderr.
    EXPECT_EXIT(ExitWith([&]() -> std::string {
                    // An empty file name means no file, so entries stay pending and the file keeps
                    // the earlier run's text.
                    Base::CLogger::GetLogFileName() = Base::CFileName();
                    Log("one");
                    Log("two", 1);
                    if (::Test::ReadWholeFile(logFile.GetPath()) != strOld)
                        return "written before the name was set";
                    // Setting the name alone opens nothing; the pending entries reach the file
                    // with the next Log, whose first write of the run replaces strOld, leaving
                    // exactly three lines.
                    Base::CLogger::GetLogFileName() = Base::CFileName(logFile.GetPath().c_str());
                    if (::Test::ReadWholeFile(logFile.GetPath()) != strOld)
                        return "truncated when the name was set";
                    Log("three");
                    return "";
                }()),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(::Test::ReadWholeFile(logFile.GetPath()),
              "[Information] one\r\n[Warning] two\r\n[Information] three\r\n");
}

TEST(LoggerTest, EachRunTruncatesTheFileAtItsFirstWrite)
{
    ::Test::CLogFile logFile;
    // Each child is a new process and so a new run whose first write truncates; within a run later
    // lines append, as "more" does.
    EXPECT_EXIT(
        {
            Log("first run");
            Log("more");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(logFile.ReadLines(), (CLines{"[Information] first run", "[Information] more"}));
    EXPECT_EXIT(
        {
            Log("second run");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(logFile.ReadLines(), (CLines{"[Information] second run"}));
}

TEST(LoggerTest, FileThatCannotBeOpenedKeepsTheEntriesPending)
{
    ::Test::CLogFile logFile;
    ::Test::WriteWholeFile(logFile.GetPath(), "left by an earlier run\r\n");
    // The directory does not exist, so opening a file inside it fails each time it is tried.
    const std::string strMissing = logFile.GetPath() + ".missing/event.log";
    EXPECT_EXIT(ExitWith([&]() -> std::string {
                    Base::CLogger::GetLogFileName() = Base::CFileName(strMissing.c_str());
                    Log("one");
                    Log("two");
                    Base::CLogger::GetLogFileName() = Base::CFileName(logFile.GetPath().c_str());
                    // Trace: "one" fails to create the file and the failure report is kept after
                    // it; "two" stays pending with no second report; here the good path takes one,
                    // the report, two and three in that order, dropping the earlier run's text.
                    Log("three");
                    Base::CLogger::GetLogFileName() = Base::CFileName(strMissing.c_str());
                    // After the run's first write, opens append, so this failure is reported "for
                    // append", after "four"; "five" then flushes both.
                    Log("four");
                    Base::CLogger::GetLogFileName() = Base::CFileName(logFile.GetPath().c_str());
                    Log("five");
                    return "";
                }()),
                ::testing::ExitedWithCode(0), "");
    // The report names the path as CFileName gives it, so the expectation builds it the same way.
    const std::string strMissingName = Base::CFileName(strMissing.c_str()).GetFullFileName();
    EXPECT_EQ(logFile.ReadLines(),
              (CLines{"[Information] one",
                      ReportLine("m_pFile", "Cannot open file " + strMissingName + " for creation."),
                      "[Information] two", "[Information] three", "[Information] four",
                      ReportLine("m_pFile", "Cannot open file " + strMissingName + " for append."),
                      "[Information] five"}));
}

TEST(LoggerTest, LogEventGetsEveryLine)
{
    struct CListener
    {
        void OnLine(const Base::CString& _strLine)
        {
            m_vecLines.push_back(_strLine);
            // Logging from inside the event comes back into it once more.
            if (m_vecLines.size() == 1)
                Log("from the listener", 1);
        }
        CLines m_vecLines;
    };
    ::Test::CLogFile logFile;
    CListener listener;
    // Binds this listener's OnLine as a handler of the logger's event, which receives each
    // formatted line without CR LF.
    Base::CEventMemberSubscriber<CListener, void(const Base::CString&)> subscriber(&listener, &CListener::OnLine);
    Base::CLogger& logger = Base::CLogger::GetInstance();
    logger.RegisterToLogEvent(&subscriber);
    // The nested Log inside the handler is delivered to it as well, and the file shows "hello"
    // before the nested line.
    Log("hello");
    logger.UnregisterFromLogEvent(&subscriber);
    // Once unregistered, the listener gets nothing and lines reach only the file.
    Log("after");
    EXPECT_EQ(listener.m_vecLines, (CLines{"[Information] hello", "[Warning] from the listener"}));
    EXPECT_EQ(logFile.ReadLines(),
              (CLines{"[Information] hello", "[Warning] from the listener", "[Information] after"}));
}

TEST(LoggerTest, FilteredLinesAndExplicitWrites)
{
    ::Test::CTempDir tempDir;
    Base::CLogger& logger = Base::CLogger::GetInstance();
    // No log file: the entries stay pending.
    Base::CLogger::GetLogFileName() = Base::CFileName();
    // Clearing makes the four entries below the only ones, so index 1 is "b".
    logger.ClearEntries();
    const std::uint32_t uFilter = logger.AddSystem("Filter test");
    Log("a", 0, 0);
    Log("b", 1, uFilter);
    Log("c", 2, 2);
    Log("d", 3, 1);
    EXPECT_EQ(logger.FormatEntry(1), "[Filter test][Warning] b");

    struct CCase
    {
        std::int32_t m_iMinLevel;
        std::uint32_t m_uSystems;
        std::vector<Base::CString> m_vecExpected;
    };
    // An entry passes when its level is at least the minimum and it shares a bit with the mask; an
    // entry with no systems passes a nonzero mask, as "a" does with uFilter; e.g. minimum 2 with
    // mask 3 keeps c (level 2, mask 2) and d (level 3, mask 1) and drops a and b by level.
    const CCase cases[] = {
        {0, 0xFFFFFFFFu, {"[Information] a", "[Filter test][Warning] b", "[Assert][Error] c", "[][Critical Error] d"}},
        {0, uFilter, {"[Information] a", "[Filter test][Warning] b"}},
        {1, uFilter, {"[Filter test][Warning] b"}},
        {2, 1 | 2, {"[Assert][Error] c", "[][Critical Error] d"}},
        {3, 0, {}},
        {4, 0xFFFFFFFFu, {}},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_iMinLevel);
        std::list<Base::CString> lstLines;
        logger.GetLines(lstLines, testCase.m_iMinLevel, testCase.m_uSystems);
        EXPECT_EQ(std::vector<Base::CString>(lstLines.begin(), lstLines.end()), testCase.m_vecExpected);
    }

    // An invalid name writes nothing and keeps everything.
    logger.WriteToFile(Base::CFileName(), 0, 0xFFFFFFFFu, true);
    std::list<Base::CString> lstLines;
    logger.GetLines(lstLines, 0, 0xFFFFFFFFu);
    EXPECT_EQ(lstLines.size(), 4u);

    const std::string strFirst = tempDir.File("first.log");
    // Writes only entries passing level 1 and uFilter; with the last argument false all four stay
    // pending.
    logger.WriteToFile(Base::CFileName(strFirst.c_str()), 1, uFilter, false);
    EXPECT_EQ(::Test::ReadWholeFile(strFirst), "[Filter test][Warning] b\r\n");
    lstLines.clear();
    logger.GetLines(lstLines, 0, 0xFFFFFFFFu);
    EXPECT_EQ(lstLines.size(), 4u);

    // Clearing discards also the entries the filter left out.
    const std::string strSecond = tempDir.File("second.log");
    logger.WriteToFile(Base::CFileName(strSecond.c_str()), 2, 2, true);
    EXPECT_EQ(::Test::ReadWholeFile(strSecond), "[Assert][Error] c\r\n");
    lstLines.clear();
    logger.GetLines(lstLines, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(lstLines.empty());

    // With no file name "e" stays pending until ClearEntries drops it.
    Log("e");
    logger.ClearEntries();
    lstLines.clear();
    logger.GetLines(lstLines, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(lstLines.empty());
}

TEST(LoggerTest, AddSystem)
{
    ::Test::CLogFile logFile;
    // In a new process the first added system gets 4, since masks 1 and 2 belong to the built-in
    // "" and "Assert"; asking again for a known name returns its mask without adding it.
    EXPECT_EXIT(ExitWith([]() -> std::string {
                    Base::CLogger& logger = Base::CLogger::GetInstance();
                    if (logger.AddSystem("Command interpreter") != 4u || logger.AddSystem("Command interpreter") != 4u)
                        return "the first system is not 4 every time";
                    // An empty name is reported yet still answers 1; that report is not fatal.
                    if (logger.AddSystem("") != 1u || logger.AddSystem("Assert") != 2u)
                        return "built-in systems have other masks";
                    // Names now fill indexes 0 to 31; the check GetSize() < 31 fails once, for
                    // System 31 added at size 31, which is reported and still returns 1 << 31, so
                    // the array holds 32 names.
                    for (std::uint32_t index = 3; index <= 31; ++index)
                    {
                        if (logger.AddSystem(("System " + Base::ConvertToString(index)).c_str()) != 1u << index)
                            return "system " + std::to_string(index) + " has another mask";
                    }
                    return "";
                }()),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(logFile.ReadLines(), (CLines{ReportLine("_strSystemName != \"\"", "cannot add unamed System"),
                                           ReportLine("m_SystemNames.GetSize() < 31", "cannot add more systems")}));

    // From the two built-ins, System 2 to 31 fill the 32 slots, the last with a report; "One too
    // many" is reported too, and then the array's own fatal check ends the child.
    EXPECT_DEATH(
        {
            Base::CLogger& logger = Base::CLogger::GetInstance();
            for (std::uint32_t index = 2; index <= 31; ++index)
                logger.AddSystem(("System " + Base::ConvertToString(index)).c_str());
            logger.AddSystem("One too many");
        },
        "");
    // Line numbers are dropped so the expectation does not depend on where the checks sit.
    EXPECT_EQ(::Test::WithoutLineNumbers(logFile.ReadLines()),
              (CLines{ReportLine("m_SystemNames.GetSize() < 31", "cannot add more systems"),
                      ReportLine("m_SystemNames.GetSize() < 31", "cannot add more systems"),
                      ArrayReportLine("m_Size < Size", "Index out of bounds")}));
}

TEST(LoggerTest, LevelOrSystemWithoutNameEndsTheProgram)
{
    struct CCase
    {
        std::int32_t m_iLevel;
        std::uint32_t m_uSystems;
        const char* m_szExpression;
        const char* m_szMessage;
    };
    // Levels index a four-name table, so 4 and -1 both fail its capacity check; bit 20 is within
    // capacity but names no added system, so it fails the size check instead.
    const CCase cases[] = {
        {4, 0, "_index < Size", "Index out of bounds"},
        {-1, 0, "_index < Size", "Index out of bounds"},
        {0, 1u << 20, "_index < m_Size", "Reading out of initialized array"},
    };
    ::Test::CLogFile logFile;
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szMessage);
        // Each child's first write truncates the file, so after each death it holds only that
        // child's report.
        EXPECT_DEATH(Base::CLogger::GetInstance().Log("bad entry", testCase.m_iLevel, testCase.m_uSystems), "");
        // Only the report reached the file; the bad entry was not kept.
        EXPECT_EQ(::Test::WithoutLineNumbers(logFile.ReadLines()),
                  (CLines{ArrayReportLine(testCase.m_szExpression, testCase.m_szMessage)}));
    }
}

TEST(StaticArrayTest, AddAndRead)
{
    // Capacity 4; GetSize counts only added elements.
    Base::CStaticArray<Base::CString, 4> names;
    EXPECT_EQ(names.GetSize(), 0u);
    names.Add("a");
    names.Add("b");
    EXPECT_EQ(names.GetSize(), 2u);
    EXPECT_EQ(names.GetAt(1), "b");
    EXPECT_EQ(names[0], "a");
    // Within the capacity every element exists, in use or not.
    EXPECT_EQ(names[3], "");
    // Writing a slot past the size leaves the size at 2.
    names[3] = "d";
    EXPECT_EQ(names.GetSize(), 2u);
}

TEST(StaticArrayTest, MisuseEndsTheProgram)
{
    ::Test::CLogFile logFile;
    auto reports = [&logFile]() { return ::Test::WithoutLineNumbers(logFile.ReadLines()); };
    Base::CStaticArray<int, 4> values;
    for (int value = 0; value < 4; ++value)
        values.Add(value);
    EXPECT_EQ(values.GetAt(3), 3);
    // Each child truncates the log at its first write, so reports() returns only that child's
    // report; Add past capacity fails m_Size < Size.
    EXPECT_DEATH(values.Add(4), "");
    EXPECT_EQ(reports(), (CLines{ArrayReportLine("m_Size < Size", "Index out of bounds")}));
    // operator[] checks the capacity only.
    EXPECT_DEATH(values[4], "");
    EXPECT_EQ(reports(), (CLines{ArrayReportLine("_index < Size", "Index out of bounds")}));

    Base::CStaticArray<int, 4> partly;
    partly.Add(1);
    // GetAt checks the size; at index 4 the capacity check fails first, so the message is the
    // bounds one.
    EXPECT_DEATH(partly.GetAt(1), "");
    EXPECT_EQ(reports(), (CLines{ArrayReportLine("_index < m_Size", "Reading out of initialized array")}));
    EXPECT_DEATH(partly.GetAt(4), "");
    EXPECT_EQ(reports(), (CLines{ArrayReportLine("_index < Size", "Index out of bounds")}));
}
