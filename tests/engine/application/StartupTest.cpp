// The real program's whole start-up, with its data checked against the
// master file of its data folder. Each run has a home of its own, where its
// log is found.
#include "base/FileName.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/HollowmereProcess.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{
    bool Contains(const std::vector<std::string>& _lines, const std::string& _strLine)
    {
        return std::find(_lines.begin(), _lines.end(), _strLine) != _lines.end();
    }

    // A working folder whose "Data" holds two files, the game scripts and, unless asked not
    // to, the master file that lists them, written by the engine's own saver.
    class CGameFolder
    {
    public:
        explicit CGameFolder(bool _bWithMasterFile)
        {
            EXPECT_EQ(mkdir(m_Dir.File("Data").c_str(), 0755), 0);
            EXPECT_EQ(mkdir(m_Dir.File("Data/Levels").c_str(), 0755), 0);
            EXPECT_EQ(mkdir(m_Dir.File("Data/Scripts").c_str(), 0755), 0);
            std::vector<std::pair<std::string, std::string>> files = {
                {"Data\\Readme.txt", "shipped text"}, {"Data\\Levels\\Level1.ahslevel", "ROOT\r\n{\r\n}\r\n"}};
            for (const auto& file : ::Test::GameScriptFiles())
                files.push_back(file);
            for (const auto& [strName, strData] : files)
            {
                std::string strPath = strName;
                std::replace(strPath.begin(), strPath.end(), '\\', '/');
                ::Test::WriteWholeFile(m_Dir.File(strPath), strData);
            }
            if (!_bWithMasterFile)
                return;

            ::Test::WriteMasterFile(m_Dir.File("Data/MasterFile.kvsmasterfile"), files);
        }

        const std::string& GetPath() const { return m_Dir.GetPath(); }

    private:
        ::Test::CTempDir m_Dir;
    };

    std::string Join(const std::vector<std::string>& _lines)
    {
        std::string strText;
        for (const std::string& strLine : _lines)
            strText += strLine + "\n";
        return strText;
    }

    TEST(Startup, TheProgramRunsEveryInitActionInOrderWithItsDataChecked)
    {
        const std::vector<std::string> expected = {
            "[System][Information] Starting System",
            "[System][Information] System Started",
            "[System][Information] Creating Main Window",
            "[System][Information] Main Window Created",
            "[System][Information] Starting Renderer",
            "[System][Information] Renderer Started",
            "[System][Information] Starting Input Manager",
            "[System][Information] Input Manager Started",
            "[System][Information] Starting ResourceManager",
            "[System][Information] ResourceManager Started",
            "[System][Information] Adding GUI LoadersFactory",
            "[System][Information] Adding Game LoadersFactory",
            "[System][Information] Adding Game SaverFactory",
            "[System][Information] Adding Orx Resource Factories",
            "[System][Information] Starting GuiManager",
            "[System][Information] Adding Orx GameObject Factories",
            "[System][Information] Starting Animation Player",
            "[System][Information] Animation Player Started",
            "[System][Information] Starting Rtc Player",
            "[System][Information] Starting Localizer",
            "[System][Information] Localizer Started",
            "[System][Information] Starting Sound player",
            "[System][Information] Starting Angel Script Compiler",
            "[System][Information] Starting Command Interpreter",
            "[System][Information] Loading Game Scripts",
            "[System][Information] Command Interpreter Started",
            "[System][Information] Compiling Game Scripts",
            "[System][Information] Calling init Game Scripts",
            "[Information] Compiling Game",
            "[System][Information] Starting Network Manager",
            "[System][Information] Network Manager Started",
            "[System][Information] Application Started OK",
        };
        const std::string strStarted = expected.back();

        CGameFolder folder(true);
        ::Test::CHollowmereProcess program(folder.GetPath(), {"-windowed"});
        std::vector<std::string> lines;
        program.WaitFor([&]() { return Contains(lines = program.ReadHomeLogLines(), strStarted); }, std::chrono::seconds(60));
        ASSERT_FALSE(program.HasEnded()) << "the program ended by itself:\n" << program.Describe();

        // A close request (the input pump turns the termination signal into
        // one) ends the program with exit code -1, which the process reports
        // as 255, and nothing on the terminal: a request the pump did not
        // take would end it after its limit, saying so there.
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end after the close";
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
        EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();
        lines = program.ReadHomeLogLines();

        // From the first init action on, the log holds each action's lines
        // in the run order, nothing between them.
        const auto itFirst = std::find(lines.begin(), lines.end(), expected.front());
        ASSERT_NE(itFirst, lines.end()) << Join(lines);
        ASSERT_GE(static_cast<std::size_t>(lines.end() - itFirst), expected.size()) << Join(lines);
        EXPECT_EQ(std::vector<std::string>(itFirst, itFirst + static_cast<std::ptrdiff_t>(expected.size())), expected)
            << Join(lines);
        EXPECT_FALSE(Contains(lines, "[Information] Unsafe launch"));
        EXPECT_EQ(Join(lines).find("failed\n"), std::string::npos) << Join(lines);
    }

    TEST(Startup, ACheckedStartWithoutTheMasterFileEndsNamingIt)
    {
        CGameFolder folder(false);
        ::Test::CHollowmereProcess program(folder.GetPath(), {"-windowed"});
        // A fatal report ends the process with status 1, not through a quit.
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(program.GetStatus()) && WEXITSTATUS(program.GetStatus()) == 1) << program.Describe();
        EXPECT_NE(program.ReadHomeLog().find("Cannot open file Data\\MasterFile.kvsmasterfile for read."),
                  std::string::npos)
            << program.Describe();
    }
}
