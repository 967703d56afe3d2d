// Fuzz target: the sound mix data loader ("ahssoundmixdata" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahssoundmixdata", _pData, _uSize);
    return 0;
}
