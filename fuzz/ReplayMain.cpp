// Replays fuzz inputs without libFuzzer, so any compiler's sanitizer build
// can check that the committed corpus of a target still passes:
//
//     fuzz_replay <target> [-timeout=<seconds>] [-memory_limit_mb=<MB>] <file or folder>...
//
// Every regular file named (or found in a named folder, in name order) goes
// once through the target's LLVMFuzzerTestOneInput. A finding ends the
// program the way it ends the fuzzer (sanitizer report, abort), and so does
// an input that runs past its time (10 s unless -timeout says otherwise),
// holds more than its memory (1024 MB unless -memory_limit_mb says
// otherwise) or asks for more than 512 MB in one allocation, the fuzzer's
// limit; each of these names the input on standard error. The memory is
// what the input holds on the heap beyond what the process held when the
// input began: every block of malloc, calloc, realloc, the aligned
// allocators and new, whichever library asks for it. Without a sanitizer
// this file supplies the C library's allocation functions to the whole
// process, so the allocation that would pass a limit is refused before it
// is made; under a sanitizer, which supplies them itself, its allocation
// hooks count each block once it is made, and the block that passed a limit
// ends the program there.
// Exit code 0 when every input passed, with the slowest input and the one
// that held most; 1 when a file could not be read or an option is wrong.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HM_REPLAY_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HM_REPLAY_SANITIZER_HOOKS 1
#endif
#endif

namespace
{
    constexpr std::size_t kAllocationLimit = std::size_t(512) << 20;

    // Bytes held on the heap, as the allocator counts them. Signed: under
    // a sanitizer, a block made before the hooks were installed may be
    // released after.
    std::atomic<std::int64_t> s_iHeld{0};
    // What the process held when the input being replayed began, and what
    // the input may add to it; no limit between inputs.
    std::atomic<std::int64_t> s_iBefore{0};
    std::atomic<std::size_t> s_uLimit{SIZE_MAX};
    // The most s_iHeld reached during the input.
    std::atomic<std::int64_t> s_iPeak{0};
    // The input being replayed, for the findings' messages, and the time-out
    // message ready to be written from the signal handler.
    char s_szInput[4096] = "";
    char s_szTimeOutMessage[4400] = "";

    // The bytes the input holds beyond what the process held before it.
    std::size_t AddedBytes()
    {
        const std::int64_t iAdded =
            s_iHeld.load(std::memory_order_relaxed) - s_iBefore.load(std::memory_order_relaxed);
        return iAdded > 0 ? static_cast<std::size_t>(iAdded) : 0;
    }

    // Writes the finding's line and ends the program. Neither allocates: it
    // may be called from inside the allocator.
    [[noreturn]] [[gnu::format(printf, 1, 2)]] void Finding(const char* _szFormat, ...)
    {
        static char s_szMessage[4600];
        std::va_list arguments;
        va_start(arguments, _szFormat);
        std::vsnprintf(s_szMessage, sizeof(s_szMessage), _szFormat, arguments);
        va_end(arguments);
        const ssize_t iIgnored = write(STDERR_FILENO, s_szMessage, std::strlen(s_szMessage));
        (void)iIgnored;
        std::abort();
    }

    [[noreturn]] void MemoryFinding(std::size_t _uMore, std::size_t _uHeld)
    {
        Finding("finding: %s would hold more than its memory limit of %zu MB: %zu bytes asked for, "
                "%zu bytes held already\n",
                s_szInput, s_uLimit.load(std::memory_order_relaxed) >> 20, _uMore, _uHeld);
    }

    // Ends the program with a finding when a block of _uSize bytes is past
    // the limit of one allocation, or when _uMore bytes more than the input
    // holds take it past its memory limit.
    void CheckAllocation(std::size_t _uSize, std::size_t _uMore)
    {
        if (_uSize > kAllocationLimit)
        {
            Finding("finding: %s asks for one allocation of %zu bytes, past the limit of %zu\n", s_szInput,
                    _uSize, kAllocationLimit);
        }
        const std::size_t uHeld = AddedBytes();
        const std::size_t uLimit = s_uLimit.load(std::memory_order_relaxed);
        if (uHeld > uLimit || _uMore > uLimit - uHeld)
            MemoryFinding(_uMore, uHeld);
    }

    void CountAllocation(std::size_t _uSize)
    {
        const std::int64_t iHeld =
            s_iHeld.fetch_add(static_cast<std::int64_t>(_uSize), std::memory_order_relaxed) +
            static_cast<std::int64_t>(_uSize);
        // Only for the summary: a race between threads may lose a peak.
        if (iHeld > s_iPeak.load(std::memory_order_relaxed))
            s_iPeak.store(iHeld, std::memory_order_relaxed);
    }

    void CountRelease(std::size_t _uSize)
    {
        s_iHeld.fetch_sub(static_cast<std::int64_t>(_uSize), std::memory_order_relaxed);
    }

