// The watch is tried with processes of the test's own standing in for the
// message box's process SDL forks.
#include "engine/platform/BoxSignalWatch.h"

#include "engine/platform/TerminationDeadline.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // Far above what a busy machine takes to end or start a process: a
    // process that outlives it has hung.
    constexpr std::chrono::seconds s_ProcessBound(60);

    // Waits for the process to end, at most s_ProcessBound; false when it
    // did not.
    bool WaitForProcess(pid_t _pid, int& _iStatus)
    {
        const auto deadline = std::chrono::steady_clock::now() + s_ProcessBound;
        do
        {
            if (waitpid(_pid, &_iStatus, WNOHANG) == _pid)
                return true;
            usleep(10000);
        } while (std::chrono::steady_clock::now() < deadline);
        return waitpid(_pid, &_iStatus, WNOHANG) == _pid;
    }

    // A stand-in for the box's process: says it is up on the pipe (unless
    // the pipe is -1), then waits for ever, as a box waits for OK.
    pid_t ForkBox(int _iUpPipe)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            if (_iUpPipe >= 0)
            {
                const char cUp = 'u';
                if (write(_iUpPipe, &cUp, 1) != 1)
                    _exit(3);
            }
            for (;;)
                pause();
        }
        return pid;
    }

    // True when something can be read from the descriptor, or it is at its
    // end, within s_ProcessBound.
    bool Readable(int _iFile)
    {
        const auto deadline = std::chrono::steady_clock::now() + s_ProcessBound;
        for (;;)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry = {_iFile, POLLIN, 0};
            const int iReady = poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (iReady == 1)
                return true;
            if (left.count() <= 0 || (iReady < 0 && errno != EINTR))
                return false;
        }
    }

    int s_iTestHandlerCalls = 0;
    void CountTestSignal(int)
    {
        ++s_iTestHandlerCalls;
    }

    TEST(BoxSignalWatch, ATerminationSignalKillsTheBoxProcessAndIsNotPassedOn)
    {
        struct sigaction testAction = {};
        testAction.sa_handler = &CountTestSignal;
        sigemptyset(&testAction.sa_mask);
        const int aiSignals[] = {SIGTERM, SIGINT, SIGHUP};
        struct sigaction aFound[3];
        for (int i = 0; i < 3; ++i)
            sigaction(aiSignals[i], &testAction, &aFound[i]);
        s_iTestHandlerCalls = 0;

        for (const int iSignal : aiSignals)
        {
            SCOPED_TRACE(iSignal);
            int aiPipe[2];
            ASSERT_EQ(pipe(aiPipe), 0);
            int iStatus = 0;
            {
                const Engine::CBoxSignalWatch watch;
                const pid_t box = ForkBox(aiPipe[1]);
                ASSERT_GT(box, 0);
                char cUp = 0;
                ASSERT_EQ(read(aiPipe[0], &cUp, 1), 1);
                EXPECT_FALSE(watch.WasTerminated());
                raise(iSignal);
                ASSERT_TRUE(WaitForProcess(box, iStatus));
                EXPECT_TRUE(watch.WasTerminated());
            }
            close(aiPipe[0]);
            close(aiPipe[1]);
            ASSERT_TRUE(WIFSIGNALED(iStatus));
            EXPECT_EQ(WTERMSIG(iStatus), SIGKILL);
        }
        // The handlers found are back, and saw none of the watched signals.
        EXPECT_EQ(s_iTestHandlerCalls, 0);
        raise(SIGTERM);
        EXPECT_EQ(s_iTestHandlerCalls, 1);
        for (int i = 0; i < 3; ++i)
            sigaction(aiSignals[i], &aFound[i], nullptr);
    }

    TEST(BoxSignalWatch, ABoxForkedAfterTheSignalEndsAtOnce)
    {
        const Engine::CBoxSignalWatch watch;
        raise(SIGTERM);
        EXPECT_TRUE(watch.WasTerminated());
        const pid_t box = ForkBox(-1);
        ASSERT_GT(box, 0);
        int iStatus = 0;
        ASSERT_TRUE(WaitForProcess(box, iStatus));
        ASSERT_TRUE(WIFEXITED(iStatus));
        EXPECT_EQ(WEXITSTATUS(iStatus), 1);
    }

    // A signal that came before the watch, which the frame loop has not
    // taken yet, counts as one during it: the box is not shown, and one
    // forked all the same ends at once. In a child process of its own, as
    // the signal's limit ends the process.
    TEST(BoxSignalWatch, ASignalTheFrameLoopHasNotTakenYetCountsAsOneDuringTheBox)
    {
        const ::Test::CChildEnd end = ::Test::RunInChild([] {
            std::string strSeen;
            // The signal's limit outlasts the wait for the box below, so
            // that a box that stays says so rather than the limit's end.
            Engine::CTerminationDeadline::Install(2 * s_ProcessBound);
            {
                const Engine::CBoxSignalWatch watch;
                strSeen += watch.WasTerminated() ? "idle: terminated" : "idle: not terminated";
            }
            raise(SIGHUP);
            {
                const Engine::CBoxSignalWatch watch;
                strSeen += watch.WasTerminated() ? ", pending: terminated" : ", pending: not terminated";
                const pid_t box = ForkBox(-1);
                int iStatus = 0;
                if (box <= 0 || !WaitForProcess(box, iStatus))
                {
                    if (box > 0)
                        kill(box, SIGKILL);
                    strSeen += ", the box stayed";
                }
            }
            // Taken: later watches see no signal.
            Engine::CTerminationDeadline::Disarm();
            {
                const Engine::CBoxSignalWatch watch;
                strSeen += watch.WasTerminated() ? ", taken: terminated" : ", taken: not terminated";
            }
            return strSeen;
        });
        EXPECT_EQ(end.m_iStatus, 0);
        EXPECT_EQ(end.m_strReturned, "idle: not terminated, pending: terminated, taken: not terminated");
    }

    TEST(BoxSignalWatch, TheBoxProcessEndsWithTheGameAndByItsOwnTerminationSignal)
    {
        // The box's process holds the pipe's writing end: the pipe is at its
        // end once the process is gone.
        int aiPipe[2];
        ASSERT_EQ(pipe(aiPipe), 0);
        // Whatever the watch sets up once is set up here, not in the forked
        // copy of this process.
        {
            const Engine::CBoxSignalWatch first;
        }
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0)
        {
            close(aiPipe[0]);
            const Engine::CBoxSignalWatch watch;
            ForkBox(aiPipe[1]);
            for (;;)
                pause();
        }
        close(aiPipe[1]);
        char cUp = 0;
        ASSERT_EQ(read(aiPipe[0], &cUp, 1), 1);
        kill(game, SIGKILL);
        int iStatus = 0;
        ASSERT_TRUE(WaitForProcess(game, iStatus));
        EXPECT_TRUE(Readable(aiPipe[0]));
        EXPECT_EQ(read(aiPipe[0], &cUp, 1), 0);
        close(aiPipe[0]);

        // Sent to the box's process alone, the signal ends it, not the game.
        bool bTerminated = true;
        pid_t box = 0;
        {
            const Engine::CBoxSignalWatch watch;
            ASSERT_EQ(pipe(aiPipe), 0);
            box = ForkBox(aiPipe[1]);
            ASSERT_EQ(read(aiPipe[0], &cUp, 1), 1);
            kill(box, SIGTERM);
            ASSERT_TRUE(WaitForProcess(box, iStatus));
            bTerminated = watch.WasTerminated();
        }
        close(aiPipe[0]);
        close(aiPipe[1]);
        EXPECT_FALSE(bTerminated);
        ASSERT_TRUE(WIFSIGNALED(iStatus));
        EXPECT_EQ(WTERMSIG(iStatus), SIGTERM);
    }

    TEST(BoxSignalWatch, AProcessForkedWithoutAWatchIsLeftAlone)
    {
        {
            const Engine::CBoxSignalWatch watch;
        }
        int aiPipe[2];
        ASSERT_EQ(pipe(aiPipe), 0);
        const pid_t other = ForkBox(aiPipe[1]);
        char cUp = 0;
        ASSERT_EQ(read(aiPipe[0], &cUp, 1), 1);
        {
            const Engine::CBoxSignalWatch watch;
            raise(SIGTERM);
            EXPECT_TRUE(watch.WasTerminated());
        }
        int iStatus = 0;
        EXPECT_EQ(waitpid(other, &iStatus, WNOHANG), 0);
        kill(other, SIGKILL);
        waitpid(other, &iStatus, 0);
        close(aiPipe[0]);
        close(aiPipe[1]);
    }
}
