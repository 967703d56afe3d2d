// Fuzz target: the composite controller loader ("ahscompositecontroller" files), skeletons among them.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahscompositecontroller", _pData, _uSize);
    return 0;
}
