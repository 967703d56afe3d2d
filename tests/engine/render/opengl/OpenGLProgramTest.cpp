// The real program asked for the OpenGL renderer on a video driver without
// OpenGL.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// environ is this process's environment, copied below for the child.
extern char** environ;

namespace
{
    TEST(COpenGLProgramTest, WithoutOpenGLTheStartEndsWithTheMissingPixelFormat)
    {
        ::Test::CTempDir home;
        const std::string strOutput = home.File("output.txt");
        // The program's user folder lies in the temporary home.
        std::vector<std::string> environment;
        for (char** ppEntry = environ; *ppEntry; ++ppEntry)
        {
            const std::string strEntry = *ppEntry;
            // rfind at position 0 is a prefix test. The four variables set below are dropped here
            // first, so each appears only once in the child's environment.
            if (strEntry.rfind("SDL_VIDEODRIVER=", 0) != 0 && strEntry.rfind("HOME=", 0) != 0 &&
                strEntry.rfind("XDG_DATA_HOME=", 0) != 0 && strEntry.rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(strEntry);
        }
        environment.push_back("SDL_VIDEODRIVER=dummy");
        environment.push_back("HOME=" + home.GetPath());
        environment.push_back("XDG_DATA_HOME=" + home.GetPath() + ".local/share");
        // With leak detection off, a sanitizer leak report at exit cannot change the exit status
        // checked below.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        // The pointers borrow from the strings in environment, which is not changed again, so they
        // stay valid through execve. The list ends with the null that execve needs.
        std::vector<char*> envp;
        for (const std::string& strEntry : environment)
            envp.push_back(const_cast<char*>(strEntry.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>("hollowmere"), const_cast<char*>("-unsafe"), const_cast<char*>("-renderer"),
                        const_cast<char*>("OpenGL"), nullptr};
        // Opened before fork, so the child inherits the descriptor.
        const int iOutput = open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(iOutput, 0);

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // 126 and 127 tell a failed chdir from a failed execve. Neither is 255, so the test
            // fails and shows whatever output there is.
            if (chdir(home.GetPath().c_str()) != 0)
                _exit(126);
            dup2(iOutput, 1);
            dup2(iOutput, 2);
            execve(HM_HOLLOWMERE_PATH, argv, envp.data());
            _exit(127);
        }
        // The parent's copy is closed, while the child's stdout and stderr still write to the
        // file.
        close(iOutput);

        int iStatus = 0;
        bool bEnded = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // bEnded is assigned inside the condition, so after the loop it tells whether the last
        // poll found the child ended. Polls come every 20 ms for up to 60 seconds.
        while (!(bEnded = waitpid(pid, &iStatus, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!bEnded)
        {
            // A child still running is killed and reaped, so no zombie is left and the file holds
            // everything it wrote.
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
        }
        // Read before the assertions, so every failure message carries the program's output.
        const std::string strText = ::Test::ReadWholeFile(strOutput);
        ASSERT_TRUE(bEnded) << "the program kept running:\n" << strText;
        // WIFEXITED is false when a signal, such as one from a crash, ended the program.
        ASSERT_TRUE(WIFEXITED(iStatus)) << strText;
        EXPECT_EQ(WEXITSTATUS(iStatus), 255) << strText;
        EXPECT_NE(strText.find("OpenGL graphic pixel format not handled by hardware"), std::string::npos) << strText;
    }
}
