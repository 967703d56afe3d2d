// Ogg Vorbis decoding speed, in times real time.
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/SoundTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
    constexpr int s_iOggChannels = 2;
    constexpr long s_iOggRate = 44100;
    constexpr double s_dOggSeconds = 10.0;

    // Ten seconds of stereo sine waves, made as the sound tests make theirs.
    std::string EncodeOgg()
    {
        return Test::Sound::Ogg(s_iOggChannels, s_iOggRate, static_cast<std::uint32_t>(s_dOggSeconds * s_iOggRate));
    }

    // Decodes the whole stream in the half-second blocks of the players;
    // "x_realtime" is seconds of sound decoded per second.
    void BM_OggDecode(benchmark::State& _state)
    {
        static const std::string s_strFile = EncodeOgg();
        Base::CBuffer file(s_strFile.data(), static_cast<std::uint32_t>(s_strFile.size()));
        Engine::COggDecoder& decoder = Engine::COggDecoder::GetInstance();
        std::uint64_t uBytes = 0;
        for (auto _ : _state)
        {
            Base::CStreamReader reader(&file);
            Engine::CSoundInfo* pInfo = nullptr;
            decoder.ReadHeader(reader, pInfo);
            Base::CBuffer block;
            std::int32_t iCount = 0;
            while ((iCount = decoder.Decode(block, 88200, reader, pInfo)) > 0)
                uBytes += static_cast<std::uint64_t>(iCount);
            delete pInfo;
        }
        const double dExpected = s_dOggSeconds * s_iOggRate * s_iOggChannels * 2 * static_cast<double>(_state.iterations());
        if (static_cast<double>(uBytes) != dExpected)
            _state.SkipWithError("the Ogg stream did not decode to its length");
        _state.counters["x_realtime"] =
            benchmark::Counter(s_dOggSeconds * static_cast<double>(_state.iterations()), benchmark::Counter::kIsRate);
    }

    BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);
}
