// Fuzz target: a resource file of a type with a header, through the
// ordinary load (LoadResource, which reads it with CResourceLoader::
// LoadFile): a bad header ends the program, a wrong version or CRC throws.
// The input is the file; its length chooses the text ("ahs") or binary
// ("kvs") type and whether the CRCs are checked.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::LoadHeadedFile(_pData, _uSize, false);
    return 0;
}
