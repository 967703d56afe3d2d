/*
 * Shades horizontal spans of 32-bit target pixels. Each pixel takes a diffuse colour interpolated
 * along the span and, optionally, a point- or bilinear-sampled texel, combines the two with a
 * stage operation, then blends the result with the target pixel. SelectSpanFunction turns the
 * run-time draw state into one of many template instantiations and picks among four loops: a plain
 * one-pixel loop, a four-pixel SSE2 loop, and the eight- and sixteen-pixel loops that
 * SoftwareSpansWide.inl builds in the Avx2 and Avx512 namespaces, as far as the build and the
 * processor allow. FillPixels picks among store loops in the same way for solid fills, and
 * CSpanRows hands out two row records, keyed by texel pointer, each with the column range it has
 * used.
 */
#include "engine/render/d3d9/SoftwareSpans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
// GCC 12's AVX-512 intrinsics pass an undefined vector as the unused
// pass-through of unmasked operations, which these warnings take for a read;
// they are judged where the intrinsics are written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

namespace D3D9
{
    namespace
    {
        // Texture coordinates in 1/256 texel are kept within +-2^30.
        constexpr float s_fMaxTexelCoordinate = 1073741824.0f;

        // Nearest integer, ties to even (the processor's default rounding).
        inline std::int32_t RoundToInt(float _fValue)
        {
#if defined(__SSE2__)
            // Out-of-range inputs give INT_MIN here, so callers clamp texel coordinates first;
            // PackColor's later clamp turns such a colour channel into 0.
            return _mm_cvtss_si32(_mm_set_ss(_fValue));
#else
            // nearbyint follows the current rounding mode, so under the default mode it rounds as
            // the SSE2 conversion does.
            return static_cast<std::int32_t>(std::nearbyint(_fValue));
#endif
        }

        // memcpy allows an unaligned read without breaking aliasing rules; texture pitches and
        // 24-bit rows give no alignment.
        inline std::uint32_t Load32(const std::uint8_t* _pBytes)
        {
            std::uint32_t uValue;
            std::memcpy(&uValue, _pBytes, sizeof(uValue));
            return uValue;
        }

        // Writes through memcpy, so the target needs no 4-byte alignment.
        inline void Store32(std::uint8_t* _pBytes, std::uint32_t _uValue)
        {
            std::memcpy(_pBytes, &_uValue, sizeof(_uValue));
        }

        // Round (x / 255) for x up to 2 x 255 x 255.
        inline std::uint32_t Div255(std::uint32_t _uValue)
        {
            // Adding 127 before truncating rounds to nearest: 65025 gives 65152 / 255 = 255, 128
            // gives 255 / 255 = 1, and 127 gives 254 / 255 = 0.
            return (_uValue + 127) / 255;
        }

        inline std::uint32_t ClampChannel(std::int32_t _iValue)
        {
            // Keeps a rounded channel within a byte, so a negative or overbright interpolated
            // colour saturates instead of bleeding into the neighbouring channel.
            return static_cast<std::uint32_t>(std::min(255, std::max(0, _iValue)));
        }

        // An A8R8G8B8 value from red, green, blue, alpha (0 to 255).
        inline std::uint32_t PackColor(float _fR, float _fG, float _fB, float _fA)
        {
            // Example: red 255.4, green 0, blue 127.5, alpha 300 gives 255, 0, 128 (the tie goes
            // to even) and 255, packed as 0xFFFF0080.
            return (ClampChannel(RoundToInt(_fA)) << 24) | (ClampChannel(RoundToInt(_fR)) << 16) |
                   (ClampChannel(RoundToInt(_fG)) << 8) | ClampChannel(RoundToInt(_fB));
        }

        inline std::int32_t ToTexelCoordinate(float _fValue)
        {
            // The clamp keeps the rounded value, and the later subtraction of 128 and the addition
            // of one texel, inside a signed 32-bit integer.
            return RoundToInt(std::min(s_fMaxTexelCoordinate, std::max(-s_fMaxTexelCoordinate, _fValue)));
        }

        // Four channels spread over the 16-bit lanes of a 64-bit word (blue,
        // red, green, alpha from the lowest lane up), so that one multiply
        // by a factor of at most 256 works on all four without carries
        // between lanes.
        constexpr std::uint64_t s_uLaneMask = 0x00FF00FF00FF00FFull;
        // 128 in each lane: the rounding term added before a shift right by 8.
        constexpr std::uint64_t s_uLaneHalf = 0x0080008000800080ull;

        inline std::uint64_t Expand(std::uint32_t _uColor)
        {
            // OR-ing the colour with itself shifted up 24 bits brings green and alpha to bits 32
            // and 48 while blue and red stay at 0 and 16; the mask drops the other copies.
            // Example: 0x80402010 becomes 0x0080002000400010.
            return (static_cast<std::uint64_t>(_uColor) | (static_cast<std::uint64_t>(_uColor) << 24)) & s_uLaneMask;
        }

        inline std::uint32_t Compact(std::uint64_t _uLanes)
        {
            // The inverse of Expand when every lane holds at most 255: blue and red come from the
            // low word, green and alpha from bits 32 and 48 shifted down by 24.
            return static_cast<std::uint32_t>((_uLanes & 0x00FF00FFu) | ((_uLanes >> 24) & 0xFF00FF00u));
        }

        // Every lane x (at most 65025) becomes round(x / 255).
        inline std::uint64_t DivideLanesBy255(std::uint64_t _uLanes)
        {
            // v = x + 128 stays below 65536 for x up to 65025, so the add cannot carry into the
            // next lane.
            const std::uint64_t uRounded = _uLanes + s_uLaneHalf;
            // The shifted copy is masked so that each lane adds only its own high byte; the next
            // lane's low byte would otherwise land in it. Example: 65025 gives v = 65153, plus 254
            // is 65407, shifted 255; 128 gives 256 + 1, shifted 1.
            return ((uRounded + ((uRounded >> 8) & s_uLaneMask)) >> 8) & s_uLaneMask;
        }

        template <bool b24Bit>
        inline std::uint32_t FetchTexel(const CShadeContext& _context, std::int32_t _iX, std::int32_t _iY)
        {
            // The caller passes coordinates already brought inside the texture; the size_t product
            // keeps large pitches from overflowing int arithmetic.
            const std::uint8_t* pRow = _context.m_pTexture + static_cast<std::size_t>(_iY) * _context.m_uTexturePitch;
            if constexpr (b24Bit)
            {
                // 24-bit texels are stored blue, green, red; alpha is always 255.
                const std::uint8_t* pPixel = pRow + static_cast<std::size_t>(_iX) * 3;
                return 0xFF000000u | (static_cast<std::uint32_t>(pPixel[2]) << 16) |
                       (static_cast<std::uint32_t>(pPixel[1]) << 8) | pPixel[0];
            }
            else
                return Load32(pRow + static_cast<std::size_t>(_iX) * 4) | _context.m_uTextureAlphaFill;
        }

        // _iSize must be above 0. In-range texels return at once; the rest wrap or clamp to the
        // edge.
        inline std::int32_t Address(std::int32_t _iTexel, std::int32_t _iSize, bool _bWrap)
        {
            if (_iTexel >= 0 && _iTexel < _iSize)
                return _iTexel;
            if (_bWrap)
            {
                // C++ remainder takes the sign of the dividend, so a negative result is moved up
                // by one size: -1 with a size of 8 gives -1, then 7.
                _iTexel %= _iSize;
                return _iTexel < 0 ? _iTexel + _iSize : _iTexel;
            }
            // Clamp addressing: anything left of the texture reads texel 0, anything past it reads
            // the last texel.
            return _iTexel < 0 ? 0 : _iSize - 1;
        }

        template <bool b24Bit>
        inline std::uint32_t SamplePoint(const CShadeContext& _context, std::int32_t _iS, std::int32_t _iT)
        {
            // The shift by 8 drops the 1/256 fraction and rounds toward minus infinity for
            // negative coordinates, so S = 300 reads texel 1 and S = -1 reads texel -1 before
            // addressing.
            return FetchTexel<b24Bit>(_context, Address(_iS >> 8, _context.m_iTextureWidth, _context.m_bWrapU),
                                      Address(_iT >> 8, _context.m_iTextureHeight, _context.m_bWrapV));
        }

