// Fuzz target: the localized texts loader ("ahslocalizedtexts" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("ahslocalizedtexts", _pData, _uSize);
    return 0;
}
