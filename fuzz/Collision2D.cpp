// Fuzz target: the collision data loader ("ahs2dcollision" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahs2dcollision", _pData, _uSize);
    return 0;
}