        // The four texels around a bilinear sample point and the weights of
        // the second column and row (0 to 255).
        struct CTexelQuad
        {
            std::uint32_t m_uC00;
            std::uint32_t m_uC10;
            std::uint32_t m_uC01;
            std::uint32_t m_uC11;
            std::uint32_t m_uFX;
            std::uint32_t m_uFY;
        };

        template <bool b24Bit>
        inline CTexelQuad FetchQuad(const CShadeContext& _context, std::int32_t _iS, std::int32_t _iT)
        {
            // Moving back by half a texel puts texel centres on whole numbers: S = 384, the centre
            // of texel 1, becomes 256 and reads texel 1 with weight 0, while S = 448 becomes 320
            // and mixes texel 1 with texel 2 at weight 64.
            _iS -= 128;
            _iT -= 128;
            const std::int32_t iX0 = _iS >> 8;
            const std::int32_t iY0 = _iT >> 8;
            // Each of the four neighbours is addressed on its own, so at a clamped edge both
            // columns can be the same texel and with wrap the right one can be texel 0.
            const std::int32_t iXA = Address(iX0, _context.m_iTextureWidth, _context.m_bWrapU);
            const std::int32_t iXB = Address(iX0 + 1, _context.m_iTextureWidth, _context.m_bWrapU);
            const std::int32_t iYA = Address(iY0, _context.m_iTextureHeight, _context.m_bWrapV);
            const std::int32_t iYB = Address(iY0 + 1, _context.m_iTextureHeight, _context.m_bWrapV);
            CTexelQuad quad;
            quad.m_uC00 = FetchTexel<b24Bit>(_context, iXA, iYA);
            quad.m_uC10 = FetchTexel<b24Bit>(_context, iXB, iYA);
            quad.m_uC01 = FetchTexel<b24Bit>(_context, iXA, iYB);
            quad.m_uC11 = FetchTexel<b24Bit>(_context, iXB, iYB);
            // Taking the low byte of the two's complement value gives the fraction even left of
            // texel 0: -32 gives x0 = -1 and weight 224.
            quad.m_uFX = static_cast<std::uint32_t>(_iS) & 255;
            quad.m_uFY = static_cast<std::uint32_t>(_iT) & 255;
            return quad;
        }

        // Interpolates along x in each of the two rows, rounding, then
        // between the rows, rounding again.
        template <bool b24Bit>
        inline std::uint32_t SampleLinear(const CShadeContext& _context, std::int32_t _iS, std::int32_t _iT)
        {
            const CTexelQuad quad = FetchQuad<b24Bit>(_context, _iS, _iT);
            const std::uint64_t uFX = quad.m_uFX;
            const std::uint64_t uFY = quad.m_uFY;
            // Each product is at most 255 x 256 and their sum plus 128 stays below 65536, so the
            // lanes do not carry. Example: 0 and 255 at weight 64 give (16320 + 128) >> 8 = 64.
            const std::uint64_t uTop =
                ((Expand(quad.m_uC00) * (256 - uFX) + Expand(quad.m_uC10) * uFX + s_uLaneHalf) >> 8) & s_uLaneMask;
            const std::uint64_t uBottom =
                ((Expand(quad.m_uC01) * (256 - uFX) + Expand(quad.m_uC11) * uFX + s_uLaneHalf) >> 8) & s_uLaneMask;
            // The second pass uses the rows' rounded results, so two roundings in total, which the
            // SSE2 LerpLanes path repeats step for step.
            return Compact(((uTop * (256 - uFY) + uBottom * uFY + s_uLaneHalf) >> 8) & s_uLaneMask);
        }

        // Channel by channel a x b / 255, rounded.
        inline std::uint32_t MultiplyColors(std::uint32_t _uA, std::uint32_t _uB)
        {
            // The products go into the lanes in Expand's order (blue, red, green, alpha) so that
            // Compact reassembles them; each is at most 65025, within DivideLanesBy255's range.
            // Example: 128 x 128 = 16384 gives 64.
            const std::uint64_t uProducts =
                static_cast<std::uint64_t>((_uA & 255) * (_uB & 255)) |
                (static_cast<std::uint64_t>(((_uA >> 16) & 255) * ((_uB >> 16) & 255)) << 16) |
                (static_cast<std::uint64_t>(((_uA >> 8) & 255) * ((_uB >> 8) & 255)) << 32) |
                (static_cast<std::uint64_t>((_uA >> 24) * (_uB >> 24)) << 48);
            return Compact(DivideLanesBy255(uProducts));
        }

        inline std::uint32_t PickSource(std::uint8_t _eSource, std::uint32_t _uTexel, std::uint32_t _uDiffuse)
        {
            // Any source code other than texture and diffuse is white; multiplying by 255 then
            // leaves the other side unchanged, since x x 255 / 255 rounds back to x.
            return _eSource == SpanSource_Texture ? _uTexel : (_eSource == SpanSource_Diffuse ? _uDiffuse : 0xFFFFFFFFu);
        }

        template <bool bModulate>
        inline std::uint32_t Combine(const CShadeContext& _context, std::uint32_t _uTexel, std::uint32_t _uDiffuse)
        {
            // With modulate the texel and diffuse are multiplied in all four channels; otherwise
            // colour and alpha each multiply their own two chosen sources.
            if constexpr (bModulate)
                return MultiplyColors(_uTexel, _uDiffuse);
            const std::uint32_t uColor = MultiplyColors(PickSource(_context.m_uColorA, _uTexel, _uDiffuse),
                                                        PickSource(_context.m_uColorB, _uTexel, _uDiffuse));
            const std::uint32_t uAlpha = MultiplyColors(PickSource(_context.m_uAlphaA, _uTexel, _uDiffuse),
                                                        PickSource(_context.m_uAlphaB, _uTexel, _uDiffuse));
            // The colour product gives red, green and blue and the alpha product only the alpha
            // byte.
            return (uColor & 0x00FFFFFFu) | (uAlpha & 0xFF000000u);
        }

        // Only ZERO, SRCALPHA and INVSRCALPHA are told apart; every other D3DBLEND value counts as
        // one (255).
        inline std::uint32_t BlendFactor(DWORD _uBlend, std::uint32_t _uSrcAlpha)
        {
            switch (_uBlend)
            {
            case D3DBLEND_ZERO:
                return 0;
            case D3DBLEND_SRCALPHA:
                return _uSrcAlpha;
            case D3DBLEND_INVSRCALPHA:
                return 255 - _uSrcAlpha;
            default:
                return 255;
            }
        }

        template <int iBlend>
        inline std::uint32_t Blend(const CShadeContext& _context, std::uint32_t _uSrc, std::uint32_t _uDest)
        {
            // The blend is chosen at compile time, so each span loop has no per-pixel branch on
            // it.
            if constexpr (iBlend == SpanBlend_Replace)
            {
                (void)_context;
                (void)_uDest;
                return _uSrc;
            }
            else if constexpr (iBlend == SpanBlend_AlphaBlend)
            {
                (void)_context;
                const std::uint64_t uAlpha = _uSrc >> 24;
                // The alpha byte is blended like the colours. Each lane is at most 255 x 255 in
                // total, within DivideLanesBy255's range. Example: source 255 at alpha 128 over 0
                // gives 32640, which becomes 128.
                return Compact(DivideLanesBy255(Expand(_uSrc) * uAlpha + Expand(_uDest) * (255 - uAlpha)));
            }
            else if constexpr (iBlend == SpanBlend_Add)
            {
                (void)_context;
                // Channel by channel saturating addition: 200 + 100 gives 255.
                std::uint32_t uResult = 0;
                for (std::uint32_t uShift = 0; uShift < 32; uShift += 8)
                    uResult |= std::min<std::uint32_t>(255, ((_uSrc >> uShift) & 255) + ((_uDest >> uShift) & 255))
                               << uShift;
                return uResult;
            }
            else
            {
                const std::uint32_t uAlpha = _uSrc >> 24;
                const std::uint32_t uSrcFactor = BlendFactor(_context.m_uSrcBlend, uAlpha);
                const std::uint32_t uDestFactor = BlendFactor(_context.m_uDestBlend, uAlpha);
                std::uint32_t uResult = 0;
                for (std::uint32_t uShift = 0; uShift < 32; uShift += 8)
                    uResult |= std::min<std::uint32_t>(255, Div255(((_uSrc >> uShift) & 255) * uSrcFactor +
                                                                   ((_uDest >> uShift) & 255) * uDestFactor))
                               << uShift;
                return uResult;
            }
        }

#if defined(__SSE2__)
        // Two pixels in the eight 16-bit lanes of an SSE2 register, with the
        // same integer steps as the one-pixel code above, so that both give
        // the same bytes.