    extern "C" void OnTimeOut(int)
    {
        const ssize_t iIgnored = write(STDERR_FILENO, s_szTimeOutMessage, std::strlen(s_szTimeOutMessage));
        (void)iIgnored;
        std::abort();
    }
}

#ifdef HM_REPLAY_SANITIZER_HOOKS

// The sanitizers' allocator interface (not every compiler installs its
// header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*_pMallocHook)(const volatile void*, std::size_t),
                                                         void (*_pFreeHook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* _pMemory);
extern "C" int __sanitizer_get_ownership(const volatile void* _pMemory);

namespace
{
    // Called by the sanitizer's allocator for every block it has made, from
    // malloc to new; the block is there already, so a limit it passed ends
    // the program now.
    void OnAllocation(const volatile void*, std::size_t _uSize)
    {
        CheckAllocation(_uSize, _uSize);
        CountAllocation(_uSize);
    }

    // Called before the block is released; a pointer the allocator does not
    // own (a double free about to be reported) counts nothing.
    void OnRelease(const volatile void* _pMemory)
    {
        if (__sanitizer_get_ownership(_pMemory))
            CountRelease(__sanitizer_get_allocated_size(_pMemory));
    }

    // Before the program's own constructors, so that their blocks count.
    [[gnu::constructor(101)]] void InstallHooks()
    {
        __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease);
    }
}

#else

// The C library's own allocator, under other names.
extern "C"
{
    void* __libc_malloc(std::size_t _uSize);
    void* __libc_calloc(std::size_t _uCount, std::size_t _uSize);
    void* __libc_realloc(void* _pMemory, std::size_t _uSize);
    void* __libc_memalign(std::size_t _uAlignment, std::size_t _uSize);
    void* __libc_valloc(std::size_t _uSize);
    void* __libc_pvalloc(std::size_t _uSize);
    void __libc_free(void* _pMemory);
}

namespace
{
    // A new block of _uSize bytes that _allocate asks the C library for,
    // checked against the limits before and counted after; null as the C
    // library gives it.
    template <class TAllocate>
    void* CountedBlock(std::size_t _uSize, TAllocate _allocate)
    {
        CheckAllocation(_uSize, _uSize);
        void* pMemory = _allocate();
        if (pMemory)
            CountAllocation(malloc_usable_size(pMemory));
        return pMemory;
    }
}

// The C library's allocator under the names every library of the process
// calls: these definitions take the place of the C library's (new and
// delete come here too, through the standard library's malloc and free).
// The C library's own functions that allocate (strdup, reallocarray...)
// call these as well.
extern "C"
{
    void* malloc(std::size_t _uSize) noexcept
    {
        return CountedBlock(_uSize, [&] { return __libc_malloc(_uSize); });
    }

    void free(void* _pMemory) noexcept
    {
        if (_pMemory)
            CountRelease(malloc_usable_size(_pMemory));
        __libc_free(_pMemory);
    }

    void* calloc(std::size_t _uCount, std::size_t _uSize) noexcept
    {
        // A product that overflows asks for more than any limit.
        std::size_t uTotal = 0;
        if (__builtin_mul_overflow(_uCount, _uSize, &uTotal))
            uTotal = SIZE_MAX;
        return CountedBlock(uTotal, [&] { return __libc_calloc(_uCount, _uSize); });
    }

    void* realloc(void* _pMemory, std::size_t _uSize) noexcept
    {
        if (!_pMemory)
            return malloc(_uSize);
        const std::size_t uOld = malloc_usable_size(_pMemory);
        CheckAllocation(_uSize, _uSize > uOld ? _uSize - uOld : 0);
        void* pMemory = __libc_realloc(_pMemory, _uSize);
        if (pMemory)
        {
            CountRelease(uOld);
            CountAllocation(malloc_usable_size(pMemory));
        }
        else if (_uSize == 0)
        {
            // The C library releases the block for a size of 0.
            CountRelease(uOld);
        }
        return pMemory;
    }

    void* memalign(std::size_t _uAlignment, std::size_t _uSize) noexcept
    {
        return CountedBlock(_uSize, [&] { return __libc_memalign(_uAlignment, _uSize); });
    }

    void* aligned_alloc(std::size_t _uAlignment, std::size_t _uSize) noexcept
    {
        return memalign(_uAlignment, _uSize);
    }

    int posix_memalign(void** _ppMemory, std::size_t _uAlignment, std::size_t _uSize) noexcept
    {
        if (_uAlignment % sizeof(void*) != 0 || (_uAlignment & (_uAlignment - 1)) != 0)
            return EINVAL;
        void* pMemory = memalign(_uAlignment, _uSize);
        if (!pMemory)
            return ENOMEM;
        *_ppMemory = pMemory;
        return 0;
    }

    void* valloc(std::size_t _uSize) noexcept
    {
        return CountedBlock(_uSize, [&] { return __libc_valloc(_uSize); });
    }

    void* pvalloc(std::size_t _uSize) noexcept
    {
        return CountedBlock(_uSize, [&] { return __libc_pvalloc(_uSize); });
    }
}

