#include "engine/render/PresentRect.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Engine
{
    Maths::CRect<std::int32_t> ComputePresentRect(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                  const Maths::C2DSize<std::uint32_t>& _backBufferSize)
    {
        const std::int64_t iWindowWidth = _windowSize.width;
        const std::int64_t iWindowHeight = _windowSize.height;
        const std::int64_t iWidth = _backBufferSize.width;
        const std::int64_t iHeight = _backBufferSize.height;
        if (iWindowWidth == 0 || iWindowHeight == 0 || iWidth == 0 || iHeight == 0)
            return Maths::CRect<std::int32_t>();
        // Integer arithmetic, rounded to the nearest pixel, so that the same
        // sizes always give the same rectangle wherever it is computed.
        std::int64_t iShownWidth = iWindowWidth;
        std::int64_t iShownHeight = iWindowHeight;
        if (iWindowWidth * iHeight > iWindowHeight * iWidth)
            iShownWidth = std::max<std::int64_t>(1, (iWindowHeight * iWidth * 2 + iHeight) / (iHeight * 2));
        else if (iWindowWidth * iHeight < iWindowHeight * iWidth)
            iShownHeight = std::max<std::int64_t>(1, (iWindowWidth * iHeight * 2 + iWidth) / (iWidth * 2));
        const std::int64_t iLeft = (iWindowWidth - iShownWidth) / 2;
        const std::int64_t iTop = (iWindowHeight - iShownHeight) / 2;
        return Maths::CRect<std::int32_t>(static_cast<std::int32_t>(iLeft), static_cast<std::int32_t>(iTop),
                                          static_cast<std::int32_t>(iLeft + iShownWidth),
                                          static_cast<std::int32_t>(iTop + iShownHeight));
    }

    Maths::C2DVector<std::int32_t> WindowToBackBuffer(const Maths::C2DVector<std::int32_t>& _windowPosition,
                                                      const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                      const Maths::C2DSize<std::uint32_t>& _backBufferSize)
    {
        const Maths::CRect<std::int32_t> rect = ComputePresentRect(_windowSize, _backBufferSize);
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            return _windowPosition;
        // The back-buffer pixel whose square in the window holds the
        // window pixel's centre.
        auto map = [](std::int32_t _iPosition, std::int32_t _iStart, std::int32_t _iEnd, std::uint32_t _uSize) {
            const std::int64_t iShown = _iEnd - _iStart;
            const std::int64_t iInside = std::min<std::int64_t>(std::max<std::int64_t>(_iPosition - _iStart, 0),
                                                                 iShown - 1);
            return static_cast<std::int32_t>((iInside * 2 + 1) * static_cast<std::int64_t>(_uSize) / (iShown * 2));
        };
        return Maths::C2DVector<std::int32_t>(map(_windowPosition.x, rect.left, rect.right, _backBufferSize.width),
                                              map(_windowPosition.y, rect.top, rect.bottom, _backBufferSize.height));
    }

    namespace
    {
        // Where a destination column or row takes its source pixels from:
        // the first of the two, and the second one's weight in 1/256.
        struct CTap
        {
            std::uint32_t m_uFirst;
            std::uint32_t m_uSecond;
            std::uint32_t m_uWeight;
        };

        // The centre of destination pixel d lies at (d + 1/2) x source /
        // destination in source pixels, which is between the centres of
        // source pixels floor(p - 1/2) and the next; taken in 1/256 of a
        // pixel, rounded down.
        std::vector<CTap> MakeTaps(std::uint32_t _uSource, std::uint32_t _uDestination)
        {
            std::vector<CTap> taps(_uDestination);
            for (std::uint32_t d = 0; d < _uDestination; ++d)
            {
                const std::int64_t iPosition =
                    (static_cast<std::int64_t>(2 * d + 1) * _uSource * 128) / _uDestination - 128;
                const std::int64_t iClamped =
                    std::min<std::int64_t>(std::max<std::int64_t>(iPosition, 0), (std::int64_t(_uSource) - 1) * 256);
                CTap& tap = taps[d];
                tap.m_uFirst = static_cast<std::uint32_t>(iClamped >> 8);
                tap.m_uWeight = static_cast<std::uint32_t>(iClamped & 255);
                tap.m_uSecond = std::min(tap.m_uFirst + 1, _uSource - 1);
            }
            return taps;
        }

        // Two of the four bytes of a pixel, each in a 16-bit lane of its own:
        // 255 x 256 still fits a lane, so one multiply weighs both.
        constexpr std::uint32_t s_uLanes = 0x00FF00FFu;

        inline std::uint32_t Lerp(std::uint32_t _uA, std::uint32_t _uB, std::uint32_t _uWeight)
        {
            const std::uint32_t uInverse = 256 - _uWeight;
            const std::uint32_t uLow = (((_uA & s_uLanes) * uInverse + (_uB & s_uLanes) * _uWeight) >> 8) & s_uLanes;
            const std::uint32_t uHigh =
                ((((_uA >> 8) & s_uLanes) * uInverse + ((_uB >> 8) & s_uLanes) * _uWeight) >> 8) & s_uLanes;
            return uLow | (uHigh << 8);
        }

        // A source row scaled along x.
        void ScaleRow(const std::uint32_t* _pSource, const std::vector<CTap>& _taps, std::uint32_t* _pRow)
        {
            for (std::size_t x = 0; x < _taps.size(); ++x)
            {
                const CTap& tap = _taps[x];
                _pRow[x] = Lerp(_pSource[tap.m_uFirst], _pSource[tap.m_uSecond], tap.m_uWeight);
            }
        }
    }

    void ScalePicture(const std::uint8_t* _pSource, const Maths::C2DSize<std::uint32_t>& _sourceSize,
                      std::size_t _uSourcePitch, std::uint8_t* _pDestination,
                      const Maths::C2DSize<std::uint32_t>& _destinationSize, std::size_t _uDestinationPitch)
    {
        if (_sourceSize.width == 0 || _sourceSize.height == 0 || _destinationSize.width == 0 ||
            _destinationSize.height == 0)
            return;
        if (_sourceSize == _destinationSize)
        {
            for (std::uint32_t y = 0; y < _sourceSize.height; ++y)
                std::memcpy(_pDestination + y * _uDestinationPitch, _pSource + y * _uSourcePitch,
                            std::size_t(_sourceSize.width) * 4);
            return;
        }
        const std::vector<CTap> columns = MakeTaps(_sourceSize.width, _destinationSize.width);
        const std::vector<CTap> rows = MakeTaps(_sourceSize.height, _destinationSize.height);
        auto sourceRow = [&](std::uint32_t _uRow) {
            return reinterpret_cast<const std::uint32_t*>(_pSource + _uRow * _uSourcePitch);
        };
        // The two source rows a destination row blends, scaled along x once
        // each: consecutive destination rows mostly share them.
        std::vector<std::uint32_t> scaled[2] = {std::vector<std::uint32_t>(_destinationSize.width),
                                                std::vector<std::uint32_t>(_destinationSize.width)};
        std::int64_t aiScaledRow[2] = {-1, -1};
        auto scaledRow = [&](std::uint32_t _uRow, std::int64_t _iKept) -> const std::uint32_t* {
            for (int i = 0; i < 2; ++i)
                if (aiScaledRow[i] == _uRow)
                    return scaled[i].data();
            const int iSlot = aiScaledRow[0] == _iKept ? 1 : 0;
            ScaleRow(sourceRow(_uRow), columns, scaled[iSlot].data());
            aiScaledRow[iSlot] = _uRow;
            return scaled[iSlot].data();
        };
        for (std::uint32_t y = 0; y < _destinationSize.height; ++y)
        {
            const CTap& tap = rows[y];
            std::uint32_t* pOut = reinterpret_cast<std::uint32_t*>(_pDestination + y * _uDestinationPitch);
            const std::uint32_t* pFirst = scaledRow(tap.m_uFirst, -1);
            if (tap.m_uWeight == 0)
            {
                std::memcpy(pOut, pFirst, std::size_t(_destinationSize.width) * 4);
                continue;
            }
            const std::uint32_t* pSecond = scaledRow(tap.m_uSecond, tap.m_uFirst);
            for (std::uint32_t x = 0; x < _destinationSize.width; ++x)
                pOut[x] = Lerp(pFirst[x], pSecond[x], tap.m_uWeight);
        }
    }
}
