/*
 * Checks CAngelScriptCompiler through CScriptFixture: engine setup and teardown, how compiler
 * messages reach listeners and the log, failed builds throwing Base::CException, the check that
 * refuses type names the engine would abort on, and how #include directives are found, resolved
 * and added only once. It also covers invalid configuration, the per-build processor-time limit,
 * SIGTERM during a build, a build runner that throws and leaves the engine lost, and includes that
 * cannot be read. Tests whose builds end the process run in a child, through RunInChild or
 * EXPECT_EXIT, so the test binary survives.
 */
#include "scripting/AngelScriptCompiler.h"

#include "base/Logger.h"
#include "base/PosixPath.h"
#include "scripting/AngelScriptProgram.h"
#include "scripting/ScriptingTestSupport.h"
#include "scripting/StringFactory.h"
#include "scripting/StringType.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Adds nothing to CScriptFixture, which supplies Compiler(), Engine(), Compile, CompileError,
    // Source, Write, m_Dir, m_Log and m_vecPrograms.
    class AngelScriptCompilerTest : public ::Test::CScriptFixture
    {
    };

    using ::Test::CMessageRecorder;

    TEST_F(AngelScriptCompilerTest, InitCreatesTheEngineAndShutdownReleasesIt)
    {
        // The fixture's compiler is already set up; a fresh compiler has no engine until Init, and
        // Shutdown sets it back to null.
        EXPECT_TRUE(m_bInit);
        EXPECT_NE(Engine(), nullptr);

        Scripting::CAngelScriptCompiler compiler;
        EXPECT_EQ(compiler.GetEngine(), nullptr);
        ASSERT_TRUE(compiler.Init());
        EXPECT_NE(compiler.GetEngine(), nullptr);
        compiler.Shutdown();
        EXPECT_EQ(compiler.GetEngine(), nullptr);
    }

    TEST_F(AngelScriptCompilerTest, EveryMessageIsLoggedAtInformationWithItsSectionRowColumnAndPrefix)
    {
        CMessageRecorder recorder;
        // The recorder listens only during this one build and is unregistered before the checks,
        // so later messages do not reach it.
        Compiler().RegisterToEventMessage(&recorder);
        // A warning (a variable hiding another), then an error.
        const std::string strError = CompileError("messages", "void main()\n"
                                                              "{\n"
                                                              "    int i = 1; { int i = 2; }\n"
                                                              "    Unknown();\n"
                                                              "}\n");
        Compiler().UnregisterFromEventMessage(&recorder);
        EXPECT_EQ(strError, "Cannot compile scripts");

        ASSERT_FALSE(recorder.m_Lines.empty());
        bool bInfo = false, bWarning = false, bError = false;
        for (const std::string& strLine : recorder.m_Lines)
        {
            // rfind with position 0 is a starts-with test: every message begins with the section
            // name and "(".
            EXPECT_EQ(strLine.rfind("messages.kvass (", 0), 0u) << strLine;
            bInfo |= strLine.find("): INFO: ") != std::string::npos;
            // Row 3, column 22 is the inner "int i", after 4 spaces, "int i = 1;" at 5-14, a
            // space, "{" at 16, a space and "int" at 18-20; row 4, column 5 is the call to
            // Unknown.
            bWarning |= strLine.find("messages.kvass (3, 22): WARNING: ") != std::string::npos;
            bError |= strLine.find("messages.kvass (4, 5): ERROR: ") != std::string::npos;
            // Whatever the type, the log gets it at level Information.
            EXPECT_TRUE(m_Log.Has("[Information] " + strLine)) << strLine;
        }
        EXPECT_TRUE(bInfo);
        EXPECT_TRUE(bWarning) << ::testing::PrintToString(recorder.m_Lines);
        EXPECT_TRUE(bError);
    }

    TEST_F(AngelScriptCompilerTest, AFailedBuildLogsCompilingAndTheReasonsThenThrows)
    {
        try
        {
            // Compile throws when the build fails, so FAIL runs only if it returned normally.
            Compile("broken", "void main() { int x = ; }\n");
            FAIL() << "the build passed";
        }
        catch (const Base::CException& _exception)
        {
            EXPECT_EQ(_exception.GetMessage(), "Cannot compile scripts");
            // The expression is that of the failed check, here the compiled flag.
            EXPECT_EQ(_exception.GetExpression(), "m_bCompiled");
        }
        // The search for the reason starts at the "Compiling" line, so the test also shows that
        // the reasons come after it.
        const int iCompiling = m_Log.Find("[Information] Compiling broken");
        ASSERT_GE(iCompiling, 0);
        bool bReasonAfter = false;
        for (std::size_t i = static_cast<std::size_t>(iCompiling); i < m_Log.GetLines().size(); ++i)
            bReasonAfter |= m_Log.GetLines()[i].find("broken.kvass (1, ") != std::string::npos;
        EXPECT_TRUE(bReasonAfter);
        // The failed program is not kept.
        EXPECT_TRUE(Compiler().GetPrograms().empty());
    }

    TEST_F(AngelScriptCompilerTest, NamesOfTypesTheEngineWouldAbortOnAreCompileErrorsAtTheirRowAndLongNamesStillBuild)
    {
        // Type names of 100 characters are refused and names of 99 are built, which puts the limit
        // between the two.
        const std::string strLong(100, 'a');
        const std::string strShort(99, 'b');
        // Refused: where the error stands. The engine aborts the process on
        // each of these.
        const std::pair<std::string, std::string> refused[] = {
            {"\nclass " + strLong + " {}\n", "(2, 7): ERROR: The name of the class aaaaaaaaaaaaaaaa... (100"},
            {"shared final class " + strLong + "x {}\n", "(1, 20): ERROR: The name of the class"},
            {"namespace N { enum " + strLong + " { A } }\n", "(1, 20): ERROR: The name of the enum"},
            {"interface " + strLong + " {}\n\nvoid f(" + strLong + "@ x) {}\n", "(3, 8): ERROR: The type"},
            {"funcdef void " + strLong + "();\nclass C { " + strLong + "@ m; }\n", "(2, 11): ERROR: The type"},
            {"void " + strLong + "() {}\n\nbool b = @" + strLong + " is null;\n",
             "(3, 11): ERROR: The function aaaaaaaaaaaaaaaa... (100 characters) can only be called here"},
        };
        // Each text gets a main appended, so the name check is the only thing that can fail the
        // build.
        for (const auto& [strText, strError] : refused)
        {
            // Rows and columns point to where the name begins: "shared final class " is 19
            // characters, so the name starts at column 20. The error shows the first 16
            // characters, "..." and the length.
            SCOPED_TRACE(strText.substr(0, 30));
            try
            {
                Compile("long", strText + "void main() {}\n");
                ADD_FAILURE() << "the build passed";
            }
            catch (const Base::CException& _exception)
            {
                EXPECT_EQ(_exception.GetMessage(), "Cannot compile scripts");
                // The developers' line names the check that refused.
                EXPECT_EQ(std::string(_exception.GetExpression()), "CScriptSourceCheck::TypeNameLength");
                // The details name the file as the error block shows it.
                ASSERT_FALSE(_exception.GetDetails().empty());
                // The detail is converted with ToOsPath before it is compared with the full file
                // path plus the expected error.
                const std::string strDetail = Base::ToOsPath(_exception.GetDetails()[0]);
                EXPECT_EQ(strDetail.find(m_Dir.File("long.kvass") + " " + strError), 0u) << strDetail;
            }
            // The log line names the section, as the engine's own do.
            EXPECT_TRUE(m_Log.HasContaining("[Information] long.kvass " + strError.substr(0, strError.find(':') + 1)));
        }
        // Built: names of types one character shorter, long names of other
        // kinds however long, a long unused interface, a mixin, long
        // declarations.
        const std::string accepted[] = {
            "class " + strShort + " {}\nenum E" + strShort.substr(1) + " { A }\n",
            "void " + strLong + "() {}\nint " + strLong + "x;\nnamespace " + strLong + " { int v; }\n",
            "interface " + strLong + " {}\n",
            "mixin class " + strLong + " { int x; }\nclass B : " + strLong + " {}\n",
            "// class " + strLong + "\n/* enum " + strLong + " */\n",
            "int " + std::string(1010, 'v') + ";\nclass C { int " + std::string(3000, 'p') + "; }\n",
            "void f(int " + std::string(990, 'p') + ") { int " + std::string(3000, 'l') + " = 1; }\n",
            "namespace N {\nclass C {\n  void " + std::string(1005, 'm') + "() {}\n}\n}\n",
            "class " + strShort + " {}\nvoid f(" + ::Test::Repeat(strShort + "@ x, ", 9) + strShort + "@ y) {}\n",
            "void " + strLong + "() {}\nvoid g() { " + strLong + "(); }\n",
        };
        // Long names of functions, variables, namespaces, parameters and locals, names in
        // comments, and a 99-character type used many times must all build without error.
        for (const std::string& strText : accepted)
        {
            SCOPED_TRACE(strText.substr(0, 30));
            EXPECT_EQ(CompileError("fine", strText + "void main() {}\n"), "");
        }
    }

    TEST_F(AngelScriptCompilerTest, AnIncludeKeepsTheRowsOfTheFileAndItsSectionFollows)
    {
        const std::string strInclude = m_Dir.File("helpers.kvass");
        Write("helpers.kvass", "int Helper() { return 4; }\n");
        const std::string strError = CompileError("rows", "// rows\n"
                                                          "\n"
                                                          "#include \"" + strInclude + "\"\n"
                                                          "\n\n\n\n\n\n"
                                                          "void main() { int x = Helper() + Missing; }\n");
        EXPECT_EQ(strError, "Cannot compile scripts");
        // The included file's text does not shift rows: main is on row 10 of rows.kvass (comment,
        // blank, include, six blanks), and Missing is reported there.
        EXPECT_TRUE(m_Log.HasContaining("rows.kvass (10, ")) << "the error is not on row 10";

        // Resolved and built when the error is gone.
        Scripting::CAngelScriptProgram* pProgram =
            Compile("rows2", "#include \"" + strInclude + "\"\nint g = 0;\nvoid main() { g = Helper(); }\n");
        // The same include resolves and runs once the error is gone; main stores Helper's 4 in g.
        ASSERT_TRUE(pProgram->IsCompiled());
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(pProgram, "g"), 4);
    }

    TEST_F(AngelScriptCompilerTest, OnlyDirectivesBetweenStatementsAreRecognised)
    {
        Write("inc.kvass", "int Included() { return 1; }\n");
        const std::string strInclude = m_Dir.File("inc.kvass");
        struct
        {
            const char* m_szName;
            std::string m_strText;
        } const cases[] = {
            // Inside a function body: stays in the text and breaks the build.
            {"braces", "void main()\n{\n#include \"" + strInclude + "\"\n}\n"},
            // Inside a class.
            {"class", "class A\n{\n#include \"" + strInclude + "\"\n}\nvoid main() {}\n"},
            // A blank between "#" and the word.
            {"blank", "# include \"" + strInclude + "\"\nvoid main() {}\n"},
            // An empty name, and a name without quotes.
            {"empty", "#include \"\"\nvoid main() {}\n"},
            {"unquoted", "#include inc\nvoid main() {}\n"},
        };
        // A directive inside braces or a class, with a blank after "#", or with an empty or
        // unquoted name is not recognised, stays in the text and fails the build.
        for (const auto& testCase : cases)
            EXPECT_EQ(CompileError(testCase.m_szName, testCase.m_strText), "Cannot compile scripts")
                << testCase.m_szName;
    }

    TEST_F(AngelScriptCompilerTest, TheScanEndsOnTextTheTokenizerCannotMeasure)
    {
        // Zero bytes between and inside statements, and a text ending in
        // the middle of a directive or a block.
        const std::string cases[] = {
            std::string("void main() {}\n\0\0#\0include\n", 25),
            std::string("int x = 1\0;\nvoid main() {}\n", 27),
            std::string("void main() { \0", 15),
            std::string("#include", 8),
            std::string("#include ", 9),
            std::string("#", 1),
        };
        int iIndex = 0;
        for (const std::string& strText : cases)
        {
            const std::string strName = "scan" + std::to_string(iIndex++);
            // Built or refused, the call returns.
            const std::string strError = CompileError(strName, strText);
            // Either outcome is accepted; what the test checks is that the scan stops instead of
            // running past the text.
            EXPECT_TRUE(strError.empty() || strError == "Cannot compile scripts") << strName;
        }
    }

    TEST_F(AngelScriptCompilerTest, AFileIncludedUnderBothSeparatorsAndPendingTwiceIsAddedOnce)
    {
        Write("shared.kvass", "int Shared() { return 7; }\n");
        std::string strBackslashed = m_Dir.File("shared.kvass");
        // The same path spelled with backslashes, so the two includes name one file two ways.
        for (char& c : strBackslashed)
            c = c == '/' ? '\\' : c;

        // first.kvass includes with "/", second.kvass with "\": the shared
        // file's declarations would clash if it entered the module twice.
        const auto hFirst = Source("first.kvass", "#include \"" + m_Dir.File("shared.kvass") + "\"\n"
                                                  "int g = 0;\nvoid main() { g = Shared(); }\n");
        const auto hSecond = Source("second.kvass", "#include \"" + strBackslashed + "\"\n"
                                                    "int Second() { return Shared(); }\n");
        // hSecond waits as a pending source and is built with hFirst; if shared.kvass entered
        // twice its Shared would clash, so the build would fail.
        ASSERT_TRUE(Compiler().AddSource(hSecond));
        Engine::CProgram* pProgram = Compiler().Compile("both", hFirst);
        m_vecPrograms.push_back(pProgram);
        ASSERT_TRUE(pProgram->IsCompiled());
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));

        // A pending source that another pending source includes: added once.
        const auto hIncluder = Source("a_includer.kvass", "#include \"" + m_Dir.File("z_included.kvass") + "\"\n"
                                                          "void main() { Included(); }\n");
        const auto hIncluded = Source("z_included.kvass", "void Included() {}\n");
        ASSERT_TRUE(Compiler().AddSource(hIncluded));
        pProgram = Compiler().Compile("pending", hIncluder);
        m_vecPrograms.push_back(pProgram);
        EXPECT_TRUE(pProgram->IsCompiled());
    }

    TEST_F(AngelScriptCompilerTest, AnIncludeNameThatIsNoFileNameIsReportedAndLeftInTheText)
    {
        // A folder name: the directive stays and the build says where.
        const std::string strError =
            CompileError("nofile", "\n#include \"" + m_Dir.GetPath() + "\"\nvoid main() {}\n");
        EXPECT_EQ(strError, "Cannot compile scripts");
        // Both the log line naming the path and an engine error at row 2, column 1, where the
        // directive is left, are expected.
        EXPECT_TRUE(m_Log.HasContaining("Cannot include '" + m_Dir.GetPath() + "' in nofile.kvass"));
        EXPECT_TRUE(m_Log.HasContaining("nofile.kvass (2, 1): ERROR: "));
    }

    TEST_F(AngelScriptCompilerTest, ARefusedRegistrationMakesEveryBuildFailWithInvalidConfiguration)
    {
        // Registering with an unknown parameter type fails with a negative code; from then on
        // every build fails with the engine's invalid-configuration error.
        EXPECT_LT(Engine()->RegisterGlobalFunction("void Broken(Unknown@)", AngelScript::asFUNCTION(+[] {}),
                                                   AngelScript::asCALL_CDECL),
                  0);
        EXPECT_EQ(CompileError("config", "void main() {}\n"), "Cannot compile scripts");
        EXPECT_TRUE(m_Log.HasContaining("ERROR: Invalid configuration. Verify the registered application interface."));
    }

    using namespace std::chrono_literals;

    // Classes enough for a build of a second or more.
    std::string ManyClasses(std::size_t _uCount)
    {
        // 40000 classes, as used below, give a build long enough to pass a 250 ms limit.
        std::string strText;
        for (std::size_t i = 0; i < _uCount; ++i)
            strText += "class HmC" + std::to_string(i) + " {}\n";
        return strText;
    }

    // Processor time of the calling thread only, so sleeping or other threads add nothing; the
    // bound test spins on it.
    double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    TEST_F(AngelScriptCompilerTest, ABuildPastItsProcessorTimeEndsTheProgramNamingEveryFileOfTheBuild)
    {
        EXPECT_EQ(Compiler().GetBuildTimeLimit(), Scripting::CAngelScriptCompiler::DefaultBuildTimeLimit);
        // a.kvass includes c.kvass at its line 2; b.kvass holds the classes.
        Write("c.kvass", "void C() {}\n");
        const auto hA = Source("a.kvass", "// a\n#include \"" + m_Dir.File("c.kvass") + "\"\nvoid main() {}\n");
        const auto hB = Source("b.kvass", ManyClasses(40000));
        const std::string strLog = m_Dir.File("event.log");
        // Going past the limit ends the process, so the build runs in a child and only its exit
        // status and error text come back.
        const ::Test::CChildEnd end = ::Test::RunInChild(
            [&] {
                // The child's log goes to a file in the temporary folder so its lines can be read
                // back here.
                Base::CLogger::GetLogFileName() = Base::CFileName(strLog);
                Compiler().SetBuildTimeLimit(250ms);
                Compiler().AddSource(hB);
                Compiler().Compile("slow", hA);
                return std::string("built");
            },
            true);
        EXPECT_EQ(end.m_iStatus, 255);
        // The files are listed in build order: a, then c (which a includes), then b (the pending
        // source).
        EXPECT_TRUE(std::regex_match(
            end.m_strError,
            std::regex("Fatal error: Cannot compile scripts\n"
                       "  the build took longer than 0\\.25 s of processor time\n"
                       "  while compiling " + m_Dir.File("a") + "\\.kvass\n"
                       "  while compiling " + m_Dir.File("c") + "\\.kvass\n"
                       "  while compiling " + m_Dir.File("b") + "\\.kvass\n"
                       "Developer details: check \"build processor time <= 0\\.25 s\" at "
                       "scripting/AngelScriptCompiler\\.cpp, line [0-9]+\n")))
            << end.m_strError;
        // The log gets the check's report line and the block after it.
        const std::string strLogText = ::Test::ReadWholeFile(strLog);
        const std::size_t uReport = strLogText.find("[][Error] build processor time <= 0.25 s failed\n"
                                                    " Cannot compile scripts \n"
                                                    "in scripting/AngelScriptCompiler.cpp at line ");
        const std::size_t uBlock = strLogText.find("\r\n[][Error] Fatal error: Cannot compile scripts\n"
                                                   "  the build took longer than 0.25 s of processor time\n"
                                                   "  while compiling " + m_Dir.File("a.kvass") + "\n");
        EXPECT_NE(uReport, std::string::npos) << strLogText;
        EXPECT_NE(uBlock, std::string::npos) << strLogText;
        EXPECT_LT(uReport, uBlock);
        // The log is expected to end with "\n\r\n".
        EXPECT_EQ(strLogText.substr(strLogText.size() - 3), "\n\r\n");
    }

    TEST_F(AngelScriptCompilerTest, TheBoundEndsWithTheBuildHoweverTheBuildEnds)
    {
        // After one good and one failed build with a 250 ms limit, spending 0.5 s of processor
        // time must not end the process: the limit applies only while a build runs.
        EXPECT_EXIT(
            {
                Compiler().SetBuildTimeLimit(250ms);
                Compile("built", "void main() {}\n");
                CompileError("broken", "void main() { int x = ; }\n");
                const double dEnd = ThreadSeconds() + 0.5;
                while (ThreadSeconds() < dEnd)
                {
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "^$");
    }

    TEST_F(AngelScriptCompilerTest, ATerminationSignalDuringABuildEndsTheProgramAtOnceWithTheStatusOfAQuit)
    {
        const auto hSlow = Source("slow.kvass", ManyClasses(40000));
        EXPECT_EXIT(
            {
                // Sent once the build has taken the signal over.
                std::thread sender([] {
                    struct sigaction current = {};
                    do
                    {
                        std::this_thread::sleep_for(10ms);
                        sigaction(SIGTERM, nullptr, &current);
                    } while (current.sa_handler == SIG_DFL);
                    std::this_thread::sleep_for(100ms);
                    kill(getpid(), SIGTERM);
                });
                sender.detach();
                Compiler().Compile("slow", hSlow);
                std::exit(0);
            },
            ::testing::ExitedWithCode(255), "^$");
    }

    TEST_F(AngelScriptCompilerTest, ABuildTheLibraryDidNotFinishLeavesItsEngineUntouched)
    {
        // Registers CString so both scripts can hold string constants.
        Scripting::RegisterStringType(&Compiler());
        // In a child of its own: the engine let go of is left behind, as the
        // process that let go of it does.
        const ::Test::CChildEnd end = ::Test::RunInChild([&] {
            Scripting::CAngelScriptProgram* pEarlier = Compile("earlier", "CString s = \"an earlier constant\";\n"
                                                                          "void main() {}\n");
            std::string strSeen = pEarlier->IsCompiled() ? "compiled" : "not compiled";
            // The earlier build's string constant is still alive in the string factory at this
            // point.
            strSeen += Compiler().GetStringFactory().GetLiveCount() > 0 ? ", constants" : ", no constants";
            // While a CRunner exists, builds use a runner that throws instead of building; the
            // destructor resets the runner even while the throw unwinds.
            struct CRunner
            {
                static int LeaveThrowing(AngelScript::asIScriptModule*) { throw std::runtime_error("left"); }
                CRunner() { Scripting::CAngelScriptProgram::SetBuildRunner(&LeaveThrowing); }
                ~CRunner() { Scripting::CAngelScriptProgram::SetBuildRunner(nullptr); }
            };
            try
            {
                const CRunner runner;
                Compile("left", "CString t = \"a constant\";\nvoid main() {}\n");
            }
            catch (const std::runtime_error& _error)
            {
                // The runner's exception leaves Compile unchanged, so its text "left" is recorded.
                strSeen += std::string(", ") + _error.what();
            }
            // Nothing the engine made is used again: its programs run
            // nothing, its constants are gone, and the compiler builds no
            // more.
            strSeen += Compiler().GetEngine() ? ", an engine" : ", no engine";
            strSeen += pEarlier->HasLostEngine() ? ", lost" : ", not lost";
            strSeen += pEarlier->IsCompiled() ? ", compiled" : ", not compiled";
            strSeen += pEarlier->Execute(nullptr, false, false) ? ", ran" : ", did not run";
            strSeen += Compiler().GetStringFactory().GetLiveCount() > 0 ? ", constants" : ", no constants";
            try
            {
                Compile("after", "void main() {}\n");
            }
            catch (const Base::CException& _exception)
            {
                strSeen += ", " + _exception.GetMessage();
                for (const Base::CString& strDetail : _exception.GetDetails())
                    strSeen += ": " + strDetail;
            }
            return strSeen;
        });
        EXPECT_EQ(end.m_iStatus, 0);
        EXPECT_EQ(end.m_strReturned, "compiled, constants, left, no engine, lost, not compiled, did not run, "
                                     "no constants, Cannot compile scripts: the script engine is gone: an earlier "
                                     "build did not finish");
    }

    TEST_F(AngelScriptCompilerTest, AnIncludeThatCannotBeReadEndsTheProgramNamingTheFileAndEveryFileThatAskedOnItsLine)
    {
        const std::string strMissing = m_Dir.File("missing.kvass");
        // A folder named folder.kvass makes the include find something that cannot be read as a
        // file.
        std::filesystem::create_directory(m_Dir.File("folder.kvass"));
        struct
        {
            const char* m_szName;
            std::string m_strLooked;
            const char* m_szWhy;
        } const cases[] = {
            {"missing", strMissing, "Cannot open file [^\n]*/missing\\.kvass for read\\."},
            {"folder", m_Dir.File("folder.kvass"), "[^\n]*folder\\.kvass[^\n]*"},
        };
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szName);
            Write("inner.kvass", "// inner\n\n\n#include \"" + testCase.m_strLooked + "\"\n");
            const auto hOuter =
                Source("outer.kvass", "void main() {}\n#include \"" + m_Dir.File("inner.kvass") + "\"\n");
            // This fatal error exits with status 1, not 255; the text names the file being loaded,
            // then each includer from the innermost out, with the line of its include.
            EXPECT_EXIT(Compiler().Compile("include", hOuter), ::testing::ExitedWithCode(1),
                        std::string("^Fatal error: ") + testCase.m_szWhy +
                            "\n"
                            "  while loading /[^\n]*/" + testCase.m_szName + "\\.kvass\n"
                            "  while including \"/[^\n]*/" + testCase.m_szName +
                            "\\.kvass\" at /[^\n]*/inner\\.kvass, line 4\n"
                            "  while including \"/[^\n]*/inner\\.kvass\" at /[^\n]*/outer\\.kvass, line 2\n"
                            "Developer details: ");
        }
    }
}

