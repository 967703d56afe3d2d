#pragma once

#include "engine/render/d3d9/DeviceTypes.h"
#include "engine/render/d3d9/SoftwareSpans.h"

#include <cstdint>
#include <memory>
#include <vector>

// The pixel pipeline of the software device: clipping, Direct3D 9's
// rasterisation rules, one texture stage and alpha blending, on 8-bit
// channels. Its output depends only on its input, not on the number of
// threads drawing it: no fast-math, every rounding spelled out.
//
// Rules:
// - Positions are snapped to 1/256 pixel. Pixel (x, y) is sampled at screen
//   position (x, y): pixel centres lie on integer coordinates, as in
//   Direct3D 9, so a pixel-aligned quad must be shifted by -0.5 to cover
//   whole pixels, or its texture coordinates by half a texel.
// - Triangles cover the pixels whose centre lies inside them; a centre on an
//   edge belongs to the triangle only when the edge is a top edge (horizontal,
//   above the others) or a left edge. Two triangles sharing an edge never
//   both cover a pixel on it.
// - Lines: along the major axis (x when |dx| >= |dy|) every pixel centre
//   from the start point (included) to the end point (excluded) is drawn
//   once; the other coordinate is the nearest pixel centre to the line, a
//   tie going to the smaller coordinate (up or left). The attributes are
//   interpolated along the line.
// - Points are one pixel: the one whose square [x - 0.5, x + 0.5) x
//   [y - 0.5, y + 0.5) holds the point.
// - Attributes (colour, texture coordinate) are interpolated linearly in
//   screen space: exact for the orthographic projections the renderer sets.
// - Primitives are clipped to 0 <= z <= w and cut to the viewport; there is
//   no depth buffer.
// - Texture coordinates are converted to texels with 8 bits below the texel
//   (rounded to the nearest 1/256): point sampling takes texel
//   floor(u x width); bilinear sampling weighs the four texels around
//   u x width - 0.5, along x first, rounding each step to 8 bits. A triangle whose texture footprint exceeds one texel per
//   pixel uses the minification filter, others (and lines and points) the
//   magnification filter. Addressing clamps or wraps.
// - Channel products and blends round to the nearest: a x b / 255.
namespace D3D9
{
    // A vertex in clip space with its colour (0 to 255 per channel) and its
    // texture coordinate.
    struct CClipVertex
    {
        float m_fX;
        float m_fY;
        float m_fZ;
        float m_fW;
        // Red, green, blue, alpha.
        float m_afColor[4];
        float m_fU;
        float m_fV;
    };

    // What a draw reads of the device's states.
    struct CRasterState
    {
        // The render target: 32-bit pixels, A8R8G8B8 or X8R8G8B8.
        std::uint8_t* m_pTarget = nullptr;
        std::uint32_t m_uTargetPitch = 0;
        bool m_bTargetHasAlpha = true;
        // The viewport rectangle, right and bottom excluded.
        std::int32_t m_iViewportX = 0;
        std::int32_t m_iViewportY = 0;
        std::int32_t m_iViewportWidth = 0;
        std::int32_t m_iViewportHeight = 0;
        DWORD m_uCullMode = D3DCULL_NONE;
        // The texture of stage 0, null for none (it reads as opaque white).
        const std::uint8_t* m_pTexture = nullptr;
        std::uint32_t m_uTexturePitch = 0;
        std::uint32_t m_uTextureWidth = 0;
        std::uint32_t m_uTextureHeight = 0;
        D3DFORMAT m_eTextureFormat = D3DFMT_A8R8G8B8;
        DWORD m_uMinFilter = D3DTEXF_POINT;
        DWORD m_uMagFilter = D3DTEXF_POINT;
        DWORD m_uAddressU = D3DTADDRESS_WRAP;
        DWORD m_uAddressV = D3DTADDRESS_WRAP;
        // Stage 0: operations DISABLE, SELECTARG1, SELECTARG2, MODULATE with
        // the arguments TEXTURE, DIFFUSE and CURRENT (the diffuse colour).
        DWORD m_uColorOp = D3DTOP_MODULATE;
        DWORD m_uColorArg1 = D3DTA_TEXTURE;
        DWORD m_uColorArg2 = D3DTA_CURRENT;
        DWORD m_uAlphaOp = D3DTOP_SELECTARG1;
        DWORD m_uAlphaArg1 = D3DTA_TEXTURE;
        DWORD m_uAlphaArg2 = D3DTA_CURRENT;
        // Blend factors ZERO, ONE, SRCALPHA and INVSRCALPHA, added and
        // saturated.
        bool m_bBlend = false;
        DWORD m_uSrcBlend = D3DBLEND_ONE;
        DWORD m_uDestBlend = D3DBLEND_ZERO;
    };

