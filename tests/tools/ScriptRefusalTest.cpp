// The real program on a copy of the generated data whose script file ends in
// a script the script library would crash on: the build refuses it, and the
// program ends as on any script that does not compile.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    struct CScript
    {
        const char* m_szWhat;
        std::string m_strText;
        // The row and column of the refusal, the appended text starting on
        // its own row.
        std::uint32_t m_uColumn;
    };

    TEST(ScriptRefusalTest, AScriptTheLibraryWouldCrashOnEndsTheProgramWithItsFileRowAndColumn)
    {
        const std::string strClass(99, 'C');
        std::string strHandles;
        for (int i = 0; i < 9; ++i)
            strHandles += (i > 0 ? ", " : "") + strClass + "@";
        const CScript scripts[] = {
            {"a 99-character class with a method of 950 characters",
             "class " + strClass + " { void " + std::string(950, 'm') + "() {} }\n", 114},
            {"a method taking nine handles of its 99-character class",
             "class " + strClass + " { void m(" + strHandles + ") {} }\n", 114},
            {"a global property accessor of 1,004 characters", "int " + std::string(1004, 'p') +
                                                                   " { get { return 1; } }\n",
             5},
            {"a property accessor of 1,001 characters in a class",
             "class K { int " + std::string(1001, 'p') + " { get { return 1; } } }\n", 15},
        };
        // The four programs run side by side.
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
            SCOPED_TRACE(scripts[i].m_szWhat);
            ::Test::CHollowmereProcess& program = *runs[i].m_pProgram;
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(120))) << "the program did not end\n"
                                                                       << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();

            const std::string strError = program.GetErrorOutput();
            EXPECT_EQ(strError.rfind("Fatal error: Cannot compile scripts\n", 0), 0u) << strError;
            const std::string strPlace = runs[i].m_strFile + " (" + std::to_string(runs[i].m_uRow) + ", " +
                                         std::to_string(scripts[i].m_uColumn) + "): ERROR: ";
            EXPECT_NE(strError.find("\n  " + strPlace), std::string::npos) << strPlace << "\n" << strError;
            EXPECT_TRUE(std::regex_search(strError, std::regex("\nDeveloper details: exception \"CScriptSourceCheck::")))
                << strError;
            EXPECT_EQ(strError.find("Unhandle Exception"), std::string::npos) << strError;
            EXPECT_EQ(program.ReadHomeLog().find("Error Dump:"), std::string::npos);
        }
    }
}