        // Round (x / 255) for x up to 65025, as DivideLanesBy255 does it:
        // with v = x + 128, (v + v / 256) / 256 equals v x 257 / 65536 over
        // that whole range.
        inline __m128i DivideBy255(__m128i _lanes)
        {
            // Lanes are treated as unsigned throughout: 65025 + 128 = 65153 still fits 16 bits,
            // and the high half of the product with 257 is the shift the one-pixel code does in
            // two steps.
            return _mm_mulhi_epu16(_mm_add_epi16(_lanes, _mm_set1_epi16(128)), _mm_set1_epi16(257));
        }

        // (a x (256 - w) + b x w + 128) / 256 in every lane, written as
        // a x 256 + (b - a) x w + 128: the sum lies within 0..65408, so
        // 16-bit wrapping arithmetic reaches it exactly with one multiply.
        inline __m128i LerpLanes(__m128i _a, __m128i _b, __m128i _weight)
        {
            const __m128i sum = _mm_add_epi16(_mm_slli_epi16(_a, 8), _mm_mullo_epi16(_mm_sub_epi16(_b, _a), _weight));
            // Example: 0 and 255 at weight 64 give 16320 + 128, shifted 64, the same as
            // SampleLinear's step. The logical shift keeps sums above 32767 positive.
            return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
        }

        template <int iBlend>
        inline __m128i BlendTwo(__m128i _source, __m128i _dest)
        {
            if constexpr (iBlend == SpanBlend_AlphaBlend)
            {
                // In these registers each pixel's channels are in memory order (blue, green, red,
                // alpha), so lane 3 of each half holds the alpha, copied here over that pixel's
                // four lanes.
                const __m128i alpha =
                    _mm_shufflehi_epi16(_mm_shufflelo_epi16(_source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
                const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
                // Products of at most 255 x 255 fit the 16-bit low multiply, and the sum stays
                // within DivideBy255's range, giving the same bytes as the one-pixel alpha blend.
                return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(_source, alpha), _mm_mullo_epi16(_dest, inverse)));
            }
            else if constexpr (iBlend == SpanBlend_Add)
                // The pack that follows saturates at 255.
                return _mm_add_epi16(_source, _dest);
            else
            {
                (void)_dest;
                return _source;
            }
        }
#endif

        // One pixel of a span, the plain way: pixel _i of _span.
        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor, bool bModulate>
        inline void ShadeOne(const CShadeContext& _context, const CSpan& _span, std::uint32_t _uConstantDiffuse,
                             std::int32_t _i)
        {
            // Every value is the start plus its step times the pixel index rather than a running
            // sum, so rounding does not build up along the span and any pixel can be shaded alone.
            const float fI = static_cast<float>(_i);
            std::uint32_t uDiffuse = _uConstantDiffuse;
            if constexpr (!bConstantColor)
                uDiffuse = PackColor(_span.m_afColor[0] + _span.m_afDColor[0] * fI,
                                     _span.m_afColor[1] + _span.m_afDColor[1] * fI,
                                     _span.m_afColor[2] + _span.m_afDColor[2] * fI,
                                     _span.m_afColor[3] + _span.m_afDColor[3] * fI);
            // Without a texture the texel is white, so modulation and every stage source leave the
            // diffuse as it is.
            std::uint32_t uTexel = 0xFFFFFFFFu;
            if constexpr (iTexture != SpanTexture_None)
            {
                const std::int32_t iS = ToTexelCoordinate(_span.m_fS + _span.m_fDS * fI);
                const std::int32_t iT = ToTexelCoordinate(_span.m_fT + _span.m_fDT * fI);
                uTexel = iTexture == SpanTexture_Point ? SamplePoint<b24Bit>(_context, iS, iT)
                                                       : SampleLinear<b24Bit>(_context, iS, iT);
            }
            const std::uint32_t uSource = Combine<bModulate>(_context, uTexel, uDiffuse);
            // The target has four bytes a pixel and the span's pixels are contiguous.
            std::uint8_t* pTarget = _span.m_pTarget + static_cast<std::size_t>(_i) * 4;
            std::uint32_t uDest = 0;
            // Replace never reads the target, so it costs no load.
            if constexpr (iBlend != SpanBlend_Replace)
                uDest = Load32(pTarget);
            // The alpha fill is OR-ed after blending, so it overrides whatever alpha the blend
            // produced.
            Store32(pTarget, Blend<iBlend>(_context, uSource, uDest) | _context.m_uAlphaFill);
        }

        template <bool bConstantColor>
        inline std::uint32_t ConstantDiffuse(const CSpan& _span)
        {
            // With a constant colour the start colour is packed once per span and the colour steps
            // are ignored.
            if constexpr (bConstantColor)
                return PackColor(_span.m_afColor[0], _span.m_afColor[1], _span.m_afColor[2], _span.m_afColor[3]);
            else
                return 0;
        }

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor, bool bModulate>
        void ShadeSpanPlain(const CShadeContext& _context, const CSpan& _span)
        {
            const std::uint32_t uConstantDiffuse = ConstantDiffuse<bConstantColor>(_span);
            // A count of 0 or less shades nothing.
            for (std::int32_t i = 0; i < _span.m_iCount; ++i)
                ShadeOne<iTexture, b24Bit, iBlend, bConstantColor, bModulate>(_context, _span, uConstantDiffuse, i);
        }

#if defined(__SSE2__)
// Forces the SSE2 helpers into the span loop; the macro is undefined again before ShadeSpanSimd.
#define HM_SPAN_INLINE inline __attribute__((always_inline))

        // Lanes below 0 become 0, lanes above _max become _max.
        HM_SPAN_INLINE __m128i ClampLanes(__m128i _lanes, __m128i _max)
        {
            // The arithmetic shift turns a negative lane into all ones, and and-not then clears it
            // to 0; the signed compare then catches lanes above the maximum.
            _lanes = _mm_andnot_si128(_mm_srai_epi32(_lanes, 31), _lanes);
            const __m128i above = _mm_cmpgt_epi32(_lanes, _max);
            return _mm_or_si128(_mm_and_si128(above, _max), _mm_andnot_si128(above, _lanes));
        }

        // One axis of texture addressing for four texel positions, as
        // Address does it.
        struct CAxis
        {
            __m128i m_Max;
            __m128i m_WrapMask;
            std::int32_t m_iSize;
            // 0 clamps, 1 wraps a power of two, 2 wraps any other size.
            int m_iMode;

            // Mode 1 needs a power-of-two size, where masking by size - 1 equals the wrap: -3 with
            // a size of 8 gives 5, as Address gives.
            CAxis(std::int32_t _iSize, bool _bWrap)
                : m_Max(_mm_set1_epi32(_iSize - 1)), m_WrapMask(_mm_set1_epi32(_iSize - 1)), m_iSize(_iSize),
                  m_iMode(!_bWrap ? 0 : ((_iSize & (_iSize - 1)) == 0 ? 1 : 2))
            {
            }

            HM_SPAN_INLINE __m128i Apply(__m128i _lanes) const
            {
                if (m_iMode == 0)
                    return ClampLanes(_lanes, m_Max);
                if (m_iMode == 1)
                    // Two's complement makes the mask a modulo for negative
                    // positions too.
                    return _mm_and_si128(_lanes, m_WrapMask);
                // A wrapped size that is not a power of two falls back to Address one lane at a
                // time.
                alignas(16) std::int32_t aiLanes[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(aiLanes), _lanes);
                for (std::int32_t& iLane : aiLanes)
                    iLane = Address(iLane, m_iSize, true);
                return _mm_load_si128(reinterpret_cast<const __m128i*>(aiLanes));
            }
        };