#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize);
// A target that makes something once per process defines it, as libFuzzer
// allows; it runs before the first input.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* _pArgc, char*** _pArgv);

namespace
{
    // The number after "<_szName>=" when _szArgument is that option; false
    // when it is another argument. A value that is not a whole number from
    // 1 to _uMax, digits only, ends the program with status 1.
    bool ReadOption(const char* _szArgument, const char* _szName, const char* _szUnit, std::uint64_t _uMax,
                    std::uint64_t& _uValue)
    {
        const std::size_t uLength = std::strlen(_szName);
        if (std::strncmp(_szArgument, _szName, uLength) != 0 || _szArgument[uLength] != '=')
            return false;
        const char* szValue = _szArgument + uLength + 1;
        std::uint64_t uValue = 0;
        bool bValid = *szValue != '\0';
        for (const char* pDigit = szValue; bValid && *pDigit != '\0'; ++pDigit)
        {
            const unsigned uDigit = static_cast<unsigned>(*pDigit - '0');
            bValid = *pDigit >= '0' && *pDigit <= '9' && uValue <= (_uMax - uDigit) / 10;
            uValue = uValue * 10 + uDigit;
        }
        if (!bValid || uValue == 0)
        {
            std::fprintf(stderr, "fuzz_replay: %s: %s needs a whole number of %s from 1 to %llu\n", _szArgument,
                         _szName, _szUnit, static_cast<unsigned long long>(_uMax));
            std::exit(1);
        }
        _uValue = uValue;
        return true;
    }
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    // The limits the timer and the count of bytes can hold.
    constexpr std::uint64_t kMaxSeconds = std::numeric_limits<unsigned>::max();
    constexpr std::uint64_t kMaxMegabytes = SIZE_MAX >> 20;
    std::uint64_t uSeconds = 10;
    std::uint64_t uMegabytes = 1024;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        if (ReadOption(argv[i], "-timeout", "seconds", kMaxSeconds, uSeconds) ||
            ReadOption(argv[i], "-memory_limit_mb", "megabytes", kMaxMegabytes, uMegabytes))
            continue;
        std::error_code error;
        if (fs::is_directory(argv[i], error))
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(argv[i], error))
                if (entry.is_regular_file(error))
                    files.push_back(entry.path());
        }
        else
            files.emplace_back(argv[i]);
    }
    std::sort(files.begin(), files.end());
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    struct sigaction action = {};
    action.sa_handler = &OnTimeOut;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);

    using Clock = std::chrono::steady_clock;
    double dSlowest = 0.0;
    std::string strSlowest;
    std::size_t uMost = 0;
    std::string strMost;
    for (const fs::path& file : files)
    {
        std::ifstream stream(file, std::ios::binary);
        if (!stream)
        {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A copy of its own, as libFuzzer gives, so that reading past the
        // input is caught.
        std::uint8_t* pData = bytes.empty() ? nullptr : new std::uint8_t[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), pData);

        std::snprintf(s_szInput, sizeof(s_szInput), "%s", file.c_str());
        std::snprintf(s_szTimeOutMessage, sizeof(s_szTimeOutMessage),
                      "finding: %s runs longer than %llu s of processor time\n", s_szInput,
                      static_cast<unsigned long long>(uSeconds));
        const std::int64_t iBefore = s_iHeld.load(std::memory_order_relaxed);
        s_iPeak.store(iBefore, std::memory_order_relaxed);
        s_iBefore.store(iBefore, std::memory_order_relaxed);
        s_uLimit.store(static_cast<std::size_t>(uMegabytes) << 20, std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        // Processor time, the process's threads together, rather than the
        // time on the clock: the test command replays beside other tests
        // on busy cores, where an input's second can take ten.
        itimerval limit = {};
        limit.it_value.tv_sec = static_cast<time_t>(uSeconds);
        setitimer(ITIMER_PROF, &limit, nullptr);
        LLVMFuzzerTestOneInput(pData, bytes.size());
        const itimerval stop = {};
        setitimer(ITIMER_PROF, &stop, nullptr);
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        s_uLimit.store(SIZE_MAX, std::memory_order_relaxed);
        delete[] pData;

        if (dSeconds >= dSlowest)
        {
            dSlowest = dSeconds;
            strSlowest = file.filename().string();
        }
        const std::size_t uPeak = static_cast<std::size_t>(s_iPeak.load(std::memory_order_relaxed) - iBefore);
        if (uPeak >= uMost)
        {
            uMost = uPeak;
            strMost = file.filename().string();
        }
        s_szInput[0] = '\0';
    }
    std::printf("%zu inputs replayed", files.size());
    if (!files.empty())
        std::printf("; slowest %s, %.2f s; most memory %s, %.1f MB", strSlowest.c_str(), dSlowest,
                    strMost.c_str(), static_cast<double>(uMost) / (1 << 20));
    std::printf("\n");
    return 0;
}
