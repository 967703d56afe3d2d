/*
 * Builds a complete PNG file in memory from packed 8-bit RGB or RGBA rows. EncodePng puts filter
 * byte 0 in front of each row and deflates all rows with zlib in one call. It then writes the
 * signature and the IHDR, IDAT and IEND chunks through AppendChunk, which frames each payload with
 * its big-endian length and a CRC-32.
 */
#include "engine/resources/PngEncoder.h"

#include <zlib.h>

#include <cstddef>

namespace Engine
{
    namespace
    {
        void AppendBigEndian32(std::vector<std::uint8_t>& _vOut, std::uint32_t _uValue)
        {
            // Most significant byte first, as PNG requires: 0x01020304 appends 01 02 03 04.
            _vOut.push_back(static_cast<std::uint8_t>(_uValue >> 24));
            _vOut.push_back(static_cast<std::uint8_t>(_uValue >> 16));
            _vOut.push_back(static_cast<std::uint8_t>(_uValue >> 8));
            _vOut.push_back(static_cast<std::uint8_t>(_uValue));
        }

        void AppendChunk(std::vector<std::uint8_t>& _vOut, const char* _szType, const std::uint8_t* _pData,
                         std::size_t _uLength)
        {
            AppendBigEndian32(_vOut, static_cast<std::uint32_t>(_uLength));
            const std::size_t uTypeStart = _vOut.size();
            _vOut.insert(_vOut.end(), _szType, _szType + 4);
            if (_uLength != 0)
                _vOut.insert(_vOut.end(), _pData, _pData + _uLength);
            // The CRC covers the four type letters and the data but not the length, so it starts
            // at uTypeStart, after the length was appended.
            const uLong uCRC = crc32(0, _vOut.data() + uTypeStart, static_cast<uInt>(_uLength + 4));
            AppendBigEndian32(_vOut, static_cast<std::uint32_t>(uCRC));
        }
    }

    bool EncodePng(const std::vector<std::uint8_t>& _vPixels, std::uint32_t _uWidth, std::uint32_t _uHeight,
                   bool _bAlpha, std::vector<std::uint8_t>& _vFile)
    {
        const std::size_t uRowBytes = static_cast<std::size_t>(_uWidth) * (_bAlpha ? 4 : 3);
        // Example: width 3 with alpha gives 12 bytes per row, so a 3 x 2 image must be exactly 24
        // bytes.
        if (_uWidth == 0 || _uHeight == 0 || _vPixels.size() != uRowBytes * _uHeight)
            return false;
        // Every row gets filter 0 (none) in front.
        std::vector<std::uint8_t> vRows;
        vRows.reserve((uRowBytes + 1) * _uHeight);
        for (std::uint32_t uY = 0; uY < _uHeight; ++uY)
        {
            vRows.push_back(0);
            const auto itRow = _vPixels.begin() + static_cast<std::ptrdiff_t>(uRowBytes * uY);
            vRows.insert(vRows.end(), itRow, itRow + static_cast<std::ptrdiff_t>(uRowBytes));
        }

        // compressBound gives the worst-case size; compress2 then lowers uCompressedSize to the
        // bytes it wrote, and only those go into IDAT.
        uLongf uCompressedSize = compressBound(static_cast<uLong>(vRows.size()));
        std::vector<std::uint8_t> vCompressed(uCompressedSize);
        if (compress2(vCompressed.data(), &uCompressedSize, vRows.data(), static_cast<uLong>(vRows.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;

        static const std::uint8_t s_aSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        _vFile.assign(s_aSignature, s_aSignature + 8);
        std::vector<std::uint8_t> vHeader;
        AppendBigEndian32(vHeader, _uWidth);
        AppendBigEndian32(vHeader, _uHeight);
        // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then the compression, filter and interlace
        // methods, all 0.
        vHeader.push_back(8);
        vHeader.push_back(_bAlpha ? 6 : 2);
        vHeader.push_back(0);
        vHeader.push_back(0);
        vHeader.push_back(0);
        AppendChunk(_vFile, "IHDR", vHeader.data(), vHeader.size());
        AppendChunk(_vFile, "IDAT", vCompressed.data(), uCompressedSize);
        AppendChunk(_vFile, "IEND", nullptr, 0);
        return true;
    }
}
