#pragma once

#include <cstdint>
#include <vector>

namespace Engine
{
    // Encodes samples into an Ogg Vorbis file by vorbisenc: one vector of
    // samples (-1 to 1) per channel, all of the same length, at the given
    // rate and quality (-0.1 to 1), in a stream of the given serial. The
    // same samples and settings give the same bytes. False when the encoder
    // refuses the settings or the channels differ in length; _vFile is then
    // empty.
    bool EncodeOggVorbis(const std::vector<std::vector<float>>& _channels, long _iRate, float _fQuality,
                         int _iSerial, std::vector<std::uint8_t>& _vFile);
}
