// Fuzz target: compiled scripts ("kvaso" files), loaded and made into a
// program by the game's script compiler (see FuzzScripts.h).
#include "fuzz/FuzzScripts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::PrepareScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::CompileScript("kvaso", _pData, _uSize);
    return 0;
}
