// The real program: it opens its window and runs until the window is closed.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    std::string RealUserLog()
    {
        const passwd* pEntry = getpwuid(getuid());
        const std::string strHome = pEntry && pEntry->pw_dir ? pEntry->pw_dir : "";
        return strHome + "/.local/share/Morvandel Studio/Hollowmere/event.log";
    }

    // The process's environment with the given variables replaced or added.
    std::vector<std::string> Environment(const std::vector<std::string>& _overrides)
    {
        std::vector<std::string> result;
        for (char** ppEntry = environ; *ppEntry; ++ppEntry)
        {
            const std::string strEntry = *ppEntry;
            bool bOverridden = false;
            for (const std::string& strOverride : _overrides)
                bOverridden |= strEntry.compare(0, strOverride.find('=') + 1, strOverride, 0,
                                                strOverride.find('=') + 1) == 0;
            if (!bOverridden)
                result.push_back(strEntry);
        }
        result.insert(result.end(), _overrides.begin(), _overrides.end());
        return result;
    }

    // Whether the process has a handler of its own for SIGTERM.
    bool CatchesTermination(pid_t _pid)
    {
        const std::string strStatus = ::Test::ReadWholeFile("/proc/" + std::to_string(_pid) + "/status");
        const std::size_t uLine = strStatus.find("SigCgt:");
        if (uLine == std::string::npos)
            return false;
        const unsigned long long uMask = std::stoull(strStatus.substr(uLine + 7), nullptr, 16);
        return (uMask >> (SIGTERM - 1)) & 1u;
    }

    bool ChildEnded(pid_t _pid, int& _iStatus)
    {
        return waitpid(_pid, &_iStatus, WNOHANG) == _pid;
    }

    TEST(Hollowmere, ClosingTheWindowEndsTheProgramWithExitCode255AndNoOrderedStop)
    {
        ::Test::CTempDir work;
        const std::string strOutput = work.File("output.txt");
        const std::string strLog = RealUserLog();
        // Everything the child needs is prepared before the fork.
        const std::vector<std::string> environment =
            Environment({"SDL_VIDEODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        std::vector<char*> envp;
        for (const std::string& strEntry : environment)
            envp.push_back(const_cast<char*>(strEntry.c_str()));
        envp.push_back(nullptr);
        const char* szProgram = HM_HOLLOWMERE_PATH;
        // The working folder has no game data, so no data check can pass. The
        // last word means nothing to the program; its log line marks this run.
        const std::string strMarker = "testrun" + std::to_string(getpid()) + "x" +
                                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        char* argv[] = {const_cast<char*>("hollowmere"), const_cast<char*>("-unsafe"),
                        const_cast<char*>(strMarker.c_str()), nullptr};
        const int iOutput = open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(iOutput, 0);

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // An empty working folder: no "arguments" file.
            if (chdir(work.GetPath().c_str()) != 0)
                _exit(126);
            dup2(iOutput, 1);
            dup2(iOutput, 2);
            execve(szProgram, argv, envp.data());
            _exit(127);
        }
        close(iOutput);

        // This run's lines: from its marker on. Other test programs that
        // start the engine in the real user's folder may rewrite the log
        // meanwhile, so the log only adds evidence; the exit code decides.
        auto runLog = [&]() {
            const std::string strText = ::Test::ReadWholeFile(strLog);
            const std::size_t uStart = strText.find("[Information] " + strMarker);
            return uStart == std::string::npos ? std::string() : strText.substr(uStart);
        };

        // Running: SDL has taken over the termination signal (the platform
        // layer is up), and the program keeps running.
        int iStatus = 0;
        bool bEnded = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(bEnded = ChildEnded(pid, iStatus)) && std::chrono::steady_clock::now() < deadline &&
               !CatchesTermination(pid))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto pumpDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!bEnded && std::chrono::steady_clock::now() < pumpDeadline &&
               runLog().find("Input Manager Started") == std::string::npos)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bEnded = ChildEnded(pid, iStatus);
        }
        if (!bEnded)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            bEnded = ChildEnded(pid, iStatus);
        }
        ASSERT_FALSE(bEnded) << "the program ended by itself:\n"
                             << ::Test::ReadWholeFile(strOutput) << runLog();
        if (!CatchesTermination(pid))
        {
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
            FAIL() << "the program did not start its platform layer:\n" << ::Test::ReadWholeFile(strOutput);
        }

        // SDL turns the termination request into the same quit event as the
        // window's close button.
        kill(pid, SIGTERM);
        const auto endDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(bEnded = ChildEnded(pid, iStatus)) && std::chrono::steady_clock::now() < endDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!bEnded)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
            FAIL() << "the program did not end after the close";
        }

        // 255 is -1: Run returned without the ordered Stop, which only exit
        // code 0 runs.
        const std::string strLogText = runLog();
        ASSERT_TRUE(WIFEXITED(iStatus)) << ::Test::ReadWholeFile(strOutput) << strLogText;
        EXPECT_EQ(WEXITSTATUS(iStatus), 255) << ::Test::ReadWholeFile(strOutput) << strLogText;
        if (!strLogText.empty())
        {
            EXPECT_NE(strLogText.find("[System][Information] Main Window Created"), std::string::npos) << strLogText;
        }
    }
}
