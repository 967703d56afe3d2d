// The handlers that end the process may not allocate on their way out: a
// signal that comes while the same thread is inside the allocator would
// leave the handler waiting for ever on the allocator's lock. In the
// sanitizer build the runtime's allocation hook stands in for that moment:
// it raises the signal from inside an allocation, and an allocation made
// while the handler ends the process is reported with a status of its own
// instead of being waited on. Without the sanitizers (no hook) the same
// table checks that each end keeps its status and its words.
#include "engine/platform/SignalSafeEnd.h"

#include "base/Assert.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/ProcessorTimeBound.h"
#include "engine/platform/TerminationDeadline.h"
#include "support/ChildRun.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*_pMalloc)(const volatile void*, std::size_t),
                                                         void (*_pFree)(const volatile void*));
#endif

namespace
{
    using namespace std::chrono_literals;

    int s_aiSignals[2] = {};
    int s_iSignalCount = 0;

#if defined(__SANITIZE_ADDRESS__)
    // The status a child ends with when its handler allocated.
    constexpr int AllocatedStatus = 99;
    constexpr char AllocatedWords[] = "the handler allocated while ending the process\n";

    enum EHookState : int
    {
        HookIdle,
        // The next allocation raises the signals.
        HookArmed,
        // The signals were raised; any allocation now is the handler's.
        HookEnding
    };
    std::atomic<int> s_iHookState{HookIdle};

    void OnAllocation(const volatile void*, std::size_t)
    {
        int iExpected = HookArmed;
        if (s_iHookState.compare_exchange_strong(iExpected, HookEnding))
        {
            for (int i = 0; i < s_iSignalCount; ++i)
                ::raise(s_aiSignals[i]);
            return;
        }
        if (s_iHookState.load() == HookEnding)
        {
            // Where the real program would wait on the lock.
            const ssize_t iWritten = ::write(STDERR_FILENO, AllocatedWords, sizeof(AllocatedWords) - 1);
            (void)iWritten;
            ::syscall(SYS_exit_group, AllocatedStatus);
        }
    }

    // The runtime takes the two hooks together.
    void OnRelease(const volatile void*) {}
#endif

    // Raises the signals from inside an allocation where the hook can, else
    // at once. Returns only when no handler ended the process.
    void RaiseInsideTheAllocator(std::initializer_list<int> _signals)
    {
        s_iSignalCount = 0;
        for (const int iSignal : _signals)
            s_aiSignals[s_iSignalCount++] = iSignal;
#if defined(__SANITIZE_ADDRESS__)
        if (__sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease) == 0)
        {
            static const char s_szRefused[] = "the sanitizer runtime refused the allocation hook\n";
            const ssize_t iWritten = ::write(STDERR_FILENO, s_szRefused, sizeof(s_szRefused) - 1);
            (void)iWritten;
            ::syscall(SYS_exit_group, 98);
        }
        s_iHookState.store(HookArmed);
        void* volatile pBlock = std::malloc(64);
        std::free(pBlock);
#else
        for (int i = 0; i < s_iSignalCount; ++i)
            ::raise(s_aiSignals[i]);
#endif
    }

    Base::CPreparedFatalEnd BlockEnd(const std::string& _strBlock)
    {
        Base::CPreparedFatalEnd end;
        end.m_strBlock = _strBlock;
        return end;
    }

    // Every handler that ends the process, on the alternate stack the crash
    // report sets up as the program does.
    TEST(SignalSafeEndTest, EveryHandlerEndsTheProcessWithoutAllocatingInsideTheAllocator)
    {
        const struct
        {
            const char* m_szName;
            void (*m_pRun)();
            int m_iStatus;
            const char* m_szError;
        } cases[] = {
            {"a termination signal during a bounded step",
             [] {
                 const Engine::CProcessorTimeBound bound(0ns, BlockEnd("the bound's end\n"), 37);
                 RaiseInsideTheAllocator({SIGTERM});
             },
             Engine::CProcessorTimeBound::TerminationStatus, ""},
            {"a hang-up during a bounded step",
             [] {
                 const Engine::CProcessorTimeBound bound(0ns, BlockEnd("the bound's end\n"), 37);
                 RaiseInsideTheAllocator({SIGHUP});
             },
             Engine::CProcessorTimeBound::TerminationStatus, ""},
            {"the step's processor time used up",
             [] {
                 const Engine::CProcessorTimeBound bound(0ns, BlockEnd("the bound's end\n"), 37);
                 RaiseInsideTheAllocator({SIGXCPU});
             },
             37, "the bound's end\n"},
            {"a fault",
             [] { RaiseInsideTheAllocator({SIGABRT}); },
             255, "Error: Unhandle Exception\n"},
            {"a termination signal the game did not answer in time",
             [] {
                 Engine::CTerminationDeadline::Install(60s);
                 RaiseInsideTheAllocator({SIGINT, SIGALRM});
             },
             Engine::CTerminationDeadline::Status,
             "Error: The game did not answer SIGINT within 60 s and ended without its quit save\n"},
        };
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szName);
            const ::Test::CLogFile log;
            const auto start = std::chrono::steady_clock::now();
            const ::Test::CChildEnd end = ::Test::RunInChild(
                [&] {
                    Engine::CCrashReport::Install();
                    testCase.m_pRun();
                    return std::string("not ended");
                },
                true);
            EXPECT_EQ(end.m_iStatus, testCase.m_iStatus) << end.m_strError;
            EXPECT_EQ(end.m_iSignal, 0);
            EXPECT_EQ(end.m_strError, testCase.m_szError);
            EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        }
    }
}