        HM_SPAN_INLINE __m128i FromInt(std::uint32_t _uValue)
        {
            return _mm_cvtsi32_si128(static_cast<int>(_uValue));
        }

        // Four values in the 32-bit lanes, first one lowest.
        HM_SPAN_INLINE __m128i FromInts(std::uint32_t _u0, std::uint32_t _u1, std::uint32_t _u2, std::uint32_t _u3)
        {
            // Two 32-bit unpacks pair the values, and the 64-bit unpack puts the second pair above
            // the first.
            return _mm_unpacklo_epi64(_mm_unpacklo_epi32(FromInt(_u0), FromInt(_u1)),
                                      _mm_unpacklo_epi32(FromInt(_u2), FromInt(_u3)));
        }

        template <bool b24Bit>
        HM_SPAN_INLINE __m128i GatherTexels(const CShadeContext& _context, __m128i _x, __m128i _y)
        {
            // SSE2 has no gather, so the lanes are stored and the texels fetched one by one with
            // the same FetchTexel the plain loop uses.
            alignas(16) std::int32_t aiX[4];
            alignas(16) std::int32_t aiY[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(aiX), _x);
            _mm_store_si128(reinterpret_cast<__m128i*>(aiY), _y);
            return FromInts(FetchTexel<b24Bit>(_context, aiX[0], aiY[0]), FetchTexel<b24Bit>(_context, aiX[1], aiY[1]),
                            FetchTexel<b24Bit>(_context, aiX[2], aiY[2]), FetchTexel<b24Bit>(_context, aiX[3], aiY[3]));
        }

        // Two neighbouring texels of a row, the first in the low 32 bits.
        template <bool b24Bit>
        HM_SPAN_INLINE __m128i FetchPair(const CShadeContext& _context, const std::uint8_t* _pRow, std::int32_t _iXA,
                                         std::int32_t _iXB, bool _bAdjacent)
        {
            if constexpr (!b24Bit)
            {
                // One 8-byte load takes the texel at _iXA and the one after it; only valid when
                // _iXB is _iXA + 1, as the caller checks.
                if (_bAdjacent)
                    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(_pRow + static_cast<std::size_t>(_iXA) * 4));
                return _mm_unpacklo_epi32(FromInt(Load32(_pRow + static_cast<std::size_t>(_iXA) * 4)),
                                          FromInt(Load32(_pRow + static_cast<std::size_t>(_iXB) * 4)));
            }
            else
            {
                (void)_context;
                (void)_bAdjacent;
                // The same 24-bit unpacking as FetchTexel, opaque alpha included; the alpha fill
                // that GatherQuads OR-s in is then 0.
                auto fetch = [_pRow](std::int32_t _iX) {
                    const std::uint8_t* pPixel = _pRow + static_cast<std::size_t>(_iX) * 3;
                    return 0xFF000000u | (static_cast<std::uint32_t>(pPixel[2]) << 16) |
                           (static_cast<std::uint32_t>(pPixel[1]) << 8) | pPixel[0];
                };
                return _mm_unpacklo_epi32(FromInt(fetch(_iXA)), FromInt(fetch(_iXB)));
            }
        }

        // The bilinear texels of four pixels as 16-bit lanes: for the first
        // two pixels (_aLow) and the last two (_aHigh), the left and right
        // texels of the upper row, then of the lower row.
        template <bool b24Bit>
        HM_SPAN_INLINE void GatherQuads(const CShadeContext& _context, __m128i _xA, __m128i _xB, __m128i _yA,
                                        __m128i _yB, __m128i _alphaFill, __m128i* _aLow, __m128i* _aHigh)
        {
            alignas(16) std::int32_t aiXA[4];
            alignas(16) std::int32_t aiXB[4];
            alignas(16) std::int32_t aiYA[4];
            alignas(16) std::int32_t aiYB[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(aiXA), _xA);
            _mm_store_si128(reinterpret_cast<__m128i*>(aiXB), _xB);
            _mm_store_si128(reinterpret_cast<__m128i*>(aiYA), _yA);
            _mm_store_si128(reinterpret_cast<__m128i*>(aiYB), _yB);
            // Away from the texture's edges the right texel follows the left
            // one in memory: one load takes both.
            const bool bAdjacent =
                _mm_movemask_epi8(_mm_cmpeq_epi32(_xB, _mm_add_epi32(_xA, _mm_set1_epi32(1)))) == 0xFFFF;
            const std::uint8_t* pTexture = _context.m_pTexture;
            const std::size_t uPitch = _context.m_uTexturePitch;
            __m128i aTop[4];
            __m128i aBottom[4];
            for (int k = 0; k < 4; ++k)
            {
                // Each pixel has its own rows, so the row start is computed for every lane.
                aTop[k] = FetchPair<b24Bit>(_context, pTexture + static_cast<std::size_t>(aiYA[k]) * uPitch, aiXA[k],
                                            aiXB[k], bAdjacent);
                aBottom[k] = FetchPair<b24Bit>(_context, pTexture + static_cast<std::size_t>(aiYB[k]) * uPitch,
                                               aiXA[k], aiXB[k], bAdjacent);
            }
            const __m128i zero = _mm_setzero_si128();
            auto split = [&](__m128i _first, __m128i _second, __m128i& _left, __m128i& _right) {
                // Left, right of the first pixel, then of the second; in
                // order: both left texels, then both right ones.
                const __m128i pairs = _mm_or_si128(_mm_unpacklo_epi64(_first, _second), _alphaFill);
                // The pairs hold first-left, first-right, second-left, second-right; the shuffle
                // puts both left texels in the low 8 bytes and both right ones in the high 8, so
                // each unpack with zero widens one side of both pixels to 16-bit lanes.
                const __m128i sorted = _mm_shuffle_epi32(pairs, _MM_SHUFFLE(3, 1, 2, 0));
                _left = _mm_unpacklo_epi8(sorted, zero);
                _right = _mm_unpackhi_epi8(sorted, zero);
            };
            // _aLow[0] and _aLow[1] are the upper row's left and right texels of pixels 0 and 1,
            // _aLow[2] and _aLow[3] the lower row's; _aHigh does the same for pixels 2 and 3.
            split(aTop[0], aTop[1], _aLow[0], _aLow[1]);
            split(aBottom[0], aBottom[1], _aLow[2], _aLow[3]);
            split(aTop[2], aTop[3], _aHigh[0], _aHigh[1]);
            split(aBottom[2], aBottom[3], _aHigh[2], _aHigh[3]);
        }

        // The texel positions of four pixels: S and T in 1/256 texel.
        inline __m128i TexelCoordinates(__m128 _base, __m128 _delta, __m128 _index)
        {
            // The same clamp as ToTexelCoordinate, and the conversion rounds by the current mode
            // as RoundToInt does.
            const __m128 value = _mm_add_ps(_base, _mm_mul_ps(_delta, _index));
            const __m128 clamped =
                _mm_min_ps(_mm_max_ps(value, _mm_set1_ps(-s_fMaxTexelCoordinate)), _mm_set1_ps(s_fMaxTexelCoordinate));
            return _mm_cvtps_epi32(clamped);
        }

        // The weight of each of four pixels repeated over the four lanes of
        // its pixel: the first two pixels in _low, the last two in _high.
        inline void SpreadWeights(__m128i _weights, __m128i& _low, __m128i& _high)
        {
            // Each weight (at most 255) is copied into both 16-bit halves of its lane, and each
            // unpack then doubles those lanes, giving four 16-bit copies per pixel to match the
            // four channels.
            const __m128i doubled = _mm_or_si128(_weights, _mm_slli_epi32(_weights, 16));
            _low = _mm_unpacklo_epi32(doubled, doubled);
            _high = _mm_unpackhi_epi32(doubled, doubled);
        }

