#include "engine/render/d3d9/SoftwareSpans.h"

#include "engine/render/d3d9/SoftwareRasterizerSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The plain pixel loops are the reference: every faster loop must give their
// bytes for any span. Spans are drawn at random (seeded, so a failure comes
// back the same) over every mix of the loops' choices, with the kinds of
// texture footprint the fast paths look for (one texel per pixel, whole or
// fractional texel positions, magnified, minified, flipped, rotated, far
// outside the texture) and textures whose memory ends right after their last
// texel, so that a read past it shows under the address sanitizer.
namespace
{
    using namespace D3D9;

    class CRandom
    {
    public:
        explicit CRandom(std::uint32_t _uSeed) : m_Engine(_uSeed) {}

        // 0 to _uCount - 1.
        std::uint32_t Below(std::uint32_t _uCount) { return static_cast<std::uint32_t>(m_Engine() % _uCount); }
        bool Chance(std::uint32_t _uOneIn) { return Below(_uOneIn) == 0; }
        float Between(float _fLow, float _fHigh)
        {
            return _fLow + (_fHigh - _fLow) * static_cast<float>(m_Engine() % 1000001u) / 1000000.0f;
        }
        template <class T, std::size_t N>
        T Pick(const T (&_aValues)[N])
        {
            return _aValues[Below(static_cast<std::uint32_t>(N))];
        }

    private:
        std::mt19937 m_Engine;
    };

    // A texture of noise whose memory holds exactly its rows.
    struct CTexture
    {
        std::vector<std::uint8_t> m_vBytes;
        std::uint32_t m_uPitch = 0;
        std::int32_t m_iWidth = 0;
        std::int32_t m_iHeight = 0;
        bool m_b24Bit = false;
    };

    CTexture MakeTexture(CRandom& _random)
    {
        static const std::int32_t s_aiSizes[] = {1, 2, 3, 5, 8, 9, 10, 16, 17, 31, 64, 100};
        CTexture texture;
        texture.m_iWidth = _random.Pick(s_aiSizes);
        texture.m_iHeight = _random.Pick(s_aiSizes);
        texture.m_b24Bit = _random.Chance(4);
        const std::uint32_t uRowBytes = static_cast<std::uint32_t>(texture.m_iWidth) * (texture.m_b24Bit ? 3u : 4u);
        texture.m_uPitch = uRowBytes + (_random.Chance(2) ? 0u : 4u * _random.Below(4));
        // The last row ends the memory: no padding after it.
        texture.m_vBytes.resize(static_cast<std::size_t>(texture.m_uPitch) * (texture.m_iHeight - 1) + uRowBytes);
        for (std::uint8_t& uByte : texture.m_vBytes)
            uByte = static_cast<std::uint8_t>(_random.Below(256));
        return texture;
    }

    // A texture coordinate in 1/256 texel along an axis of _iSize texels,
    // and its change per pixel.
    void MakeCoordinate(CRandom& _random, std::int32_t _iSize, int _iKind, float& _fValue, float& _fDelta)
    {
        const float fSize = static_cast<float>(_iSize) * 256.0f;
        // Mostly within the texture, sometimes around or far past it, and
        // now and then beyond the range the loops clamp coordinates to.
        _fValue = _random.Chance(5) ? _random.Between(-3.0f * fSize, 4.0f * fSize) : _random.Between(-300.0f, fSize);
        if (_random.Chance(40))
            _fValue = _random.Pick({-1.0f, 1.0f}) * _random.Between(1.0e9f, 1.2e9f);
        switch (_iKind)
        {
        case 0:
            // One texel per pixel, at texel centres (an exact sample) or not.
            _fDelta = 256.0f;
            _fValue = static_cast<float>(static_cast<std::int32_t>(_fValue) & ~255) +
                      (_random.Chance(2) ? 128.0f : static_cast<float>(_random.Below(256)));
            break;
        case 1:
            _fDelta = _random.Pick({128.0f, 64.0f, 85.3333f, 200.0f, 255.9f, 256.1f});
            break;
        case 2:
            _fDelta = _random.Between(0.0f, 1024.0f);
            break;
        case 3:
            _fDelta = -_random.Pick({256.0f, 128.0f, 300.0f});
            break;
        default:
            _fDelta = 0.0f;
            break;
        }
    }

    struct CCase
    {
        int m_iTexture;
        int m_iBlend;
        bool m_bConstantColor;
        bool m_bModulate;
        CShadeContext m_Context;
        CSpan m_Span;
        // The span's first pixel within the target.
        std::size_t m_uOffset;
        std::vector<std::uint8_t> m_vTarget;

