// Fuzz target: the four shader loaders ("pssource", "psobject", "vssource",
// "vsobject" files), each fed the input in turn.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    for (const char* szExtension : {"pssource", "psobject", "vssource", "vsobject"})
        Fuzz::LoadThroughLoader(szExtension, _pData, _uSize);
    return 0;
}
