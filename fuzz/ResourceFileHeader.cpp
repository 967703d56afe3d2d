// Fuzz target: the resource file header, through the reporting load of a
// whole file (TryLoadResource). The input is the file; its length chooses
// the text ("ahs") or binary ("kvs") type and whether the CRCs are checked.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadHeadedFile(_pData, _uSize, true);
    return 0;
}
