// Fuzz target: the cut-scene loader ("ahsrtc" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahsrtc", _pData, _uSize);
    return 0;
}
