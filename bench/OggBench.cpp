// Ogg Vorbis decoding speed, in times real time.
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/sound/OggDecoder.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
    constexpr int s_iOggChannels = 2;
    constexpr long s_iOggRate = 44100;
    constexpr double s_dOggSeconds = 10.0;

    // Ten seconds of a stereo chord, encoded at quality 0.4.
    std::string EncodeOgg()
    {
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, s_iOggChannels, s_iOggRate, 0.4f);
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block block;
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        ogg_stream_init(&stream, 4242);

        std::string strFile;
        ogg_page page;
        const auto writePage = [&strFile](const ogg_page& _page)
        {
            strFile.append(reinterpret_cast<const char*>(_page.header), static_cast<std::size_t>(_page.header_len));
            strFile.append(reinterpret_cast<const char*>(_page.body), static_cast<std::size_t>(_page.body_len));
        };
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        while (ogg_stream_flush(&stream, &page) != 0)
            writePage(page);

        const long iFrames = static_cast<long>(s_dOggSeconds * s_iOggRate);
        long iDone = 0;
        bool bEnd = false;
        while (!bEnd)
        {
            const long iCount = iFrames - iDone < 1024 ? iFrames - iDone : 1024;
            if (iCount > 0)
            {
                float** ppBuffer = vorbis_analysis_buffer(&dsp, static_cast<int>(iCount));
                for (long i = 0; i < iCount; ++i)
                {
                    const double dTime = static_cast<double>(iDone + i) / s_iOggRate;
                    ppBuffer[0][i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 440.0 * dTime));
                    ppBuffer[1][i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 554.4 * dTime));
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(iCount));
                iDone += iCount;
            }
            else
                vorbis_analysis_wrote(&dsp, 0);

            while (vorbis_analysis_blockout(&dsp, &block) == 1)
            {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet))
                {
                    ogg_stream_packetin(&stream, &packet);
                    while (ogg_stream_pageout(&stream, &page) != 0)
                    {
                        writePage(page);
                        if (ogg_page_eos(&page))
                            bEnd = true;
                    }
                }
            }
        }
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return strFile;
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
