// Each deadline runs in a child process of the test's own: it takes the
// process's termination signals over, and its end ends the process.
#include "engine/platform/TerminationDeadline.h"

#include "support/ChildRun.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace
{
    using namespace std::chrono_literals;

    // For each termination signal the child arms a 100 ms deadline, raises the signal and then
    // blocks far past it, so only the deadline can end the child in time.
    TEST(TerminationDeadlineTest, ASignalNotTakenInTimeEndsTheProcessWithTheLineOnTheTerminalAndInTheLog)
    {
        const struct
        {
            int m_iSignal;
            // The line the deadline must report, without the "Error: " prefix the terminal gets or
            // the "[Error] " prefix the log gets.
            const char* m_szLine;
        } cases[] = {
            {SIGTERM, "The game did not answer SIGTERM within 0.1 s and ended without its quit save"},
            {SIGINT, "The game did not answer SIGINT within 0.1 s and ended without its quit save"},
            {SIGHUP, "The game did not answer SIGHUP within 0.1 s and ended without its quit save"},
        };
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szLine);
            const ::Test::CLogFile log;
            // Taken before the child starts, so the measured time covers the whole child and can't
            // fall below its 100 ms deadline.
            const auto started = std::chrono::steady_clock::now();
            const ::Test::CChildEnd end = ::Test::RunInChild(
                [&] {
                    Engine::CTerminationDeadline::Install(100ms);
                    // After Install the signal must leave the deadline pending instead of ending
                    // the child at once.
                    raise(testCase.m_iSignal);
                    // A string returned here reaches the parent as m_strReturned, shown when the
                    // status check fails.
                    if (!Engine::CTerminationDeadline::IsPending())
                        return std::string("not pending");
                    // A script that never returns.
                    std::this_thread::sleep_for(30s);
                    return std::string("not ended");
                },
                true);
            const auto taken = std::chrono::steady_clock::now() - started;
            // Matching the deadline's own Status tells its end apart from the child returning.
            EXPECT_EQ(end.m_iStatus, Engine::CTerminationDeadline::Status) << end.m_strReturned;
            EXPECT_EQ(end.m_strError, std::string("Error: ") + testCase.m_szLine + "\n");
            EXPECT_TRUE(log.Contains(std::string("[Error] ") + testCase.m_szLine));
            EXPECT_GE(taken, 100ms);
            // Far below the child's own end, far above a busy machine's
            // delay of the timer.
            EXPECT_LT(taken, 20s);
        }
    }

    TEST(TerminationDeadlineTest, AQuitTakenInTimeStopsTheDeadlineAndLaterSignalsChangeNothing)
    {
        const ::Test::CChildEnd end = ::Test::RunInChild(
            [] {
                // Collects each checkpoint as "<what> pending" or "<what> not pending",
                // comma-separated, for one comparison in the parent.
                std::string strSeen;
                const auto see = [&](const char* _szWhat) {
                    strSeen += std::string(strSeen.empty() ? "" : ", ") + _szWhat +
                               (Engine::CTerminationDeadline::IsPending() ? " pending" : " not pending");
                };
                Engine::CTerminationDeadline::Install(100ms);
                see("installed");
                raise(SIGTERM);
                see("signalled");
                Engine::CTerminationDeadline::Disarm();
                see("taken");
                raise(SIGINT);
                see("signalled again");
                // Three times the 100 ms deadline: had Disarm not stopped it, the child would end
                // with the deadline's status instead of returning.
                std::this_thread::sleep_for(300ms);
                // A new game in the same process.
                Engine::CTerminationDeadline::Install(30s);
                raise(SIGINT);
                see("a new game signalled");
                // Disarmed before returning so the 30 s deadline can't end the child after its
                // result is made.
                Engine::CTerminationDeadline::Disarm();
                return strSeen;
            },
            true);
        // Status 0 means the child ended by returning its string, not through the deadline.
        EXPECT_EQ(end.m_iStatus, 0);
        EXPECT_EQ(end.m_strReturned, "installed not pending, signalled pending, taken not pending, signalled again "
                                     "not pending, a new game signalled pending");
        EXPECT_EQ(end.m_strError, "");
    }
}
