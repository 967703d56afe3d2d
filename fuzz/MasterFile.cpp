// Fuzz target: the master file loader ("kvsmasterfile" files).
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadThroughLoader("kvsmasterfile", _pData, _uSize);
    return 0;
}
