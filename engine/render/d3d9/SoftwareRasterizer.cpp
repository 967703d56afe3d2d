#include "engine/render/d3d9/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace D3D9
{
    namespace
    {
        // Vertices closer to the eye plane than this are clipped away.
        constexpr float s_fMinW = 1.0e-5f;
        // Half the span, in pixels, within which snapped positions must stay.
        constexpr float s_fGuardPixels = 1048576.0f;
        // Texture coordinates in 1/256 texel are kept within +-2^30.
        constexpr float s_fMaxTexelCoordinate = 1073741824.0f;
        constexpr int s_iMaxClipVertices = 16;

        // Nearest integer, ties to even (the processor's default rounding).
        inline std::int32_t RoundToInt(float _fValue)
        {
#if defined(__SSE2__)
            return _mm_cvtss_si32(_mm_set_ss(_fValue));
#else
            return static_cast<std::int32_t>(std::nearbyint(_fValue));
#endif
        }

        inline std::int64_t RoundToInt64(double _dValue)
        {
#if defined(__SSE2__) && defined(__x86_64__)
            return _mm_cvtsd_si64(_mm_set_sd(_dValue));
#else
            return static_cast<std::int64_t>(std::nearbyint(_dValue));
#endif
        }

        // Division rounding down and up; _iDivisor > 0.
        inline std::int64_t FloorDiv(std::int64_t _iValue, std::int64_t _iDivisor)
        {
            std::int64_t iQuotient = _iValue / _iDivisor;
            if ((_iValue % _iDivisor) != 0 && _iValue < 0)
                --iQuotient;
            return iQuotient;
        }

        inline std::int64_t CeilDiv(std::int64_t _iValue, std::int64_t _iDivisor)
        {
            return -FloorDiv(-_iValue, _iDivisor);
        }

        inline std::uint32_t Load32(const std::uint8_t* _pBytes)
        {
            std::uint32_t uValue;
            std::memcpy(&uValue, _pBytes, sizeof(uValue));
            return uValue;
        }

        inline void Store32(std::uint8_t* _pBytes, std::uint32_t _uValue)
        {
            std::memcpy(_pBytes, &_uValue, sizeof(_uValue));
        }

        // Round (x / 255) for x up to 2 x 255 x 255.
        inline std::uint32_t Div255(std::uint32_t _uValue)
        {
            return (_uValue + 127) / 255;
        }

        inline std::uint32_t ClampChannel(std::int32_t _iValue)
        {
            return static_cast<std::uint32_t>(std::min(255, std::max(0, _iValue)));
        }

        // An A8R8G8B8 value from red, green, blue, alpha (0 to 255).
        inline std::uint32_t PackColor(float _fR, float _fG, float _fB, float _fA)
        {
            return (ClampChannel(RoundToInt(_fA)) << 24) | (ClampChannel(RoundToInt(_fR)) << 16) |
                   (ClampChannel(RoundToInt(_fG)) << 8) | ClampChannel(RoundToInt(_fB));
        }

        inline std::int32_t ToTexelCoordinate(float _fValue)
        {
            return RoundToInt(std::min(s_fMaxTexelCoordinate, std::max(-s_fMaxTexelCoordinate, _fValue)));
        }

        // Which colour feeds one side of a stage operation.
        enum ESource : std::uint8_t
        {
            Source_Texture = 0,
            Source_Diffuse = 1,
            Source_One = 2
        };

        enum ETextureMode
        {
            TextureMode_None = 0,
            TextureMode_Point = 1,
            TextureMode_Linear = 2
        };

        enum EBlendMode
        {
            BlendMode_Replace = 0,
            BlendMode_AlphaBlend = 1,
            BlendMode_Add = 2,
            BlendMode_Generic = 3
        };

        // A run of pixels of one row, with the attributes at its first pixel
        // and their change from one pixel to the next.
        struct CSpan
        {
            std::uint8_t* m_pTarget;
            std::int32_t m_iCount;
            // Texture coordinates in 1/256 texel.
            float m_fS;
            float m_fT;
            float m_fDS;
            float m_fDT;
            float m_afColor[4];
            float m_afDColor[4];
        };

        // Four channels spread over the 16-bit lanes of a 64-bit word (blue,
        // red, green, alpha from the lowest lane up), so that one multiply
        // by a factor of at most 256 works on all four without carries
        // between lanes.
        constexpr std::uint64_t s_uLaneMask = 0x00FF00FF00FF00FFull;
        constexpr std::uint64_t s_uLaneHalf = 0x0080008000800080ull;

        inline std::uint64_t Expand(std::uint32_t _uColor)
        {
            return (static_cast<std::uint64_t>(_uColor) | (static_cast<std::uint64_t>(_uColor) << 24)) & s_uLaneMask;
        }

        inline std::uint32_t Compact(std::uint64_t _uLanes)
        {
            return static_cast<std::uint32_t>((_uLanes & 0x00FF00FFu) | ((_uLanes >> 24) & 0xFF00FF00u));
        }

        // Every lane x (at most 65025) becomes round(x / 255).
        inline std::uint64_t DivideLanesBy255(std::uint64_t _uLanes)
        {
            const std::uint64_t uRounded = _uLanes + s_uLaneHalf;
            return ((uRounded + ((uRounded >> 8) & s_uLaneMask)) >> 8) & s_uLaneMask;
        }

        template <bool b24Bit>
        inline std::uint32_t FetchTexel(const CShadeContext& _context, std::int32_t _iX, std::int32_t _iY)
        {
            const std::uint8_t* pRow = _context.m_pTexture + static_cast<std::size_t>(_iY) * _context.m_uTexturePitch;
            if constexpr (b24Bit)
            {
                const std::uint8_t* pPixel = pRow + static_cast<std::size_t>(_iX) * 3;
                return 0xFF000000u | (static_cast<std::uint32_t>(pPixel[2]) << 16) |
                       (static_cast<std::uint32_t>(pPixel[1]) << 8) | pPixel[0];
            }
            else
                return Load32(pRow + static_cast<std::size_t>(_iX) * 4) | _context.m_uTextureAlphaFill;
        }

        inline std::int32_t Address(std::int32_t _iTexel, std::int32_t _iSize, bool _bWrap)
        {
            if (_iTexel >= 0 && _iTexel < _iSize)
                return _iTexel;
            if (_bWrap)
            {
                _iTexel %= _iSize;
                return _iTexel < 0 ? _iTexel + _iSize : _iTexel;
            }
            return _iTexel < 0 ? 0 : _iSize - 1;
        }

        template <bool b24Bit>
        inline std::uint32_t SamplePoint(const CShadeContext& _context, std::int32_t _iS, std::int32_t _iT)
        {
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
            _iS -= 128;
            _iT -= 128;
            const std::int32_t iX0 = _iS >> 8;
            const std::int32_t iY0 = _iT >> 8;
            const std::int32_t iXA = Address(iX0, _context.m_iTextureWidth, _context.m_bWrapU);
            const std::int32_t iXB = Address(iX0 + 1, _context.m_iTextureWidth, _context.m_bWrapU);
            const std::int32_t iYA = Address(iY0, _context.m_iTextureHeight, _context.m_bWrapV);
            const std::int32_t iYB = Address(iY0 + 1, _context.m_iTextureHeight, _context.m_bWrapV);
            CTexelQuad quad;
            quad.m_uC00 = FetchTexel<b24Bit>(_context, iXA, iYA);
            quad.m_uC10 = FetchTexel<b24Bit>(_context, iXB, iYA);
            quad.m_uC01 = FetchTexel<b24Bit>(_context, iXA, iYB);
            quad.m_uC11 = FetchTexel<b24Bit>(_context, iXB, iYB);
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
            const std::uint64_t uTop =
                ((Expand(quad.m_uC00) * (256 - uFX) + Expand(quad.m_uC10) * uFX + s_uLaneHalf) >> 8) & s_uLaneMask;
            const std::uint64_t uBottom =
                ((Expand(quad.m_uC01) * (256 - uFX) + Expand(quad.m_uC11) * uFX + s_uLaneHalf) >> 8) & s_uLaneMask;
            return Compact(((uTop * (256 - uFY) + uBottom * uFY + s_uLaneHalf) >> 8) & s_uLaneMask);
        }

        // Channel by channel a x b / 255, rounded.
        inline std::uint32_t MultiplyColors(std::uint32_t _uA, std::uint32_t _uB)
        {
            const std::uint64_t uProducts =
                static_cast<std::uint64_t>((_uA & 255) * (_uB & 255)) |
                (static_cast<std::uint64_t>(((_uA >> 16) & 255) * ((_uB >> 16) & 255)) << 16) |
                (static_cast<std::uint64_t>(((_uA >> 8) & 255) * ((_uB >> 8) & 255)) << 32) |
                (static_cast<std::uint64_t>((_uA >> 24) * (_uB >> 24)) << 48);
            return Compact(DivideLanesBy255(uProducts));
        }

        inline std::uint32_t PickSource(std::uint8_t _eSource, std::uint32_t _uTexel, std::uint32_t _uDiffuse)
        {
            return _eSource == Source_Texture ? _uTexel : (_eSource == Source_Diffuse ? _uDiffuse : 0xFFFFFFFFu);
        }

        template <bool bModulate>
        inline std::uint32_t Combine(const CShadeContext& _context, std::uint32_t _uTexel, std::uint32_t _uDiffuse)
        {
            if constexpr (bModulate)
                return MultiplyColors(_uTexel, _uDiffuse);
            const std::uint32_t uColor = MultiplyColors(PickSource(_context.m_uColorA, _uTexel, _uDiffuse),
                                                        PickSource(_context.m_uColorB, _uTexel, _uDiffuse));
            const std::uint32_t uAlpha = MultiplyColors(PickSource(_context.m_uAlphaA, _uTexel, _uDiffuse),
                                                        PickSource(_context.m_uAlphaB, _uTexel, _uDiffuse));
            return (uColor & 0x00FFFFFFu) | (uAlpha & 0xFF000000u);
        }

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
            if constexpr (iBlend == BlendMode_Replace)
            {
                (void)_context;
                (void)_uDest;
                return _uSrc;
            }
            else if constexpr (iBlend == BlendMode_AlphaBlend)
            {
                (void)_context;
                const std::uint64_t uAlpha = _uSrc >> 24;
                return Compact(DivideLanesBy255(Expand(_uSrc) * uAlpha + Expand(_uDest) * (255 - uAlpha)));
            }
            else if constexpr (iBlend == BlendMode_Add)
            {
                (void)_context;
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
        // Two pixels at a time in the eight 16-bit lanes of an SSE2 register,
        // with the same integer steps as the one-pixel code above, so that
        // both give the same bytes.
        inline __m128i UnpackTwo(std::uint32_t _uFirst, std::uint32_t _uSecond)
        {
            return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(_uSecond), static_cast<int>(_uFirst)),
                                     _mm_setzero_si128());
        }

        inline __m128i DivideBy255(__m128i _lanes)
        {
            const __m128i rounded = _mm_add_epi16(_lanes, _mm_set1_epi16(128));
            return _mm_srli_epi16(_mm_add_epi16(rounded, _mm_srli_epi16(rounded, 8)), 8);
        }

        // (a x (256 - w) + b x w + 128) / 256 in every lane.
        inline __m128i LerpLanes(__m128i _a, __m128i _b, __m128i _weight)
        {
            const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), _weight);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_a, inverse), _mm_mullo_epi16(_b, _weight)),
                                                _mm_set1_epi16(128)),
                                  8);
        }

        inline __m128i PairWeights(std::uint32_t _uFirst, std::uint32_t _uSecond)
        {
            const short iFirst = static_cast<short>(_uFirst);
            const short iSecond = static_cast<short>(_uSecond);
            return _mm_set_epi16(iSecond, iSecond, iSecond, iSecond, iFirst, iFirst, iFirst, iFirst);
        }

        inline __m128i BilinearTwo(const CTexelQuad& _first, const CTexelQuad& _second)
        {
            const __m128i weightX = PairWeights(_first.m_uFX, _second.m_uFX);
            const __m128i top =
                LerpLanes(UnpackTwo(_first.m_uC00, _second.m_uC00), UnpackTwo(_first.m_uC10, _second.m_uC10), weightX);
            const __m128i bottom =
                LerpLanes(UnpackTwo(_first.m_uC01, _second.m_uC01), UnpackTwo(_first.m_uC11, _second.m_uC11), weightX);
            return LerpLanes(top, bottom, PairWeights(_first.m_uFY, _second.m_uFY));
        }

        template <int iBlend>
        inline __m128i BlendTwo(__m128i _source, __m128i _dest)
        {
            if constexpr (iBlend == BlendMode_AlphaBlend)
            {
                const __m128i alpha =
                    _mm_shufflehi_epi16(_mm_shufflelo_epi16(_source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
                const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
                return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(_source, alpha), _mm_mullo_epi16(_dest, inverse)));
            }
            else if constexpr (iBlend == BlendMode_Add)
                // The pack that follows saturates at 255.
                return _mm_add_epi16(_source, _dest);
            else
            {
                (void)_dest;
                return _source;
            }
        }
