/*
 * Fits the back buffer into the window at its own aspect ratio and maps window positions back to
 * back-buffer pixels through that same rectangle. It also rescales pictures of 4-byte pixels
 * bilinearly. ScalePicture builds per-column and per-row taps with MakeTaps, scales each needed
 * source row along x with ScaleRow, keeps the last two scaled rows, and blends them along y with
 * BlendRows. Weights are in 1/256 and all arithmetic is integer. The SSE2 paths compute the same
 * byte values as the scalar Lerp, four pixels at a time.
 */
#include "engine/render/PresentRect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine
{
    Maths::CRect<std::int32_t> ComputePresentRect(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                  const Maths::C2DSize<std::uint32_t>& _backBufferSize)
    {
        const std::int64_t iWindowWidth = _windowSize.width;
        const std::int64_t iWindowHeight = _windowSize.height;
        const std::int64_t iWidth = _backBufferSize.width;
        const std::int64_t iHeight = _backBufferSize.height;
        // Any zero size returns a default-constructed rectangle, so the divisions below never see
        // a zero divisor.
        if (iWindowWidth == 0 || iWindowHeight == 0 || iWidth == 0 || iHeight == 0)
            return Maths::CRect<std::int32_t>();
        // Integer arithmetic, rounded to the nearest pixel, so that the same
        // sizes always give the same rectangle wherever it is computed.
        std::int64_t iShownWidth = iWindowWidth;
        std::int64_t iShownHeight = iWindowHeight;
        // The aspect ratios are compared by cross-multiplying. A relatively wider window keeps its
        // height and narrows the shown width; a taller one keeps its width and shortens the shown
        // height; equal ratios fill the window. Adding the divisor's half rounds to the nearest
        // pixel, and at least one pixel is kept. Example: a 1920x1200 window and a 1280x720 back
        // buffer give 1382400 < 1536000. The shown height is (2764800 + 1280) / 2560 = 1080 and
        // the top is 60, so the rectangle is (0, 60, 1920, 1140).
        if (iWindowWidth * iHeight > iWindowHeight * iWidth)
            iShownWidth = std::max<std::int64_t>(1, (iWindowHeight * iWidth * 2 + iHeight) / (iHeight * 2));
        else if (iWindowWidth * iHeight < iWindowHeight * iWidth)
            iShownHeight = std::max<std::int64_t>(1, (iWindowWidth * iHeight * 2 + iWidth) / (iWidth * 2));
        // Truncating division puts an odd leftover pixel on the right or bottom side. For example,
        // a 333-pixel gap gives 166 on the left and 167 on the right.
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
        // A degenerate rectangle leaves nothing to map onto, so the position is returned
        // unchanged.
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            return _windowPosition;
        // The back-buffer pixel whose square in the window holds the
        // window pixel's centre.
        auto map = [](std::int32_t _iPosition, std::int32_t _iStart, std::int32_t _iEnd, std::uint32_t _uSize) {
            const std::int64_t iShown = _iEnd - _iStart;
            // Positions in the bars are clamped to the first or last shown pixel, so they map to
            // an edge pixel of the back buffer.
            const std::int64_t iInside = std::min<std::int64_t>(std::max<std::int64_t>(_iPosition - _iStart, 0),
                                                                 iShown - 1);
            // Scales the pixel centre, inside + 1/2, by size / shown. With 1080 shown rows over
            // 720 back-buffer rows, window rows 60, 600 and 1139 give inside 0, 540 and 1079, and
            // back-buffer rows 0, 360 and 719.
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
            // Ranges from 0 to 255; 0 takes the first pixel alone.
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
                // This is ((d + 1/2) x source / destination - 1/2) x 256, truncated. Example for 4
                // source pixels scaled to 8: d = 1 gives 64 (pixel 0, weight 64), d = 3 gives 320
                // (pixel 1, weight 64), and d = 7 gives 832.
                const std::int64_t iPosition =
                    (static_cast<std::int64_t>(2 * d + 1) * _uSource * 128) / _uDestination - 128;
                // Clamped to the centres of the first and last source pixel, so destination pixels
                // beyond them repeat an edge pixel with weight 0. In the example, 832 becomes 768:
                // pixel 3, weight 0.
                const std::int64_t iClamped =
                    std::min<std::int64_t>(std::max<std::int64_t>(iPosition, 0), (std::int64_t(_uSource) - 1) * 256);
                CTap& tap = taps[d];
                tap.m_uFirst = static_cast<std::uint32_t>(iClamped >> 8);
                tap.m_uWeight = static_cast<std::uint32_t>(iClamped & 255);
                // The second pixel never indexes past the last one. At the right edge, and for a
                // one-pixel source, both fields name the same pixel.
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
            // Bytes 0 and 2 are blended here and bytes 1 and 3 below. A lane's sum stays at or
            // under 255 x 256, so no carry reaches the next lane. Example: a = 0 and b = 255 with
            // weight 64 give 16320 >> 8 = 63. Weight 0 returns a exactly.
            const std::uint32_t uLow = (((_uA & s_uLanes) * uInverse + (_uB & s_uLanes) * _uWeight) >> 8) & s_uLanes;
            const std::uint32_t uHigh =
                ((((_uA >> 8) & s_uLanes) * uInverse + ((_uB >> 8) & s_uLanes) * _uWeight) >> 8) & s_uLanes;
            // The high lanes were shifted down to be weighed, so they are shifted back into bytes
            // 1 and 3.
            return uLow | (uHigh << 8);
        }

#if defined(__SSE2__)
        // Four pixels of each side blended by their own weights (16-bit
        // lanes, one weight repeated over a pixel's four bytes), as Lerp
        // blends one: a x (256 - w) + b x w stays below 65536.
        inline __m128i LerpFour(__m128i _a, __m128i _b, __m128i _weightsLow, __m128i _weightsHigh)
        {
            const __m128i zero = _mm_setzero_si128();
            const __m128i full = _mm_set1_epi16(256);
            // Unpacking the low half widens the bytes of the first two pixels to 16-bit lanes, so
            // _weightsLow serves pixels 0 and 1 and _weightsHigh serves pixels 2 and 3. The sums
            // stay at or under 65280, so each lane gets Lerp's value.
            const __m128i low = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_a, zero), _mm_sub_epi16(full, _weightsLow)),
                              _mm_mullo_epi16(_mm_unpacklo_epi8(_b, zero), _weightsLow)),
                8);
            const __m128i high = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(_a, zero), _mm_sub_epi16(full, _weightsHigh)),
                              _mm_mullo_epi16(_mm_unpackhi_epi8(_b, zero), _weightsHigh)),
                8);
            // Every lane is already at most 255 after the shift, so packing never saturates.
            return _mm_packus_epi16(low, high);
        }

        // The weights of two pixels, each over its four 16-bit lanes.
        inline __m128i PairWeights(std::uint32_t _uFirst, std::uint32_t _uSecond)
        {
            // _mm_set_epi16 lists lanes from highest to lowest, so _uFirst fills lanes 0 to 3.
            // After unpacking, those lanes hold the earlier pixel.
            return _mm_set_epi16(static_cast<short>(_uSecond), static_cast<short>(_uSecond),
                                 static_cast<short>(_uSecond), static_cast<short>(_uSecond),
                                 static_cast<short>(_uFirst), static_cast<short>(_uFirst),
                                 static_cast<short>(_uFirst), static_cast<short>(_uFirst));
        }
