#include "tools/sampledata/SampleTone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tools
{
    namespace
    {
        constexpr long s_iRate = 22050;
        constexpr int s_iSerial = 0x484D;
        constexpr double s_dPi = 3.14159265358979323846;

        void AppendPage(std::vector<std::uint8_t>& _vFile, const ogg_page& _page)
        {
            _vFile.insert(_vFile.end(), _page.header, _page.header + _page.header_len);
            _vFile.insert(_vFile.end(), _page.body, _page.body + _page.body_len);
        }
    }

    bool EncodeTone(const CToneSpec& _spec, std::vector<std::uint8_t>& _vFile)
    {
        _vFile.clear();
        vorbis_info info;
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, 1, s_iRate, 0.3f) != 0)
        {
            vorbis_info_clear(&info);
            return false;
        }
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block block;
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        ogg_stream_init(&stream, s_iSerial);

        ogg_packet header;
        ogg_packet headerComment;
        ogg_packet headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0)
            AppendPage(_vFile, page);

        const std::uint32_t uFrames =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(_spec.m_fSeconds * static_cast<float>(s_iRate)));
        // Fades of 5 ms, or less for very short tones.
        const std::uint32_t uFade = std::min<std::uint32_t>(static_cast<std::uint32_t>(s_iRate / 200), uFrames / 2);
        double dPhase = 0.0;
        std::uint32_t uDone = 0;
        bool bEnd = false;
        while (!bEnd)
        {
            const std::uint32_t uCount = std::min<std::uint32_t>(uFrames - uDone, 1024);
            if (uCount > 0)
            {
                float** ppBuffer = vorbis_analysis_buffer(&dsp, static_cast<int>(uCount));
                for (std::uint32_t i = 0; i < uCount; ++i)
                {
                    const std::uint32_t uFrame = uDone + i;
                    const double dAlong = static_cast<double>(uFrame) / uFrames;
                    const double dHz = _spec.m_fStartHz + (_spec.m_fEndHz - _spec.m_fStartHz) * dAlong;
                    dPhase += 2.0 * s_dPi * dHz / s_iRate;
                    double dGain = _spec.m_fVolume;
                    if (uFade > 0 && uFrame < uFade)
                        dGain *= static_cast<double>(uFrame) / uFade;
                    if (uFade > 0 && uFrames - uFrame <= uFade)
                        dGain *= static_cast<double>(uFrames - uFrame - 1) / uFade;
                    ppBuffer[0][i] = static_cast<float>(dGain * std::sin(dPhase));
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(uCount));
                uDone += uCount;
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
                        AppendPage(_vFile, page);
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
        return true;
    }
}
