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
    }

    bool EncodeTone(const CToneSpec& _spec, std::vector<std::uint8_t>& _vFile)
    {
        const std::uint32_t uFrames =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(_spec.m_fSeconds * static_cast<float>(s_iRate)));
        // Fades of 5 ms, or less for very short tones.
        const std::uint32_t uFade = std::min<std::uint32_t>(static_cast<std::uint32_t>(s_iRate / 200), uFrames / 2);
        std::vector<float> vSamples(uFrames);
        double dPhase = 0.0;
        for (std::uint32_t uFrame = 0; uFrame < uFrames; ++uFrame)
        {
            const double dAlong = static_cast<double>(uFrame) / uFrames;
            const double dHz = _spec.m_fStartHz + (_spec.m_fEndHz - _spec.m_fStartHz) * dAlong;
            dPhase += 2.0 * s_dPi * dHz / s_iRate;
            double dGain = _spec.m_fVolume;
            if (uFade > 0 && uFrame < uFade)
                dGain *= static_cast<double>(uFrame) / uFade;
            if (uFade > 0 && uFrames - uFrame <= uFade)
                dGain *= static_cast<double>(uFrames - uFrame - 1) / uFade;
            vSamples[uFrame] = static_cast<float>(dGain * std::sin(dPhase));
        }
        return Engine::EncodeOggVorbis({vSamples}, s_iRate, 0.3f, s_iSerial, _vFile);
    }
}