#endif

        // A source row scaled along x.
        void ScaleRow(const std::uint32_t* _pSource, const std::vector<CTap>& _taps, std::uint32_t* _pRow)
        {
            std::size_t x = 0;
#if defined(__SSE2__)
            // Handles four destination pixels per pass. The source pixels are gathered one by one
            // because the taps can point anywhere in the row. _mm_set_epi32 also lists from the
            // highest lane, so pTaps[0] lands at _pRow[x]. The scalar loop below then finishes the
            // last width mod 4 pixels, or the whole row when SSE2 is absent.
            for (; x + 4 <= _taps.size(); x += 4)
            {
                const CTap* pTaps = &_taps[x];
                const __m128i a =
                    _mm_set_epi32(static_cast<int>(_pSource[pTaps[3].m_uFirst]), static_cast<int>(_pSource[pTaps[2].m_uFirst]),
                                  static_cast<int>(_pSource[pTaps[1].m_uFirst]), static_cast<int>(_pSource[pTaps[0].m_uFirst]));
                const __m128i b = _mm_set_epi32(
                    static_cast<int>(_pSource[pTaps[3].m_uSecond]), static_cast<int>(_pSource[pTaps[2].m_uSecond]),
                    static_cast<int>(_pSource[pTaps[1].m_uSecond]), static_cast<int>(_pSource[pTaps[0].m_uSecond]));
                // Weights pair with pixels in unpacking order: taps 0 and 1 for the low half, taps
                // 2 and 3 for the high half.
                const __m128i result = LerpFour(a, b, PairWeights(pTaps[0].m_uWeight, pTaps[1].m_uWeight),
                                                PairWeights(pTaps[2].m_uWeight, pTaps[3].m_uWeight));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(_pRow + x), result);
            }
