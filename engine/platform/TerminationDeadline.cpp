#include "engine/platform/TerminationDeadline.h"

#include "base/Assert.h"
#include "engine/platform/SignalSafeEnd.h"
#include "engine/platform/SignalSafeWrite.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace Engine
{
    namespace
    {
        // Idle: no signal yet; pending: a signal the frame loop has not taken
        // yet, the timer running; settled: the game ends its own way.
        enum EDeadlineState : int
        {
            DeadlineIdle,
            DeadlinePending,
            DeadlineSettled
        };

        // The timer's signal: "alarm clock".
        constexpr int s_iDeadlineTimerSignal = SIGALRM;

        std::atomic<int> s_iDeadlineState{DeadlineIdle};
        // The index in TerminationSignals of the signal that started the
        // timer.
        std::atomic<int> s_iDeadlineSignalIndex{0};
        static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler, it must not hide a lock");
        timer_t s_DeadlineTimer;
        bool s_bDeadlineTimer = false;
        // The process the timer is of: a forked process has none of its
        // parent's timers.
        pid_t s_DeadlineTimerProcess = 0;
        std::chrono::nanoseconds s_DeadlineLimit = CTerminationDeadline::Limit;
        // Each signal's line, made when installed: the handlers may not
        // allocate.
        char s_aszDeadlineLines[TerminationSignalCount][160];
        std::size_t s_auDeadlineLineLengths[TerminationSignalCount] = {};
        char s_szDeadlineLogPath[4096];

        // Only async-signal-safe calls, and errno as it was: the signal may
        // come between any two calls of the game.
        void OnDeadlineSignal(int _iSignal)
        {
            const int iErrno = errno;
            int iExpected = DeadlineIdle;
            if (s_iDeadlineState.compare_exchange_strong(iExpected, DeadlinePending))
            {
                int iIndex = 0;
                while (static_cast<std::size_t>(iIndex) + 1 < TerminationSignalCount &&
                       TerminationSignals[iIndex].m_iNumber != _iSignal)
                    ++iIndex;
                s_iDeadlineSignalIndex.store(iIndex);
                if (s_bDeadlineTimer)
                {
                    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(s_DeadlineLimit);
                    struct itimerspec when = {};
                    when.it_value.tv_sec = static_cast<time_t>(seconds.count());
                    when.it_value.tv_nsec = static_cast<long>((s_DeadlineLimit - seconds).count());
                    timer_settime(s_DeadlineTimer, 0, &when, nullptr);
                }
            }
            errno = iErrno;
        }

        // Only async-signal-safe calls.
        void OnDeadlineLimit(int)
        {
            // The game settled its end as the timer ran out.
            int iExpected = DeadlinePending;
            if (!s_iDeadlineState.compare_exchange_strong(iExpected, DeadlineSettled))
                return;
            const int iIndex = s_iDeadlineSignalIndex.load();
            static const char s_szPrefix[] = "Error: ";
            WriteWholeSignalSafe(STDERR_FILENO, s_szPrefix, sizeof(s_szPrefix) - 1);
            WriteWholeSignalSafe(STDERR_FILENO, s_aszDeadlineLines[iIndex], s_auDeadlineLineLengths[iIndex]);
            WriteWholeSignalSafe(STDERR_FILENO, "\n", 1);
            const int iLog = OpenLogFileSignalSafe(s_szDeadlineLogPath, sizeof(s_szDeadlineLogPath));
            if (iLog >= 0)
            {
                WriteLogEntrySignalSafe(iLog, "Error", s_aszDeadlineLines[iIndex], s_auDeadlineLineLengths[iIndex]);
                ::close(iLog);
            }
            EndProcessSignalSafe(CTerminationDeadline::Status);
        }
    }

    // Reports a timer that cannot be made; the signals then ask for the
    // quit without a limit.
    void CTerminationDeadline::Install(std::chrono::nanoseconds _limit)
    {
        s_DeadlineLimit = _limit;
        const double dSeconds = std::chrono::duration<double>(_limit).count();
        for (std::size_t i = 0; i < TerminationSignalCount; ++i)
        {
            const int iLength =
                std::snprintf(s_aszDeadlineLines[i], sizeof(s_aszDeadlineLines[i]),
                              "The game did not answer %s within %g s and ended without its quit save",
                              TerminationSignals[i].m_szName, dSeconds);
            s_auDeadlineLineLengths[i] = iLength > 0 ? std::strlen(s_aszDeadlineLines[i]) : 0;
        }

        if (!s_bDeadlineTimer || s_DeadlineTimerProcess != ::getpid())
        {
            s_DeadlineTimerProcess = ::getpid();
            struct sigevent event = {};
            event.sigev_notify = SIGEV_SIGNAL;
            event.sigev_signo = s_iDeadlineTimerSignal;
            s_bDeadlineTimer = Base::Verify(timer_create(CLOCK_MONOTONIC, &event, &s_DeadlineTimer) == 0,
                                    "timer_create(CLOCK_MONOTONIC) == 0",
                                    "Cannot make the timer of the termination signals; a game that does not "
                                    "answer one goes on");
        }
        struct sigaction limit = {};
        limit.sa_handler = &OnDeadlineLimit;
        sigemptyset(&limit.sa_mask);
        // A timer that ran out as the game settled its end interrupts
        // nothing.
        limit.sa_flags = SA_RESTART;
        sigaction(s_iDeadlineTimerSignal, &limit, nullptr);

        int iExpected = DeadlineSettled;
        s_iDeadlineState.compare_exchange_strong(iExpected, DeadlineIdle);
        struct sigaction action = {};
        action.sa_handler = &OnDeadlineSignal;
        sigemptyset(&action.sa_mask);
        // A call the signal came in goes on, as it did under SDL's handler.
        action.sa_flags = SA_RESTART;
        for (const CTerminationSignal& signal : TerminationSignals)
            sigaction(signal.m_iNumber, &action, nullptr);
    }

    bool CTerminationDeadline::IsPending()
    {
        return s_iDeadlineState.load() == DeadlinePending;
    }

    void CTerminationDeadline::Disarm()
    {
        // Settled first: a timer that runs out meanwhile finds the end taken.
        if (s_iDeadlineState.exchange(DeadlineSettled) != DeadlinePending || !s_bDeadlineTimer)
            return;
        const struct itimerspec stop = {};
        timer_settime(s_DeadlineTimer, 0, &stop, nullptr);
    }
}
