// A fuzz target for the replayer's own tests: its input says what memory to
// take and how, one command a line, and the replayer's limits must see it.
//
//     malloc <MB>     takes the megabytes in blocks of 8 MB, then releases them
//     calloc <MB>     the same through calloc
//     realloc <MB>    one block grown 8 MB at a time through realloc
//     aligned <MB>    the same as malloc through aligned_alloc
//     new <MB>        the same through operator new
//     one <MB>        one block of the size
//     keep <MB>       one block kept after the input, until "release"
//     release         releases the kept block
//     spin            runs until the process is ended
//     wait <ms>       sleeps that long, using no processor time
//
// The C functions are called as a shared library calls them, through the
// names the dynamic linker gives the whole process (dlsym), never through
// this program's own binding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr std::size_t kMegabyte = std::size_t(1) << 20;
    constexpr std::size_t kBlock = 8 * kMegabyte;

    template <class TFunction>
    TFunction* ProcessFunction(const char* _szName)
    {
        return reinterpret_cast<TFunction*>(dlsym(RTLD_DEFAULT, _szName));
    }

    void* s_pKept = nullptr;

    // Writes to each block, so that the compiler keeps it and the system
    // gives it a page.
    void Touch(void* _pBlock)
    {
        if (_pBlock)
            *static_cast<volatile char*>(_pBlock) = 1;
    }

    void Run(const std::string& _strCommand, std::size_t _uMegabytes)
    {
        static auto* const s_pMalloc = ProcessFunction<void*(std::size_t)>("malloc");
        static auto* const s_pCalloc = ProcessFunction<void*(std::size_t, std::size_t)>("calloc");
        static auto* const s_pRealloc = ProcessFunction<void*(void*, std::size_t)>("realloc");
        static auto* const s_pAlignedAlloc = ProcessFunction<void*(std::size_t, std::size_t)>("aligned_alloc");
        static auto* const s_pFree = ProcessFunction<void(void*)>("free");
        const std::size_t uBytes = _uMegabytes * kMegabyte;
        std::vector<void*> vecBlocks;
        vecBlocks.reserve(uBytes / kBlock + 1);
        if (_strCommand == "malloc" || _strCommand == "calloc" || _strCommand == "aligned")
        {
            for (std::size_t uTaken = 0; uTaken < uBytes; uTaken += kBlock)
            {
                void* pBlock = _strCommand == "malloc"   ? s_pMalloc(kBlock)
                               : _strCommand == "calloc" ? s_pCalloc(1, kBlock)
                                                         : s_pAlignedAlloc(64, kBlock);
                Touch(pBlock);
                vecBlocks.push_back(pBlock);
            }
        }
        else if (_strCommand == "realloc")
        {
            void* pBlock = nullptr;
            for (std::size_t uSize = kBlock; uSize <= uBytes; uSize += kBlock)
            {
                pBlock = s_pRealloc(pBlock, uSize);
                Touch(pBlock);
            }
            vecBlocks.push_back(pBlock);
        }
        else if (_strCommand == "new")
        {
            for (std::size_t uTaken = 0; uTaken < uBytes; uTaken += kBlock)
            {
                vecBlocks.push_back(::operator new(kBlock));
                Touch(vecBlocks.back());
            }
            for (void* pBlock : vecBlocks)
                ::operator delete(pBlock);
            return;
        }
        else if (_strCommand == "one")
        {
            void* pBlock = s_pMalloc(uBytes);
            Touch(pBlock);
            vecBlocks.push_back(pBlock);
        }
        else if (_strCommand == "keep")
        {
            s_pKept = s_pMalloc(uBytes);
            Touch(s_pKept);
        }
        else if (_strCommand == "release")
        {
            s_pFree(s_pKept);
            s_pKept = nullptr;
        }
        else if (_strCommand == "wait")
            std::this_thread::sleep_for(std::chrono::milliseconds(_uMegabytes));
        else if (_strCommand == "spin")
        {
            for (volatile std::uint64_t uTurn = 0;; uTurn = uTurn + 1)
            {
            }
        }
        for (void* pBlock : vecBlocks)
            s_pFree(pBlock);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    const std::string strInput(reinterpret_cast<const char*>(_pData), _uSize);
    std::size_t uStart = 0;
    while (uStart < strInput.size())
    {
        std::size_t uEnd = strInput.find('\n', uStart);
        if (uEnd == std::string::npos)
            uEnd = strInput.size();
        char szCommand[16] = "";
        unsigned long uMegabytes = 0;
        if (std::sscanf(strInput.substr(uStart, uEnd - uStart).c_str(), "%15s %lu", szCommand, &uMegabytes) >= 1)
            Run(szCommand, uMegabytes);
        uStart = uEnd + 1;
    }
    return 0;
}