        // Four packed pixels from the 32-bit lanes of each channel, clamped
        // to 0..255 as PackColor does.
        inline __m128i PackChannels(__m128i _red, __m128i _green, __m128i _blue, __m128i _alpha)
        {
            // The signed pack saturates each lane to 16 bits and the unsigned pack then clamps to
            // 0..255, so negative values become 0 and large ones 255, as ClampChannel does. The
            // bytes come out as all blues, all reds, all greens, all alphas.
            const __m128i bytes =
                _mm_packus_epi16(_mm_packs_epi32(_blue, _red), _mm_packs_epi32(_green, _alpha));
            // Interleaving with the upper eight bytes pairs blue with green and red with alpha for
            // each pixel.
            const __m128i pairs = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
            // The second interleave puts each pixel's blue-green pair before its red-alpha pair:
            // blue, green, red, alpha, the memory order of an A8R8G8B8 pixel.
            return _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8));
        }

        // The 16-bit lanes of one pixel pair that one source feeds: the
        // colour lanes for the colour operation, the alpha lanes for alpha.
        inline __m128i SourceMask(std::uint8_t _uColor, std::uint8_t _uAlpha, std::uint8_t _uSource)
        {
            // All ones where this source feeds the channel, so a plain AND keeps the value.
            const short iColor = _uColor == _uSource ? -1 : 0;
            const short iAlpha = _uAlpha == _uSource ? -1 : 0;
            // _mm_set_epi16 lists lanes from the highest down: lanes 0 to 2 and 4 to 6 are colour,
            // lanes 3 and 7 are the two pixels' alpha.
            return _mm_set_epi16(iAlpha, iColor, iColor, iColor, iAlpha, iColor, iColor, iColor);
        }

        // One side of the stage operation for a pixel pair.
        struct CSideMasks
        {
            __m128i m_Texture;
            __m128i m_Diffuse;
            __m128i m_One;

            // m_One holds 255 in each lane whose source is SpanSource_One, a white operand for the
            // multiply.
            CSideMasks(std::uint8_t _uColor, std::uint8_t _uAlpha)
                : m_Texture(SourceMask(_uColor, _uAlpha, SpanSource_Texture)),
                  m_Diffuse(SourceMask(_uColor, _uAlpha, SpanSource_Diffuse)),
                  m_One(_mm_and_si128(SourceMask(_uColor, _uAlpha, SpanSource_One), _mm_set1_epi16(255)))
            {
            }

            __m128i Pick(__m128i _texel, __m128i _diffuse) const
            {
                // Each lane takes the texel, the diffuse, or 255, by the masks of the side's
                // colour and alpha sources.
                return _mm_or_si128(_mm_or_si128(_mm_and_si128(_texel, m_Texture), _mm_and_si128(_diffuse, m_Diffuse)),
                                    m_One);
            }
        };

        // Four pixels at a time, the last one to three through a copy of
        // their target pixels. Blends other than replace,
        // alpha blend and add stay with the plain loop.
#undef HM_SPAN_INLINE

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor, bool bModulate>
        void ShadeSpanSimd(const CShadeContext& _context, const CSpan& _span)
        {
            // Everything that does not depend on the pixel index is prepared once per span,
            // outside the four-pixel lambda.
            const std::uint32_t uConstantDiffuse = ConstantDiffuse<bConstantColor>(_span);
            const __m128i zero = _mm_setzero_si128();
            const __m128i alphaFill = _mm_set1_epi32(static_cast<int>(_context.m_uAlphaFill));
            const __m128i textureAlphaFill = _mm_set1_epi32(static_cast<int>(_context.m_uTextureAlphaFill));
            // The constant colour widened to 16-bit lanes for two pixels, the layout both diffuse
            // halves use.
            const __m128i constantDiffuse =
                _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(uConstantDiffuse)), zero);
            const __m128 steps = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
            const __m128 baseS = _mm_set1_ps(_span.m_fS);
            const __m128 baseT = _mm_set1_ps(_span.m_fT);
            const __m128 deltaS = _mm_set1_ps(_span.m_fDS);
            const __m128 deltaT = _mm_set1_ps(_span.m_fDT);
            __m128 aBaseColor[4];
            __m128 aDeltaColor[4];
            for (int c = 0; c < 4; ++c)
            {
                aBaseColor[c] = _mm_set1_ps(_span.m_afColor[c]);
                aDeltaColor[c] = _mm_set1_ps(_span.m_afDColor[c]);
            }
            const CAxis axisU(_context.m_iTextureWidth, _context.m_bWrapU);
            const CAxis axisV(_context.m_iTextureHeight, _context.m_bWrapV);
            // Side A and side B are the two operands the stage multiplies, each with its own
            // colour and alpha sources.
            const CSideMasks sideA(_context.m_uColorA, _context.m_uAlphaA);
            const CSideMasks sideB(_context.m_uColorB, _context.m_uAlphaB);
            const __m128i lowByte = _mm_set1_epi32(255);
            const __m128i half = _mm_set1_epi32(128);
            const __m128i one = _mm_set1_epi32(1);

            // A span along a texel row (T constant, as over any quad that is
            // not rotated) reads the same two rows at every pixel: they and
            // their weight are worked out once. T + 0 x i is T, so they are
            // the very values each pixel would compute.
            const bool bFixedRows = _span.m_fDT == 0.0f;
            __m128i fixedRowA = zero;
            __m128i fixedRowB = zero;
            __m128i fixedWeightYLow = zero;
            __m128i fixedWeightYHigh = zero;
            // Point sampling computes T per pixel anyway, so only the linear path uses the rows
            // fixed here.
            if (iTexture == SpanTexture_Linear && bFixedRows)
            {
                // Pixel index 0 gives base + 0 x delta, the coordinate every pixel of such a span
                // has.
                const __m128i t = _mm_sub_epi32(TexelCoordinates(baseT, deltaT, _mm_setzero_ps()), half);
                const __m128i y0 = _mm_srai_epi32(t, 8);
                fixedRowA = axisV.Apply(y0);
                fixedRowB = axisV.Apply(_mm_add_epi32(y0, one));
                SpreadWeights(_mm_and_si128(t, lowByte), fixedWeightYLow, fixedWeightYHigh);
            }

            // Four pixels from pixel _i on, over the target pixels _dest.
            auto shadeFour = [&](std::int32_t i, __m128i _dest) __attribute__((always_inline)) {
                // Lane k holds pixel i + k, so each lane forms the same base plus step times index
                // as ShadeOne.
                const __m128 index = _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), steps);

                __m128i diffuseLow = constantDiffuse;
                __m128i diffuseHigh = constantDiffuse;
                if constexpr (!bConstantColor)
                {
                    __m128i aChannels[4];
                    for (int c = 0; c < 4; ++c)
                        aChannels[c] = _mm_cvtps_epi32(_mm_add_ps(aBaseColor[c], _mm_mul_ps(aDeltaColor[c], index)));
                    const __m128i packed = PackChannels(aChannels[0], aChannels[1], aChannels[2], aChannels[3]);
                    diffuseLow = _mm_unpacklo_epi8(packed, zero);
                    diffuseHigh = _mm_unpackhi_epi8(packed, zero);
                }

                // White in every 16-bit lane when there is no texture, as in ShadeOne.
                __m128i texelLow = _mm_set1_epi16(255);
                __m128i texelHigh = texelLow;
                if constexpr (iTexture == SpanTexture_Point)
                {
                    // The shift by 8 floors to whole texels, as SamplePoint does.
                    const __m128i s = _mm_srai_epi32(TexelCoordinates(baseS, deltaS, index), 8);
                    const __m128i t = _mm_srai_epi32(TexelCoordinates(baseT, deltaT, index), 8);
                    __m128i texels = GatherTexels<b24Bit>(_context, axisU.Apply(s), axisV.Apply(t));
                    if constexpr (!b24Bit)
                        texels = _mm_or_si128(texels, textureAlphaFill);
                    texelLow = _mm_unpacklo_epi8(texels, zero);
                    texelHigh = _mm_unpackhi_epi8(texels, zero);
                }
                else if constexpr (iTexture == SpanTexture_Linear)
                {
                    const __m128i s = _mm_sub_epi32(TexelCoordinates(baseS, deltaS, index), half);
                    const __m128i x0 = _mm_srai_epi32(s, 8);
                    const __m128i xA = axisU.Apply(x0);
                    const __m128i xB = axisU.Apply(_mm_add_epi32(x0, one));
                    __m128i yA = fixedRowA;
                    __m128i yB = fixedRowB;
                    __m128i weightYLow = fixedWeightYLow;
                    __m128i weightYHigh = fixedWeightYHigh;
                    if (!bFixedRows)
                    {
                        const __m128i t = _mm_sub_epi32(TexelCoordinates(baseT, deltaT, index), half);
                        const __m128i y0 = _mm_srai_epi32(t, 8);
                        yA = axisV.Apply(y0);
                        yB = axisV.Apply(_mm_add_epi32(y0, one));
                        SpreadWeights(_mm_and_si128(t, lowByte), weightYLow, weightYHigh);
                    }
                    __m128i aLow[4];
                    __m128i aHigh[4];
                    // 24-bit texels already carry alpha 255, so they get no texture alpha fill.
                    GatherQuads<b24Bit>(_context, xA, xB, yA, yB, b24Bit ? zero : textureAlphaFill, aLow, aHigh);
                    __m128i weightXLow;
                    __m128i weightXHigh;
                    SpreadWeights(_mm_and_si128(s, lowByte), weightXLow, weightXHigh);
                    const __m128i topLow = LerpLanes(aLow[0], aLow[1], weightXLow);
                    const __m128i topHigh = LerpLanes(aHigh[0], aHigh[1], weightXHigh);
                    const __m128i bottomLow = LerpLanes(aLow[2], aLow[3], weightXLow);
                    const __m128i bottomHigh = LerpLanes(aHigh[2], aHigh[3], weightXHigh);
                    texelLow = LerpLanes(topLow, bottomLow, weightYLow);
                    texelHigh = LerpLanes(topHigh, bottomHigh, weightYHigh);
                }

                __m128i sourceLow;
                __m128i sourceHigh;
                if constexpr (bModulate)
                {
                    // The texel times diffuse, at most 255 x 255, fits the low 16-bit multiply,
                    // and DivideBy255 then rounds as MultiplyColors does.
                    sourceLow = DivideBy255(_mm_mullo_epi16(texelLow, diffuseLow));
                    sourceHigh = DivideBy255(_mm_mullo_epi16(texelHigh, diffuseHigh));
                }
                else
                {
                    // Each side picks its operand per lane, so colour and alpha can use different
                    // sources while still needing a single multiply.
                    sourceLow = DivideBy255(
                        _mm_mullo_epi16(sideA.Pick(texelLow, diffuseLow), sideB.Pick(texelLow, diffuseLow)));
                    sourceHigh = DivideBy255(
                        _mm_mullo_epi16(sideA.Pick(texelHigh, diffuseHigh), sideB.Pick(texelHigh, diffuseHigh)));
                }

                // The target pixels widened like the source: pixels 0 and 1 in the low half, 2 and
                // 3 in the high.
                const __m128i destLow = _mm_unpacklo_epi8(_dest, zero);
                const __m128i destHigh = _mm_unpackhi_epi8(_dest, zero);
                const __m128i result =
                    _mm_packus_epi16(BlendTwo<iBlend>(sourceLow, destLow), BlendTwo<iBlend>(sourceHigh, destHigh));
                return _mm_or_si128(result, alphaFill);
            };

            std::uint8_t* pTarget = _span.m_pTarget;
            std::int32_t i = 0;
            // Whole groups of four: 16 bytes, loaded and stored unaligned.
            for (; i + 4 <= _span.m_iCount; i += 4, pTarget += 16)
            {
                __m128i dest = zero;
                if constexpr (iBlend != SpanBlend_Replace)
                    dest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTarget));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget), shadeFour(i, dest));
            }
            // The last one to three pixels: the lanes past the span sample
            // texels inside the texture (addressing keeps them there) and are
            // not written.
            const std::int32_t iLeft = _span.m_iCount - i;
            if (iLeft > 0)
            {
                // An aligned 16-byte copy, so the full-width load and store never reach past the
                // span's last pixel; lanes past the span start at zero.
                alignas(16) std::uint8_t acPixels[16] = {};
                const std::size_t uBytes = static_cast<std::size_t>(iLeft) * 4;
                std::memcpy(acPixels, pTarget, uBytes);
                _mm_store_si128(reinterpret_cast<__m128i*>(acPixels),
                                shadeFour(i, _mm_load_si128(reinterpret_cast<const __m128i*>(acPixels))));
                std::memcpy(pTarget, acPixels, uBytes);
            }
        }
