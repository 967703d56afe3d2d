// Fuzz target: our PNG decoder, up to the expanded pixels.
#include "fuzz/FuzzSupport.h"

#include "engine/resources/PngLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        const Base::CBuffer input = Fuzz::BufferOf(_pData, _uSize);
        Engine::CPngDecoder decoder;
        if (decoder.Decode(input, "fuzz.png"))
            decoder.GetPixels();
    });
    return 0;
}