#endif

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor, bool bModulate>
        void ShadeSpan(const CShadeContext& _context, const CSpan& _span)
        {
            std::uint8_t* pTarget = _span.m_pTarget;
            const std::uint32_t uConstantDiffuse =
                bConstantColor
                    ? PackColor(_span.m_afColor[0], _span.m_afColor[1], _span.m_afColor[2], _span.m_afColor[3])
                    : 0;
            auto diffuseAt = [&](float _fI) {
                if constexpr (bConstantColor)
                    return uConstantDiffuse;
                else
                    return PackColor(_span.m_afColor[0] + _span.m_afDColor[0] * _fI,
                                     _span.m_afColor[1] + _span.m_afDColor[1] * _fI,
                                     _span.m_afColor[2] + _span.m_afDColor[2] * _fI,
                                     _span.m_afColor[3] + _span.m_afDColor[3] * _fI);
            };
            std::int32_t i = 0;
#if defined(__SSE2__)
            if constexpr (bModulate && iBlend != BlendMode_Generic)
            {
                const __m128i alphaFill = _mm_set1_epi32(static_cast<int>(_context.m_uAlphaFill));
                for (; i + 2 <= _span.m_iCount; i += 2, pTarget += 8)
                {
                    const float fFirst = static_cast<float>(i);
                    const float fSecond = static_cast<float>(i + 1);
                    const __m128i diffuse = UnpackTwo(diffuseAt(fFirst), diffuseAt(fSecond));
                    __m128i source = diffuse;
                    if constexpr (iTexture != TextureMode_None)
                    {
                        const std::int32_t iS0 = ToTexelCoordinate(_span.m_fS + _span.m_fDS * fFirst);
                        const std::int32_t iT0 = ToTexelCoordinate(_span.m_fT + _span.m_fDT * fFirst);
                        const std::int32_t iS1 = ToTexelCoordinate(_span.m_fS + _span.m_fDS * fSecond);
                        const std::int32_t iT1 = ToTexelCoordinate(_span.m_fT + _span.m_fDT * fSecond);
                        __m128i texels;
                        if constexpr (iTexture == TextureMode_Point)
                            texels = UnpackTwo(SamplePoint<b24Bit>(_context, iS0, iT0),
                                               SamplePoint<b24Bit>(_context, iS1, iT1));
                        else
                            texels = BilinearTwo(FetchQuad<b24Bit>(_context, iS0, iT0),
                                                 FetchQuad<b24Bit>(_context, iS1, iT1));
                        source = DivideBy255(_mm_mullo_epi16(texels, diffuse));
                    }
                    __m128i dest = _mm_setzero_si128();
                    if constexpr (iBlend != BlendMode_Replace)
                        dest = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pTarget)),
                                                 _mm_setzero_si128());
                    const __m128i blended = BlendTwo<iBlend>(source, dest);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(pTarget),
                                     _mm_or_si128(_mm_packus_epi16(blended, blended), alphaFill));
                }
            }