#endif

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define HM_SPAN_AVX2 1
#define HM_AVX2 __attribute__((target("avx2")))
// Every function of a width names the width's instruction sets itself, each
// lambda too (it takes nothing from the function it is written in): g++ and
// clang both honour the attribute, where only g++ honours a target pragma.
// HM_WIDE_FEATURES is defined before each width.
#define HM_WIDE __attribute__((target(HM_WIDE_FEATURES)))
#define HM_WIDE_INLINE inline __attribute__((always_inline, target(HM_WIDE_FEATURES)))
#define HM_WIDE_INLINE_LAMBDA __attribute__((always_inline, target(HM_WIDE_FEATURES)))

// The first width's instruction set, used by every HM_WIDE function and lambda of the Avx2
// namespace.
#define HM_WIDE_FEATURES "avx2"
        // Eight pixels a block, in AVX2 registers.
        namespace Avx2
        {
            using VI = __m256i;
            using VF = __m256;
            // The pixels of one block, one per 32-bit lane.
            constexpr std::int32_t s_iLanes = 8;

            HM_WIDE_INLINE VI Zero() { return _mm256_setzero_si256(); }
            HM_WIDE_INLINE VI Or(VI _a, VI _b) { return _mm256_or_si256(_a, _b); }
            HM_WIDE_INLINE VI And(VI _a, VI _b) { return _mm256_and_si256(_a, _b); }
            // The shift works inside each 128-bit half, not across the whole register.
            HM_WIDE_INLINE VI ShiftBytes8(VI _a) { return _mm256_srli_si256(_a, 8); }
            HM_WIDE_INLINE VI Broadcast128(__m128i _a) { return _mm256_broadcastsi128_si256(_a); }
            HM_WIDE_INLINE VF LaneSteps() { return _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f); }
            HM_WIDE_INLINE std::int32_t First(VI _a) { return _mm256_cvtsi256_si32(_a); }
            // The pixel in the highest of the eight lanes.
            HM_WIDE_INLINE std::int32_t Last(VI _a) { return _mm256_extract_epi32(_a, 7); }
            HM_WIDE_INLINE bool IsZero(VI _a) { return _mm256_testz_si256(_a, _a) != 0; }
            HM_WIDE_INLINE void StoreLanes(std::int32_t* _pLanes, VI _a)
            {
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pLanes), _a);
            }
            HM_WIDE_INLINE VI LoadLanes(const std::int32_t* _pLanes)
            {
                return _mm256_load_si256(reinterpret_cast<const __m256i*>(_pLanes));
            }
            // A scale of 1 makes the offsets byte offsets from the texture start.
            HM_WIDE_INLINE VI Gather(const std::uint8_t* _pTexture, VI _offsets)
            {
                return _mm256_i32gather_epi32(reinterpret_cast<const int*>(_pTexture), _offsets, 1);
            }
            // Loads the eight 32-bit values from _pFirst and arranges them by the lane indices in
            // _places.
            HM_WIDE_INLINE VI Window(const std::uint8_t* _pFirst, VI _places)
            {
                return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(_pFirst)),
                                                   _places);
            }
            HM_WIDE_INLINE VI LoadWhole(const std::uint8_t* _pPixels)
            {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(_pPixels));
            }
            HM_WIDE_INLINE void StoreWhole(std::uint8_t* _pPixels, VI _a)
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(_pPixels), _a);
            }
            HM_WIDE_INLINE VI PartMask(std::int32_t _iCount)
            {
                // All ones in lanes 0 to _iCount - 1: 3 gives the first three lanes.
                return _mm256_cmpgt_epi32(_mm256_set1_epi32(_iCount), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            }
            HM_WIDE_INLINE VI LoadPart(const std::uint8_t* _pPixels, std::int32_t _iCount)
            {
                // Masked-off lanes read as zero and their memory is not touched, so a part block
                // never reads past the span.
                return _mm256_maskload_epi32(reinterpret_cast<const int*>(_pPixels), PartMask(_iCount));
            }
            HM_WIDE_INLINE void StorePart(std::uint8_t* _pPixels, VI _a, std::int32_t _iCount)
            {
                _mm256_maskstore_epi32(reinterpret_cast<int*>(_pPixels), PartMask(_iCount), _a);
            }
            HM_WIDE_INLINE bool SameLanes(VI _a, VI _b, std::int32_t _iCount)
            {
                // Only the first _iCount lanes are compared; _iCount is at most 8 here.
                const int iWanted = (1 << _iCount) - 1;
                return (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_a, _b))) & iWanted) == iWanted;
            }

