// The real program on a copy of the generated data whose script file ends in
// a script the script library once crashed on or took minutes over: each
// start reaches the main menu, or the build refuses the script and the
// program ends as on any script that does not compile, naming the file, row
// and column; none crashes or stalls.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "scripting/ScriptSourceCheck.h"
#include "scripting/ScriptingTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    using Check = Scripting::CScriptSourceCheck;
    using ::Test::Repeat;

    enum class EEnd
    {
        // The main menu comes up: the script compiled with the game's own.
        Menu,
        // The source check refuses it at its place.
        Refused,
        // The library's own error, whose whole message the block carries.
        LibraryError
    };

    struct CScript
    {
        const char* m_szWhat;
        std::string m_strText;
        EEnd m_eEnd;
        // Refused: the row within the appended text (from 0) and the
        // column of the refusal, and the check. A library error: its
        // message.
        std::uint32_t m_uRow = 0;
        std::uint32_t m_uColumn = 0;
        std::string m_strExpected = std::string();
    };

    std::string Numbered(const std::string& _strBefore, const std::string& _strBetween, const std::string& _strAfter,
                         std::size_t _uCount)
    {
        std::string strResult;
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += _strBefore + std::to_string(i) + _strBetween + std::to_string(i + 1) + _strAfter;
        return strResult;
    }

    std::vector<CScript> Scripts()
    {
        const std::string strClass(99, 'C');
        const std::string strOtherClass(99, 'D');
        const std::string strFunction(999, 'f');
        const std::string strParameter(999, 'q');
        const std::string strLocal(999, 'l');
        std::string strHandles;
        for (int i = 0; i < 9; ++i)
            strHandles += (i > 0 ? ", " : "") + strClass + "@";
        std::string strArguments;
        std::string strTypes;
        for (int i = 0; i < 80; ++i)
        {
            strArguments += i > 0 ? ", a" : "a";
            strTypes += (i > 0 ? ", " : "") + strClass + "&";
        }
        const std::string g255(255, 'g');
        const std::string g100(100, 'h');
        std::vector<CScript> scripts = {
            // Long names and declarations compile beside the game's own
            // scripts (whose calls a class of 99 characters once made the
            // check refuse).
            {"long names and declarations",
             "class " + strClass + " { void " + std::string(950, 'm') + "() {} }\n" + "class " + strOtherClass +
                 " { void m(" + strHandles + ") {} }\n" + "int " + std::string(1004, 'p') +
                 " { get { return 1; } }\n" + "class K { int " + std::string(1001, 'p') +
                 " { get { return 1; } } }\n" + "int " + strFunction + "(int " + strParameter + ") { int " +
                 strLocal + " = " + strParameter + "; return " + strLocal + "; }\n" + "int " +
                 std::string(999, 'v') + " = " + strFunction + "(1);\n" + "namespace " + std::string(999, 'n') +
                 " { int v = 1; }\n",
             EEnd::Menu},
            // The library's message of 8 KB, whole.
            {"a call matching nothing with 80 arguments of a 99-character class",
             "class " + strClass + " {}\nvoid H() {}\nvoid M()\n{\n\t" + strClass + " a;\n\tH(" + strArguments +
                 ");\n}\n",
             EEnd::LibraryError,
             0, 0, "No matching signatures to 'H(" + strTypes + ")'"},
            // What crashed: handles of long-named functions.
            {"a 255-character function taken as a handle four times in a call matching nothing",
             "void " + g255 + "(int8 a) {}\nvoid H() {}\nvoid M() { H(@" + g255 + ", @" + g255 + ", @" + g255 + ", @" +
                 g255 + "); }\n",
             EEnd::Refused, 2, 15, "TypeNameLength"},
            {"two handles of a 100-character function compared",
             "void " + g100 + "() {}\nbool t = @" + g100 + " == @" + g100 + ";\n", EEnd::Refused, 1, 11,
             "TypeNameLength"},
            // What compiled for minutes.
            {"an operator chain of 80 KB", "int a = 1;\nint F()\n{\n\treturn a" + Repeat(" + a", 20000) + ";\n}\n",
             EEnd::Refused, 3, 0, "OperatorChain"},
            {"1,000 globals each initialised from the next",
             Numbered("int g", " = g", ";\n", 1000) + "int g1000 = 1;\n", EEnd::Refused, 0, 5, "ForwardInitialisers"},
            {"1,000 enum values each set from the next",
             "enum E\n{\n" + Numbered("\te", " = e", ",\n", 1000) + "\te1000 = 1\n}\n", EEnd::Refused, 0, 2,
             "ForwardInitialisers"},
            {"800 returns among 800 string variables",
             "void R(bool b)\n{\n" + Numbered("\tCString s", "; // ", "\n", 800) + Repeat("\tif (b) return;\n", 800) +
                 "}\n",
             EEnd::Refused, 0, 0, "ExitCleanups"},
        };
        // The chain is refused at its first operator past the limit, the
        // globals and the enum values at the first one past theirs, the
        // clean-ups at the return that passes theirs.
        scripts[4].m_uColumn = static_cast<std::uint32_t>(std::string("\treturn a").size() + Check::OperatorChain * 4 + 2);
        scripts[5].m_uRow = static_cast<std::uint32_t>(Check::ForwardInitialisers);
        scripts[6].m_uRow = static_cast<std::uint32_t>(2 + Check::ForwardInitialisers);
        scripts[7].m_uRow = static_cast<std::uint32_t>(2 + 800 + Check::ExitCleanups / 800);
        scripts[7].m_uColumn = 9;
        return scripts;
    }

    TEST(ScriptRefusalTest, AScriptTheLibraryOnceCrashedOrStalledOnReachesTheMenuOrEndsWithItsFileRowAndColumn)
    {
        const std::vector<CScript> scripts = Scripts();
        // The programs run side by side.
        struct CRun
        {
            std::unique_ptr<::Test::CTempDir> m_pWork;
            std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
            std::string m_strFile;
            std::uint32_t m_uRow;
        };
        std::vector<CRun> runs;
        for (const CScript& script : scripts)
        {
            CRun run;
            run.m_pWork = std::make_unique<::Test::CTempDir>();
            const std::string strData = run.m_pWork->GetPath() + "Data/";
            ::Test::CopyGeneratedData(strData);
            run.m_strFile = strData + "Scripts/Cogs.kvass";
            std::string strText = ::Test::ReadWholeFile(run.m_strFile);
            if (!strText.empty() && strText.back() != '\n')
                strText += "\n";
            run.m_uRow = static_cast<std::uint32_t>(std::count(strText.begin(), strText.end(), '\n')) + 1;
            ::Test::WriteWholeFile(run.m_strFile, strText + script.m_strText);
            run.m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
                run.m_pWork->GetPath(),
                std::vector<std::string>{"-windowed", "-unsafe", "-datadir", run.m_pWork->GetPath() + "Data"});
            runs.push_back(std::move(run));
        }
        for (std::size_t i = 0; i < runs.size(); ++i)
        {
            const CScript& script = scripts[i];
            SCOPED_TRACE(script.m_szWhat);
            ::Test::CHollowmereProcess& program = *runs[i].m_pProgram;
            const auto menu = [&] {
                return program.ReadHomeLog().find("[Information] Entering MainMenu") != std::string::npos;
            };
            // The menu or the end, within 20 s of the start (the programs
            // started together).
            const bool bMenu = program.WaitFor(menu, std::chrono::seconds(20));
            EXPECT_TRUE(bMenu || program.HasEnded()) << "neither the menu nor an end within 20 s\n"
                                                     << program.Describe();
            if (bMenu)
                program.Terminate();
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end\n"
                                                                      << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
            EXPECT_EQ(program.ReadHomeLog().find("Error Dump:"), std::string::npos) << program.Describe();

            const std::string strError = program.GetErrorOutput();
            EXPECT_EQ(strError.find("Unhandle Exception"), std::string::npos) << strError;
            if (script.m_eEnd == EEnd::Menu)
            {
                EXPECT_TRUE(bMenu) << program.Describe();
                EXPECT_EQ(strError, "");
                continue;
            }
            EXPECT_FALSE(bMenu);
            EXPECT_EQ(strError.rfind("Fatal error: Cannot compile scripts\n", 0), 0u) << strError;
            if (script.m_eEnd == EEnd::LibraryError)
            {
                EXPECT_NE(strError.find("\n  " + runs[i].m_strFile + " ("), std::string::npos) << strError;
                EXPECT_NE(strError.find("): ERROR: " + script.m_strExpected + "\n"), std::string::npos)
                    << strError.substr(0, 3000);
                continue;
            }
            const std::string strPlace = runs[i].m_strFile + " (" + std::to_string(runs[i].m_uRow + script.m_uRow) +
                                         ", " + std::to_string(script.m_uColumn) + "): ERROR: ";
            EXPECT_NE(strError.find("\n  " + strPlace), std::string::npos) << strPlace << "\n"
                                                                            << strError.substr(0, 3000);
            EXPECT_NE(strError.find("\nDeveloper details: exception \"CScriptSourceCheck::" + script.m_strExpected +
                                    "\""),
                      std::string::npos)
                << strError.substr(0, 3000);
        }
    }
}
