/*
 * Checks Engine::CToolsReport, which keeps a queue of tools, each with a name, arguments and its
 * own error count, and reports both to the log and to a console. StartTool prints the heading of
 * the front tool, and EndTool drops the front tool. When EndTool finds the queue empty, it prints
 * and logs the verdict and clears the total. The console comes from the application's platform
 * layer, replaced here by one that records each call as a text. Without an application, the report
 * only logs.
 */
#include "engine/application/ToolsReport.h"

#include "engine/platform/SysConsole.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Records every console call as one text.
    class CRecordingConsole : public Engine::CSysConsole
    {
    public:
        // Holds a reference to the fixture's vector, which must therefore outlive the console.
        explicit CRecordingConsole(std::vector<std::string>& _calls) : m_Calls(_calls) {}

        void SetTextColor(std::int32_t _iColor) override { m_Calls.push_back("color " + std::to_string(_iColor)); }
        void SetBackgroundColor(std::int32_t _iColor) override
        {
            m_Calls.push_back("background " + std::to_string(_iColor));
        }
        void Write(const Base::CString& _strText) override { m_Calls.push_back("write '" + _strText + "'"); }
        void WriteLine(const Base::CString& _strText) override { m_Calls.push_back("line '" + _strText + "'"); }
        void ResetColor() override { m_Calls.push_back("reset"); }

    private:
        std::vector<std::string>& m_Calls;
    };

    class CConsoleSystem : public ::Test::CFakeSystem
    {
    public:
        explicit CConsoleSystem(std::vector<std::string>& _calls) : m_Calls(_calls) {}
        // Counts each console requested, so a test can tell that the report opened its console
        // only once.
        Engine::CSysConsole* CreateConsole() override
        {
            ++m_iConsolesCreated;
            m_pConsole = new CRecordingConsole(m_Calls);
            return m_pConsole;
        }
        int m_iConsolesCreated = 0;

    private:
        std::vector<std::string>& m_Calls;
    };

    // An application whose platform layer has a recording console.
    class CToolsReportTest : public ::testing::Test
    {
    protected:
        // m_Calls is declared before m_pSystem, so the vector already exists when the system takes
        // a reference to it.
        CToolsReportTest() : m_pSystem(new CConsoleSystem(m_Calls)) { m_Application.SetSystem(m_pSystem); }
        // Detaches the system before the fields are destroyed, so the application no longer refers
        // to it.
        ~CToolsReportTest() override { m_Application.SetSystem(nullptr); }

        ::Test::CLogFile m_Log;
        std::vector<std::string> m_Calls;
        ::Test::CTestApplication<> m_Application;
        CConsoleSystem* m_pSystem;
        Engine::CToolsReport m_Report;
    };
}

TEST_F(CToolsReportTest, StartToolPrintsTheHeadingOfTheFrontTool)
{
    m_Report.AddTool("ScriptDoc", {"-out", "Docs"});
    m_Report.AddTool("Other", {"x"});
    m_Report.StartTool("1.2.0");
    // The heading is "name vversion", then an empty line and "Arguments: ". Each argument follows,
    // written with a trailing space, then a line end closes that line and one more empty line
    // follows.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"line 'ScriptDoc v1.2.0'", "line ''", "line 'Arguments: '",
                                                 "write '-out '", "write 'Docs '", "line ''", "line ''"}));
    // The console is opened once, on first use; the heading is not logged.
    EXPECT_EQ(m_pSystem->m_iConsolesCreated, 1);
    EXPECT_TRUE(m_Log.ReadLines().empty());

    m_Calls.clear();
    // Ending a tool while another is still queued prints nothing. The next StartTool heads the
    // second tool and prints the "%s" version as is, not as a format.
    m_Report.EndTool();
    EXPECT_TRUE(m_Calls.empty());
    m_Report.StartTool("%s");
    EXPECT_EQ(m_Calls[0], "line 'Other v%s'");
    EXPECT_EQ(m_pSystem->m_iConsolesCreated, 1);
}

TEST_F(CToolsReportTest, AToolWithoutArgumentsPrintsTwoEmptyLines)
{
    m_Report.AddTool("Tool", {});
    m_Report.StartTool("1");
    // With no arguments, nothing is written between the "Arguments: " line and the two empty
    // lines.
    EXPECT_EQ(m_Calls,
              (std::vector<std::string>{"line 'Tool v1'", "line ''", "line 'Arguments: '", "line ''", "line ''"}));
}

