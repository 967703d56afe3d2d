// Fuzz target: the Ogg Vorbis decoder through our vorbisfile callbacks: the header, then every sample.
#include "fuzz/FuzzSupport.h"

#include "engine/sound/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::DecodeSound(Engine::COggDecoder::GetInstance(), _pData, _uSize); });
    return 0;
}
