/*
 * Encodes per-channel float samples into a whole Ogg Vorbis file in memory with libvorbis and
 * libogg. The three header packets are flushed into pages of their own first. Samples then go in
 * blocks to the analysis stage. Each finished block passes through bitrate management into packets
 * and then into pages appended to the vector. The loop ends at the page that carries end of
 * stream, and all encoder state is local and cleared before returning true.
 */
#include "engine/sound/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>

namespace Engine
{
    namespace
    {
        // An Ogg page is stored as its header bytes directly followed by its body bytes.
        void AppendPage(std::vector<std::uint8_t>& _vFile, const ogg_page& _page)
        {
            _vFile.insert(_vFile.end(), _page.header, _page.header + _page.header_len);
            _vFile.insert(_vFile.end(), _page.body, _page.body + _page.body_len);
        }
    }

    bool EncodeOggVorbis(const std::vector<std::vector<float>>& _channels, long _iRate, float _fQuality,
                         int _iSerial, std::vector<std::uint8_t>& _vFile)
    {
        // Cleared before any check, so every false return leaves the vector empty.
        _vFile.clear();
        if (_channels.empty())
            return false;
        // The first channel sets the frame count; for example, channels of 48000 and 47999 samples
        // return false.
        const std::size_t uFrames = _channels.front().size();
        for (const std::vector<float>& channel : _channels)
        {
            if (channel.size() != uFrames)
                return false;
        }
        const int iChannels = static_cast<int>(_channels.size());
        vorbis_info info;
        vorbis_info_init(&info);
        // A nonzero result means vorbisenc refused the channel count, rate or quality; only the
        // info was initialised, so only it is cleared.
        if (vorbis_encode_init_vbr(&info, iChannels, _iRate, _fQuality) != 0)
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
        ogg_stream_init(&stream, _iSerial);

        ogg_packet header;
        ogg_packet headerComment;
        ogg_packet headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        ogg_page page;
        // Flushing forces the header packets out now, so the first audio packet starts on a new
        // page.
        while (ogg_stream_flush(&stream, &page) != 0)
            AppendPage(_vFile, page);

        // Blocks of 1024 frames, then the end of the stream.
        std::size_t uDone = 0;
        bool bEnd = false;
        while (!bEnd)
        {
            // For example, 2500 frames are fed as 1024, 1024 and 452, and every later pass gets 0.
            const std::size_t uCount = std::min<std::size_t>(uFrames - uDone, 1024);
            if (uCount > 0)
            {
                float** ppBuffer = vorbis_analysis_buffer(&dsp, static_cast<int>(uCount));
                for (int c = 0; c < iChannels; ++c)
                    std::copy_n(_channels[static_cast<std::size_t>(c)].begin() + static_cast<std::ptrdiff_t>(uDone),
                                uCount, ppBuffer[c]);
                vorbis_analysis_wrote(&dsp, static_cast<int>(uCount));
                uDone += uCount;
            }
            else
                vorbis_analysis_wrote(&dsp, 0);

            // Drains every block that is ready, so no analysed audio stays in the encoder between
            // passes.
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
                        // The end-of-stream page can only come after the zero-frame write, so
                        // every sample is in the file when the loop stops.
                        if (ogg_page_eos(&page))
                            bEnd = true;
                    }
                }
            }
        }
        // Libvorbis and libogg allocate internally, so each structure initialised above is cleared
        // here.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return true;
    }
}
