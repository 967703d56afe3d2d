// The real program on a copy of the generated data whose script file
// Cogs.kvass ends in text the script library takes long to build, or in an
// include that cannot be read: the start ends within the build's bound, or
// at once on a termination signal during the build or just before it,
// names its script files after a crash during the build, or names what it
// could not read.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "scripting/AngelScriptCompiler.h"
#include "support/TempDir.h"
#include "tools/support/SignalOnWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
    using namespace std::chrono_literals;

    // A copy of the generated data with the text appended to Cogs.kvass.
    class CAppendedData
    {
    public:
        explicit CAppendedData(const std::string& _strText)
        {
            ::Test::CopyGeneratedData(m_Work.GetPath() + "Data/");
            std::string strCogs = ::Test::ReadWholeFile(GetCogs());
            if (!strCogs.empty() && strCogs.back() != '\n')
                strCogs += "\n";
            // The row the appended text starts on.
            m_uFirstRow = static_cast<std::size_t>(std::count(strCogs.begin(), strCogs.end(), '\n')) + 1;
            ::Test::WriteWholeFile(GetCogs(), strCogs + _strText);
        }

        const std::string& GetWork() const { return m_Work.GetPath(); }
        std::string GetData() const { return m_Work.GetPath() + "Data/"; }
        std::string GetCogs() const { return GetData() + "Scripts/Cogs.kvass"; }
        std::size_t GetFirstRow() const { return m_uFirstRow; }

        // The game started on the data under -unsafe, in a process group of
        // its own, with the environment entries given.
        std::unique_ptr<::Test::CHollowmereProcess> Start(const std::vector<std::string>& _environment = {}) const
        {
            return std::make_unique<::Test::CHollowmereProcess>(
                GetWork(), std::vector<std::string>{"-windowed", "-unsafe", "-datadir", GetWork() + "Data"},
                _environment, true);
        }

    private:
        ::Test::CTempDir m_Work;
        std::size_t m_uFirstRow = 0;
    };

    // Until the library builds the game's scripts: the log's last line
    // before the build, written once its bound is in force.
    bool WaitUntilCompiling(::Test::CHollowmereProcess& _program)
    {
        return _program.WaitFor(
            [&] { return _program.ReadHomeLog().find("[Information] Compiling Game\r\n") != std::string::npos; },
            120s);
    }

    std::string NumberedLines(const std::string& _strBefore, const std::string& _strAfter, std::size_t _uCount)
    {
        std::string strText;
        for (std::size_t i = 0; i < _uCount; ++i)
            strText += _strBefore + std::to_string(i) + _strAfter;
        return strText;
    }

    // The shapes under 64 KB whose build the library took minutes over.
    std::vector<std::pair<const char*, std::string>> StallingShapes()
    {
        // Interfaces all named I, each in a namespace of its own and derived
        // from the one before.
        std::string strInterfaces = "namespace n0 { interface I {} }\n";
        for (int i = 1; i < 1000; ++i)
            strInterfaces += "namespace n" + std::to_string(i) + " { interface I : n" + std::to_string(i - 1) +
                             "::I {} }\n";
        // One namespace of 8,000 parts.
        std::string strNamespace = "namespace a0";
        for (int i = 1; i < 8000; ++i)
            strNamespace += "::a" + std::to_string(i);
        strNamespace += " { }\n";
        // A mixin M in two namespaces, a small one and one of 43 KB, the
        // large one included by 200 classes.
        std::string strMixins = "namespace p { mixin class M { int a; } }\nnamespace q { mixin class M {\n";
        while (strMixins.size() < 43000)
            strMixins += "  int m" + std::to_string(strMixins.size()) + ";\n";
        strMixins += "} }\n" + NumberedLines("class K", " : q::M {}\n", 200);
        // One call of 10,000 arguments of a type in a namespace of 60 parts
        // that matches no function.
        std::string strSpace = "nsp0";
        for (int i = 1; i < 60; ++i)
            strSpace += "::nsp" + std::to_string(i);
        std::string strCall = "namespace " + strSpace + " { class T {} }\nvoid HmNone() {}\nvoid HmCall()\n{\n\t" +
                              strSpace + "::T a;\n\tHmNone(a";
        for (int i = 1; i < 10000; ++i)
            strCall += ", a";
        strCall += ");\n}\n";
        return {{"1,000 interfaces named I in namespaces of their own, each derived from the one before",
                 strInterfaces},
                {"a namespace of 8,000 parts", strNamespace},
                {"a 43 KB mixin included by 200 classes, a small one of its name in another namespace", strMixins},
                {"a call of 10,000 arguments of a type in 60 namespaces matching no function", strCall}};
    }

    TEST(ScriptBuildTimeTest, AStartWhoseScriptsBuildTooLongEndsWithinItsBoundNamingItsScriptFiles)
    {
        const auto shapes = StallingShapes();
        // The programs run side by side.
        std::vector<std::unique_ptr<CAppendedData>> data;
        std::vector<std::unique_ptr<::Test::CHollowmereProcess>> programs;
        for (const auto& shape : shapes)
        {
            ASSERT_LT(shape.second.size(), 65536u) << shape.first;
            data.push_back(std::make_unique<CAppendedData>(shape.second));
            programs.push_back(data.back()->Start());
        }
        const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(
            Scripting::CAngelScriptCompiler::DefaultBuildTimeLimit);
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            SCOPED_TRACE(shapes[i].first);
            ::Test::CHollowmereProcess& program = *programs[i];
            const auto menu = [&] {
                return program.ReadHomeLog().find("[Information] Entering MainMenu") != std::string::npos;
            };
            // Processor time is what is bounded; on a busy machine the wall
            // clock runs well ahead of it.
            const bool bMenu = program.WaitFor(menu, 240s);
            if (bMenu)
                program.Terminate();
            ASSERT_TRUE(program.WaitForEnd(60s)) << "the program did not end\n" << program.Describe();
            EXPECT_TRUE(program.IsGroupGone());
            EXPECT_LE(program.GetProcessorTime(), limit + 10s)
                << std::chrono::duration_cast<std::chrono::milliseconds>(program.GetProcessorTime()).count()
                << " ms of processor time";
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
            const std::string strError = program.GetErrorOutput();
            EXPECT_EQ(strError.find("Unhandle Exception"), std::string::npos) << strError;
            if (bMenu)
            {
                EXPECT_EQ(strError, "");
                continue;
            }
            ASSERT_EQ(strError.rfind("Fatal error: Cannot compile scripts\n", 0), 0u) << strError.substr(0, 3000);
            const std::string strSeconds =
                std::to_string(Scripting::CAngelScriptCompiler::DefaultBuildTimeLimit.count()) + " s";
            if (strError.find("\n  the build took longer than " + strSeconds + " of processor time\n") ==
                std::string::npos)
            {
                // Refused before the library saw it, at its place.
                EXPECT_NE(strError.find("\n  " + data[i]->GetCogs() + " ("), std::string::npos)
                    << strError.substr(0, 3000);
                continue;
            }
            // The bound's block names every script file of the build, as
            // each lies on disk, on the terminal and in the log.
            for (const char* szFile : {"Achievements", "Cogs", "Endless", "Game"})
                EXPECT_NE(strError.find("\n  while compiling " + data[i]->GetData() + "Scripts/" + szFile + ".kvass\n"),
                          std::string::npos)
                    << szFile << "\n"
                    << strError;
            EXPECT_NE(strError.find("\nDeveloper details: check \"build processor time <= " + strSeconds +
                                    "\" at scripting/AngelScriptCompiler.cpp, line "),
                      std::string::npos)
                << strError;
            EXPECT_NE(program.ReadHomeLog().find("[][Error] " + strError), std::string::npos) << program.Describe();
        }
    }

    TEST(ScriptBuildTimeTest, ATerminationSignalDuringTheBuildEndsTheStartAtOnce)
    {
        // 40,000 empty classes: many seconds of build.
        const CAppendedData data(NumberedLines("class HmEmpty", " {}\n", 40000));
        const auto pProgram = data.Start();
        ::Test::CHollowmereProcess& program = *pProgram;
        ASSERT_TRUE(WaitUntilCompiling(program)) << program.Describe();
        ASSERT_FALSE(program.HasEnded()) << program.Describe();
        std::this_thread::sleep_for(2s);
        // Still building: the library's build logs nothing until it ends.
        const std::vector<std::string> lines = program.ReadHomeLogLines();
        ASSERT_FALSE(program.HasEnded()) << program.Describe();
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back(), "[Information] Compiling Game") << program.Describe();

        const auto sent = std::chrono::steady_clock::now();
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(10s)) << program.Describe();
        const auto ended = std::chrono::steady_clock::now();
        EXPECT_LE(ended - sent, 2s);
        EXPECT_TRUE(program.IsGroupGone());
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255);
        EXPECT_EQ(program.GetErrorOutput(), "");
    }

    TEST(ScriptBuildTimeTest, ATerminationSignalJustBeforeTheBuildEndsTheStartAtOnce)
    {
        // The program signals itself as it logs the last line before the
        // build: the frame loop cannot take that quit before the build.
        const CAppendedData data(NumberedLines("class HmEmpty", " {}\n", 40000));
        const auto pProgram = data.Start(::Test::SignalOnWriteEnvironment("Calling init Game Scripts", SIGTERM));
        ::Test::CHollowmereProcess& program = *pProgram;
        const std::string strLastLine = "[System][Information] Calling init Game Scripts";
        const auto signalled = [&] { return program.ReadHomeLog().find(strLastLine + "\r\n") != std::string::npos; };
        ASSERT_TRUE(program.WaitFor(signalled, 120s)) << program.Describe();
        const auto seen = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.WaitForEnd(60s)) << program.Describe();
        EXPECT_LE(std::chrono::steady_clock::now() - seen, 2s);
        EXPECT_TRUE(program.IsGroupGone());
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255);
        EXPECT_EQ(program.GetErrorOutput(), "");
        // Ended as the build began: the library never compiled.
        const std::vector<std::string> lines = program.ReadHomeLogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), strLastLine) << program.Describe();
    }

    TEST(ScriptBuildTimeTest, ACrashDuringTheBuildNamesEveryScriptFileAfterTheCrashReport)
    {
        // 10,000 empty classes: seconds of build inside the library.
        const CAppendedData data(NumberedLines("class HmEmpty", " {}\n", 10000));
        const auto pProgram = data.Start();
        ::Test::CHollowmereProcess& program = *pProgram;
        ASSERT_TRUE(WaitUntilCompiling(program)) << program.Describe();
        // A fault no check foresaw, as the processor would raise it.
        program.Signal(SIGSEGV);
        ASSERT_TRUE(program.WaitForEnd(30s)) << program.Describe();
        EXPECT_TRUE(program.IsGroupGone());
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255);
        const std::string strError = program.GetErrorOutput();
        EXPECT_EQ(strError.rfind("Error: Unhandle Exception\n", 0), 0u) << strError;
        const std::string strLog = program.ReadHomeLog();
        const std::size_t uReport = strLog.find("\r\n[Error] ACCESS_VIOLATION (0xc0000005) at ");
        const std::size_t uNamed = strLog.find("\r\n[Error] Unhandle Exception\n");
        EXPECT_NE(uReport, std::string::npos) << strLog.substr(0, 3000);
        EXPECT_NE(uNamed, std::string::npos) << strLog.substr(0, 3000);
        EXPECT_LT(uReport, uNamed);
        // Every script file of the build, as each lies on disk, on the
        // terminal and in the log.
        for (const char* szFile : {"Achievements", "Cogs", "Endless", "Game"})
        {
            const std::string strLine = "\n  while compiling " + data.GetData() + "Scripts/" + szFile + ".kvass\n";
            EXPECT_NE(strError.find(strLine), std::string::npos) << szFile << "\n" << strError;
            EXPECT_NE(strLog.find(strLine, uNamed), std::string::npos) << szFile;
        }
    }

    TEST(ScriptBuildTimeTest, AnIncludeThatCannotBeReadNamesTheFileLookedForAndTheLineThatAskedForIt)
    {
        // The first folder of a data name stands for the data folder.
        struct
        {
            const char* m_szInclude;
            const char* m_szLookedFor;
        } const cases[] = {
            {"Data/Scripts/HmMissing.kvass", "Scripts/HmMissing.kvass"},
            {"Scripts/HmMissing.kvass", "HmMissing.kvass"},
        };
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szInclude);
            const CAppendedData data(std::string("void HmBefore() {}\n#include \"") + testCase.m_szInclude + "\"\n");
            const auto pProgram = data.Start();
            ::Test::CHollowmereProcess& program = *pProgram;
            ASSERT_TRUE(program.WaitForEnd(120s)) << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 1);
            const std::string strLookedFor = data.GetData() + testCase.m_szLookedFor;
            const std::string strBlock =
                "Fatal error: Cannot open file " + strLookedFor + " for read.\n  while loading " + strLookedFor +
                "\n  while including \"" + testCase.m_szInclude + "\" at " + data.GetCogs() + ", line " +
                std::to_string(data.GetFirstRow() + 1) + "\nDeveloper details: ";
            const std::string strError = program.GetErrorOutput();
            EXPECT_EQ(strError.rfind(strBlock, 0), 0u) << strError;
            EXPECT_NE(program.ReadHomeLog().find("[][Error] " + strBlock), std::string::npos) << program.Describe();
        }
    }
}
