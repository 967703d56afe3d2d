// Fuzz target: the wave decoder: the header, then every sample.
#include "fuzz/FuzzSupport.h"

#include "base/StreamReader.h"
#include "engine/sound/WaveDecoder.h"
#include "engine/sound/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Base::CBuffer input = Fuzz::BufferOf(_pData, _uSize);
        Base::CStreamReader reader(&input);
        Engine::CSoundDecoder& decoder = Engine::CWaveDecoder::GetInstance();
        // The caller owns the description, also when the header ends the
        // input part-way.
        struct COwner
        {
            Engine::CSoundInfo* m_pInfo = nullptr;
            ~COwner() { delete m_pInfo; }
        } owner;
        Engine::CSoundInfo*& pInfo = owner.m_pInfo;
        if (!decoder.ReadHeader(reader, pInfo) || !pInfo)
            return;
        Base::CBuffer samples;
        // Every decode that delivers moves on, so the input bounds the loop;
        // the cap only keeps a fault from hanging the run.
        for (int i = 0; i < 100000; ++i)
        {
            samples.Clear();
            if (decoder.Decode(samples, 4096, reader, pInfo) <= 0)
                break;
        }
    });
    return 0;
}
