#pragma once

#include <cstdint>
#include <vector>

namespace Tools
{
    // One sound of the generated data: a sine that slides from one pitch to
    // another, faded in and out so it starts and ends without a click. Some
    // noise may be mixed in (a hiss, a splash), and a second sine an octave
    // up gives it a brighter colour.
    struct CToneSpec
    {
        float m_fStartHz = 440.0f;
        float m_fEndHz = 440.0f;
        float m_fSeconds = 0.2f;
        float m_fVolume = 0.3f;
        // Share of the volume that is noise (0 to 1).
        float m_fNoise = 0.0f;
        // Share of the volume given to the octave above (0 to 1).
        float m_fOctave = 0.0f;
    };

    // A tone starting that many seconds into a sound.
    struct CNoteSpec
    {
        float m_fStart = 0.0f;
        CToneSpec m_Tone;
    };

    // The Ogg Vorbis file of the tone: mono, 22050 Hz, quality 0.3, a fixed
    // stream serial, so the same tone always gives the same bytes. False
    // when the encoder refuses the settings.
    bool EncodeTone(const CToneSpec& _spec, std::vector<std::uint8_t>& _vFile);
    // The same for notes played together or in turn, summed, in a sound of
    // the length (at least long enough for the last note to end).
    bool EncodeNotes(const std::vector<CNoteSpec>& _vNotes, float _fSeconds, std::vector<std::uint8_t>& _vFile);
}
