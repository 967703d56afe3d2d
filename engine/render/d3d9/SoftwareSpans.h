#pragma once

#include "engine/render/d3d9/DeviceTypes.h"

#include <cstddef>
#include <cstdint>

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

    // A run of pixels of one row, with the attributes at its first pixel and
    // their change from one pixel to the next. The attributes of pixel i are
    // the first ones plus i times the change, in single precision.
    struct CSpan
    {
        std::uint8_t* m_pTarget;
        std::int32_t m_iCount;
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