// Prefixes each intrinsic the shared body names with this width's prefix, so the one body builds
// for both widths.
#define HM_W(name) _mm256_##name
#include "engine/render/d3d9/SoftwareSpansWide.inl"
#undef HM_W
        }
#undef HM_WIDE_FEATURES

// AVX-512 F and BW, with AVX2 as well for the 128- and 256-bit intrinsics the helpers use.
#define HM_WIDE_FEATURES "avx2,avx512f,avx512bw"
        // Sixteen pixels a block, in AVX-512 registers.
        namespace Avx512
        {
            using VI = __m512i;
            using VF = __m512;
            constexpr std::int32_t s_iLanes = 16;

            HM_WIDE_INLINE VI Zero() { return _mm512_setzero_si512(); }
            HM_WIDE_INLINE VI Or(VI _a, VI _b) { return _mm512_or_si512(_a, _b); }
            HM_WIDE_INLINE VI And(VI _a, VI _b) { return _mm512_and_si512(_a, _b); }
            // Like the AVX2 version, shifts each 128-bit lane on its own.
            HM_WIDE_INLINE VI ShiftBytes8(VI _a) { return _mm512_bsrli_epi128(_a, 8); }
            HM_WIDE_INLINE VI Broadcast128(__m128i _a) { return _mm512_broadcast_i32x4(_a); }
            HM_WIDE_INLINE VF LaneSteps()
            {
                return _mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f,
                                      13.0f, 14.0f, 15.0f);
            }
            HM_WIDE_INLINE std::int32_t First(VI _a) { return _mm512_cvtsi512_si32(_a); }
            // Lane 15: element 3 of the fourth 128-bit block.
            HM_WIDE_INLINE std::int32_t Last(VI _a) { return _mm_extract_epi32(_mm512_extracti32x4_epi32(_a, 3), 3); }
            HM_WIDE_INLINE bool IsZero(VI _a) { return _mm512_test_epi32_mask(_a, _a) == 0; }
            HM_WIDE_INLINE void StoreLanes(std::int32_t* _pLanes, VI _a) { _mm512_store_si512(_pLanes, _a); }
            HM_WIDE_INLINE VI LoadLanes(const std::int32_t* _pLanes) { return _mm512_load_si512(_pLanes); }
            HM_WIDE_INLINE VI Gather(const std::uint8_t* _pTexture, VI _offsets)
            {
                return _mm512_i32gather_epi32(_offsets, _pTexture, 1);
            }
            HM_WIDE_INLINE VI Window(const std::uint8_t* _pFirst, VI _places)
            {
                return _mm512_permutexvar_epi32(_places, _mm512_loadu_si512(_pFirst));
            }
            HM_WIDE_INLINE VI LoadWhole(const std::uint8_t* _pPixels) { return _mm512_loadu_si512(_pPixels); }
            HM_WIDE_INLINE void StoreWhole(std::uint8_t* _pPixels, VI _a) { _mm512_storeu_si512(_pPixels, _a); }
            HM_WIDE_INLINE VI LoadPart(const std::uint8_t* _pPixels, std::int32_t _iCount)
            {
                // A count of 16 gives 65535, all sixteen lanes; masked-off lanes read as zero and
                // their memory is not touched.
                return _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << _iCount) - 1), _pPixels);
            }
            HM_WIDE_INLINE void StorePart(std::uint8_t* _pPixels, VI _a, std::int32_t _iCount)
            {
                _mm512_mask_storeu_epi32(_pPixels, static_cast<__mmask16>((1u << _iCount) - 1), _a);
            }
            HM_WIDE_INLINE bool SameLanes(VI _a, VI _b, std::int32_t _iCount)
            {
                // Lanes at _iCount and above are masked out of the comparison.
                return _mm512_mask_cmpneq_epi32_mask(static_cast<__mmask16>((1u << _iCount) - 1), _a, _b) == 0;
            }

#define HM_W(name) _mm512_##name
#include "engine/render/d3d9/SoftwareSpansWide.inl"
#undef HM_W
        }
#undef HM_WIDE_FEATURES

        bool HasAvx2()
        {
            // The processor is asked once; a function-local static is initialised once even with
            // several threads.
            static const bool s_bHasAvx2 = __builtin_cpu_supports("avx2") != 0;
            return s_bHasAvx2;
        }

        bool HasAvx512()
        {
            // Also asks for AVX2, since the Avx512 code names it among its instruction sets.
            static const bool s_bHasAvx512 =
                HasAvx2() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
            return s_bHasAvx512;
        }
#endif

        void FillPixelsPlain(std::uint8_t* _pTarget, std::size_t _uCount, std::uint32_t _uValue)
        {
            // The fallback loop, also used by the vector fills for what is left after their
            // blocks.
            for (std::size_t i = 0; i < _uCount; ++i)
                Store32(_pTarget + i * 4, _uValue);
        }

#if defined(HM_SPAN_AVX2)
        // Single pixels up to a 32-byte boundary, then four aligned 32-byte
        // stores a step: the rate of the caches' stores, not of the loop.
        HM_AVX2 void FillPixelsAvx2(std::uint8_t* _pTarget, std::size_t _uCount, std::uint32_t _uValue)
        {
            // A target that is not 4-byte aligned never reaches a 32-byte boundary, so all its
            // pixels are stored here one by one. Example: 45 pixels starting 8 bytes past a
            // boundary store 6 here, one block of 32 below, and the last 7 singly.
            while (_uCount > 0 && (reinterpret_cast<std::uintptr_t>(_pTarget) & 31) != 0)
            {
                Store32(_pTarget, _uValue);
                _pTarget += 4;
                --_uCount;
            }
            const __m256i value = _mm256_set1_epi32(static_cast<int>(_uValue));
            // Each step stores 32 pixels, 128 bytes.
            for (; _uCount >= 32; _uCount -= 32, _pTarget += 128)
            {
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pTarget), value);
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pTarget + 32), value);
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pTarget + 64), value);
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pTarget + 96), value);
            }
            // Eight-pixel steps for what is left, then single pixels.
            for (; _uCount >= 8; _uCount -= 8, _pTarget += 32)
                _mm256_store_si256(reinterpret_cast<__m256i*>(_pTarget), value);
            FillPixelsPlain(_pTarget, _uCount, _uValue);
        }
#endif

#if defined(__SSE2__)
        void FillPixelsSse2(std::uint8_t* _pTarget, std::size_t _uCount, std::uint32_t _uValue)
        {
            // The SSE2 fill runs the same way to 16-byte alignment, with blocks of 16 pixels, then
            // 4, then single pixels.
            while (_uCount > 0 && (reinterpret_cast<std::uintptr_t>(_pTarget) & 15) != 0)
            {
                Store32(_pTarget, _uValue);
                _pTarget += 4;
                --_uCount;
            }
            const __m128i value = _mm_set1_epi32(static_cast<int>(_uValue));
            for (; _uCount >= 16; _uCount -= 16, _pTarget += 64)
            {
                _mm_store_si128(reinterpret_cast<__m128i*>(_pTarget), value);
                _mm_store_si128(reinterpret_cast<__m128i*>(_pTarget + 16), value);
                _mm_store_si128(reinterpret_cast<__m128i*>(_pTarget + 32), value);
                _mm_store_si128(reinterpret_cast<__m128i*>(_pTarget + 48), value);
            }
            for (; _uCount >= 4; _uCount -= 4, _pTarget += 16)
                _mm_store_si128(reinterpret_cast<__m128i*>(_pTarget), value);
            FillPixelsPlain(_pTarget, _uCount, _uValue);
        }
