#include "support/DeflatedZeros.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace Test
{
    namespace
    {
        constexpr std::uint32_t s_uPiece = 1u << 20;

        // Raw deflate of _uBytes zeros: with Z_FULL_FLUSH the blocks end on
        // a byte and refer to nothing before them, so that copies of them
        // can follow each other; Z_FINISH marks the last block.
        std::string RawDeflate(std::uint32_t _uBytes, int _iFlush)
        {
            z_stream stream{};
            if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::runtime_error("deflateInit2 failed");
            std::vector<Bytef> zeros(_uBytes, 0);
            std::vector<Bytef> out(deflateBound(&stream, _uBytes) + 64);
            stream.next_in = zeros.data();
            stream.avail_in = _uBytes;
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int iResult = deflate(&stream, _iFlush);
            const std::size_t uSize = out.size() - stream.avail_out;
            deflateEnd(&stream);
            if (iResult == Z_STREAM_ERROR || stream.avail_in != 0)
                throw std::runtime_error("deflate failed");
            return std::string(reinterpret_cast<const char*>(out.data()), uSize);
        }
    }

    std::string DeflatedZeros(std::uint64_t _uBytes)
    {
        // The zlib header of the best compression, with its check bits.
        std::string strStream("\x78\xDA", 2);
        const std::string strPiece = RawDeflate(s_uPiece, Z_FULL_FLUSH);
        for (std::uint64_t i = 0; i < _uBytes / s_uPiece; ++i)
            strStream += strPiece;
        strStream += RawDeflate(static_cast<std::uint32_t>(_uBytes % s_uPiece), Z_FINISH);
        // Adler-32 of zeros: the first sum stays 1, the second adds 1 a byte.
        const std::uint32_t uAdler = static_cast<std::uint32_t>(((_uBytes % 65521) << 16) | 1);
        for (int iShift = 24; iShift >= 0; iShift -= 8)
            strStream += static_cast<char>((uAdler >> iShift) & 0xFF);
        return strStream;
    }
}