        std::string Describe() const
        {
            return "texture " + std::to_string(m_iTexture) + ", blend " + std::to_string(m_iBlend) + ", constant " +
                   std::to_string(m_bConstantColor) + ", modulate " + std::to_string(m_bModulate) + ", size " +
                   std::to_string(m_Context.m_iTextureWidth) + "x" + std::to_string(m_Context.m_iTextureHeight) +
                   ", pitch " + std::to_string(m_Context.m_uTexturePitch) + ", wrap " +
                   std::to_string(m_Context.m_bWrapU) + std::to_string(m_Context.m_bWrapV) + ", count " +
                   std::to_string(m_Span.m_iCount) + ", S " + std::to_string(m_Span.m_fS) + " + " +
                   std::to_string(m_Span.m_fDS) + ", T " + std::to_string(m_Span.m_fT) + " + " +
                   std::to_string(m_Span.m_fDT);
        }
    };

    CCase MakeCase(CRandom& _random, const CTexture& _texture)
    {
        static const std::uint8_t s_aSources[] = {SpanSource_Texture, SpanSource_Diffuse, SpanSource_One};
        static const DWORD s_aFactors[] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};
        CCase result;
        result.m_iTexture = _random.Below(8) < 5 ? static_cast<int>(SpanTexture_Linear) : static_cast<int>(_random.Below(2));
        result.m_iBlend = static_cast<int>(_random.Below(4));
        result.m_bConstantColor = _random.Chance(2);
        result.m_bModulate = _random.Below(4) != 0;

        CShadeContext& context = result.m_Context;
        context.m_pTexture = _texture.m_vBytes.data();
        context.m_uTexturePitch = _texture.m_uPitch;
        context.m_iTextureWidth = _texture.m_iWidth;
        context.m_iTextureHeight = _texture.m_iHeight;
        context.m_uTextureAlphaFill = _random.Chance(3) ? 0xFF000000u : 0u;
        context.m_bWrapU = _random.Chance(2);
        context.m_bWrapV = _random.Chance(2);
        if (result.m_bModulate)
        {
            context.m_uColorA = context.m_uAlphaA = SpanSource_Texture;
            context.m_uColorB = context.m_uAlphaB = SpanSource_Diffuse;
        }
        else
        {
            context.m_uColorA = _random.Pick(s_aSources);
            context.m_uColorB = _random.Pick(s_aSources);
            context.m_uAlphaA = _random.Pick(s_aSources);
            context.m_uAlphaB = _random.Pick(s_aSources);
        }
        context.m_uSrcBlend = _random.Pick(s_aFactors);
        context.m_uDestBlend = _random.Pick(s_aFactors);
        context.m_uAlphaFill = _random.Chance(4) ? 0xFF000000u : 0u;

        CSpan& span = result.m_Span;
        span.m_iCount = static_cast<std::int32_t>(_random.Chance(4) ? 1 + _random.Below(8) : 1 + _random.Below(70));
        // Rotation aside, T stays along a texel row, as over most quads.
        const int iKindS = static_cast<int>(_random.Below(4));
        MakeCoordinate(_random, _texture.m_iWidth, iKindS, span.m_fS, span.m_fDS);
        MakeCoordinate(_random, _texture.m_iHeight, _random.Chance(4) ? 2 : 4, span.m_fT, span.m_fDT);
        if (span.m_fDT != 0.0f && _random.Chance(2))
            span.m_fDT = -span.m_fDT / 4.0f;
        for (int c = 0; c < 4; ++c)
        {
            // A constant colour often white in some channels, as sprites
            // drawn as they are.
            span.m_afColor[c] = !result.m_bConstantColor ? _random.Between(-20.0f, 275.0f)
                                : _random.Chance(2)      ? 255.0f
                                                         : static_cast<float>(_random.Below(256));
            span.m_afDColor[c] = result.m_bConstantColor ? 0.0f : _random.Between(-4.0f, 4.0f);
        }

