// Fuzz target: script sources ("kvass" files) compiled by the game's script
// compiler with the game's script interface registered, "#include"
// directives expanded (see FuzzScripts.h).
#include "fuzz/FuzzScripts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::PrepareScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::CompileScript("kvass", _pData, _uSize);
    return 0;
}