    class CSoftwareWorkers;

    // Records primitives and draws them later, band by band: the target's
    // rows are cut into bands, every primitive is listed in the bands it
    // touches, and each band is drawn by one thread, its primitives in the
    // order they came. Rows are computed alone (a row's pixels depend only
    // on the primitive and the row), so the result is the same bytes
    // whatever the number of threads and the band height.
    class CSoftwareRasterizer
    {
    public:
        // _uThreads as CSoftwareWorkers takes it; _iLoops is an ESpanLoops.
        CSoftwareRasterizer(std::uint32_t _uThreads, std::uint32_t _uBandRows, int _iLoops);
        ~CSoftwareRasterizer();

        CSoftwareRasterizer(const CSoftwareRasterizer&) = delete;
        CSoftwareRasterizer& operator=(const CSoftwareRasterizer&) = delete;

        // Takes the states of the primitives that follow; the target and
        // texture memory must stay valid until Finish.
        void SetState(const CRasterState& _state);

        // _bReversed flips the winding seen by culling (the odd triangles of
        // a strip).
        void DrawTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2, bool _bReversed);
        void DrawLine(const CClipVertex& _v0, const CClipVertex& _v1);
        void DrawPoint(const CClipVertex& _v);
        // Sets the pixels from (_iLeft, _iTop) to (_iRight, _iBottom),
        // excluded, of a 32-bit target to _uValue.
        void Fill(std::uint8_t* _pTarget, std::uint32_t _uPitch, std::int32_t _iLeft, std::int32_t _iTop,
                  std::int32_t _iRight, std::int32_t _iBottom, std::uint32_t _uValue);

        // Draws everything recorded and returns once it is in memory.
        // _bInOrder draws the primitives one after another over their whole
        // height, on the calling thread: for a primitive that samples its
        // own target.
        void Finish(bool _bInOrder = false);
        // How many primitives wait for Finish.
        std::size_t GetPendingCount() const;
        std::uint32_t GetThreadCount() const;

    private:
        struct CPrimitive;
        struct CDraw;

        // A projected vertex: position in 1/256 pixel.
        struct CScreenVertex
        {
            std::int64_t m_iX;
            std::int64_t m_iY;
            const CClipVertex* m_pSource;
        };

        bool IsInside(const CClipVertex& _v) const;
        CScreenVertex Project(const CClipVertex& _v) const;
        void SetUpTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2, bool _bReversed);
        // A new primitive of the current state over the rows from _iTop to
        // _iBottom (excluded), listed in the bands of those rows.
        CPrimitive& AddPrimitive(int _eKind, std::int64_t _iTop, std::int64_t _iBottom);
        // The loop of lines and points, which take the magnification filter.
        SpanFunction SelectPixelFunction() const;
        void ShadePixel(const CPrimitive& _primitive, std::int64_t _iX, std::int64_t _iY, const float* _afColor,
                        float _fU, float _fV) const;
        // Draws the rows from _iTop to _iBottom (excluded) of one primitive.
        void DrawRows(const CPrimitive& _primitive, std::int32_t _iTop, std::int32_t _iBottom) const;
        void DrawBand(std::uint32_t _uBand) const;
        static void DrawBandJob(void* _pRasterizer, std::uint32_t _uBand);

        CRasterState m_State;
        CShadeContext m_Context;
        // The index of the current state in m_vDraws; -1 before it is needed.
        std::int64_t m_iDraw = -1;
        // Which pixel loop draws: the blend kind, whether the stage is texel
        // times diffuse for colour and alpha, and whether a texel is read.
        int m_iBlendMode = 0;
        bool m_bModulate = false;
        bool m_bUsesTexture = false;
        int m_iLoops = SpanLoops_Widest;
        // How far outside the viewport, in clip-space units, vertices may lie
        // before they are clipped: keeps snapped positions within 2^21 pixels.
        float m_fGuardX = 1.0f;
        float m_fGuardY = 1.0f;

        std::uint32_t m_uBandRows;
        // Kept from frame to frame so that drawing allocates nothing once
        // they have grown.
        std::vector<CDraw> m_vDraws;
        std::vector<CPrimitive> m_vPrimitives;
        std::vector<std::vector<std::uint32_t>> m_vBands;
        std::uint32_t m_uUsedBands = 0;
        std::unique_ptr<CSoftwareWorkers> m_pWorkers;
    };
}
