#pragma once

#include <cstdint>
#include <vector>

namespace Engine
{
    // Encodes a whole PNG file of 8-bit RGB (or RGBA) rows, top row first,
    // each row _uWidth pixels with no padding and no filter byte. The
    // output is the same for the same pixels, so generated files can be
    // compared byte for byte. False when zlib fails or the rows are not
    // _uWidth * _uHeight pixels; _vFile is then unspecified.
    bool EncodePng(const std::vector<std::uint8_t>& _vPixels, std::uint32_t _uWidth, std::uint32_t _uHeight,
                   bool _bAlpha, std::vector<std::uint8_t>& _vFile);
}