#endif
            for (; x < _taps.size(); ++x)
            {
                const CTap& tap = _taps[x];
                _pRow[x] = Lerp(_pSource[tap.m_uFirst], _pSource[tap.m_uSecond], tap.m_uWeight);
            }
        }

        // Two scaled rows blended by one weight.
        void BlendRows(const std::uint32_t* _pFirst, const std::uint32_t* _pSecond, std::uint32_t _uWeight,
                       std::uint32_t _uWidth, std::uint32_t* _pOut)
        {
            std::uint32_t x = 0;
#if defined(__SSE2__)
            // One weight fills every lane, because a pair of rows shares a single vertical weight.
            const __m128i weights = _mm_set1_epi16(static_cast<short>(_uWeight));
            for (; x + 4 <= _uWidth; x += 4)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_pFirst + x));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_pSecond + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(_pOut + x), LerpFour(a, b, weights, weights));
            }
#endif
            for (; x < _uWidth; ++x)
                _pOut[x] = Lerp(_pFirst[x], _pSecond[x], _uWeight);
        }
    }

    void ScalePicture(const std::uint8_t* _pSource, const Maths::C2DSize<std::uint32_t>& _sourceSize,
                      std::size_t _uSourcePitch, std::uint8_t* _pDestination,
                      const Maths::C2DSize<std::uint32_t>& _destinationSize, std::size_t _uDestinationPitch)
    {
        // Any empty size writes nothing.
        if (_sourceSize.width == 0 || _sourceSize.height == 0 || _destinationSize.width == 0 ||
            _destinationSize.height == 0)
            return;
        // Equal sizes are copied row by row, width x 4 bytes each. Pitches are in bytes and may
        // exceed that, and any destination bytes past a row are left as they are.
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
        // -1 marks an empty slot; it never equals a row number.
        std::int64_t aiScaledRow[2] = {-1, -1};
        // A cached row is returned directly. Otherwise the row is scaled into the slot that does
        // not hold _iKept, so fetching a second row never evicts the first row just fetched.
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
            // Weight 0 needs only the first row; this also covers clamped edge rows whose second
            // row equals the first. The blend and the second fetch are both skipped.
            if (tap.m_uWeight == 0)
            {
                std::memcpy(pOut, pFirst, std::size_t(_destinationSize.width) * 4);
                continue;
            }
            // When upscaling, neighbouring destination rows share both source rows and hit the
            // cache. Scaling 4 rows to 8, destination rows 1 and 2 both blend source rows 0 and 1,
            // with weights 64 and 192, so each source row is scaled along x only once.
            const std::uint32_t* pSecond = scaledRow(tap.m_uSecond, tap.m_uFirst);
            BlendRows(pFirst, pSecond, tap.m_uWeight, _destinationSize.width, pOut);
        }
    }
}