TEST_F(CToolsReportTest, ErrorsAreCountedPerToolAndInTotal)
{
    m_Report.AddTool("First", {});
    m_Report.AddTool("Second", {});
    m_Report.ReportError("bad one");
    m_Report.ReportError("bad two");
    // Errors are charged to the front tool only; the second tool stays at 0 while it waits.
    EXPECT_EQ(m_Report.GetCurrentTool().m_iErrorCount, 2);
    EXPECT_EQ(m_Report.GetTool(1).m_iErrorCount, 0);
    m_Report.EndTool();
    EXPECT_EQ(m_Report.GetToolCount(), 1u);
    m_Report.ReportError("bad three");
    EXPECT_EQ(m_Report.GetCurrentTool().m_strName, "Second");
    EXPECT_EQ(m_Report.GetCurrentTool().m_iErrorCount, 1);
    // The total keeps the errors of tools already ended: 2 from First plus 1 from Second.
    EXPECT_EQ(m_Report.GetTotalErrorCount(), 3u);

    m_Calls.clear();
    m_Report.EndTool();
    // The verdict is printed in colour 12, the colour is set back to 7, and the verdict is also
    // logged as an error.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"color 12", "line 'Tools generated a total of 3 error(s)'", "color 7"}));
    // The verdict's own error is cleared with the total.
    EXPECT_EQ(m_Report.GetTotalErrorCount(), 0u);
    EXPECT_EQ(m_Report.GetToolCount(), 0u);
    EXPECT_EQ(m_Log.ReadLines(), (std::vector<std::string>{"[Error] bad one", "[Error] bad two", "[Error] bad three",
                                                           "[Error] Tools generated a total of 3 error(s)"}));
}

TEST_F(CToolsReportTest, ReportsGoToTheLogAndTheConsoleInTheirColours)
{
    // Information is printed with no colour change. Success is printed between colours 10 and 7
    // but logged as information, and an error between 12 and 7. The "%" stays literal.
    m_Report.ReportInformation("50 % done");
    m_Report.ReportSuccess("written");
    // No tool is queued: the error still counts toward the total.
    m_Report.ReportError("failed");
    EXPECT_EQ(m_Report.GetTotalErrorCount(), 1u);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"line '50 % done'", "color 10", "line 'written'", "color 7",
                                                 "color 12", "line 'failed'", "color 7"}));
    EXPECT_EQ(m_Log.ReadLines(),
              (std::vector<std::string>{"[Information] 50 % done", "[Information] written", "[Error] failed"}));
    m_Report.ResetTotalErrorCount();
    EXPECT_EQ(m_Report.GetTotalErrorCount(), 0u);
}

TEST_F(CToolsReportTest, EndToolWithNothingQueuedAndNoErrorsSucceeds)
{
    m_Report.EndTool();
    // With no errors, the verdict is the success text in colour 10, logged as information.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"color 10", "line 'All tools succeeded'", "color 7"}));
    EXPECT_EQ(m_Log.ReadLines(), std::vector<std::string>{"[Information] All tools succeeded"});
}

TEST_F(CToolsReportTest, MissingToolsGiveAnEmptyRecord)
{
    EXPECT_EQ(m_Report.GetCurrentTool().m_strName, "");
    EXPECT_TRUE(m_Report.GetCurrentTool().m_vecArguments.empty());
    // Starting with no tool queued prints nothing at all.
    m_Report.StartTool("1.0");
    EXPECT_TRUE(m_Calls.empty());

    Engine::CToolsReport::CTool tool;
    tool.m_strName = "Copied";
    tool.m_vecArguments = {"a"};
    tool.m_iErrorCount = 4;
    m_Report.AddTool(tool);
    EXPECT_EQ(m_Report.GetToolCount(), 1u);
    EXPECT_EQ(m_Report.GetCurrentTool().m_strName, "Copied");
    // A copied record keeps its name, but its error count starts at 0, not the 4 it held.
    EXPECT_EQ(m_Report.GetCurrentTool().m_iErrorCount, 0);
    // Past the end: a record of no tool, whatever was done to it before.
    m_Report.GetTool(1).m_strName = "changed";
    EXPECT_EQ(m_Report.GetTool(1).m_strName, "");
    EXPECT_EQ(m_Report.GetToolCount(), 1u);
}

TEST(CToolsReportWithoutSystemTest, OnlyLogs)
{
    ::Test::CLogFile log;
    // No application exists here, so no system can supply a console: the heading is dropped and
    // the reports reach only the log.
    ASSERT_EQ(Engine::CApplication::GetInstance(), nullptr);
    Engine::CToolsReport report;
    report.AddTool("Tool", {"a"});
    report.StartTool("1.0");
    report.ReportError("failed");
    report.EndTool();
    EXPECT_EQ(log.ReadLines(),
              (std::vector<std::string>{"[Error] failed", "[Error] Tools generated a total of 1 error(s)"}));
}
