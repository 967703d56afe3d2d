#pragma once

#include <cstdint>
#include <vector>

namespace Tools
{
    // One sound of the generated data: a sine that slides from one pitch to
    // another, faded in and out so it starts and ends without a click.
    struct CToneSpec
    {
        float m_fStartHz = 440.0f;
        float m_fEndHz = 440.0f;
        float m_fSeconds = 0.2f;
        float m_fVolume = 0.3f;
    };

    // The Ogg Vorbis file of the tone: mono, 22050 Hz, quality 0.3, a fixed
    // stream serial, so the same tone always gives the same bytes. False
    // when the encoder refuses the settings.
    bool EncodeTone(const CToneSpec& _spec, std::vector<std::uint8_t>& _vFile);
}
