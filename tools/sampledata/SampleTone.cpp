/*
 * Synthesises tones into a float buffer and encodes it as Ogg Vorbis. EncodeNotes sizes one mono
 * buffer to fit the requested length and every note. AddTone then sums each note into it from the
 * note's start frame, and the sum is clamped to -1..1 and handed to the encoder. EncodeTone is the
 * one-note case starting at zero.
 */
#include "tools/sampledata/SampleTone.h"

#include "engine/sound/OggEncoder.h"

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

        // Converts seconds to frames at 22050 Hz, truncating; a negative length gives 0. For
        // example, 0.2 s gives 4410 frames.
        std::uint32_t FramesOf(float _fSeconds)
        {
            return static_cast<std::uint32_t>(std::max(0.0f, _fSeconds) * static_cast<float>(s_iRate));
        }

        // Adds the tone to the samples from the frame on; frames past the
        // end are dropped.
        void AddTone(const CToneSpec& _spec, std::uint32_t _uFirst, std::vector<float>& _vSamples)
        {
            const std::uint32_t uFrames = std::max<std::uint32_t>(1, FramesOf(_spec.m_fSeconds));
            // Fades of 5 ms, or less for very short tones.
            const std::uint32_t uFade = std::min<std::uint32_t>(static_cast<std::uint32_t>(s_iRate / 200), uFrames / 2);
            // The phase is accumulated frame by frame rather than computed from the time, so a
            // sweeping pitch stays continuous with no jumps in the wave.
            double dPhase = 0.0;
            // A fixed linear congruential noise: the same bytes on every run.
            std::uint32_t uNoise = 0x2545F491u;
            for (std::uint32_t uFrame = 0; uFrame < uFrames && _uFirst + uFrame < _vSamples.size(); ++uFrame)
            {
                const double dAlong = static_cast<double>(uFrame) / uFrames;
                // The pitch moves linearly from the start to the end frequency: halfway through a
                // 440 to 880 Hz sweep it is 660 Hz.
                const double dHz = _spec.m_fStartHz + (_spec.m_fEndHz - _spec.m_fStartHz) * dAlong;
                dPhase += 2.0 * s_dPi * dHz / s_iRate;
                double dGain = _spec.m_fVolume;
                if (uFade > 0 && uFrame < uFade)
                    dGain *= static_cast<double>(uFrame) / uFade;
                // Over the last uFade frames the gain falls to exactly 0 on the final frame, where
                // uFrames - uFrame - 1 reaches 0; a one-frame tone has uFade 0 and no fade at all.
                if (uFade > 0 && uFrames - uFrame <= uFade)
                    dGain *= static_cast<double>(uFrames - uFrame - 1) / uFade;
                uNoise = uNoise * 1664525u + 1013904223u;
                // The top 24 bits divided by 2^23 give 0 to just under 2, and subtracting 1 gives
                // noise from -1 to just under 1.
                const double dNoise = static_cast<double>(uNoise >> 8) / static_cast<double>(1u << 23) - 1.0;
                const double dTone = (1.0 - _spec.m_fOctave) * std::sin(dPhase) + _spec.m_fOctave * std::sin(2.0 * dPhase);
                _vSamples[_uFirst + uFrame] +=
                    static_cast<float>(dGain * ((1.0 - _spec.m_fNoise) * dTone + _spec.m_fNoise * dNoise));
            }
        }
    }

    bool EncodeTone(const CToneSpec& _spec, std::vector<std::uint8_t>& _vFile)
    {
        return EncodeNotes({CNoteSpec{0.0f, _spec}}, _spec.m_fSeconds, _vFile);
    }

    bool EncodeNotes(const std::vector<CNoteSpec>& _vNotes, float _fSeconds, std::vector<std::uint8_t>& _vFile)
    {
        // The length is the larger of the requested one and each note's start plus its own length.
        // For example, a 0.2 s note at 0.5 s needs 11025 + 4410 = 15435 frames.
        std::uint32_t uFrames = std::max<std::uint32_t>(1, FramesOf(_fSeconds));
        for (const CNoteSpec& note : _vNotes)
            uFrames = std::max(uFrames, FramesOf(note.m_fStart) + std::max<std::uint32_t>(1, FramesOf(note.m_Tone.m_fSeconds)));
        std::vector<float> vSamples(uFrames, 0.0f);
        for (const CNoteSpec& note : _vNotes)
            AddTone(note.m_Tone, FramesOf(note.m_fStart), vSamples);
        for (float& fSample : vSamples)
            fSample = std::clamp(fSample, -1.0f, 1.0f);
        return Engine::EncodeOggVorbis({vSamples}, s_iRate, 0.3f, s_iSerial, _vFile);
    }
}
