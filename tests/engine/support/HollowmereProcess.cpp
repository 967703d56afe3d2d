#include "engine/support/HollowmereProcess.h"
#include "support/PermissionOverride.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Test
{
    namespace
    {
        std::string NameOf(const std::string& _strEntry)
        {
            return _strEntry.substr(0, _strEntry.find('='));
        }

        // The sanitizer options of the test's environment, with those of
        // the program's starts after them (a later option wins).
        std::string SanitizerOptions(const char* _szVariable, const std::string& _strOwn)
        {
            const char* szGiven = std::getenv(_szVariable);
            const std::string strGiven = szGiven ? szGiven : "";
            return std::string(_szVariable) + "=" + (strGiven.empty() ? "" : strGiven + ":") + _strOwn;
        }

        // The test's environment with the changes applied.
        std::vector<std::string> Environment(const std::vector<std::string>& _changes)
        {
            std::vector<std::string> result;
            for (char** ppEntry = environ; *ppEntry; ++ppEntry)
            {
                const std::string strEntry = *ppEntry;
                bool bChanged = false;
                for (const std::string& strChange : _changes)
                    bChanged |= NameOf(strEntry) == NameOf(strChange);
                if (!bChanged)
                    result.push_back(strEntry);
            }
            for (const std::string& strChange : _changes)
            {
                if (strChange.find('=') != std::string::npos)
                    result.push_back(strChange);
            }
            return result;
        }
    }

    CHollowmereProcess::CHollowmereProcess(const std::string& _strWorkFolder, const std::vector<std::string>& _args,
                                           const std::vector<std::string>& _environment, bool _bOwnGroup,
                                           bool _bOrdinaryUser, const CMountNamespace* _pNamespace)
        : m_bOwnGroup(_bOwnGroup)
    {
        // OpenAL's device without output: the program never plays on the
        // machine's sound hardware. In the sanitizer build the leak checker
        // runs at every end but a fatal check's (which ends at once), as the
        // environment sets it; a sanitizer's report ends the program with
        // 23, a status none of its own ends has (255 a quit's or error's, 1
        // a fatal check's), so that no test takes it for the end it
        // expects.
        std::vector<std::string> changes = {
            "SDL_VIDEODRIVER=dummy",
            "ALSOFT_DRIVERS=null",
            SanitizerOptions("ASAN_OPTIONS", "exitcode=23"),
            SanitizerOptions("UBSAN_OPTIONS", "exitcode=23"),
            "HOME=" + m_Home.GetPath(),
            "XDG_DATA_HOME",
            // No session bus, on the test's own X server as headless: SDL
            // would otherwise reach the user's, or have libdbus launch one
            // for the display, which leaves a bus daemon behind where
            // dbus-launch is installed and loses a buffer (a leak report)
            // where it is not.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_Home.GetPath() + "no-session-bus"};
        changes.insert(changes.end(), _environment.begin(), _environment.end());
        // Later changes of the same variable win.
        std::vector<std::string> unique;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        {
            bool bSeen = false;
            for (const std::string& strKept : unique)
                bSeen |= NameOf(strKept) == NameOf(*it);
            if (!bSeen)
                unique.push_back(*it);
        }
        std::vector<std::string> environment = Environment(unique);

        // Everything the child needs is prepared before the fork.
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
        const int iOutput = open(m_Files.File("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int iError = open(m_Files.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::optional<CMountNamespace::CEntry> namespaceEntry;
        if (_pNamespace)
            namespaceEntry.emplace(*_pNamespace);

        m_Pid = fork();
        if (m_Pid == 0)
        {
            // Joining resets the working folder: it comes first.
            if (namespaceEntry && !namespaceEntry->Join())
                _exit(124);
            if (iOutput < 0 || iError < 0 || chdir(_strWorkFolder.c_str()) != 0 || (_bOwnGroup && setpgid(0, 0) != 0))
                _exit(126);
            dup2(iOutput, 1);
            dup2(iError, 2);
            // Out of the bounding set, the power is not given to the
            // program on its start.
            if (_bOrdinaryUser && !DropPermissionOverrideForPrograms())
                _exit(125);
            execve(HM_HOLLOWMERE_PATH, argv.data(), envp.data());
            _exit(127);
        }
        if (iOutput >= 0)
            close(iOutput);
        if (iError >= 0)
            close(iError);
    }

    CHollowmereProcess::~CHollowmereProcess()
    {
        // A group is killed whole while its leader is not yet reaped: until
        // then its number cannot be another's.
        if (m_Pid > 0 && !m_bEnded)
        {
            kill(m_bOwnGroup ? -m_Pid : m_Pid, SIGKILL);
            waitpid(m_Pid, &m_iStatus, 0);
        }
    }

    std::string CHollowmereProcess::GetHomeLogPath() const
    {
        return UserFolderUnder(m_Home.GetPath() + ".local/share/") + "event.log";
    }

    std::string CHollowmereProcess::ReadHomeLog() const
    {
        return ReadWholeFile(GetHomeLogPath());
    }

    std::vector<std::string> CHollowmereProcess::ReadHomeLogLines() const
    {
        const std::string strText = ReadHomeLog();
        std::vector<std::string> lines;
        std::size_t uLine = 0;
        for (std::size_t uEnd = strText.find("\r\n"); uEnd != std::string::npos; uEnd = strText.find("\r\n", uLine))
        {
            lines.push_back(strText.substr(uLine, uEnd - uLine));
            uLine = uEnd + 2;
        }
        return lines;
    }

    bool CHollowmereProcess::HasEnded()
    {
        rusage usage = {};
        if (!m_bEnded && m_Pid > 0 && wait4(m_Pid, &m_iStatus, WNOHANG, &usage) == m_Pid)
        {
            m_bEnded = true;
            const auto time = [](const timeval& _time) {
                return std::chrono::seconds(_time.tv_sec) + std::chrono::microseconds(_time.tv_usec);
            };
            m_ProcessorTime = time(usage.ru_utime) + time(usage.ru_stime);
        }
        return m_bEnded;
    }

    bool CHollowmereProcess::WaitForEnd(std::chrono::seconds _timeout)
    {
        return WaitFor([this]() { return HasEnded(); }, _timeout);
    }

    void CHollowmereProcess::Terminate()
    {
        Signal(SIGTERM);
    }

    void CHollowmereProcess::Signal(int _iSignal)
    {
        if (m_Pid > 0 && !m_bEnded)
            kill(m_Pid, _iSignal);
    }

    bool CHollowmereProcess::CatchesTermination() const
    {
        const std::string strStatus = ReadWholeFile("/proc/" + std::to_string(m_Pid) + "/status");
        const std::size_t uLine = strStatus.find("SigCgt:");
        if (uLine == std::string::npos)
            return false;
        const unsigned long long uMask = std::stoull(strStatus.substr(uLine + 7), nullptr, 16);
        return (uMask >> (SIGTERM - 1)) & 1u;
    }

    std::vector<pid_t> CHollowmereProcess::GetChildren() const
    {
        std::vector<pid_t> children;
        if (m_bEnded)
            return children;
        // Each thread's, whichever thread forked.
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(m_Pid) + "/task", error))
        {
            std::istringstream list(ReadWholeFile((task.path() / "children").string()));
            for (pid_t child = 0; list >> child;)
                children.push_back(child);
        }
        return children;
    }

    std::uint64_t CHollowmereProcess::GetPeakMemory() const
    {
        if (m_bEnded)
            return 0;
        const std::string strStatus = ReadWholeFile("/proc/" + std::to_string(m_Pid) + "/status");
        const std::size_t uLine = strStatus.find("VmHWM:");
        if (uLine == std::string::npos)
            return 0;
        return std::stoull(strStatus.substr(uLine + 6)) * 1024u;
    }

    bool CHollowmereProcess::IsGroupGone() const
    {
        return m_bOwnGroup && kill(-m_Pid, 0) != 0 && errno == ESRCH;
    }

    namespace
    {
        std::string ReadFirstLine(const std::string& _strPath)
        {
            const std::string strText = ReadWholeFile(_strPath);
            return strText.substr(0, strText.find('\n'));
        }

        // Each thread of a process that still runs: its name, its state
        // (R runs or waits for a processor, S sleeps, D waits on the disk),
        // the processor time it used in clock ticks, where in the kernel it
        // sleeps and the system call it is in (its number first). What
        // tells a stuck start (sleeping in a futex, say) from one a busy
        // machine holds up. Empty once the process is gone.
        std::string DescribeThreads(pid_t _pid)
        {
            const std::string strTasks = "/proc/" + std::to_string(_pid) + "/task/";
            std::error_code error;
            std::string strText;
            for (const auto& entry : std::filesystem::directory_iterator(strTasks, error))
            {
                const std::string strTask = entry.path().string() + "/";
                const std::string strStat = ReadFirstLine(strTask + "stat");
                const std::size_t uNameEnd = strStat.rfind(')');
                const std::size_t uNameStart = strStat.find('(');
                if (uNameEnd == std::string::npos || uNameStart == std::string::npos)
                    continue;
                std::istringstream fields(strStat.substr(uNameEnd + 2));
                std::string strState;
                std::string strSkipped;
                long long llUser = 0;
                long long llSystem = 0;
                fields >> strState;
                // The 4th to the 13th field, then user and system time.
                for (int i = 4; i <= 13; ++i)
                    fields >> strSkipped;
                fields >> llUser >> llSystem;
                strText += "  " + entry.path().filename().string() + " " +
                           strStat.substr(uNameStart, uNameEnd - uNameStart + 1) + " " + strState + " " +
                           std::to_string(llUser + llSystem) + " ticks, in " + ReadFirstLine(strTask + "wchan") +
                           ", system call " + ReadFirstLine(strTask + "syscall") + "\n";
            }
            return strText;
        }
    }

    std::string CHollowmereProcess::Describe() const
    {
        std::string strText = "standard output:\n" + GetOutput() + "\nstandard error:\n" + GetErrorOutput() +
                              "\nlog:\n" + ReadHomeLog();
        // Not yet waited for, the process keeps its number though it ended.
        const std::string strThreads = !m_bEnded && m_Pid > 0 ? DescribeThreads(m_Pid) : std::string();
        if (!strThreads.empty())
            strText += "\nthreads (state, processor time, where it waits):\n" + strThreads;
        return strText;
    }

    void CHollowmereProcess::Sleep()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ::testing::AssertionResult QuitsOnTermination(CHollowmereProcess& _program)
    {
        _program.Terminate();
        if (!_program.WaitForEnd(std::chrono::seconds(60)) || !WIFEXITED(_program.GetStatus()) ||
            WEXITSTATUS(_program.GetStatus()) != 255)
            return ::testing::AssertionFailure() << "no quit with 255 (status " << _program.GetStatus() << "):\n"
                                                 << _program.Describe();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ReachesTheMenuAndQuits(CHollowmereProcess& _program)
    {
        const auto reached = [&]() {
            return _program.ReadHomeLog().find("[Information] Entering MainMenu") != std::string::npos;
        };
        if (!_program.WaitFor(reached, std::chrono::seconds(60)) || _program.HasEnded())
            return ::testing::AssertionFailure() << "no main menu:\n" << _program.Describe();
        return QuitsOnTermination(_program);
    }

    std::string UserFolderUnder(const std::string& _strDataHome)
    {
        return _strDataHome + "Morvandel Studio/Hollowmere/";
    }

    std::string MakeSavesFolderUnder(const std::string& _strDataHome)
    {
        const std::string strSaves = UserFolderUnder(_strDataHome) + "Saves/";
        std::filesystem::create_directories(strSaves);
        return strSaves;
    }

    std::size_t CountOf(const std::string& _strText, const std::string& _strPart)
    {
        std::size_t uCount = 0;
        for (std::size_t i = _strText.find(_strPart); i != std::string::npos; i = _strText.find(_strPart, i + 1))
            ++uCount;
        return uCount;
    }
}
