// The real program's whole start-up, with its data checked against the
// master file of its data folder.
//
// The program finds its user folder through the password database, not
// through an environment variable, so its log is the real user's
// "~/.local/share/Morvandel Studio/Hollowmere/event.log". A run is found in
// it by a word on the command line that the program logs and otherwise
// ignores. Another test program starting the game at the same moment
// rewrites that file; a run whose lines were lost or mixed with another's
// that way is tried again.
#include "base/CRC32.h"
#include "base/FileName.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
    using Clock = std::chrono::steady_clock;

    std::string RealUserLog()
    {
        const passwd* pEntry = getpwuid(getuid());
        const std::string strHome = pEntry && pEntry->pw_dir ? pEntry->pw_dir : "";
        return strHome + "/.local/share/Morvandel Studio/Hollowmere/event.log";
    }

    // The lines of the log from the one that logged the marker on; empty
    // when the marker is not (or no longer) there.
    std::vector<std::string> RunLines(const std::string& _strMarker)
    {
        const std::string strText = ::Test::ReadWholeFile(RealUserLog());
        const std::size_t uStart = strText.find("[Information] " + _strMarker + "\r\n");
        std::vector<std::string> lines;
        if (uStart == std::string::npos)
            return lines;
        std::size_t uLine = uStart;
        for (std::size_t uEnd = strText.find("\r\n", uLine); uEnd != std::string::npos;
             uEnd = strText.find("\r\n", uLine))
        {
            lines.push_back(strText.substr(uLine, uEnd - uLine));
            uLine = uEnd + 2;
        }
        return lines;
    }

    bool Contains(const std::vector<std::string>& _lines, const std::string& _strLine)
    {
        return std::find(_lines.begin(), _lines.end(), _strLine) != _lines.end();
    }

    // A working folder whose "Data" holds two files and, unless asked not
    // to, the master file that lists them, written by the engine's own saver.
    class CGameFolder
    {
    public:
        explicit CGameFolder(bool _bWithMasterFile)
        {
            EXPECT_EQ(mkdir(m_Dir.File("Data").c_str(), 0755), 0);
            EXPECT_EQ(mkdir(m_Dir.File("Data/Levels").c_str(), 0755), 0);
            const std::vector<std::pair<std::string, std::string>> files = {
                {"Data\\Readme.txt", "shipped text"}, {"Data\\Levels\\Level1.ahslevel", "ROOT\r\n{\r\n}\r\n"}};
            for (const auto& [strName, strData] : files)
            {
                std::string strPath = strName;
                std::replace(strPath.begin(), strPath.end(), '\\', '/');
                ::Test::WriteWholeFile(m_Dir.File(strPath), strData);
            }
            if (!_bWithMasterFile)
                return;

            Engine::CResourceManager manager;
            EXPECT_TRUE(manager.Init());
            {
                Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                    manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
                for (const auto& [strName, strData] : files)
                {
                    const Base::CFileName name(strName.c_str());
                    hMasterFile->Add(name, Base::CCRC32(strData.data(), static_cast<std::uint32_t>(strData.size())));
                    hMasterFile->GetFileNames().push_back(name);
                }
                manager.Save(hMasterFile, Base::CFileName(m_Dir.File("Data/MasterFile.kvsmasterfile").c_str()));
            }
            manager.Release();
        }

        const std::string& GetPath() const { return m_Dir.GetPath(); }

    private:
        ::Test::CTempDir m_Dir;
    };

    // The program running in a folder, headless, its output in a file.
    class CProgram
    {
    public:
        CProgram(const std::string& _strFolder, const std::vector<std::string>& _args) : m_strOutput(_strFolder + "output.txt")
        {
            std::vector<std::string> environment;
            for (char** ppEntry = environ; *ppEntry; ++ppEntry)
            {
                const std::string strEntry = *ppEntry;
                if (strEntry.rfind("SDL_VIDEODRIVER=", 0) != 0 && strEntry.rfind("ASAN_OPTIONS=", 0) != 0 &&
                    strEntry.rfind("ALSOFT_DRIVERS=", 0) != 0)
                    environment.push_back(strEntry);
            }
            environment.push_back("SDL_VIDEODRIVER=dummy");
            // OpenAL's device without output: the sound player starts
            // whatever sound hardware the machine has.
            environment.push_back("ALSOFT_DRIVERS=null");
            environment.push_back("ASAN_OPTIONS=detect_leaks=0");
            std::vector<char*> envp;
            for (std::string& strEntry : environment)
                envp.push_back(strEntry.data());
            envp.push_back(nullptr);
            std::vector<std::string> args = _args;
            args.insert(args.begin(), "hollowmere");
            std::vector<char*> argv;
            for (std::string& strArg : args)
                argv.push_back(strArg.data());
            argv.push_back(nullptr);
            const int iOutput = open(m_strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            EXPECT_GE(iOutput, 0);

            m_Pid = fork();
            if (m_Pid == 0)
            {
                if (chdir(_strFolder.c_str()) != 0)
                    _exit(126);
                dup2(iOutput, 1);
                dup2(iOutput, 2);
                execve(HM_HOLLOWMERE_PATH, argv.data(), envp.data());
                _exit(127);
            }
            close(iOutput);
        }

        ~CProgram()
        {
            if (m_Pid > 0 && !m_bEnded)
            {
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, &m_iStatus, 0);
            }
        }
        CProgram(const CProgram&) = delete;
        CProgram& operator=(const CProgram&) = delete;

        bool HasEnded()
        {
            if (!m_bEnded && m_Pid > 0 && waitpid(m_Pid, &m_iStatus, WNOHANG) == m_Pid)
                m_bEnded = true;
            return m_bEnded;
        }
        // Waits for the end; false when it did not come in time.
        bool WaitForEnd(std::chrono::seconds _timeout)
        {
            const auto deadline = Clock::now() + _timeout;
            while (!HasEnded() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return HasEnded();
        }
        void Terminate() { kill(m_Pid, SIGTERM); }

        int GetStatus() const { return m_iStatus; }
        std::string GetOutput() const { return ::Test::ReadWholeFile(m_strOutput); }

    private:
        std::string m_strOutput;
        pid_t m_Pid = -1;
        int m_iStatus = 0;
        bool m_bEnded = false;
    };

    std::string NewMarker(const char* _szWhat)
    {
        return std::string(_szWhat) + std::to_string(getpid()) + "x" +
               std::to_string(Clock::now().time_since_epoch().count());
    }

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
            "[System][Information] Starting Animation Player",
            "[System][Information] Animation Player Started",
            "[System][Information] Starting Rtc Player",
            "[System][Information] Starting Localizer",
            "[System][Information] Localizer Started",
            "[System][Information] Starting Sound player",
            "[System][Information] Starting Command Interpreter",
            "[System][Information] Command Interpreter Started",
            "[System][Information] Starting Network Manager",
            "[System][Information] Network Manager Started",
            "[System][Information] Application Started OK",
        };
        const std::string strStarted = expected.back();

        CGameFolder folder(true);
        std::vector<std::string> lines;
        for (int iAttempt = 0; iAttempt < 3; ++iAttempt)
        {
            const std::string strMarker = NewMarker("startuprun");
            CProgram program(folder.GetPath(), {"-windowed", strMarker});
            // The run is over once it has started, or once another run has
            // rewritten the log over its lines (they were there, or should
            // have been by now).
            const auto start = Clock::now();
            bool bSeen = false;
            for (;;)
            {
                lines = RunLines(strMarker);
                const bool bLost = lines.empty() && (bSeen || Clock::now() - start > std::chrono::seconds(10));
                bSeen |= !lines.empty();
                if (program.HasEnded() || bLost || Contains(lines, strStarted) ||
                    Clock::now() - start > std::chrono::seconds(60))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_FALSE(program.HasEnded()) << "the program ended by itself:\n" << program.GetOutput() << Join(lines);

            // A close request (SDL turns the termination signal into one)
            // ends the program with exit code -1, which the process reports
            // as 255.
            program.Terminate();
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end after the close";
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.GetOutput();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.GetOutput();
            // Another run that started just before this one appends its
            // later lines to this one's: each line would then come twice.
            const bool bDisturbed = std::any_of(expected.begin(), expected.end(), [&lines](const std::string& _strLine) {
                return std::count(lines.begin(), lines.end(), _strLine) > 1;
            });
            if (Contains(lines, strStarted) && !bDisturbed)
                break;
        }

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
        const std::string strMarker = NewMarker("nomasterrun");
        CProgram program(folder.GetPath(), {"-windowed", strMarker});
        // A fatal report ends the process abnormally, not through a quit.
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(program.GetStatus())) << program.GetOutput();
        // The log may have been rewritten by another run in the meantime, or
        // hold the later lines of a run that started just before this one.
        const std::string strLog = Join(RunLines(strMarker));
        if (!strLog.empty())
        {
            EXPECT_NE(strLog.find("Cannot open file Data\\MasterFile.kvsmasterfile for read."), std::string::npos)
                << strLog;
        }
    }
}
