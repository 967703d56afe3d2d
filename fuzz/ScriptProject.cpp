// Fuzz target: the script project loader ("kvsproj" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("kvsproj", _pData, _uSize);
    return 0;
}
