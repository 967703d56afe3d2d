// Fuzz target: the wave decoder: the header, then every sample.
#include "fuzz/FuzzSupport.h"

#include "engine/sound/WaveDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::DecodeSound(Engine::CWaveDecoder::GetInstance(), _pData, _uSize); });
    return 0;
}
