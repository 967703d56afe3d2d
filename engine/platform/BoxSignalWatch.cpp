#include "engine/platform/BoxSignalWatch.h"

#include "base/Assert.h"
#include "engine/platform/TerminationDeadline.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace Engine
{
    namespace
    {
        // Seen by the game and the processes it forks alike: a signal may
        // come before the forked process has said who it is, and then only
        // that process can see it must not show the box.
        struct CBoxWatchShared
        {
            std::atomic<pid_t> m_ForkedPid;
            std::atomic<int> m_iTerminated;
        };
        static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                      "shared between processes, the atomics must not hide a lock");

        CBoxWatchShared* s_pBoxWatchShared = nullptr;
        std::atomic<bool> s_bBoxWatching{false};
        pid_t s_BoxWatchPid = 0;
        struct sigaction s_aBoxWatchFound[TerminationSignalCount];

        // Only async-signal-safe calls.
        void OnBoxWatchTermination(int)
        {
            s_pBoxWatchShared->m_iTerminated.store(1);
            const pid_t forked = s_pBoxWatchShared->m_ForkedPid.load();
            if (forked > 0)
                kill(forked, SIGKILL);
        }

        // Runs in every process forked by this one, before fork returns
        // there; only async-signal-safe calls.
        void OnBoxWatchFork()
        {
            if (!s_bBoxWatching.load())
                return;
            s_bBoxWatching.store(false);
            // Ends with the thread that forked it, whatever ends that.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            struct sigaction action = {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            for (const CTerminationSignal& signal : TerminationSignals)
                sigaction(signal.m_iNumber, &action, nullptr);
            s_pBoxWatchShared->m_ForkedPid.store(getpid());
            // A signal before the pid was known, or a game gone before the
            // death signal was asked for.
            if (s_pBoxWatchShared->m_iTerminated.load() != 0 || getppid() != s_BoxWatchPid)
                _exit(1);
        }

        // Ends the program when the shared page cannot be made.
        void PrepareBoxWatch()
        {
            static std::once_flag s_Once;
            std::call_once(s_Once, [] {
                void* pPage = mmap(nullptr, sizeof(CBoxWatchShared), PROT_READ | PROT_WRITE,
                                   MAP_SHARED | MAP_ANONYMOUS, -1, 0);
                Base::VerifyFatal(pPage != MAP_FAILED, "pPage != MAP_FAILED",
                                  "Cannot share memory with the message box's process");
                s_pBoxWatchShared = new (pPage) CBoxWatchShared();
                pthread_atfork(nullptr, nullptr, &OnBoxWatchFork);
            });
        }
    }

    CBoxSignalWatch::CBoxSignalWatch()
    {
        PrepareBoxWatch();
        s_pBoxWatchShared->m_ForkedPid.store(0);
        s_pBoxWatchShared->m_iTerminated.store(0);
        s_BoxWatchPid = getpid();
        s_bBoxWatching.store(true);
        struct sigaction action = {};
        action.sa_handler = &OnBoxWatchTermination;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < TerminationSignalCount; ++i)
            sigaction(TerminationSignals[i].m_iNumber, &action, &s_aBoxWatchFound[i]);
        // One that came just before, which the frame loop has not taken yet,
        // counts as one during the box: the box would wait for OK while the
        // signal's limit ran out. Asked once the watch has the signals, so
        // that none falls between.
        if (CTerminationDeadline::IsPending())
            s_pBoxWatchShared->m_iTerminated.store(1);
    }

    CBoxSignalWatch::~CBoxSignalWatch()
    {
        for (std::size_t i = 0; i < TerminationSignalCount; ++i)
            sigaction(TerminationSignals[i].m_iNumber, &s_aBoxWatchFound[i], nullptr);
        s_bBoxWatching.store(false);
        // Its process is gone: its number may soon be another's.
        s_pBoxWatchShared->m_ForkedPid.store(0);
    }

    bool CBoxSignalWatch::WasTerminated() const
    {
        return s_pBoxWatchShared->m_iTerminated.load() != 0;
    }
}
