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
// what the input holds through new (every container and string of the
// program) beyond what the process held when the input began: counted in
// this process as it is asked for, so the allocation that would pass the
// limit is refused before it is made, under the sanitizers as without them.
// Exit code 0 when every input passed, with the slowest input and the one
// that held most; 1 when a file could not be read or an option is wrong.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr std::size_t kAllocationLimit = std::size_t(512) << 20;

    // Bytes held through new, as the allocator counts them.
    std::atomic<std::size_t> s_uHeld{0};
    // What the process held when the input being replayed began, and what
    // the input may add to it; no limit between inputs.
    std::atomic<std::size_t> s_uBefore{0};
    std::atomic<std::size_t> s_uLimit{SIZE_MAX};
    // The most s_uHeld reached during the input.
    std::atomic<std::size_t> s_uPeak{0};
    // The input being replayed, for the findings' messages, and the time-out
    // message ready to be written from the signal handler.
    char s_szInput[4096] = "";
    char s_szTimeOutMessage[4400] = "";

    // The bytes the input holds beyond what the process held before it.
    std::size_t AddedBytes()
    {
        const std::size_t uBefore = s_uBefore.load(std::memory_order_relaxed);
        const std::size_t uHeld = s_uHeld.load(std::memory_order_relaxed);
        return uHeld > uBefore ? uHeld - uBefore : 0;
    }

    // Whether holding _uMore bytes more would take the input past its limit.
    bool ExceedsLimit(std::size_t _uMore)
    {
        const std::size_t uAdded = AddedBytes();
        const std::size_t uLimit = s_uLimit.load(std::memory_order_relaxed);
        return uAdded > uLimit || _uMore > uLimit - uAdded;
    }

    [[noreturn]] void MemoryFinding(std::size_t _uMore)
    {
        std::fprintf(stderr, "finding: %s would hold more than its memory limit of %zu MB: %zu bytes asked for, "
                             "%zu bytes held already\n",
                     s_szInput, s_uLimit.load(std::memory_order_relaxed) >> 20, _uMore, AddedBytes());
        std::abort();
    }

    extern "C" void OnTimeOut(int)
    {
        const ssize_t iIgnored = write(STDERR_FILENO, s_szTimeOutMessage, std::strlen(s_szTimeOutMessage));
        (void)iIgnored;
        std::abort();
    }
}

// Every plain form of new and delete goes through malloc and free here: the
// sanitizer replaces each form on its own, so one left out would pair its
// allocation with our free. Kept out of line: inlined, the compiler would see
// malloc's memory reach free through new and delete and take it for a
// mismatch.
[[gnu::noinline]] void* operator new(std::size_t _uSize)
{
    if (_uSize > kAllocationLimit)
    {
        std::fprintf(stderr, "finding: %s asks for one allocation of %zu bytes, past the limit of %zu\n",
                     s_szInput, _uSize, kAllocationLimit);
        std::abort();
    }
    if (ExceedsLimit(_uSize))
        MemoryFinding(_uSize);
    void* pMemory = std::malloc(_uSize ? _uSize : 1);
    if (!pMemory)
        throw std::bad_alloc();
    const std::size_t uSize = malloc_usable_size(pMemory);
    const std::size_t uHeld = s_uHeld.fetch_add(uSize, std::memory_order_relaxed) + uSize;
    // Only for the summary: a race between threads may lose a peak.
    if (uHeld > s_uPeak.load(std::memory_order_relaxed))
        s_uPeak.store(uHeld, std::memory_order_relaxed);
    return pMemory;
}

[[gnu::noinline]] void operator delete(void* _pMemory) noexcept
{
    if (_pMemory)
        s_uHeld.fetch_sub(malloc_usable_size(_pMemory), std::memory_order_relaxed);
    std::free(_pMemory);
}

[[gnu::noinline]] void operator delete(void* _pMemory, std::size_t) noexcept
{
    operator delete(_pMemory);
}

[[gnu::noinline]] void* operator new(std::size_t _uSize, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new(_uSize);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

[[gnu::noinline]] void* operator new[](std::size_t _uSize)
{
    return operator new(_uSize);
}

[[gnu::noinline]] void* operator new[](std::size_t _uSize, const std::nothrow_t& _tag) noexcept
{
    return operator new(_uSize, _tag);
}

[[gnu::noinline]] void operator delete(void* _pMemory, const std::nothrow_t&) noexcept
{
    operator delete(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory) noexcept
{
    operator delete(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory, std::size_t) noexcept
{
    operator delete(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory, const std::nothrow_t&) noexcept
{
    operator delete(_pMemory);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize);
// A target that makes something once per process defines it, as libFuzzer
// allows; it runs before the first input.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* _pArgc, char*** _pArgv);

namespace
{
    // The number after "<_szName>=" when _szArgument is that option; false
    // when it is another argument. A value that is not a whole number above
    // 0 ends the program with status 1.
    bool ReadOption(const char* _szArgument, const char* _szName, unsigned long& _uValue)
    {
        const std::size_t uLength = std::strlen(_szName);
        if (std::strncmp(_szArgument, _szName, uLength) != 0 || _szArgument[uLength] != '=')
            return false;
        char* pEnd = nullptr;
        errno = 0;
        _uValue = std::strtoul(_szArgument + uLength + 1, &pEnd, 10);
        if (errno != 0 || pEnd == _szArgument + uLength + 1 || *pEnd != '\0' || _uValue == 0)
        {
            std::fprintf(stderr, "fuzz_replay: %s needs a whole number above 0\n", _szName);
            std::exit(1);
        }
        return true;
    }
}

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    unsigned long uSeconds = 10;
    unsigned long uMegabytes = 1024;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        if (ReadOption(argv[i], "-timeout", uSeconds) || ReadOption(argv[i], "-memory_limit_mb", uMegabytes))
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
    sigaction(SIGALRM, &action, nullptr);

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
        std::snprintf(s_szTimeOutMessage, sizeof(s_szTimeOutMessage), "finding: %s runs longer than %lu s\n",
                      s_szInput, uSeconds);
        const std::size_t uBefore = s_uHeld.load(std::memory_order_relaxed);
        s_uPeak.store(uBefore, std::memory_order_relaxed);
        s_uBefore.store(uBefore, std::memory_order_relaxed);
        s_uLimit.store(std::size_t(uMegabytes) << 20, std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        alarm(static_cast<unsigned>(uSeconds));
        LLVMFuzzerTestOneInput(pData, bytes.size());
        alarm(0);
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        s_uLimit.store(SIZE_MAX, std::memory_order_relaxed);
        delete[] pData;

        if (dSeconds >= dSlowest)
        {
            dSlowest = dSeconds;
            strSlowest = file.filename().string();
        }
        const std::size_t uPeak = s_uPeak.load(std::memory_order_relaxed) - uBefore;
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
