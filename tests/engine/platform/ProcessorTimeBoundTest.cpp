// Each ending runs in a child process of the test's own, as it ends the
// process it is in.
#include "engine/platform/ProcessorTimeBound.h"

#include "engine/platform/TerminationDeadline.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
    using namespace std::chrono_literals;

    // Builds the end a bound writes when it fires: the block as given for standard error and, for
    // the log file, the block after a "[][Error] " prefix and before a carriage return and line
    // feed; tests that check standard error only pass an empty log file name.
    Base::CPreparedFatalEnd End(const std::string& _strBlock, const std::string& _strLogFile)
    {
        Base::CPreparedFatalEnd end;
        end.m_strBlock = _strBlock;
        end.m_strLogEntries = "[][Error] " + _strBlock + "\r\n";
        end.m_strLogFile = _strLogFile;
        return end;
    }

    double ThreadSeconds()
    {
        timespec now{};
        // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's processor time, so sleeping or
        // waiting adds nothing and other threads' work is not seen.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    // Keeps the calling thread's processor busy for the seconds given.
    void Spin(double _dSeconds)
    {
        const double dEnd = ThreadSeconds() + _dSeconds;
        // The volatile sink keeps the loop from being dropped as work without effect, so the
        // thread really burns processor time up to the mark.
        volatile std::uint64_t uSink = 0;
        while (ThreadSeconds() < dEnd)
            uSink = uSink + 1;
    }

    TEST(ProcessorTimeBoundTest, PastItsLimitTheThreadEndsTheProcessWithTheEndWrittenToStandardErrorAndTheLog)
    {
        const ::Test::CTempDir dir;
        const std::string strLog = dir.File("event.log");
        ::Test::WriteWholeFile(strLog, "[Information] before\r\n");
        const ::Test::CChildEnd end = ::Test::RunInChild(
            [&] {
                const Engine::CProcessorTimeBound bound(200ms, End("Fatal error: the step took too long\n", strLog),
                                                        37);
                // Thirty seconds of processor time far exceed the 200 ms limit, so the child
                // returns "not ended" only if the bound never fires.
                Spin(30.0);
                return std::string("not ended");
            },
            true);
        // Status 37 is the one given to the bound; the log keeps its first line with the end
        // appended, the block's own line feed before the added carriage return and line feed.
        EXPECT_EQ(end.m_iStatus, 37);
        EXPECT_EQ(end.m_strError, "Fatal error: the step took too long\n");
        EXPECT_EQ(::Test::ReadWholeFile(strLog),
                  "[Information] before\r\n[][Error] Fatal error: the step took too long\n\r\n");
    }

    // The end given last is the one written, while the status set at construction (5) stays.
    TEST(ProcessorTimeBoundTest, SetEndReplacesWhatTheEndWrites)
    {
        EXPECT_EXIT(
            {
                Engine::CProcessorTimeBound bound(200ms, End("the first end\n", ""), 5);
                bound.SetEnd(End("the second end\n", ""));
                Spin(30.0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(5), "^the second end\n$");
    }

    TEST(ProcessorTimeBoundTest, OnlyTheBoundThreadsTimeWhileTheObjectLivesCounts)
    {
        // Only 0.05 s of this thread's time falls inside the bound, under 200 ms; the 0.3 s
        // before, the other thread's 0.6 s and the 0.5 s after would each pass the limit if
        // counted, so exit 0 with empty stderr shows none was.
        EXPECT_EXIT(
            {
                // The time before the bound does not count either.
                Spin(0.3);
                {
                    const Engine::CProcessorTimeBound bound(200ms, End("ended\n", ""), 5);
                    // Another thread's 0.6 s of processor time, while this
                    // one waits.
                    std::thread busy([] { Spin(0.6); });
                    busy.join();
                    Spin(0.05);
                }
                // Gone: the thread's time no longer counts.
                Spin(0.5);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "^$");
    }

    TEST(ProcessorTimeBoundTest, ATimerSignalThatReachesAnotherThreadEndsTheProcessOnce)
    {
        EXPECT_EXIT(
            {
                const Engine::CProcessorTimeBound bound(30s, End("ended once\n", ""), 9);
                // Raised for the whole process by the system's limit, the
                // signal may come to any thread.
                std::thread other([] {
                    // tgkill aims SIGXCPU at this new thread's own id, so the handler runs away
                    // from the bound thread; a single line and status 9 show the end ran once.
                    syscall(SYS_tgkill, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), SIGXCPU);
                    for (;;)
                        pause();
                });
                other.detach();
                for (;;)
                    pause();
            },
            ::testing::ExitedWithCode(9), "^ended once\n$");
    }

    TEST(ProcessorTimeBoundTest, ATerminationSignalEndsTheProcessAtOnceWithTheStatusOfAQuitWritingNothing)
    {
        // Each of SIGTERM, SIGINT and SIGHUP gets a death-test child of its own; the signal comes
        // from another thread while the bound thread spins, and the exit must carry
        // TerminationStatus with nothing on standard error.
        for (const int iSignal : {SIGTERM, SIGINT, SIGHUP})
        {
            SCOPED_TRACE(iSignal);
            EXPECT_EXIT(
                {
                    const Engine::CProcessorTimeBound bound(30s, End("not this\n", ""), 9);
                    std::thread signal([iSignal] { kill(getpid(), iSignal); });
                    signal.detach();
                    Spin(30.0);
                    std::exit(0);
                },
                ::testing::ExitedWithCode(Engine::CProcessorTimeBound::TerminationStatus), "^$");
        }
    }

    TEST(ProcessorTimeBoundTest, ATerminationSignalTheFrameLoopHasNotTakenYetEndsItAsOneDuringIt)
    {
        // The SIGTERM comes after the deadline is installed but before the bound exists; the
        // process must still end with TerminationStatus during the spin rather than reach exit 0.
        EXPECT_EXIT(
            {
                Engine::CTerminationDeadline::Install(30s);
                raise(SIGTERM);
                const Engine::CProcessorTimeBound bound(30s, End("not this\n", ""), 9);
                Spin(10.0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(Engine::CProcessorTimeBound::TerminationStatus), "^$");
    }

    // Raise runs a handler on the calling thread before returning, so a plain counter is read
    // correctly right after the raises.
    int s_iFoundHandlerCalls = 0;
    void CountSignal(int)
    {
        ++s_iFoundHandlerCalls;
    }

    TEST(ProcessorTimeBoundTest, TheHandlersFoundAreBackOnceItIsGone)
    {
        // Counting handlers go on all four signals the bound handles; the handlers they replace
        // are kept in aFound for the restore at the end.
        struct sigaction counting = {};
        counting.sa_handler = &CountSignal;
        sigemptyset(&counting.sa_mask);
        const int aiSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXCPU};
        constexpr int s_iCount = sizeof(aiSignals) / sizeof(aiSignals[0]);
        struct sigaction aFound[s_iCount];
        for (int i = 0; i < s_iCount; ++i)
            sigaction(aiSignals[i], &counting, &aFound[i]);
        s_iFoundHandlerCalls = 0;
        {
            const Engine::CProcessorTimeBound bound(30s, End("not this\n", ""), 9);
        }
        // The bound is gone, so each raise must reach the counting handler: four calls show the
        // bound put back every handler it found.
        for (const int iSignal : aiSignals)
            raise(iSignal);
        EXPECT_EQ(s_iFoundHandlerCalls, s_iCount);
        for (int i = 0; i < s_iCount; ++i)
            sigaction(aiSignals[i], &aFound[i], nullptr);
    }
}
