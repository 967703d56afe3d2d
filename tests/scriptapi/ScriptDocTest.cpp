/*
 * Tests the documentation tool, which takes its arguments from a tools report and writes HTML
 * pages for what a script engine holds. It writes an index, a page per enum, a page per global
 * function name, and a page per class with one page per method in a folder named after the class.
 * The fixture registers the whole interface, then for each run queues a "ScriptDoc" tool with the
 * test's arguments and runs CScriptDoc over the fixture's engine; Page reads a written file back.
 * The tests cover page content and CR LF line ends, argument parsing, a missing output folder, a
 * blocked folder, running with no engine or no tool, and the game running the tool through hooks
 * the interface installs.
 */
#include "scriptapi/ScriptDoc.h"

#include "base/FileSystem.h"
#include "engine/application/ToolsReport.h"
#include "game/GameTestSupport.h"
#include "game/ScriptInterfaceHooks.h"
#include "scriptapi/ScriptApiFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
    // stat succeeds for any entry at the path, file or folder alike.
    bool Exists(const std::string& _strPath)
    {
        struct stat info;
        return stat(_strPath.c_str(), &info) == 0;
    }

    // The search resumes one character past each match, so overlapping occurrences count: "aa"
    // occurs twice in "aaa".
    std::size_t CountOf(const std::string& _strText, const std::string& _strPiece)
    {
        std::size_t uCount = 0;
        for (std::size_t uPos = _strText.find(_strPiece); uPos != std::string::npos;
             uPos = _strText.find(_strPiece, uPos + 1))
            ++uCount;
        return uCount;
    }

    // The documentation of the interface registered on a fresh compiler.
    class ScriptDocTest : public ::Test::CScriptApiFixture
    {
    protected:
        // Runs the tool with the arguments; false when it reported a failure.
        bool RunDoc(const std::vector<Base::CString>& _vecArguments)
        {
            // The tool is queued on the report under the name CScriptDoc reads it from; a fresh
            // CScriptDoc is built for every run.
            m_Report.AddTool("ScriptDoc", _vecArguments);
            return Scripting::CScriptDoc(&m_Report, Engine()).Run();
        }
        std::string Page(const std::string& _strName) const { return ::Test::ReadWholeFile(m_Out.File(_strName)); }

        Engine::CToolsReport m_Report;
        ::Test::CTempDir m_Out;
    };

    TEST_F(ScriptDocTest, TheIndexAndPagesListTheRegisteredInterface)
    {
        ASSERT_TRUE(RunDoc({"-out", m_Out.GetPath()}));
        // After a run the report holds no tool, so the tool took its entry off.
        EXPECT_EQ(m_Report.GetToolCount(), 0u) << "the tool ended";
        const std::string strIndex = Page("index.html");
        EXPECT_EQ(strIndex.substr(0, strIndex.find("\r\n")),
                  "<html><head><title>Script Doc</title></head><body><center>");
        // Each CR LF holds exactly one LF, so equal counts mean no LF stands alone.
        EXPECT_EQ(CountOf(strIndex, "\n"), CountOf(strIndex, "\r\n")) << "every line ends in CR LF";
        // 25 is the length of the expected tail: "</center>" is 9 characters, "</body>" and
        // "</html>" are 7 each, plus CR LF makes 25.
        EXPECT_EQ(strIndex.substr(strIndex.size() - 25), "</center></body></html>\r\n");
        // Overloads share one page, with a link each.
        EXPECT_EQ(CountOf(strIndex, "<a href=\"functions/ConvertToString.html\">ConvertToString</a><br />\r\n"), 3u);
        EXPECT_NE(strIndex.find("<a href=\"enums/GameState.html\">GameState</a><br />"), std::string::npos);
        EXPECT_NE(strIndex.find("<a href=\"classes/CString.html\">CString</a><br />"), std::string::npos);
        // Sorted by file name: "Ceil.html" before "Cos.html", upper case first.
        EXPECT_LT(strIndex.find("functions/Ceil.html"), strIndex.find("functions/ConvertToFloat.html"));
        // "Trace" comes before "Trunc" because 'a' sorts before 'u' at the third letter.
        EXPECT_LT(strIndex.find("functions/Trace.html"), strIndex.find("functions/Trunc.html"));

        const std::string strEnum = Page("enums/GameState.html");
        EXPECT_EQ(strEnum.substr(0, strEnum.find("\r\n")),
                  "<html><head><title>GameState</title></head><body><a href=\"../index.html\">Retour \xE0 "
                  "l'index</a><H1>GameState</H1>");
        EXPECT_NE(strEnum.find("\r\nInitGame<br />\r\nFirstLoading<br />\r\n"), std::string::npos);
        EXPECT_NE(strEnum.find("\r\nAfterGoBackToMainMenu<br />\r\n</body></html>\r\n"), std::string::npos);
        // The last value's number is 20, so any "20" on the page would be a printed number.
        EXPECT_EQ(strEnum.find("20"), std::string::npos) << "values are listed without their numbers";

        EXPECT_TRUE(Exists(m_Out.File("functions/ConvertToString.html")));
        // A function page ends with its declaration as the engine prints it.
        EXPECT_NE(Page("functions/Trace.html").find("<H1>Trace</H1><br />void Trace(const CString&in)</body></html>"),
                  std::string::npos);

        const std::string strString = Page("classes/CString.html");
        // A class with no properties gets no Properties heading at all; its method links point
        // into a folder named after the class.
        EXPECT_EQ(strString.find("<h2>Properties:</h2>"), std::string::npos);
        EXPECT_NE(strString.find("<H1>CString</H1><h2>Methods:</h2>\r\n<a href=\"CString/GetLength.html\">"
                                 "GetLength</a><br />\r\n"),
                  std::string::npos);
        const std::string strFloat2 = Page("classes/CFloat2.html");
        // Properties come after the methods and close the page, each with its type.
        EXPECT_NE(strFloat2.find("<h2>Properties:</h2>\r\nfloat x<br />\r\nfloat y<br />\r\n</body></html>"),
                  std::string::npos);
        // The two opMul overloads on CFloat2 each get their own link to the same page.
        EXPECT_EQ(CountOf(strFloat2, "<a href=\"CFloat2/opMul.html\">opMul</a>"), 2u);
        // A method page sits one folder below the class page, so its path back goes up two levels
        // to the index and one level to the class.
        EXPECT_NE(Page("classes/CFloat2/GetNorm.html")
                      .find("<a href=\"../../index.html\">Index</a> --> <a href=\"../CFloat2.html\">CFloat2</a> --> "
                            "GetNorm<br /><H1>GetNorm</H1><br />float GetNorm() const</body></html>"),
                  std::string::npos);
    }

    TEST_F(ScriptDocTest, AMissingOutputFolderSendsThePagesToManualsScripts)
    {
        ::Test::CTempDir work;
        // The working folder is moved to a temporary one so the fallback pages land somewhere the
        // test can inspect, and it is restored before any check can end the test.
        ASSERT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(work.GetPath())));
        // Appending "missing" names a folder that does not exist.
        const bool bRun = RunDoc({"-out", m_Out.GetPath() + "missing"});
        Base::CFileSystem::GetInstance().RestoreCurrentDirectory();
        EXPECT_TRUE(bRun);
        EXPECT_TRUE(Exists(work.File("Manuals/Scripts/index.html")));
        EXPECT_TRUE(Exists(work.File("Manuals/Scripts/classes/CFloat2/GetNorm.html")));
        // The missing folder is not created; the pages go to Manuals/Scripts under the working
        // folder instead.
        EXPECT_FALSE(Exists(m_Out.File("missing")));
    }

    TEST_F(ScriptDocTest, UsageOptionsWithoutValuesAndPagesThatCannotBeCreated)
    {
        // "-?" prints the usage; "-other" takes its value along.
        testing::internal::CaptureStdout();
        // "-other" takes the second "-?" as its value, so the usage is printed once, and the
        // "-out" that follows is still read.
        EXPECT_TRUE(RunDoc({"-?", "-other", "-?", "-out", m_Out.GetPath()}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "-out path: relative path from version to output doc\n");
        EXPECT_TRUE(Exists(m_Out.File("index.html")));

        // An option without its value is reported and ends the reading.
        ::Test::CTempDir work;
        ASSERT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(work.GetPath())));
        // With no value after "-out", the run still returns true.
        EXPECT_TRUE(RunDoc({"-out"}));
        Base::CFileSystem::GetInstance().RestoreCurrentDirectory();
        EXPECT_TRUE(m_Log.HasContaining("Wrong nomber of arguments"));
        EXPECT_TRUE(Exists(work.File("index.html"))) << "without a folder the pages go to the working folder";

        // A page in the way of a folder: the tool ends with one error.
        ::Test::CTempDir blocked;
        ::Test::WriteWholeFile(blocked.File("enums"), "not a folder");
        // Resetting the count makes the total of 1 below count only this run's error.
        m_Report.ResetTotalErrorCount();
        // A file named "enums" stands where the tool needs a folder.
        EXPECT_FALSE(RunDoc({"-out", blocked.GetPath()}));
        EXPECT_EQ(m_Report.GetToolCount(), 0u);
        EXPECT_TRUE(m_Log.HasContaining("Cannot open file "));
        EXPECT_TRUE(m_Log.HasContaining("Tools generated a total of 1 error(s)"));
        // The run ends at that error, so nothing is written for the functions.
        EXPECT_FALSE(Exists(blocked.File("functions")));
    }

    // Without a script engine nothing is written; without a tool, nothing
    // is read.
    TEST(ScriptDoc, WithoutAnEngineOrAToolTheToolStillEnds)
    {
        ::Test::CTempDir out;
        Engine::CToolsReport report;
        report.AddTool("ScriptDoc", {"-out", out.GetPath()});
        // With no engine the run still succeeds and takes its tool off the report, but writes no
        // index.
        EXPECT_TRUE(Scripting::CScriptDoc(&report, nullptr).Run());
        EXPECT_EQ(report.GetToolCount(), 0u);
        EXPECT_FALSE(Exists(out.File("index.html")));
        // With no report there is no tool to read, so no output folder is ever set.
        Scripting::CScriptDoc noTool(nullptr, nullptr);
        EXPECT_TRUE(noTool.Run());
        EXPECT_TRUE(noTool.GetOutputFolder().empty());
    }

    // The game started with the tool, given a compiler, writes the pages
    // through what the script interface installs.
    TEST(ScriptDoc, TheGameRunsTheToolWithItsCompiler)
    {
        ::Test::CTempDir out;
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        // Installing sets game hooks that outlive this test, which is why the last two lines set
        // both back to null.
        Scripting::InstallScriptApi();
        // The tool and its output folder come in on the game's command line.
        ASSERT_TRUE(game.InitWith("-tool ScriptDoc -out " + out.GetPath() + " -endtool -windowed"));
        auto* pCompiler = new Scripting::CAngelScriptCompiler();
        ASSERT_TRUE(pCompiler->Init());
        game.SetScriptCompiler(pCompiler);
        // The interface is already on the engine after SetScriptCompiler, before the game's init
        // actions run.
        EXPECT_EQ(pCompiler->GetEngine()->GetGlobalFunctionCount(), 25u) << "the interface came with the compiler";
        game.PerformInitActions();
        // The game gets at most 40 ticks to start, then three more before the pages are checked.
        for (int i = 0; i < 40 && !game.IsStarted(); ++i)
            game.Tick();
        for (int i = 0; i < 3; ++i)
            game.Tick();
        EXPECT_TRUE(game.IsStarted());
        EXPECT_TRUE(Exists(out.File("index.html")));
        EXPECT_TRUE(Exists(out.File("classes/CString/ToUpper.html")));
        game.SetScriptCompiler(nullptr);
        game.Stop();
        Game::SetScriptApiRegistration(nullptr);
        Game::SetScriptDocWriter(nullptr);
    }
}
