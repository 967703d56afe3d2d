// Fuzz target: the effect loader ("ahsvfx" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahsvfx", _pData, _uSize);
    return 0;
}