#endif
            for (; i < _span.m_iCount; ++i, pTarget += 4)
            {
                const float fI = static_cast<float>(i);
                const std::uint32_t uDiffuse = diffuseAt(fI);
                std::uint32_t uTexel = 0xFFFFFFFFu;
                if constexpr (iTexture != TextureMode_None)
                {
                    const std::int32_t iS = ToTexelCoordinate(_span.m_fS + _span.m_fDS * fI);
                    const std::int32_t iT = ToTexelCoordinate(_span.m_fT + _span.m_fDT * fI);
                    uTexel = iTexture == TextureMode_Point ? SamplePoint<b24Bit>(_context, iS, iT)
                                                           : SampleLinear<b24Bit>(_context, iS, iT);
                }
                const std::uint32_t uSource = Combine<bModulate>(_context, uTexel, uDiffuse);
                std::uint32_t uDest = 0;
                if constexpr (iBlend != BlendMode_Replace)
                    uDest = Load32(pTarget);
                Store32(pTarget, Blend<iBlend>(_context, uSource, uDest) | _context.m_uAlphaFill);
            }
        }

        using SpanFunction = void (*)(const CShadeContext&, const CSpan&);

        template <int iTexture, bool b24Bit, int iBlend, bool bConstantColor>
        SpanFunction SelectModulate(bool _bModulate)
        {
            return _bModulate ? &ShadeSpan<iTexture, b24Bit, iBlend, bConstantColor, true>
                              : &ShadeSpan<iTexture, b24Bit, iBlend, bConstantColor, false>;
        }

        template <int iTexture, bool b24Bit, int iBlend>
        SpanFunction SelectColor(bool _bConstantColor, bool _bModulate)
        {
            return _bConstantColor ? SelectModulate<iTexture, b24Bit, iBlend, true>(_bModulate)
                                   : SelectModulate<iTexture, b24Bit, iBlend, false>(_bModulate);
        }

        template <int iTexture, bool b24Bit>
        SpanFunction SelectBlend(int _iBlend, bool _bConstantColor, bool _bModulate)
        {
            switch (_iBlend)
            {
            case BlendMode_Replace:
                return SelectColor<iTexture, b24Bit, BlendMode_Replace>(_bConstantColor, _bModulate);
            case BlendMode_AlphaBlend:
                return SelectColor<iTexture, b24Bit, BlendMode_AlphaBlend>(_bConstantColor, _bModulate);
            case BlendMode_Add:
                return SelectColor<iTexture, b24Bit, BlendMode_Add>(_bConstantColor, _bModulate);
            default:
                return SelectColor<iTexture, b24Bit, BlendMode_Generic>(_bConstantColor, _bModulate);
            }
        }

        SpanFunction SelectSpanFunction(int _iTexture, bool _b24Bit, int _iBlend, bool _bConstantColor,
                                        bool _bModulate)
        {
            switch (_iTexture)
            {
            case TextureMode_None:
                return SelectBlend<TextureMode_None, false>(_iBlend, _bConstantColor, _bModulate);
            case TextureMode_Point:
                return _b24Bit ? SelectBlend<TextureMode_Point, true>(_iBlend, _bConstantColor, _bModulate)
                               : SelectBlend<TextureMode_Point, false>(_iBlend, _bConstantColor, _bModulate);
            default:
                return _b24Bit ? SelectBlend<TextureMode_Linear, true>(_iBlend, _bConstantColor, _bModulate)
                               : SelectBlend<TextureMode_Linear, false>(_iBlend, _bConstantColor, _bModulate);
            }
        }

        ESource GetArgumentSource(DWORD _uArgument)
        {
            return _uArgument == D3DTA_TEXTURE ? Source_Texture : Source_Diffuse;
        }

        // The two sides of a stage operation; DISABLE passes the diffuse colour.
        void ResolveOperation(DWORD _uOp, DWORD _uArg1, DWORD _uArg2, std::uint8_t& _eA, std::uint8_t& _eB)
        {
            switch (_uOp)
            {
            case D3DTOP_SELECTARG1:
                _eA = GetArgumentSource(_uArg1);
                _eB = Source_One;
                break;
            case D3DTOP_SELECTARG2:
                _eA = GetArgumentSource(_uArg2);
                _eB = Source_One;
                break;
            case D3DTOP_MODULATE:
                _eA = GetArgumentSource(_uArg1);
                _eB = GetArgumentSource(_uArg2);
                break;
            default:
                _eA = Source_Diffuse;
                _eB = Source_One;
                break;
            }
        }

        bool IsTextureTimesDiffuse(std::uint8_t _eA, std::uint8_t _eB)
        {
            return (_eA == Source_Texture && _eB == Source_Diffuse) || (_eA == Source_Diffuse && _eB == Source_Texture);
        }

        bool IsFinite(const CClipVertex& _v)
        {
            return std::isfinite(_v.m_fX) && std::isfinite(_v.m_fY) && std::isfinite(_v.m_fZ) &&
                   std::isfinite(_v.m_fW) && std::isfinite(_v.m_fU) && std::isfinite(_v.m_fV);
        }

        CClipVertex Interpolate(const CClipVertex& _a, const CClipVertex& _b, float _fT)
        {
            CClipVertex result;
            result.m_fX = _a.m_fX + (_b.m_fX - _a.m_fX) * _fT;
            result.m_fY = _a.m_fY + (_b.m_fY - _a.m_fY) * _fT;
            result.m_fZ = _a.m_fZ + (_b.m_fZ - _a.m_fZ) * _fT;
            result.m_fW = _a.m_fW + (_b.m_fW - _a.m_fW) * _fT;
            for (int i = 0; i < 4; ++i)
                result.m_afColor[i] = _a.m_afColor[i] + (_b.m_afColor[i] - _a.m_afColor[i]) * _fT;
            result.m_fU = _a.m_fU + (_b.m_fU - _a.m_fU) * _fT;
            result.m_fV = _a.m_fV + (_b.m_fV - _a.m_fV) * _fT;
            return result;
        }

        // The signed distance of a vertex to one of the seven clip planes.
        float PlaneDistance(int _iPlane, const CClipVertex& _v, float _fGuardX, float _fGuardY)
        {
            switch (_iPlane)
            {
            case 0:
                return _v.m_fW - s_fMinW;
            case 1:
                return _v.m_fZ;
            case 2:
                return _v.m_fW - _v.m_fZ;
            case 3:
                return _fGuardX * _v.m_fW - _v.m_fX;
            case 4:
                return _fGuardX * _v.m_fW + _v.m_fX;
            case 5:
                return _fGuardY * _v.m_fW - _v.m_fY;
            default:
                return _fGuardY * _v.m_fW + _v.m_fY;
            }
        }

        constexpr int s_iPlaneCount = 7;

        struct CEdge
        {
            std::int64_t m_iDX;
            std::int64_t m_iDY;
            std::int64_t m_iAX;
            std::int64_t m_iAY;
            // 0 for top and left edges, whose pixel centres are inside.
            std::int64_t m_iBias;
        };

        CEdge MakeEdge(std::int64_t _iAX, std::int64_t _iAY, std::int64_t _iBX, std::int64_t _iBY)
        {
            CEdge edge;
            edge.m_iDX = _iBX - _iAX;
            edge.m_iDY = _iBY - _iAY;
            edge.m_iAX = _iAX;
            edge.m_iAY = _iAY;
            const bool bTopLeft = edge.m_iDY < 0 || (edge.m_iDY == 0 && edge.m_iDX > 0);
            edge.m_iBias = bTopLeft ? 0 : 1;
            return edge;
        }

        // The plane a(x, y) = base + dx (x - x0) + dy (y - y0) of one
        // attribute over a triangle.
        struct CPlane
        {
            double m_dBase;
            double m_dDX;
            double m_dDY;

            double At(double _dX, double _dY, double _dX0, double _dY0) const
            {
                return m_dBase + m_dDX * (_dX - _dX0) + m_dDY * (_dY - _dY0);
            }
        };

        CPlane MakePlane(double _dA0, double _dA1, double _dA2, double _dX10, double _dY10, double _dX20,
                         double _dY20, double _dArea)
        {
            CPlane plane;
            plane.m_dBase = _dA0;
            plane.m_dDX = ((_dA1 - _dA0) * _dY20 - (_dA2 - _dA0) * _dY10) / _dArea;
            plane.m_dDY = ((_dA2 - _dA0) * _dX10 - (_dA1 - _dA0) * _dX20) / _dArea;
            return plane;
        }

    }

    void CSoftwareRasterizer::SetState(const CRasterState& _state)
    {
        m_State = _state;
        const float fHalfWidth = std::max(0.5f, static_cast<float>(_state.m_iViewportWidth) * 0.5f);
        const float fHalfHeight = std::max(0.5f, static_cast<float>(_state.m_iViewportHeight) * 0.5f);
        m_fGuardX = s_fGuardPixels / fHalfWidth;
        m_fGuardY = s_fGuardPixels / fHalfHeight;

        CShadeContext& context = m_Context;
        context.m_pTexture = _state.m_pTexture;
        context.m_uTexturePitch = _state.m_uTexturePitch;
        context.m_iTextureWidth = static_cast<std::int32_t>(std::max<std::uint32_t>(1, _state.m_uTextureWidth));
        context.m_iTextureHeight = static_cast<std::int32_t>(std::max<std::uint32_t>(1, _state.m_uTextureHeight));
        context.m_uTextureAlphaFill = _state.m_eTextureFormat == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
        context.m_bWrapU = _state.m_uAddressU == D3DTADDRESS_WRAP;
        context.m_bWrapV = _state.m_uAddressV == D3DTADDRESS_WRAP;
        if (_state.m_uColorOp == D3DTOP_DISABLE)
        {
            // A disabled first stage disables the whole cascade.
            context.m_uColorA = context.m_uAlphaA = Source_Diffuse;
            context.m_uColorB = context.m_uAlphaB = Source_One;
        }
        else
        {
            ResolveOperation(_state.m_uColorOp, _state.m_uColorArg1, _state.m_uColorArg2, context.m_uColorA,
                             context.m_uColorB);
            ResolveOperation(_state.m_uAlphaOp, _state.m_uAlphaArg1, _state.m_uAlphaArg2, context.m_uAlphaA,
                             context.m_uAlphaB);
        }
        context.m_uSrcBlend = _state.m_uSrcBlend;
        context.m_uDestBlend = _state.m_uDestBlend;
        context.m_uAlphaFill = _state.m_bTargetHasAlpha ? 0u : 0xFF000000u;

        m_bModulate =
            IsTextureTimesDiffuse(context.m_uColorA, context.m_uColorB) &&
            IsTextureTimesDiffuse(context.m_uAlphaA, context.m_uAlphaB);
        m_bUsesTexture = _state.m_pTexture != nullptr &&
                                 (context.m_uColorA == Source_Texture || context.m_uColorB == Source_Texture ||
                                  context.m_uAlphaA == Source_Texture || context.m_uAlphaB == Source_Texture);
        if (!_state.m_bBlend)
            m_iBlendMode = BlendMode_Replace;
        else if (_state.m_uSrcBlend == D3DBLEND_SRCALPHA && _state.m_uDestBlend == D3DBLEND_INVSRCALPHA)
            m_iBlendMode = BlendMode_AlphaBlend;
        else if (_state.m_uSrcBlend == D3DBLEND_ONE && _state.m_uDestBlend == D3DBLEND_ONE)
            m_iBlendMode = BlendMode_Add;
        else
            m_iBlendMode = BlendMode_Generic;
    }

    bool CSoftwareRasterizer::IsInside(const CClipVertex& _v) const
    {
        for (int iPlane = 0; iPlane < s_iPlaneCount; ++iPlane)
        {
            if (!(PlaneDistance(iPlane, _v, m_fGuardX, m_fGuardY) >= 0.0f))
                return false;
        }
        return true;
    }

    CSoftwareRasterizer::CScreenVertex CSoftwareRasterizer::Project(const CClipVertex& _v) const
    {
        const double dInverseW = 1.0 / static_cast<double>(_v.m_fW);
        const double dX = m_State.m_iViewportX +
                          (1.0 + static_cast<double>(_v.m_fX) * dInverseW) * (m_State.m_iViewportWidth * 0.5);
        const double dY = m_State.m_iViewportY +
                          (1.0 - static_cast<double>(_v.m_fY) * dInverseW) * (m_State.m_iViewportHeight * 0.5);
        CScreenVertex screen;
        screen.m_iX = RoundToInt64(dX * 256.0);
        screen.m_iY = RoundToInt64(dY * 256.0);
        screen.m_pSource = &_v;
        return screen;
    }

    void CSoftwareRasterizer::DrawTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2,
                                           bool _bReversed)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        if (!IsFinite(_v0) || !IsFinite(_v1) || !IsFinite(_v2))
            return;
        if (IsInside(_v0) && IsInside(_v1) && IsInside(_v2))
        {
            RasterTriangle(_v0, _v1, _v2, _bReversed);
            return;
        }

        // Sutherland-Hodgman against every plane, then a fan.
        CClipVertex aBuffers[2][s_iMaxClipVertices];
        int iCount = 3;
        aBuffers[0][0] = _v0;
        aBuffers[0][1] = _v1;
        aBuffers[0][2] = _v2;
        int iCurrent = 0;
        for (int iPlane = 0; iPlane < s_iPlaneCount && iCount >= 3; ++iPlane)
        {
            const CClipVertex* pIn = aBuffers[iCurrent];
            CClipVertex* pOut = aBuffers[1 - iCurrent];
            int iOutCount = 0;
            for (int i = 0; i < iCount; ++i)
            {
                const CClipVertex& a = pIn[i];
                const CClipVertex& b = pIn[(i + 1) % iCount];
                const float fDA = PlaneDistance(iPlane, a, m_fGuardX, m_fGuardY);
                const float fDB = PlaneDistance(iPlane, b, m_fGuardX, m_fGuardY);
                if (fDA >= 0.0f && iOutCount < s_iMaxClipVertices)
                    pOut[iOutCount++] = a;
                if ((fDA >= 0.0f) != (fDB >= 0.0f) && iOutCount < s_iMaxClipVertices)
                    pOut[iOutCount++] = Interpolate(a, b, fDA / (fDA - fDB));
            }
            iCount = iOutCount;
            iCurrent = 1 - iCurrent;
        }
        const CClipVertex* pPolygon = aBuffers[iCurrent];
        for (int i = 1; i + 1 < iCount; ++i)
            RasterTriangle(pPolygon[0], pPolygon[i], pPolygon[i + 1], _bReversed);
    }

    void CSoftwareRasterizer::RasterTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2,
                                             bool _bReversed)
    {
        CScreenVertex a = Project(_v0);
        CScreenVertex b = Project(_v1);
        CScreenVertex c = Project(_v2);
        std::int64_t iArea = (b.m_iX - a.m_iX) * (c.m_iY - a.m_iY) - (c.m_iX - a.m_iX) * (b.m_iY - a.m_iY);
        if (iArea == 0)
            return;
        // Positive: clockwise on the screen (y grows downward).
        const std::int64_t iWinding = _bReversed ? -iArea : iArea;
        if ((m_State.m_uCullMode == D3DCULL_CCW && iWinding < 0) || (m_State.m_uCullMode == D3DCULL_CW && iWinding > 0))
            return;
        if (iArea < 0)
        {
            std::swap(b, c);
            iArea = -iArea;
        }

        const CEdge aEdges[3] = {MakeEdge(a.m_iX, a.m_iY, b.m_iX, b.m_iY), MakeEdge(b.m_iX, b.m_iY, c.m_iX, c.m_iY),
                                 MakeEdge(c.m_iX, c.m_iY, a.m_iX, a.m_iY)};

        const std::int64_t iClipLeft = m_State.m_iViewportX;
        const std::int64_t iClipRight = static_cast<std::int64_t>(m_State.m_iViewportX) + m_State.m_iViewportWidth;
        const std::int64_t iClipTop = m_State.m_iViewportY;
        const std::int64_t iClipBottom = static_cast<std::int64_t>(m_State.m_iViewportY) + m_State.m_iViewportHeight;
        const std::int64_t iMinY = std::min(a.m_iY, std::min(b.m_iY, c.m_iY));
        const std::int64_t iMaxY = std::max(a.m_iY, std::max(b.m_iY, c.m_iY));
        const std::int64_t iFirstRow = std::max(iClipTop, CeilDiv(iMinY, 256));
        const std::int64_t iLastRow = std::min(iClipBottom - 1, FloorDiv(iMaxY, 256));
        if (iFirstRow > iLastRow)
            return;

        // Attribute planes, in pixels.
        const CClipVertex& s0 = *a.m_pSource;
        const CClipVertex& s1 = *b.m_pSource;
        const CClipVertex& s2 = *c.m_pSource;
        const double dX0 = a.m_iX / 256.0;
        const double dY0 = a.m_iY / 256.0;
        const double dX10 = (b.m_iX - a.m_iX) / 256.0;
        const double dY10 = (b.m_iY - a.m_iY) / 256.0;
        const double dX20 = (c.m_iX - a.m_iX) / 256.0;
        const double dY20 = (c.m_iY - a.m_iY) / 256.0;
        const double dArea = static_cast<double>(iArea) / 65536.0;

        CPlane aColor[4];
        bool bConstantColor = true;
        for (int i = 0; i < 4; ++i)
        {
            aColor[i] = MakePlane(s0.m_afColor[i], s1.m_afColor[i], s2.m_afColor[i], dX10, dY10, dX20, dY20, dArea);
            bConstantColor = bConstantColor && s0.m_afColor[i] == s1.m_afColor[i] && s0.m_afColor[i] == s2.m_afColor[i];
        }
        int iTextureMode = TextureMode_None;
        CPlane planeS = {0.0, 0.0, 0.0};
        CPlane planeT = {0.0, 0.0, 0.0};
        if (m_bUsesTexture)
        {
            const double dScaleS = 256.0 * m_State.m_uTextureWidth;
            const double dScaleT = 256.0 * m_State.m_uTextureHeight;
            planeS = MakePlane(s0.m_fU * dScaleS, s1.m_fU * dScaleS, s2.m_fU * dScaleS, dX10, dY10, dX20, dY20, dArea);
            planeT = MakePlane(s0.m_fV * dScaleT, s1.m_fV * dScaleT, s2.m_fV * dScaleT, dX10, dY10, dX20, dY20, dArea);
            // Texels per pixel along the screen axes, as the mipmap level
            // selection of the hardware measures it.
            const double dAlongX = std::hypot(planeS.m_dDX, planeT.m_dDX) / 256.0;
            const double dAlongY = std::hypot(planeS.m_dDY, planeT.m_dDY) / 256.0;
            const DWORD uFilter = std::max(dAlongX, dAlongY) > 1.0 ? m_State.m_uMinFilter : m_State.m_uMagFilter;
            iTextureMode = uFilter == D3DTEXF_LINEAR ? TextureMode_Linear : TextureMode_Point;
        }
        const SpanFunction pShade =
            SelectSpanFunction(iTextureMode, m_State.m_eTextureFormat == D3DFMT_R8G8B8, m_iBlendMode, bConstantColor, m_bModulate);

        CSpan span;
        span.m_fDS = static_cast<float>(planeS.m_dDX);
        span.m_fDT = static_cast<float>(planeT.m_dDX);
        for (int i = 0; i < 4; ++i)
            span.m_afDColor[i] = static_cast<float>(aColor[i].m_dDX);

        for (std::int64_t iRow = iFirstRow; iRow <= iLastRow; ++iRow)
        {
            const std::int64_t iY = iRow * 256;
            std::int64_t iLeft = iClipLeft;
            std::int64_t iRight = iClipRight - 1;
            bool bEmpty = false;
            for (const CEdge& edge : aEdges)
            {
                // Inside: K + S x >= 0 at pixel column x.
                const std::int64_t iK = edge.m_iDX * (iY - edge.m_iAY) + edge.m_iDY * edge.m_iAX - edge.m_iBias;
                const std::int64_t iS = -edge.m_iDY * 256;
                if (iS > 0)
                    iLeft = std::max(iLeft, CeilDiv(-iK, iS));
                else if (iS < 0)
                    iRight = std::min(iRight, FloorDiv(iK, -iS));
                else if (iK < 0)
                    bEmpty = true;
            }
            if (bEmpty || iLeft > iRight)
                continue;

            const double dX = static_cast<double>(iLeft);
            const double dY = static_cast<double>(iRow);
            span.m_pTarget = m_State.m_pTarget + static_cast<std::size_t>(iRow) * m_State.m_uTargetPitch +
                             static_cast<std::size_t>(iLeft) * 4;
            span.m_iCount = static_cast<std::int32_t>(iRight - iLeft + 1);
            span.m_fS = static_cast<float>(planeS.At(dX, dY, dX0, dY0));
            span.m_fT = static_cast<float>(planeT.At(dX, dY, dX0, dY0));
            for (int i = 0; i < 4; ++i)
                span.m_afColor[i] = static_cast<float>(aColor[i].At(dX, dY, dX0, dY0));
            pShade(m_Context, span);
        }
    }

    void CSoftwareRasterizer::DrawLine(const CClipVertex& _v0, const CClipVertex& _v1)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        if (!IsFinite(_v0) || !IsFinite(_v1))
            return;
        float fT0 = 0.0f;
        float fT1 = 1.0f;
        for (int iPlane = 0; iPlane < s_iPlaneCount; ++iPlane)
        {
            const float fD0 = PlaneDistance(iPlane, _v0, m_fGuardX, m_fGuardY);
            const float fD1 = PlaneDistance(iPlane, _v1, m_fGuardX, m_fGuardY);
            if (fD0 < 0.0f && fD1 < 0.0f)
                return;
            if (fD0 < 0.0f)
                fT0 = std::max(fT0, fD0 / (fD0 - fD1));
            else if (fD1 < 0.0f)
                fT1 = std::min(fT1, fD0 / (fD0 - fD1));
        }
        if (fT0 > fT1)
            return;
        const CClipVertex start = fT0 > 0.0f ? Interpolate(_v0, _v1, fT0) : _v0;
        const CClipVertex end = fT1 < 1.0f ? Interpolate(_v0, _v1, fT1) : _v1;
        const CScreenVertex a = Project(start);
        const CScreenVertex b = Project(end);

        const double dX0 = a.m_iX / 256.0;
        const double dY0 = a.m_iY / 256.0;
        const double dDX = (b.m_iX - a.m_iX) / 256.0;
        const double dDY = (b.m_iY - a.m_iY) / 256.0;
        if (dDX == 0.0 && dDY == 0.0)
            return;
        const bool bMajorX = std::fabs(dDX) >= std::fabs(dDY);
        // Along the major axis: the major coordinate of the start and end,
        // their fixed-point values, and the clip range.
        const std::int64_t iStartFixed = bMajorX ? a.m_iX : a.m_iY;
        const std::int64_t iEndFixed = bMajorX ? b.m_iX : b.m_iY;
        const double dStart = bMajorX ? dX0 : dY0;
        const double dMajorDelta = bMajorX ? dDX : dDY;
        const double dMinorStart = bMajorX ? dY0 : dX0;
        const double dMinorDelta = bMajorX ? dDY : dDX;
        const std::int64_t iClipLow = bMajorX ? m_State.m_iViewportX : m_State.m_iViewportY;
        const std::int64_t iClipHigh =
            iClipLow + (bMajorX ? m_State.m_iViewportWidth : m_State.m_iViewportHeight) - 1;

        std::int64_t iFirst;
        std::int64_t iLast;
        std::int64_t iStep;
        if (iEndFixed > iStartFixed)
        {
            iFirst = std::max(iClipLow, CeilDiv(iStartFixed, 256));
            iLast = std::min(iClipHigh, CeilDiv(iEndFixed, 256) - 1);
            iStep = 1;
            if (iFirst > iLast)
                return;
        }
        else
        {
            iFirst = std::min(iClipHigh, FloorDiv(iStartFixed, 256));
            iLast = std::max(iClipLow, FloorDiv(iEndFixed, 256) + 1);
            iStep = -1;
            if (iFirst < iLast)
                return;
        }

        for (std::int64_t iMajor = iFirst;; iMajor += iStep)
        {
            const double dT = (static_cast<double>(iMajor) - dStart) / dMajorDelta;
            const double dMinor = dMinorStart + dT * dMinorDelta;
            const std::int64_t iMinor = static_cast<std::int64_t>(std::ceil(dMinor - 0.5));
            const float fT = static_cast<float>(dT);
            float afColor[4];
            for (int i = 0; i < 4; ++i)
                afColor[i] = start.m_afColor[i] + (end.m_afColor[i] - start.m_afColor[i]) * fT;
            const float fU = start.m_fU + (end.m_fU - start.m_fU) * fT;
            const float fV = start.m_fV + (end.m_fV - start.m_fV) * fT;
            const std::int64_t iX = bMajorX ? iMajor : iMinor;
            const std::int64_t iY = bMajorX ? iMinor : iMajor;
            if (iX >= m_State.m_iViewportX && iX < m_State.m_iViewportX + m_State.m_iViewportWidth &&
                iY >= m_State.m_iViewportY && iY < m_State.m_iViewportY + m_State.m_iViewportHeight)
                ShadePixel(static_cast<std::int32_t>(iX), static_cast<std::int32_t>(iY), afColor, fU, fV);
            if (iMajor == iLast)
                break;
        }
    }

    void CSoftwareRasterizer::DrawPoint(const CClipVertex& _v)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        if (!IsFinite(_v) || !IsInside(_v))
            return;
        const CScreenVertex screen = Project(_v);
        const std::int64_t iX = CeilDiv(screen.m_iX - 128, 256);
        const std::int64_t iY = CeilDiv(screen.m_iY - 128, 256);
        if (iX < m_State.m_iViewportX || iX >= m_State.m_iViewportX + m_State.m_iViewportWidth ||
            iY < m_State.m_iViewportY || iY >= m_State.m_iViewportY + m_State.m_iViewportHeight)
            return;
        ShadePixel(static_cast<std::int32_t>(iX), static_cast<std::int32_t>(iY), _v.m_afColor, _v.m_fU, _v.m_fV);
    }

    void CSoftwareRasterizer::ShadePixel(std::int32_t _iX, std::int32_t _iY, const float* _afColor, float _fU,
                                         float _fV)
    {
        int iTextureMode = TextureMode_None;
        if (m_bUsesTexture)
            iTextureMode = m_State.m_uMagFilter == D3DTEXF_LINEAR ? TextureMode_Linear : TextureMode_Point;
        CSpan span;
        span.m_pTarget = m_State.m_pTarget + static_cast<std::size_t>(_iY) * m_State.m_uTargetPitch +
                         static_cast<std::size_t>(_iX) * 4;
        span.m_iCount = 1;
        span.m_fS = _fU * 256.0f * static_cast<float>(m_State.m_uTextureWidth);
        span.m_fT = _fV * 256.0f * static_cast<float>(m_State.m_uTextureHeight);
        span.m_fDS = 0.0f;
        span.m_fDT = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            span.m_afColor[i] = _afColor[i];
            span.m_afDColor[i] = 0.0f;
        }
        SelectSpanFunction(iTextureMode, m_State.m_eTextureFormat == D3DFMT_R8G8B8, m_iBlendMode, true, m_bModulate)(m_Context, span);
    }
}
