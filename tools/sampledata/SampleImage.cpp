/*
 * Keeps a picture as packed RGBA bytes, four a pixel in reading order, starting fully transparent
 * black. Every drawing call ends in the private Set, which drops pixels outside the picture, so
 * shapes may reach past the edges. Integer rounding in Mix keeps gradients the same on every
 * machine. BleedIntoTransparent runs after the drawing, and EncodePng hands the bytes to the
 * engine's encoder.
 */
#include "tools/sampledata/SampleImage.h"

#include "base/Assert.h"
#include "engine/resources/PngEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tools
{
    namespace
    {
        bool IsPowerOfTwo(std::uint32_t _uValue)
        {
            // Subtracting 1 clears the lowest set bit and sets every bit below it, so the and is 0
            // only with a single bit set: 64 & 63 is 0, while 48 & 47 is 32. The first test leaves
            // out 0.
            return _uValue != 0 && (_uValue & (_uValue - 1)) == 0;
        }

        std::uint8_t Mix(std::uint8_t _uFrom, std::uint8_t _uTo, std::uint32_t _uStep, std::uint32_t _uSteps)
        {
            // No steps, as in a picture one row high, gives the start colour.
            if (_uSteps == 0)
                return _uFrom;
            const std::int32_t iDelta = static_cast<std::int32_t>(_uTo) - static_cast<std::int32_t>(_uFrom);
            const std::int32_t iScaled = iDelta * static_cast<std::int32_t>(_uStep);
            const std::int32_t iHalf = static_cast<std::int32_t>(_uSteps) / 2;
            // Rounds to the nearest, halves away from zero. From 170 to 120 over 63 steps, step 1
            // gives (-50 - 31) / 63 = -1, so 169.
            const std::int32_t iRounded = (iScaled >= 0 ? iScaled + iHalf : iScaled - iHalf) /
                                          static_cast<std::int32_t>(_uSteps);
            return static_cast<std::uint8_t>(static_cast<std::int32_t>(_uFrom) + iRounded);
        }
    }

    CSampleImage::CSampleImage(std::uint32_t _uWidth, std::uint32_t _uHeight)
        : m_uWidth(_uWidth), m_uHeight(_uHeight)
    {
        Base::VerifyFatal(IsPowerOfTwo(_uWidth) && IsPowerOfTwo(_uHeight), "IsPowerOfTwo",
                          "A sample picture's sides must be powers of two");
        // All zero: black with alpha 0, clear until drawn.
        m_vPixels.assign(static_cast<std::size_t>(_uWidth) * _uHeight * 4, 0);
    }

    CRgba CSampleImage::GetPixel(std::uint32_t _uX, std::uint32_t _uY) const
    {
        // The coordinates must lie inside the picture; unlike Set, this does not check them.
        const std::size_t uAt = (static_cast<std::size_t>(_uY) * m_uWidth + _uX) * 4;
        return CRgba{m_vPixels[uAt], m_vPixels[uAt + 1], m_vPixels[uAt + 2], m_vPixels[uAt + 3]};
    }

    void CSampleImage::Set(std::int32_t _iX, std::int32_t _iY, const CRgba& _colour)
    {
        if (_iX < 0 || _iY < 0 || _iX >= static_cast<std::int32_t>(m_uWidth) ||
            _iY >= static_cast<std::int32_t>(m_uHeight))
            return;
        const std::size_t uAt = (static_cast<std::size_t>(_iY) * m_uWidth + static_cast<std::size_t>(_iX)) * 4;
        m_vPixels[uAt] = _colour.r;
        m_vPixels[uAt + 1] = _colour.g;
        m_vPixels[uAt + 2] = _colour.b;
        m_vPixels[uAt + 3] = _colour.a;
    }

    void CSampleImage::Fill(const CRgba& _colour)
    {
        FillRect(0, 0, static_cast<std::int32_t>(m_uWidth), static_cast<std::int32_t>(m_uHeight), _colour);
    }

    void CSampleImage::FillRect(std::int32_t _iLeft, std::int32_t _iTop, std::int32_t _iWidth, std::int32_t _iHeight,
                                const CRgba& _colour)
    {
        // A width or height of 0 or less draws nothing; each pixel is clipped by Set.
        for (std::int32_t iY = _iTop; iY < _iTop + _iHeight; ++iY)
            for (std::int32_t iX = _iLeft; iX < _iLeft + _iWidth; ++iX)
                Set(iX, iY, _colour);
    }

    void CSampleImage::FillEllipse(float _fCentreX, float _fCentreY, float _fRadiusX, float _fRadiusY,
                                   const CRgba& _colour)
    {
        if (_fRadiusX <= 0.0f || _fRadiusY <= 0.0f)
            return;
        for (std::uint32_t uY = 0; uY < m_uHeight; ++uY)
        {
            for (std::uint32_t uX = 0; uX < m_uWidth; ++uX)
            {
                // Distance from the pixel's centre, in radii. With centre 32 and radius 9, column
                // 40 is at 8.5 / 9 and is inside, while column 41 is at 9.5 / 9 and is not.
                const float fDx = (static_cast<float>(uX) + 0.5f - _fCentreX) / _fRadiusX;
                const float fDy = (static_cast<float>(uY) + 0.5f - _fCentreY) / _fRadiusY;
                if (fDx * fDx + fDy * fDy <= 1.0f)
                    Set(static_cast<std::int32_t>(uX), static_cast<std::int32_t>(uY), _colour);
            }
        }
    }

    void CSampleImage::VerticalGradient(const CRgba& _top, const CRgba& _bottom)
    {
        // With 64 rows there are 63 steps: row 0 gets _top and row 63 gets exactly _bottom.
        const std::uint32_t uSteps = m_uHeight - 1;
        for (std::uint32_t uY = 0; uY < m_uHeight; ++uY)
        {
            const CRgba colour{Mix(_top.r, _bottom.r, uY, uSteps), Mix(_top.g, _bottom.g, uY, uSteps),
                               Mix(_top.b, _bottom.b, uY, uSteps), Mix(_top.a, _bottom.a, uY, uSteps)};
            FillRect(0, static_cast<std::int32_t>(uY), static_cast<std::int32_t>(m_uWidth), 1, colour);
        }
    }

    void CSampleImage::BleedIntoTransparent()
    {
        // A breadth-first spread from every drawn pixel at once, in reading
        // order: each pixel is reached first from one of its nearest drawn
        // pixels, and the order makes the choice among them the same on
        // every run.
        const std::size_t uCount = static_cast<std::size_t>(m_uWidth) * m_uHeight;
        std::vector<std::size_t> vQueue;
        vQueue.reserve(uCount);
        std::vector<bool> vReached(uCount, false);
        for (std::size_t uAt = 0; uAt < uCount; ++uAt)
        {
            // Any alpha above 0 seeds the spread, not only fully opaque pixels.
            if (m_vPixels[uAt * 4 + 3] != 0)
            {
                vReached[uAt] = true;
                vQueue.push_back(uAt);
            }
        }
        // The queue only grows at its end while uHead walks it, so each pixel is taken once, in
        // the order it was reached. The reserve means the vector never has to grow, as at most
        // uCount pixels are added.
        for (std::size_t uHead = 0; uHead < vQueue.size(); ++uHead)
        {
            const std::size_t uFrom = vQueue[uHead];
            const std::int64_t iX = static_cast<std::int64_t>(uFrom % m_uWidth);
            const std::int64_t iY = static_cast<std::int64_t>(uFrom / m_uWidth);
            // Neighbours are tried from the row above first, left to right in each row. The pixel
            // itself is already reached and is skipped.
            for (std::int64_t iDy = -1; iDy <= 1; ++iDy)
            {
                for (std::int64_t iDx = -1; iDx <= 1; ++iDx)
                {
                    const std::int64_t iNx = iX + iDx;
                    const std::int64_t iNy = iY + iDy;
                    if (iNx < 0 || iNy < 0 || iNx >= static_cast<std::int64_t>(m_uWidth) ||
                        iNy >= static_cast<std::int64_t>(m_uHeight))
                        continue;
                    const std::size_t uTo = static_cast<std::size_t>(iNy) * m_uWidth + static_cast<std::size_t>(iNx);
                    if (vReached[uTo])
                        continue;
                    vReached[uTo] = true;
                    // The colour comes from the pixel this one was reached from, which may itself
                    // be a bled one, so colours travel outward ring by ring.
                    std::copy_n(&m_vPixels[uFrom * 4], 3, &m_vPixels[uTo * 4]);
                    vQueue.push_back(uTo);
                }
            }
        }
    }

    bool CSampleImage::EncodePng(std::vector<std::uint8_t>& _vFile) const
    {
        return Engine::EncodePng(m_vPixels, m_uWidth, m_uHeight, true, _vFile);
    }
}
