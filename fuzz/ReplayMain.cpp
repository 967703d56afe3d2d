// Replays fuzz inputs without libFuzzer, so any compiler's sanitizer build
// can check that the committed corpus of a target still passes:
//
//     fuzz_replay <target> <file or folder>...
//
// Every regular file named (or found in a named folder, in name order) goes
// once through the target's LLVMFuzzerTestOneInput. A finding ends the
// program the way it ends the fuzzer (sanitizer report, abort), and so does
// one allocation past 512 MB, the fuzzer's limit: the small inputs of a
// corpus never need that much. Exit code 0 when every input passed, 1 when
// a file could not be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace
{
    constexpr std::size_t kAllocationLimit = std::size_t(512) << 20;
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
        std::fprintf(stderr, "finding: one allocation of %zu bytes, past the limit of %zu\n", _uSize,
                     kAllocationLimit);
        std::abort();
    }
    if (void* pMemory = std::malloc(_uSize ? _uSize : 1))
        return pMemory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* _pMemory) noexcept
{
    std::free(_pMemory);
}

[[gnu::noinline]] void operator delete(void* _pMemory, std::size_t) noexcept
{
    std::free(_pMemory);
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
    std::free(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory) noexcept
{
    std::free(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory, std::size_t) noexcept
{
    std::free(_pMemory);
}

[[gnu::noinline]] void operator delete[](void* _pMemory, const std::nothrow_t&) noexcept
{
    std::free(_pMemory);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize);
// A target that makes something once per process defines it, as libFuzzer
// allows; it runs before the first input.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* _pArgc, char*** _pArgv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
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
        std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
        std::uint8_t* pData = input.empty() ? nullptr : new std::uint8_t[input.size()];
        std::copy(input.begin(), input.end(), pData);
        LLVMFuzzerTestOneInput(pData, input.size());
        delete[] pData;
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