        // Guard pixels on both sides, which no loop may touch.
        result.m_uOffset = 4 * (8 + _random.Below(8));
        result.m_vTarget.resize(result.m_uOffset + static_cast<std::size_t>(span.m_iCount) * 4 + 64);
        for (std::uint8_t& uByte : result.m_vTarget)
            uByte = static_cast<std::uint8_t>(_random.Below(256));
        return result;
    }

    // The target after the loop of _iLoops drew the case's span.
    std::vector<std::uint8_t> Draw(const CCase& _case, bool _b24Bit, int _iLoops)
    {
        std::vector<std::uint8_t> vTarget = _case.m_vTarget;
        CSpan span = _case.m_Span;
        span.m_pTarget = vTarget.data() + _case.m_uOffset;
        const SpanFunction pFunction = SelectSpanFunction(_case.m_iTexture, _b24Bit, _case.m_iBlend,
                                                          _case.m_bConstantColor, _case.m_bModulate, _iLoops);
        pFunction(_case.m_Context, span);
        return vTarget;
    }

    TEST(CSoftwareSpansTest, FastLoopsGiveThePlainLoopsBytes)
    {
        CRandom random(61);
        int iFailures = 0;
        for (int iTexture = 0; iTexture < 400 && iFailures < 5; ++iTexture)
        {
            const CTexture texture = MakeTexture(random);
            for (int iSpan = 0; iSpan < 100 && iFailures < 5; ++iSpan)
            {
                const CCase spanCase = MakeCase(random, texture);
                const std::vector<std::uint8_t> vExpected = Draw(spanCase, texture.m_b24Bit, SpanLoops_Plain);
                for (int iLoops : {SpanLoops_SSE2, SpanLoops_AVX2, SpanLoops_Widest})
                {
                    if (Draw(spanCase, texture.m_b24Bit, iLoops) != vExpected)
                    {
                        ++iFailures;
                        ADD_FAILURE() << "loops " << iLoops << ", 24-bit " << texture.m_b24Bit << ": "
                                      << spanCase.Describe();
                    }
                }
            }
        }
    }

    // The rows of quads as the rasterizer draws them, one primitive after
    // another through one CSpanRows: magnified, about one texel a pixel,
    // minified, flipped, with a slanted edge that moves each row's first
    // pixel, and a texture changed in place between primitives (at the same
    // address, so that only Reset keeps its old blends from being taken).
    // Each row must give the bytes of the plain loop drawing it alone.
    TEST(CSoftwareSpansTest, RowsDrawnThroughKeptBlendsGiveThePlainLoopsBytes)
    {
        CRandom random(62);
        static const std::int32_t s_aiWidths[] = {9, 17, 40, 100, 300, 300};
        static const float s_afRowSteps[] = {0.25f, 0.5f, 0.5f, 1.0f, 0.999f, 1.5f, -0.5f, 0.0f};
        int iFailures = 0;
        for (int iTexture = 0; iTexture < 40 && iFailures < 5; ++iTexture)
        {
            CTexture texture;
            texture.m_iWidth = random.Pick(s_aiWidths);
            texture.m_iHeight = 2 + static_cast<std::int32_t>(random.Below(30));
            texture.m_uPitch = static_cast<std::uint32_t>(texture.m_iWidth) * 4 + 4 * random.Below(3);
            texture.m_vBytes.resize(static_cast<std::size_t>(texture.m_uPitch) * texture.m_iHeight);
            // Wide enough for spans that keep their blends (eight blocks or
            // more) and for short ones that do not.
            const std::int32_t iTargetWidth = 400;
            CSpanRows rows;
            for (int iPrimitive = 0; iPrimitive < 6 && iFailures < 5; ++iPrimitive)
            {
                for (std::uint8_t& uByte : texture.m_vBytes)
                    uByte = static_cast<std::uint8_t>(random.Below(256));
                CCase spanCase = MakeCase(random, texture);
                spanCase.m_iTexture = SpanTexture_Linear;
                spanCase.m_Context.m_uTextureAlphaFill = 0;
                CSpan& first = spanCase.m_Span;
                const float fTexels = static_cast<float>(texture.m_iWidth) * 256.0f;
                first.m_fDS = random.Pick({128.0f, 64.0f, 256.0f, 255.7f, 300.0f, -128.0f});
                first.m_fS = random.Between(-0.2f * fTexels, 0.8f * fTexels);
                first.m_fT = random.Between(-300.0f, static_cast<float>(texture.m_iHeight) * 256.0f);
                first.m_fDT = 0.0f;
                const float fRowStep = random.Pick(s_afRowSteps) * 256.0f;
                const double dSlope = random.Chance(2) ? 0.0 : random.Between(-3.0f, 3.0f);
                // A sheared quad: S moves along the rows by a part of a texel,
                // down to the smallest step of a position.
                const double dShear = !random.Chance(3) ? 0.0
                                      : random.Chance(2) ? random.Pick({1.0, -1.0})
                                                         : random.Between(-40.0f, 40.0f);
                const std::int32_t iLeft = static_cast<std::int32_t>(random.Below(60));
                std::vector<std::uint8_t> vKept(static_cast<std::size_t>(iTargetWidth) * 4 * 24);
                for (std::uint8_t& uByte : vKept)
                    uByte = static_cast<std::uint8_t>(random.Below(256));
                std::vector<std::uint8_t> vPlain = vKept;
                const SpanFunction pPlain =
                    SelectSpanFunction(SpanTexture_Linear, false, spanCase.m_iBlend, spanCase.m_bConstantColor,
                                       spanCase.m_bModulate, SpanLoops_Plain);
                const int iLoops = random.Chance(2) ? SpanLoops_AVX2 : SpanLoops_Widest;
                const SpanFunction pFast =
                    SelectSpanFunction(SpanTexture_Linear, false, spanCase.m_iBlend, spanCase.m_bConstantColor,
                                       spanCase.m_bModulate, iLoops);
                rows.Reset();
                for (int iRow = 0; iRow < 24; ++iRow)
                {
                    // Each row's first column and S are worked out from the
                    // edge as the rasterizer does, in double precision, so
                    // that a column's position may round differently from
                    // one row to the next.
                    const std::int32_t iX = std::max(0, iLeft + static_cast<std::int32_t>(dSlope * iRow));
                    const std::int32_t iCount = std::min(
                        iTargetWidth - iX, 1 + static_cast<std::int32_t>(random.Below(random.Chance(4) ? 80 : 320)));
                    if (iCount <= 0)
                        continue;
                    CSpan span = first;
                    span.m_iX = iX;
                    span.m_iCount = iCount;
                    span.m_fS = static_cast<float>(static_cast<double>(first.m_fS) +
                                                   static_cast<double>(first.m_fDS) * (iX - iLeft) +
                                                   dShear * iRow);
                    span.m_fT = first.m_fT + fRowStep * static_cast<float>(iRow);
                    const std::size_t uOffset = (static_cast<std::size_t>(iRow) * iTargetWidth + iX) * 4;
                    span.m_pRows = nullptr;
                    span.m_pTarget = vPlain.data() + uOffset;
                    pPlain(spanCase.m_Context, span);
                    span.m_pRows = &rows;
                    span.m_pTarget = vKept.data() + uOffset;
                    pFast(spanCase.m_Context, span);
                }
                if (vKept != vPlain)
                {
                    ++iFailures;
                    ADD_FAILURE() << "loops " << iLoops << ", rows " << fRowStep << " apart, slope " << dSlope
                                  << ", shear " << dShear << ": " << spanCase.Describe();
                }
            }
        }
    }

    TEST(CSoftwareSpansTest, FillsSetExactlyTheirPixels)
    {
        CRandom random(7);
        for (int iCase = 0; iCase < 500; ++iCase)
        {
            const std::size_t uOffset = 4 * random.Below(16);
            const std::size_t uCount = random.Chance(3) ? random.Below(8) : random.Below(600);
            const std::uint32_t uValue = static_cast<std::uint32_t>(random.Below(65536)) * 65599u;
            std::vector<std::uint8_t> vExpected(uOffset + uCount * 4 + 64, 0xA5);
            for (std::size_t i = 0; i < uCount; ++i)
                std::memcpy(&vExpected[uOffset + i * 4], &uValue, 4);
            for (int iLoops : {SpanLoops_Plain, SpanLoops_SSE2, SpanLoops_AVX2, SpanLoops_Widest})
            {
                std::vector<std::uint8_t> vTarget(vExpected.size(), 0xA5);
                FillPixels(vTarget.data() + uOffset, uCount, uValue, iLoops);
                EXPECT_EQ(vTarget, vExpected) << "loops " << iLoops << ", " << uCount << " pixels from " << uOffset;
            }
        }
    }

    TEST(CSoftwareSpansTest, SteppedQuotientsMatchDivision)
    {
        CRandom random(3);
        for (int iCase = 0; iCase < 2000; ++iCase)
        {
            // Small values find the off-by-one cases, large ones the
            // magnitudes of edges far outside the viewport.
            const bool bLarge = random.Chance(2);
            auto value = [&](std::int64_t _iRange) {
                return static_cast<std::int64_t>(random.Below(static_cast<std::uint32_t>(2 * _iRange + 1))) - _iRange;
            };
            const std::int64_t iScale = bLarge ? (std::int64_t(1) << 26) : 1;
            const std::int64_t iDivisor = 1 + static_cast<std::int64_t>(random.Below(bLarge ? 1u << 30 : 40u));
            std::int64_t iValue = value(bLarge ? 1 << 30 : 300) * iScale + value(1000);
            const std::int64_t iStep = value(bLarge ? 1 << 20 : 100) * (bLarge ? 256 : 1) + value(3);
            CFloorStepper stepper;
            stepper.Start(iValue, iStep, iDivisor);
            for (int iRow = 0; iRow < 50; ++iRow, iValue += iStep, stepper.Next())
                ASSERT_EQ(stepper.Get(), FloorDiv(iValue, iDivisor))
                    << iValue << " / " << iDivisor << ", step " << iStep << ", row " << iRow;
        }
    }
}
