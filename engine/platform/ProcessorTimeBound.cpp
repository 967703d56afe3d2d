#include "engine/platform/ProcessorTimeBound.h"

#include "engine/platform/SignalSafeEnd.h"
#include "engine/platform/SignalSafeWrite.h"
#include "engine/platform/TerminationDeadline.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Engine
{
    namespace
    {
        // The processor-time timer's signal: "CPU time limit exceeded".
        constexpr int s_iTimerSignal = SIGXCPU;
        // The timer's signal first, then the termination signals.
        constexpr std::size_t s_uTakenCount = 1 + TerminationSignalCount;
        constexpr int TakenSignal(std::size_t _uIndex)
        {
            return _uIndex == 0 ? s_iTimerSignal : TerminationSignals[_uIndex - 1].m_iNumber;
        }

        // What the handlers read. The end is swapped whole, by one store,
        // on the bound's thread, to which the timer's signal goes: a handler
        // there sees the old end or the new one, never a part.
        std::atomic<const Base::CPreparedFatalEnd*> s_pEnd{nullptr};
        std::atomic<bool> s_bActive{false};
        pid_t s_BoundThread = 0;
        int s_iExitStatus = 0;
        struct sigaction s_aFound[s_uTakenCount];
        static_assert(std::atomic<const Base::CPreparedFatalEnd*>::is_always_lock_free,
                      "read in a signal handler, the pointer must not hide a lock");

        pid_t ThisThread()
        {
            return static_cast<pid_t>(::syscall(SYS_gettid));
        }

        // Only async-signal-safe calls. A processor-time signal that came to
        // another thread (a limit the system sets on the whole process) is
        // passed to the bound's thread, whose end it is.
        void OnProcessorTimeUp(int _iSignal)
        {
            if (ThisThread() != s_BoundThread)
            {
                ::syscall(SYS_tgkill, ::getpid(), s_BoundThread, _iSignal);
                return;
            }
            if (const Base::CPreparedFatalEnd* pEnd = s_pEnd.load(std::memory_order_acquire))
            {
                WriteWholeSignalSafe(STDERR_FILENO, pEnd->m_strBlock.data(), pEnd->m_strBlock.size());
                if (!pEnd->m_strLogFile.empty())
                {
                    int iLog;
                    do
                        iLog = ::open(pEnd->m_strLogFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
                    while (iLog < 0 && errno == EINTR);
                    if (iLog >= 0)
                    {
                        WriteWholeSignalSafe(iLog, pEnd->m_strLogEntries.data(), pEnd->m_strLogEntries.size());
                        ::close(iLog);
                    }
                }
            }
            EndProcessSignalSafe(s_iExitStatus);
        }

        void OnTermination(int)
        {
            EndProcessSignalSafe(CProcessorTimeBound::TerminationStatus);
        }
    }

    CProcessorTimeBound::CProcessorTimeBound(std::chrono::nanoseconds _limit, const Base::CPreparedFatalEnd& _end,
                                             int _iExitStatus)
        : m_pEnd(new Base::CPreparedFatalEnd(_end))
    {
        bool bExpected = false;
        if (!Base::Verify(s_bActive.compare_exchange_strong(bExpected, true), "!s_bActive",
                          "A processor-time bound is already in force; this one bounds nothing"))
        {
            m_pEnd.reset();
            return;
        }
        s_BoundThread = ThisThread();
        s_iExitStatus = _iExitStatus;
        s_pEnd.store(m_pEnd.get(), std::memory_order_release);

        struct sigaction action = {};
        sigemptyset(&action.sa_mask);
        // The alternate stack, where there is one: a deep build leaves
        // little of its own. A call another thread was in when it passed
        // the timer's signal on goes on.
        action.sa_flags = SA_ONSTACK | SA_RESTART;
        for (std::size_t i = 0; i < s_uTakenCount; ++i)
        {
            action.sa_handler = i == 0 ? &OnProcessorTimeUp : &OnTermination;
            sigaction(TakenSignal(i), &action, &s_aFound[i]);
        }
        // A quit a signal asked for just before, which the frame loop did not
        // take yet, would wait for the whole step: it ends the step as a
        // signal during it does.
        if (CTerminationDeadline::IsPending())
            OnTermination(0);

        if (_limit <= std::chrono::nanoseconds::zero())
            return;
        struct sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = s_iTimerSignal;
        event._sigev_un._tid = s_BoundThread;
        timer_t timer;
        if (!Base::Verify(timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer) == 0,
                          "timer_create(CLOCK_THREAD_CPUTIME_ID) == 0",
                          "Cannot make a processor-time timer; the step is not bounded"))
            return;
        m_pTimer = timer;
        m_bTimer = true;
        struct itimerspec when = {};
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(_limit);
        when.it_value.tv_sec = static_cast<time_t>(seconds.count());
        when.it_value.tv_nsec = static_cast<long>((_limit - seconds).count());
        Base::Verify(timer_settime(timer, 0, &when, nullptr) == 0, "timer_settime(...) == 0",
                     "Cannot start the processor-time timer; the step is not bounded");
    }

    CProcessorTimeBound::~CProcessorTimeBound()
    {
        if (!m_pEnd)
            return;
        // A signal the timer gave as it was deleted waits, blocked, and is
        // then dropped with the handler: the step ended within its time.
        sigset_t timerSignal;
        sigemptyset(&timerSignal);
        sigaddset(&timerSignal, s_iTimerSignal);
        sigset_t previousMask;
        pthread_sigmask(SIG_BLOCK, &timerSignal, &previousMask);
        if (m_bTimer)
            timer_delete(static_cast<timer_t>(m_pTimer));
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(s_iTimerSignal, &ignore, nullptr);
        for (std::size_t i = 0; i < s_uTakenCount; ++i)
            sigaction(TakenSignal(i), &s_aFound[i], nullptr);
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        s_pEnd.store(nullptr, std::memory_order_release);
        s_bActive.store(false);
    }

    const Base::CPreparedFatalEnd* CProcessorTimeBound::GetEndInForce()
    {
        return s_pEnd.load(std::memory_order_acquire);
    }

    void CProcessorTimeBound::SetEnd(const Base::CPreparedFatalEnd& _end)
    {
        if (!m_pEnd)
            return;
        std::unique_ptr<Base::CPreparedFatalEnd> pNew(new Base::CPreparedFatalEnd(_end));
        s_pEnd.store(pNew.get(), std::memory_order_release);
        // The old end can go: the timer's handler runs on this thread and
        // never returns, so none is reading it.
        m_pEnd.swap(pNew);
    }
}