#endif

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor, bool bModulate>
        SpanFunction PickLoop(int _iLoops)
        {
#if defined(__SSE2__)
            // The generic blend always takes the plain loop, as does a request for plain loops.
            if (_iLoops != SpanLoops_Plain && iBlend != SpanBlend_Generic)
            {
#if defined(HM_SPAN_AVX2)
                // 24-bit textures take the SSE2 loop even when wider loops are asked for.
                if constexpr (!b24Bit)
                {
                    // Widest tries AVX-512, then AVX2, and the AVX2 request goes only as far as
                    // AVX2; either one falls back to SSE2 when the processor lacks it.
                    if (_iLoops == SpanLoops_Widest && HasAvx512())
                        return &Avx512::ShadeSpan<iTexture, iBlend, bConstantColor, bModulate>;
                    if ((_iLoops == SpanLoops_Widest || _iLoops == SpanLoops_AVX2) && HasAvx2())
                        return &Avx2::ShadeSpan<iTexture, iBlend, bConstantColor, bModulate>;
                }
#endif
                return &ShadeSpanSimd<iTexture, b24Bit, iBlend, bConstantColor, bModulate>;
            }
#else
            (void)_iLoops;
#endif
            // Without SSE2 the requested loop level is ignored.
            return &ShadeSpanPlain<iTexture, b24Bit, iBlend, bConstantColor, bModulate>;
        }

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor>
        SpanFunction SelectModulate(bool _bModulate, int _iLoops)
        {
            // Each run-time flag here becomes a template argument, so the chosen loop has no
            // branch on it per pixel.
            return _bModulate ? PickLoop<iTexture, b24Bit, iBlend, bConstantColor, true>(_iLoops)
                              : PickLoop<iTexture, b24Bit, iBlend, bConstantColor, false>(_iLoops);
        }

        template <int iTexture, bool b24Bit, int iBlend>
        SpanFunction SelectColor(bool _bConstantColor, bool _bModulate, int _iLoops)
        {
            return _bConstantColor ? SelectModulate<iTexture, b24Bit, iBlend, true>(_bModulate, _iLoops)
                                   : SelectModulate<iTexture, b24Bit, iBlend, false>(_bModulate, _iLoops);
        }

        template <int iTexture, bool b24Bit>
        SpanFunction SelectBlend(int _iBlend, bool _bConstantColor, bool _bModulate, int _iLoops)
        {
            switch (_iBlend)
            {
            case SpanBlend_Replace:
                return SelectColor<iTexture, b24Bit, SpanBlend_Replace>(_bConstantColor, _bModulate, _iLoops);
            case SpanBlend_AlphaBlend:
                return SelectColor<iTexture, b24Bit, SpanBlend_AlphaBlend>(_bConstantColor, _bModulate, _iLoops);
            case SpanBlend_Add:
                return SelectColor<iTexture, b24Bit, SpanBlend_Add>(_bConstantColor, _bModulate, _iLoops);
            default:
                // Any blend code other than the three named ones takes the generic blend, and so
                // the plain loop.
                return SelectColor<iTexture, b24Bit, SpanBlend_Generic>(_bConstantColor, _bModulate, _iLoops);
            }
        }
    }

    void CSpanRows::Reset()
    {
        // Gives every row away to no texels, which also marks its used columns empty again.
        for (CRow& row : m_aRows)
            Give(row, nullptr);
    }

    bool CSpanRows::Take(const std::uint8_t* _pA, const std::uint8_t* _pB, std::int32_t _iLow, std::int32_t _iHigh,
                         CRow*& _pRowA, CRow*& _pRowB)
    {
        _pRowA = nullptr;
        _pRowB = nullptr;
        // The columns are [_iLow, _iHigh); an empty range or one outside 0..s_iMaxColumns gives
        // false with both rows null.
        if (_iLow < 0 || _iHigh > s_iMaxColumns || _iLow >= _iHigh)
            return false;
        // Every row grows to at least _iHigh columns, new positions being s_iNone; rows never
        // shrink.
        const std::size_t uColumns = static_cast<std::size_t>(_iHigh);
        for (CRow& row : m_aRows)
        {
            if (row.m_vPositions.size() < uColumns)
            {
                row.m_vPositions.resize(uColumns, s_iNone);
                row.m_vEven.resize(uColumns);
                row.m_vOdd.resize(uColumns);
            }
        }
        // Rows already keyed by the pointers are reused with their positions kept.
        _pRowA = Find(_pA);
        _pRowB = Find(_pB);
        if (_pRowA == nullptr)
        {
            // An uncached A takes row 0 unless B already holds it, so B's cached row is not given
            // away.
            _pRowA = _pRowB == &m_aRows[0] ? &m_aRows[1] : &m_aRows[0];
            Give(*_pRowA, _pA);
        }
        if (_pRowB == nullptr)
        {
            // An uncached B takes whichever of rows 0 and 1 A does not hold. When A and B are the
            // same uncached pointer, they still get two separate rows.
            _pRowB = _pRowA == &m_aRows[0] ? &m_aRows[1] : &m_aRows[0];
            Give(*_pRowB, _pB);
        }
        for (CRow* pRow : {_pRowA, _pRowB})
        {
            const bool bEmpty = pRow->m_iLow == pRow->m_iHigh;
            // A row's used range grows to cover both ranges: a row over [10, 20) taking [5, 12)
            // covers [5, 20).
            pRow->m_iLow = bEmpty ? _iLow : std::min(pRow->m_iLow, _iLow);
            pRow->m_iHigh = bEmpty ? _iHigh : std::max(pRow->m_iHigh, _iHigh);
        }
        return true;
    }

    // A linear search by pointer; a null pointer matches a row Reset left keyed to nothing.
    CSpanRows::CRow* CSpanRows::Find(const std::uint8_t* _pTexels)
    {
        for (CRow& row : m_aRows)
            if (row.m_pTexels == _pTexels)
                return &row;
        return nullptr;
    }

    void CSpanRows::Give(CRow& _row, const std::uint8_t* _pTexels)
    {
        // Only the columns used since the last Give are reset, each position filled byte by byte
        // with s_uNoneByte, not the whole row.
        if (_row.m_iHigh > _row.m_iLow)
            std::memset(_row.m_vPositions.data() + _row.m_iLow, s_uNoneByte,
                        static_cast<std::size_t>(_row.m_iHigh - _row.m_iLow) * sizeof(std::int32_t));
        _row.m_iLow = 0;
        _row.m_iHigh = 0;
        _row.m_pTexels = _pTexels;
    }

    SpanFunction SelectSpanFunction(int _iTexture, bool _b24Bit, int _iBlend, bool _bConstantColor, bool _bModulate,
                                    int _iLoops)
    {
        // _b24Bit matters only with a texture; any texture code other than None and Point samples
        // bilinearly.
        switch (_iTexture)
        {
        case SpanTexture_None:
            return SelectBlend<SpanTexture_None, false>(_iBlend, _bConstantColor, _bModulate, _iLoops);
        case SpanTexture_Point:
            return _b24Bit ? SelectBlend<SpanTexture_Point, true>(_iBlend, _bConstantColor, _bModulate, _iLoops)
                           : SelectBlend<SpanTexture_Point, false>(_iBlend, _bConstantColor, _bModulate, _iLoops);
        default:
            return _b24Bit ? SelectBlend<SpanTexture_Linear, true>(_iBlend, _bConstantColor, _bModulate, _iLoops)
                           : SelectBlend<SpanTexture_Linear, false>(_iBlend, _bConstantColor, _bModulate, _iLoops);
        }
    }

    void FillPixels(std::uint8_t* _pTarget, std::size_t _uCount, std::uint32_t _uValue, int _iLoops)
    {
#if defined(__SSE2__)
        // The same loop levels as PickLoop, except that Widest stops at AVX2 here, since there is
        // no AVX-512 fill.
        if (_iLoops != SpanLoops_Plain)
        {
#if defined(HM_SPAN_AVX2)
            if ((_iLoops == SpanLoops_Widest || _iLoops == SpanLoops_AVX2) && HasAvx2())
            {
                FillPixelsAvx2(_pTarget, _uCount, _uValue);
                return;
            }
#endif
            FillPixelsSse2(_pTarget, _uCount, _uValue);
            return;
        }
#endif
        FillPixelsPlain(_pTarget, _uCount, _uValue);
    }
}
