#pragma once

#include "engine/render/d3d9/DeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixel loops of the software device: one run of pixels of a row,
// sampled, combined with the diffuse colour and blended into the target. Each
// mix of texture filter, texel format, blend and stage operation has its own
// loop, chosen once per primitive. The SSE2 loops work on four pixels at a
// time, the AVX2 ones (where the processor has it) on eight, the AVX-512 ones
// on sixteen, with exactly the integer steps of the plain ones, so all give
// the same bytes; the plain loops serve other processors and the tests that
// compare them.
namespace D3D9
{
    enum ESpanTextureMode
    {
        SpanTexture_None = 0,
        SpanTexture_Point = 1,
        SpanTexture_Linear = 2
    };

    enum ESpanBlendMode
    {
        SpanBlend_Replace = 0,
        // SRCALPHA, INVSRCALPHA.
        SpanBlend_AlphaBlend = 1,
        // ONE, ONE.
        SpanBlend_Add = 2,
        // Any other pair of factors.
        SpanBlend_Generic = 3
    };

    // Which loops draw.
    enum ESpanLoops
    {
        SpanLoops_Plain = 0,
        SpanLoops_SSE2 = 1,
        // The widest the processor runs: AVX-512, else AVX2, else SSE2.
        SpanLoops_Widest = 2,
        // AVX2 where the processor has it, else SSE2.
        SpanLoops_AVX2 = 3
    };

    // Which colour feeds one side of a stage operation.
    enum ESpanSource : std::uint8_t
    {
        SpanSource_Texture = 0,
        SpanSource_Diffuse = 1,
        SpanSource_One = 2
    };

    // The per-draw values the pixel loops read.
    struct CShadeContext
    {
        const std::uint8_t* m_pTexture = nullptr;
        std::uint32_t m_uTexturePitch = 0;
        std::int32_t m_iTextureWidth = 1;
        std::int32_t m_iTextureHeight = 1;
        // Or-ed into every 32-bit texel: 0xFF000000 for X8R8G8B8.
        std::uint32_t m_uTextureAlphaFill = 0;
        bool m_bWrapU = false;
        bool m_bWrapV = false;
        // What feeds the two sides of the colour and the alpha operation.
        std::uint8_t m_uColorA = SpanSource_Texture;
        std::uint8_t m_uColorB = SpanSource_Diffuse;
        std::uint8_t m_uAlphaA = SpanSource_Texture;
        std::uint8_t m_uAlphaB = SpanSource_One;
        DWORD m_uSrcBlend = D3DBLEND_ONE;
        DWORD m_uDestBlend = D3DBLEND_ZERO;
        // Or-ed into every written pixel: 0xFF000000 for targets without alpha.
        std::uint32_t m_uAlphaFill = 0;
    };

    // Texel rows interpolated across at the pixels of a row, kept from one
    // span to the next of a primitive's rows. A filtered span along two
    // texel rows (T constant, as over a quad that is not rotated) blends
    // each row's two texels at every pixel before blending the rows; the
    // rows that follow read the same texel rows at the same positions
    // wherever the quad is magnified (both rows) or drawn about one texel a
    // pixel (one), and take the first blends back from here. Every kept
    // value carries the position it was worked out at and is taken only for
    // that very position, so the pixels are the same bytes as without.
    // Not shared between threads; Reset before the spans of another
    // primitive, whose texture may differ.
    class CSpanRows
    {
    public:
        // One texel row's blends at pixel columns 0 up to the capacity: the
        // position (in 1/256 texel, less half a texel) each was worked out
        // at, s_iNone where there is none, and its blue and red, then green
        // and alpha, in the two 16-bit halves of a 32-bit value.
        struct CRow
        {
            const std::uint8_t* m_pTexels = nullptr;
            // The columns stored since the row was taken; outside them every
            // position is s_iNone.
            std::int32_t m_iLow = 0;
            std::int32_t m_iHigh = 0;
            std::vector<std::int32_t> m_vPositions;
            std::vector<std::uint32_t> m_vEven;
            std::vector<std::uint32_t> m_vOdd;
        };

        // No position in 1/256 texel the loops work with is this far out;
        // its four bytes are alike, so that rows are cleared by memset.
        static constexpr std::int32_t s_iNone = static_cast<std::int32_t>(0x80808080u);
        static constexpr std::uint8_t s_uNoneByte = 0x80;
        // Columns beyond this are not kept.
        static constexpr std::int32_t s_iMaxColumns = 1 << 16;

        void Reset();
        // The kept rows of texel rows _pA and _pB (which differ), ready to
        // take blends at columns _iLow to _iHigh (excluded): rows kept for
        // neither are given up for them. False, and neither given, when the
        // columns lie outside 0 to s_iMaxColumns.
        bool Take(const std::uint8_t* _pA, const std::uint8_t* _pB, std::int32_t _iLow, std::int32_t _iHigh,
                  CRow*& _pRowA, CRow*& _pRowB);

    private:
        CRow* Find(const std::uint8_t* _pTexels);
        void Give(CRow& _row, const std::uint8_t* _pTexels);

        CRow m_aRows[2];
    };

    // A run of pixels of one row, with the attributes at its first pixel and
    // their change from one pixel to the next. The attributes of pixel i are
    // the first ones plus i times the change, in single precision.
    struct CSpan
    {
        std::uint8_t* m_pTarget;
        std::int32_t m_iCount;
        // The first pixel's column and the blends kept from the rows above,
        // if any.
        std::int32_t m_iX = 0;
        CSpanRows* m_pRows = nullptr;
        // Texture coordinates in 1/256 texel.
        float m_fS;
        float m_fT;
        float m_fDS;
        float m_fDT;
        // Red, green, blue, alpha, 0 to 255.
        float m_afColor[4];
        float m_afDColor[4];
    };

    using SpanFunction = void (*)(const CShadeContext&, const CSpan&);

    // The loop for a texture mode, texel format (R8G8B8 or 32-bit), blend
    // mode, a colour constant over the primitive and a stage that is texel
    // times diffuse for colour and alpha. _iLoops is an ESpanLoops; the plain
    // loops are taken wherever SSE2 is missing.
    SpanFunction SelectSpanFunction(int _iTexture, bool _b24Bit, int _iBlend, bool _bConstantColor, bool _bModulate,
                                    int _iLoops);

    // Sets _uCount 32-bit pixels from _pTarget on to _uValue, with the widest
    // stores the processor has (_iLoops as above).
    void FillPixels(std::uint8_t* _pTarget, std::size_t _uCount, std::uint32_t _uValue, int _iLoops);
}
