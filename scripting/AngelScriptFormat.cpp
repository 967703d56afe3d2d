#include "scripting/AngelScriptFormat.h"

#include "scripting/AngelScript.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

// The script library's string class, declared here only as far as this file
// uses it: the library's headers do not declare it, and it lives outside the
// library's namespace. Its members are the library's exports.
class asCString
{
public:
    std::size_t Format(const char* _szFormat, ...);
    void Assign(const char* _szText, std::size_t _uLength);
};

namespace
{
    std::atomic<std::size_t> s_uFormatCount{0};
}

namespace Scripting
{
    std::size_t LibraryFormatCount()
    {
        return s_uFormatCount.load(std::memory_order_relaxed);
    }
}

// Formats the text whole, however long: measured first on a copy of the
// arguments, then written into a buffer of that size, which the string then
// takes. Returns the text's length; a format the C library cannot write, or
// a buffer the library's allocator refuses, leaves the string empty. The
// buffer is the library's own memory (the arguments may point into this
// very string, so it cannot be written in place): a build left part-way
// inside the library's allocation (see CAngelScriptProgram::SetBuildRunner)
// leaves nothing of the program's behind.
std::size_t asCString::Format(const char* _szFormat, ...)
{
    s_uFormatCount.fetch_add(1, std::memory_order_relaxed);
    va_list args;
    va_start(args, _szFormat);
    va_list measured;
    va_copy(measured, args);
    char small[256];
    const int iLength = std::vsnprintf(small, sizeof(small), _szFormat, measured);
    va_end(measured);
    std::size_t uLength = 0;
    if (iLength >= 0 && static_cast<std::size_t>(iLength) < sizeof(small))
    {
        uLength = static_cast<std::size_t>(iLength);
        Assign(small, uLength);
    }
    else if (iLength >= 0)
    {
        uLength = static_cast<std::size_t>(iLength);
        char* pWhole = static_cast<char*>(AngelScript::asAllocMem(uLength + 1));
        if (pWhole)
        {
            std::vsnprintf(pWhole, uLength + 1, _szFormat, args);
            Assign(pWhole, uLength);
            AngelScript::asFreeMem(pWhole);
        }
        else
        {
            uLength = 0;
            Assign("", 0);
        }
    }
    else
        Assign("", 0);
    va_end(args);
    return uLength;
}
