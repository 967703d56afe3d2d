#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Test
{
    // How far two pictures of the same size are apart: the mean difference
    // of all their channels and the share of pixels where a channel differs
    // by more than FarChannel. Two renderings of one scene by different
    // rasterisers, or one scene shown through different paths, stay within
    // the tolerance when only rounding and the edges' tie rules differ.
    struct CPictureDifference
    {
        static constexpr double MaxMean = 1.0;
        static constexpr double MaxFarShare = 0.01;
        static constexpr std::uint32_t FarChannel = 16;

        double m_dMean = 0.0;
        double m_dFarShare = 0.0;

        bool IsWithinTolerance() const { return m_dMean <= MaxMean && m_dFarShare <= MaxFarShare; }
        // "mean channel difference 0.12, 0.05% of pixels more than 16 apart".
        std::string Describe() const
        {
            return "mean channel difference " + std::to_string(m_dMean) + ", " + std::to_string(100.0 * m_dFarShare) +
                   "% of pixels more than " + std::to_string(FarChannel) + " apart";
        }
    };

    // The difference of two pictures of _uChannels bytes a pixel, compared
    // over the pixels both hold (the shorter one's).
    inline CPictureDifference ComparePictures(const std::vector<std::uint8_t>& _vOne,
                                              const std::vector<std::uint8_t>& _vOther, std::size_t _uChannels = 4)
    {
        const std::size_t uPixels = std::min(_vOne.size(), _vOther.size()) / _uChannels;
        CPictureDifference difference;
        if (uPixels == 0)
            return difference;
        std::uint64_t uSum = 0;
        std::uint64_t uFar = 0;
        for (std::size_t uPixel = 0; uPixel < uPixels * _uChannels; uPixel += _uChannels)
        {
            std::uint32_t uMost = 0;
            for (std::size_t uChannel = uPixel; uChannel < uPixel + _uChannels; ++uChannel)
            {
                const std::uint32_t uDifference =
                    static_cast<std::uint32_t>(std::abs(int(_vOne[uChannel]) - int(_vOther[uChannel])));
                uSum += uDifference;
                uMost = std::max(uMost, uDifference);
            }
            uFar += uMost > CPictureDifference::FarChannel ? 1 : 0;
        }
        difference.m_dMean = static_cast<double>(uSum) / static_cast<double>(uPixels * _uChannels);
        difference.m_dFarShare = static_cast<double>(uFar) / static_cast<double>(uPixels);
        return difference;
    }
}
