/*
 * Renders ten fixed scenes on the software Direct3D 9 device and compares a CRC-32 of each back
 * buffer with a recorded value, once for every row of the table of ways (pixel loop kind, thread
 * count, band height). Each scene is a free function that takes a new CSoftwareDeviceFixture, sets
 * render, sampler and stage 0 state through the small Use helpers, and issues draws.
 * DrawAndChecksum builds the fixture from a CScene and a CWay, runs the scene and hashes the
 * pixels it reads back. A fixture is built for each check, so no device state passes from one
 * scene or way to the next. A second test draws into a texture that is bound for sampling at the
 * same time, and requires the same pixels from every way.
 */
#include "engine/render/d3d9/SoftwareDevice.h"

#include "base/CRC32.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Every scene of the table is drawn with each way the device can compute its
// pixels (the plain pixel loops, the SSE2 ones, one thread or several with
// bands of a few rows) and must give exactly the bytes recorded for it.
namespace
{
    using namespace D3D9;
    using ::Test::CSoftwareDeviceFixture;
    using ::Test::CTestVertex;
    using ::Test::Vertex;

    // 70 is not a multiple of 4, 8 or 16. Bands of 4, 7 or 16 rows leave a short last band (45 =
    // 11*4 + 1 = 6*7 + 3 = 2*16 + 13), while bands of 3 divide the 45 rows exactly.
    constexpr std::uint32_t s_uWidth = 70;
    constexpr std::uint32_t s_uHeight = 45;

    // Turns alpha blending on and sets both factors. No scene turns blending off again, so later
    // draws in the same scene keep blending until another call replaces the factors.
    void UseBlend(IDirect3DDevice9* _pDevice, DWORD _uSource, DWORD _uDest)
    {
        _pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        _pDevice->SetRenderState(D3DRS_SRCBLEND, _uSource);
        _pDevice->SetRenderState(D3DRS_DESTBLEND, _uDest);
    }

    // Sets only the min and mag filters and the U and V addressing of sampler 0. The mip filter
    // and the other samplers are left unchanged.
    void UseFilter(IDirect3DDevice9* _pDevice, DWORD _uMin, DWORD _uMag, DWORD _uAddressU, DWORD _uAddressV)
    {
        _pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, _uMin);
        _pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, _uMag);
        _pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, _uAddressU);
        _pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, _uAddressV);
    }

    // Every scene configures stage 0 only, with one operation and two arguments each for colour
    // and alpha.
    void UseStage(IDirect3DDevice9* _pDevice, DWORD _uColorOp, DWORD _uColorArg1, DWORD _uColorArg2, DWORD _uAlphaOp,
                  DWORD _uAlphaArg1, DWORD _uAlphaArg2)
    {
        _pDevice->SetTextureStageState(0, D3DTSS_COLOROP, _uColorOp);
        _pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, _uColorArg1);
        _pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, _uColorArg2);
        _pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, _uAlphaOp);
        _pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, _uAlphaArg1);
        _pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, _uAlphaArg2);
    }

    // Texture times vertex colour for both colour and alpha. With SRCALPHA blending, a vertex
    // alpha below 0xFF therefore makes the texture partly transparent.
    void UseModulate(IDirect3DDevice9* _pDevice)
    {
        UseStage(_pDevice, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
                 D3DTA_DIFFUSE);
    }

    // Builds a texture from the fixture's noise image for the seed. The same seed gives the same
    // source image for every way and run, and the image is passed unchanged whatever the format.
    IDirect3DTexture9* Noise(CSoftwareDeviceFixture& _fixture, std::uint32_t _uWidth, std::uint32_t _uHeight,
                             std::uint32_t _uSeed, D3DFORMAT _eFormat = D3DFMT_A8R8G8B8)
    {
        return _fixture.MakeTexture(_uWidth, _uHeight, ::Test::NoiseImage(_uWidth, _uHeight, _uSeed), _eFormat);
    }

    // Quads scattered at fractional positions, some with a colour per corner.
    void DrawScatteredQuads(CSoftwareDeviceFixture& _fixture, std::uint32_t _uCount, float _fSide, std::uint32_t _uSeed,
                            bool _bGouraud)
    {
        // State of a linear congruential generator local to this call, so a seed always gives the
        // same quads.
        std::uint32_t uState = _uSeed;
        auto next = [&uState] {
            // Unsigned arithmetic wraps modulo 2^32. Bits 8 to 23 are returned, so each value lies
            // in 0..65535 and the quickly cycling lowest bits are left out.
            uState = uState * 1103515245u + 12345u;
            return (uState >> 8) & 0xFFFFu;
        };
        std::vector<CTestVertex> vVertices;
        std::vector<std::uint16_t> vIndices;
        for (std::uint32_t uQuad = 0; uQuad < _uCount; ++uQuad)
        {
            // A whole part of 0..79 minus 10, plus a fraction in steps of 1/256, so x runs from
            // -10 to just under 70 and some quads start left of the target. For example, draws of
            // 5 and 64 give 5 - 10 + 0.25 = -4.75.
            const float fX = static_cast<float>(next() % 80) - 10.0f + (next() % 256) / 256.0f;
            // The same for y, from -10 to just under 45.
            const float fY = static_cast<float>(next() % 55) - 10.0f + (next() % 256) / 256.0f;
            // The side plus 0..63 eighths. For example, _fSide 14 and a draw of 20 give 14 + 2.5 =
            // 16.5 pixels.
            const float fW = _fSide + (next() % 64) / 8.0f;
            const float fH = _fSide + (next() % 64) / 8.0f;
            // Two 16-bit draws are packed into a full 32-bit ARGB value, alpha included, so
            // blended scenes see many alphas.
            const std::uint32_t uColor = (next() << 16) | next();
            // Without Gouraud all four corners share uColor. With it, corners 1 and 2 get a second
            // colour, so shading varies across each triangle.
            const std::uint32_t uOther = _bGouraud ? ((next() << 16) | next()) : uColor;
            // A quad's first vertex index. The most quads per call is 20, which is 80 vertices, so
            // 16-bit indices suffice.
            const std::uint16_t uBase = static_cast<std::uint16_t>(vVertices.size());
            // The texture coordinates of the corners lie slightly outside 0..1 and are not those
            // of an affine rectangle, so the two triangles of a quad map the texture differently
            // and addressing is used near the edges.
            vVertices.push_back(Vertex(fX, fY, uColor, -0.1f, 0.05f));
            vVertices.push_back(Vertex(fX + fW, fY, uOther, 1.2f, 0.0f));
            vVertices.push_back(Vertex(fX, fY + fH, uOther, 0.0f, 1.1f));
            vVertices.push_back(Vertex(fX + fW, fY + fH, uColor, 1.0f, 1.0f));
            // Two triangles per quad, 0-1-2 and 1-3-2. They share the diagonal from corner 1 to
            // corner 2.
            for (std::uint16_t uOffset : {0, 1, 2, 1, 3, 2})
                vIndices.push_back(static_cast<std::uint16_t>(uBase + uOffset));
        }
        // ASSERT_EQ in a void helper returns only from this helper. A failed draw is reported, but
        // the calling scene goes on. Each quad adds two triangles, hence _uCount * 2.
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST, vVertices, _uCount * 2, vIndices), S_OK);
    }

    // No blend or stage call is made here, so the output rests on the device's initial state for
    // those, with point-sampled wrapping noise over the clear colour.
    void SceneOpaque(CSoftwareDeviceFixture& _fixture)
    {
        _fixture.Clear(0xFF204060u);
        _fixture.Device()->SetTexture(0, Noise(_fixture, 16, 16, 3));
        UseFilter(_fixture.Device(), D3DTEXF_POINT, D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        DrawScatteredQuads(_fixture, 12, 14.0f, 1, false);
    }

    // Two batches blended by source alpha. The first has flat-coloured quads clamped in both axes.
    // The second wraps only in U and is Gouraud shaded. Blend and stage state from the first batch
    // carry into the second.
    void SceneAlphaBlendBilinear(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF102030u);
        pDevice->SetTexture(0, Noise(_fixture, 16, 8, 5));
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
        DrawScatteredQuads(_fixture, 20, 9.0f, 2, false);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
        DrawScatteredQuads(_fixture, 20, 12.0f, 3, true);
    }

    // Additive ONE/ONE blending over mid grey, so many sums pass 255 and must saturate. The table
    // builds this scene's back buffer as X8R8G8B8.
    void SceneAddSaturating(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF808080u);
        pDevice->SetTexture(0, Noise(_fixture, 8, 8, 9));
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_ONE, D3DBLEND_ONE);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        DrawScatteredQuads(_fixture, 16, 15.0f, 4, true);
        // The second batch is drawn with no texture bound while the modulate stage and additive
        // blend stay set.
        pDevice->SetTexture(0, nullptr);
        DrawScatteredQuads(_fixture, 6, 20.0f, 5, false);
    }

    // Point and bilinear sampling of the three texture formats, textures of
    // sizes that are not powers of two, wrapping far from the origin, and a
    // texture squeezed so that the minification filter takes over.
    void SceneSampling(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF000000u);
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        const D3DFORMAT aFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
        // For i = 0, 1, 2 the textures are 7x5, 11x8 and 15x11 texels, none a power of two. The
        // rows of quads start at 1.5, 15.5 and 29.5 and are each 13 tall, so the lowest ends at
        // 42.5, inside the 45 rows.
        for (int i = 0; i < 3; ++i)
        {
            pDevice->SetTexture(0, Noise(_fixture, 7 + i * 4, 5 + i * 3, 11 + i, aFormats[i]));
            const float fTop = 1.5f + i * 14.0f;
            UseFilter(pDevice, D3DTEXF_POINT, D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
            // Point sampling, with texture coordinates from (-2.3, -0.4) to (1.7, 1.3). U wraps
            // through negative values, while V is clamped.
            ASSERT_EQ(_fixture.DrawQuad(0.3f, fTop, 22.6f, fTop + 13.0f, 0xF0FFFFFFu, -2.3f, -0.4f, 1.7f, 1.3f), S_OK);
            UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP);
            // U near 1000 under clamp addressing and V between -3.2 and -1.0 under wrap, with
            // bilinear filtering.
            ASSERT_EQ(_fixture.DrawQuad(23.2f, fTop, 46.9f, fTop + 13.0f, 0xE0FFC0FFu, 1000.1f, -3.2f, 1003.4f, -1.0f),
                      S_OK);
            // Linear minification with point magnification. Nine repeats across 22 pixels means,
            // for the 7-wide texture, 63 texels over 22 pixels, so the min filter is the one used.
            UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
            ASSERT_EQ(_fixture.DrawQuad(47.5f, fTop, 69.5f, fTop + 13.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 9.0f, 7.0f), S_OK);
        }
        // Power-of-two wrapping, magnified and minified.
        pDevice->SetTexture(0, Noise(_fixture, 32, 16, 17));
        // On the 32x16 texture, the first quad spans 1.2 by 0.7 repeats (38.4 by 11.2 texels) over
        // 60 by 14 pixels, which is magnified, linear. The second spans 3 by 5 repeats (96 by 80
        // texels) over 20 by 37 pixels, which is minified, point.
        UseFilter(pDevice, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        ASSERT_EQ(_fixture.DrawQuad(5.0f, 30.0f, 65.0f, 44.0f, 0xA0FFFFFFu, -7.3f, 2.2f, -6.1f, 2.9f), S_OK);
        ASSERT_EQ(_fixture.DrawQuad(10.0f, 3.0f, 30.0f, 40.0f, 0xA0FFFFFFu, 0.0f, 0.0f, 3.0f, 5.0f), S_OK);
    }

    // The stage operations and their arguments, over a gradient.
    void SceneStageOperations(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF406080u);
        pDevice->SetTexture(0, Noise(_fixture, 8, 8, 21));
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
        struct CStage
        {
            // One column's stage setup: colour operation and its two arguments, then alpha
            // operation and its two arguments.
            DWORD m_uColorOp, m_uColorArg1, m_uColorArg2, m_uAlphaOp, m_uAlphaArg1, m_uAlphaArg2;
        };
        // Seven setups, including D3DTA_CURRENT on stage 0 where no earlier stage exists, and one
        // D3DTOP_DISABLE.
        const CStage aStages[] = {
            {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
            {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
            {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
            {D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
            {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
        };
        // Columns 9 wide at a pitch of 9.75 from 0.5. The seventh spans 59 to 68, inside the
        // 70-pixel width.
        float fLeft = 0.5f;
        for (const CStage& stage : aStages)
        {
            UseStage(pDevice, stage.m_uColorOp, stage.m_uColorArg1, stage.m_uColorArg2, stage.m_uAlphaOp,
                     stage.m_uAlphaArg1, stage.m_uAlphaArg2);
            // A strip of four vertices makes two triangles. The corner colours differ in colour
            // and alpha, so each column is a gradient that shows how its setup combines diffuse
            // with texture.
            ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLESTRIP,
                                    {Vertex(fLeft, 1.0f, 0xC0FF0000u, 0.0f, 0.0f),
                                     Vertex(fLeft + 9.0f, 1.0f, 0x4000FF00u, 1.0f, 0.0f),
                                     Vertex(fLeft, 44.0f, 0x800000FFu, 0.0f, 1.0f),
                                     Vertex(fLeft + 9.0f, 44.0f, 0xFFFFFFFFu, 1.0f, 1.0f)},
                                    2),
                      S_OK);
            fLeft += 9.75f;
        }
    }

    // No texture is bound anywhere in this scene. The first batch is drawn before any blend call,
    // and the later batches each set a factor pair.
    void SceneUntextured(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF000000u);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        DrawScatteredQuads(_fixture, 10, 18.0f, 6, true);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        DrawScatteredQuads(_fixture, 14, 11.0f, 7, true);
        // Premultiplied-style and unusual factor pairs.
        UseBlend(pDevice, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
        DrawScatteredQuads(_fixture, 8, 13.0f, 8, true);
        // ZERO/SRCALPHA drops the source colour and only scales the destination by source alpha.
        UseBlend(pDevice, D3DBLEND_ZERO, D3DBLEND_SRCALPHA);
        DrawScatteredQuads(_fixture, 6, 9.0f, 9, false);
        // INVSRCALPHA/ONE adds the source scaled by one minus its alpha to the destination.
        UseBlend(pDevice, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE);
        DrawScatteredQuads(_fixture, 6, 9.0f, 10, true);
    }

    void SceneLinesAndPoints(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF101010u);
        pDevice->SetTexture(0, Noise(_fixture, 4, 4, 23));
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        std::vector<CTestVertex> vLines;
        std::vector<CTestVertex> vPoints;
        for (int i = 0; i < 24; ++i)
        {
            // 0.2618 is close to pi/12, so the 24 angles run from 0 to about 6.02 radians, nearly
            // a full turn.
            const float fA = static_cast<float>(i) * 0.2618f;
            // Start points lie on a 5 by 3 lattice near the centre, x from 35 to 47 and y from 22
            // to 24.
            const float fX = 35.0f + 3.0f * static_cast<float>(i % 5);
            const float fY = 22.0f + static_cast<float>(i % 3);
            vLines.push_back(Vertex(fX, fY, 0xFFFF8000u, 0.0f, 0.0f));
            // Ends lie 60 across and 40 down along an ellipse, so most lines leave the 70 by 45
            // target and must be clipped. Colour and alpha change along each line.
            vLines.push_back(Vertex(fX + 60.0f * std::cos(fA), fY + 40.0f * std::sin(fA), 0x8000FFFFu, 2.0f, 1.0f));
            // Points step 2.9 across and 1.83 down, from (1.5, 0.5) to (68.2, 42.59), with varying
            // texture coordinates.
            vPoints.push_back(Vertex(1.5f + i * 2.9f, 0.5f + i * 1.83f, 0xFFFFFFFFu, i * 0.37f, i * 0.11f));
        }
        // 24 primitives from 48 vertices, one line per pair.
        ASSERT_EQ(_fixture.Draw(D3DPT_LINELIST, vLines, 24), S_OK);
        // The points are opaque white and are drawn untextured, with the source-alpha blend still
        // on.
        pDevice->SetTexture(0, nullptr);
        ASSERT_EQ(_fixture.Draw(D3DPT_POINTLIST, vPoints, 24), S_OK);
        // One line along the bottom row and one along the right column. Both run past the target
        // on both ends, so clipping must keep the pixels at the target's edge.
        ASSERT_EQ(_fixture.Draw(D3DPT_LINELIST,
                                {Vertex(-5, 44.5f, 0xFFFFFFFFu), Vertex(80, 44.5f, 0xFF00FF00u), Vertex(69.5f, -3, 0xFFFF0000u),
                                 Vertex(69.5f, 50, 0xFF0000FFu)},
                                2),
                  S_OK);
    }

    // Triangles reaching past the viewport and behind the eye, slivers and
    // triangles smaller than a pixel.
    void SceneClippedAndSubPixel(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF302010u);
        pDevice->SetTexture(0, Noise(_fixture, 8, 8, 29));
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        // One triangle far larger than the target, with vertices at -300 and 500, is clipped on
        // all four sides. Texture coordinates up to 30 wrap many times.
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST,
                                {Vertex(-300.0f, -20.0f, 0xFFFF0000u, 0, 0), Vertex(500.0f, 10.0f, 0x80FFFFFFu, 30, 0),
                                 Vertex(20.0f, 300.0f, 0x4000FF00u, 0, 30)},
                                1),
                  S_OK);
        std::vector<CTestVertex> vTiny;
        for (int i = 0; i < 40; ++i)
        {
            // Ten columns 6.7 apart and four rows 10.3 apart, each nudged by a different small
            // fraction.
            const float fX = 2.0f + (i % 10) * 6.7f + (i % 7) * 0.11f;
            const float fY = 3.0f + (i / 10) * 10.3f + (i % 5) * 0.13f;
            // Sizes of 0.3, 0.65, 1.0 and 1.35 pixels by i % 4, so many triangles are smaller than
            // a pixel and may cover no sample point.
            const float fSize = 0.3f + (i % 4) * 0.35f;
            vTiny.push_back(Vertex(fX, fY, 0xFFFFFFFFu, 0.0f, 0.0f));
            vTiny.push_back(Vertex(fX + fSize, fY + 0.1f, 0xFF00FFFFu, 1.0f, 0.0f));
            vTiny.push_back(Vertex(fX + 0.2f, fY + fSize, 0xFFFF00FFu, 0.0f, 1.0f));
        }
        // 40 triangles from 120 vertices.
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST, vTiny, 40), S_OK);
        // Slivers.
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST,
                                {Vertex(0.0f, 40.2f, 0xFFFFFF00u, 0, 0), Vertex(70.0f, 41.0f, 0xFFFFFF00u, 5, 0),
                                 Vertex(0.0f, 40.4f, 0xFFFFFF00u, 0, 1), Vertex(33.3f, 0.0f, 0xFF00FFFFu, 0, 0),
                                 Vertex(34.1f, 45.0f, 0xFF00FFFFu, 0, 5), Vertex(33.6f, 0.0f, 0xFF00FFFFu, 1, 0)},
                                2),
                  S_OK);
        // Through the eye plane: the projection divides by w.
        D3DMATRIX perspective = ::Test::PixelProjection(s_uWidth, s_uHeight);
        // w gains 0.02 times z, and its own term becomes 0.5. So z = -60 adds -1.2 to w and puts
        // that vertex behind the eye, while z = 10 and 30 add 0.2 and 0.6.
        perspective.m[2][3] = 0.02f;
        perspective.m[3][3] = 0.5f;
        pDevice->SetTransform(D3DTS_PROJECTION, &perspective);
        std::vector<CTestVertex> vDeep = {Vertex(5, 5, 0xFFFFFFFFu, 0, 0), Vertex(40, 8, 0xFF8080FFu, 1, 0),
                                          Vertex(12, 30, 0x80FF8080u, 0, 1)};
        // The Vertex helper takes no depth, so each z is set afterwards.
        vDeep[0].m_fZ = -60.0f;
        vDeep[1].m_fZ = 10.0f;
        vDeep[2].m_fZ = 30.0f;
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST, vDeep, 1), S_OK);
    }

    // Edges and corners exactly on pixel centres and on the rows where bands
    // of 4, 8 and 16 rows meet.
    void SceneBandEdges(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF000000u);
        // Additive blending, with each triangle of a set in one channel at 0x40. A pixel covered
        // twice shows two channels, so overlaps or gaps along shared edges change the checksum.
        UseBlend(pDevice, D3DBLEND_ONE, D3DBLEND_ONE);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        for (int iBand = 0; iBand < 6; ++iBand)
        {
            // Even bands put the meeting point on a whole row (4, 12, 20), odd bands on a half row
            // (7.5, 15.5, 23.5). For example, iBand 1 gives 4 * 1 + 3.5 = 7.5.
            const float fY = 4.0f * static_cast<float>(iBand) + (iBand % 2 ? 3.5f : 4.0f);
            // Sets 11 pixels apart, each 10 wide, so the sixth spans 55 to 65.
            const float fX = 11.0f * static_cast<float>(iBand);
            // Two triangles sharing a horizontal edge on a band border, and a
            // shared diagonal.
            ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST,
                                    {Vertex(fX, fY - 4.0f, 0xFF400000u), Vertex(fX + 10.0f, fY - 4.0f, 0xFF400000u),
                                     Vertex(fX + 5.0f, fY, 0xFF400000u), Vertex(fX + 5.0f, fY, 0xFF004000u),
                                     Vertex(fX + 10.0f, fY + 8.0f, 0xFF004000u), Vertex(fX, fY + 8.0f, 0xFF004000u),
                                     Vertex(fX, fY - 4.0f, 0xFF000040u), Vertex(fX + 5.0f, fY, 0xFF000040u),
                                     Vertex(fX, fY + 8.0f, 0xFF000040u)},
                                    3),
                      S_OK);
        }
        // Whole bands and single rows.
        ASSERT_EQ(_fixture.DrawQuad(-0.5f, 15.5f, 69.5f, 31.5f, 0xFF202020u), S_OK);
        // A quad exactly one row tall, from 7.5 to 8.5.
        ASSERT_EQ(_fixture.DrawQuad(2.5f, 7.5f, 60.5f, 8.5f, 0xFF606060u), S_OK);
        // A quad of zero height at row 32, an empty case.
        ASSERT_EQ(_fixture.DrawQuad(2.0f, 32.0f, 60.0f, 32.0f, 0xFF606060u), S_OK);
    }

    // A viewport inside the target, cleared, drawn over, and drawing into a
    // texture that is then sampled.
    void SceneViewportAndRenderTexture(CSoftwareDeviceFixture& _fixture)
    {
        IDirect3DDevice9* pDevice = _fixture.Device();
        _fixture.Clear(0xFF112233u);
        IDirect3DTexture9* pTarget = nullptr;
        // A 16 by 16 render-target texture. Its level 0 is drawn into first and sampled
        // afterwards.
        ASSERT_EQ(pDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTarget,
                                         nullptr),
                  S_OK);
        IDirect3DSurface9* pBackBuffer = nullptr;
        IDirect3DSurface9* pTargetLevel = nullptr;
        // The back buffer is fetched before switching targets so that it can be restored.
        ASSERT_EQ(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pTargetLevel), S_OK);
        ASSERT_EQ(pDevice->SetRenderTarget(0, pTargetLevel), S_OK);
        // The projection must match the 16 by 16 target while drawing into it.
        const D3DMATRIX small = ::Test::PixelProjection(16, 16);
        pDevice->SetTransform(D3DTS_PROJECTION, &small);
        // Clears the texture to half-transparent red. The format has alpha, so 0x80 stays and
        // shows when the texture is blended later.
        ASSERT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF0000u, 1.0f, 0), S_OK);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        ASSERT_EQ(_fixture.Draw(D3DPT_TRIANGLELIST,
                                {Vertex(0, 0, 0xFF00FF00u), Vertex(16, 3, 0x400000FFu), Vertex(4, 16, 0xFFFFFFFFu)}, 1),
                  S_OK);
        // Back to the back buffer and its full-size projection before the texture is sampled.
        ASSERT_EQ(pDevice->SetRenderTarget(0, pBackBuffer), S_OK);
        const D3DMATRIX full = ::Test::PixelProjection(s_uWidth, s_uHeight);
        pDevice->SetTransform(D3DTS_PROJECTION, &full);
        pDevice->SetTexture(0, pTarget);
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
        // Modulate and source-alpha blending, so the texture's alpha, not only its colour, reaches
        // the back buffer.
        ASSERT_EQ(_fixture.DrawQuad(3.3f, 2.7f, 40.1f, 41.9f, 0xFFFFFFFFu), S_OK);
        // The viewport covers x 30 to 67 and y 9 to 38 of the 70 by 45 target.
        D3DVIEWPORT9 viewport = {30, 9, 37, 29, 0.0f, 1.0f};
        ASSERT_EQ(pDevice->SetViewport(&viewport), S_OK);
        // Both rectangles reach outside the viewport, and the second also outside the target.
        const D3DRECT rects[] = {{0, 0, 40, 12}, {60, 30, 90, 90}};
        ASSERT_EQ(pDevice->Clear(2, rects, D3DCLEAR_TARGET, 0xFF80FF80u, 1.0f, 0), S_OK);
        // A quad larger than the target, drawn after the viewport change.
        ASSERT_EQ(_fixture.DrawQuad(-3.0f, -3.0f, 70.0f, 60.0f, 0xA0FFFFFFu, 0.0f, 0.0f, 2.0f, 2.0f), S_OK);
        pDevice->SetTexture(0, nullptr);
        // The texture is unbound first, then the surface references and the texture are released.
        pTargetLevel->Release();
        pBackBuffer->Release();
        pTarget->Release();
    }

    // One row of the table: a label for failure messages, the scene function, the back-buffer
    // format the fixture is built with, and the expected CRC-32 of that buffer.
    struct CScene
    {
        const char* m_pName;
        void (*m_pDraw)(CSoftwareDeviceFixture&);
        D3DFORMAT m_eFormat;
        std::uint32_t m_uCRC;
    };

    // Any change to a scene or to what the device draws changes these values. A failure prints the
    // value found, in hex.
    const CScene s_aScenes[] = {
        {"opaque", &SceneOpaque, D3DFMT_A8R8G8B8, 0x6e2c5978u},
        {"alpha blend, bilinear", &SceneAlphaBlendBilinear, D3DFMT_A8R8G8B8, 0x130b8b9fu},
        {"add, saturating", &SceneAddSaturating, D3DFMT_X8R8G8B8, 0x505ed1b3u},
        {"sampling", &SceneSampling, D3DFMT_A8R8G8B8, 0x7352de28u},
        {"stage operations", &SceneStageOperations, D3DFMT_A8R8G8B8, 0x7e21560fu},
        {"untextured", &SceneUntextured, D3DFMT_A8R8G8B8, 0x6548a9aau},
        {"lines and points", &SceneLinesAndPoints, D3DFMT_A8R8G8B8, 0x41942ad0u},
        {"clipped and sub-pixel", &SceneClippedAndSubPixel, D3DFMT_A8R8G8B8, 0x44583721u},
        {"band edges", &SceneBandEdges, D3DFMT_X8R8G8B8, 0x7b2e4738u},
        {"viewport and render texture", &SceneViewportAndRenderTexture, D3DFMT_A8R8G8B8, 0xa3529be3u},
    };

    // The ways of computing the pixels: plain or SSE2 loops, threads, bands.
    struct CWay
    {
        // The label used in failure messages.
        const char* m_pName;
        std::uint32_t m_uThreads;
        // Rows per band. Single-thread rows use 16, and the others use 3, 4 or 7.
        std::uint32_t m_uBandRows;
        ESpanLoops m_eLoops;
    };

    // The widest loops are AVX-512 or AVX2 on processors that have them,
    // SSE2 on others; the AVX2 ones fall back to SSE2 likewise.
    const CWay s_aWays[] = {
        {"plain, 1 thread", 1, 16, SpanLoops_Plain},
        {"SSE2, 1 thread", 1, 16, SpanLoops_SSE2},
        {"AVX2, 1 thread", 1, 16, SpanLoops_AVX2},
        {"widest, 1 thread", 1, 16, SpanLoops_Widest},
        {"SSE2, 2 threads, bands of 4", 2, 4, SpanLoops_SSE2},
        {"widest, 8 threads, bands of 4", 8, 4, SpanLoops_Widest},
        {"widest, 8 threads, bands of 7", 8, 7, SpanLoops_Widest},
        {"plain, 8 threads, bands of 3", 8, 3, SpanLoops_Plain},
    };

    // Only the three fields of the way are set. Every other option keeps the value
    // CSoftwareDeviceOptions starts with.
    CSoftwareDeviceOptions MakeOptions(const CWay& _way)
    {
        CSoftwareDeviceOptions options;
        options.m_uThreads = _way.m_uThreads;
        options.m_uBandRows = _way.m_uBandRows;
        options.m_eLoops = _way.m_eLoops;
        return options;
    }

    // A new fixture per call, sized 70 by 45 with the scene's format, so no state passes between
    // checks.
    std::uint32_t DrawAndChecksum(const CScene& _scene, const CWay& _way)
    {
        CSoftwareDeviceFixture fixture(s_uWidth, s_uHeight, _scene.m_eFormat, MakeOptions(_way));
        _scene.m_pDraw(fixture);
        const std::vector<std::uint32_t> vPixels = fixture.ReadBackBuffer();
        Base::CCRC32 crc;
        // Hashes the pixels as raw bytes, four per 32-bit value (12600 bytes for 70 by 45), so the
        // byte order of the buffer in memory is part of the result.
        crc.Compute(vPixels.data(), static_cast<std::uint32_t>(vPixels.size() * 4), 0xFFFFFFFFu);
        return crc.GetValue();
    }

    // 8 ways by 10 scenes make 80 checks. EXPECT_EQ lets every check run and report its own
    // mismatch.
    TEST(CSoftwareDeviceScenesTest, EveryWayOfDrawingGivesTheRecordedBytes)
    {
        for (const CWay& way : s_aWays)
            for (const CScene& scene : s_aScenes)
            {
                const std::uint32_t uCRC = DrawAndChecksum(scene, way);
                EXPECT_EQ(uCRC, scene.m_uCRC) << scene.m_pName << ", " << way.m_pName << ": 0x" << std::hex << uCRC;
            }
    }

    // A texture drawn into while it is sampled: each primitive sees the
    // pixels of the ones before it, whatever the threads. Returns the
    // texture's pixels.
    std::vector<std::uint32_t> DrawIntoTheSampledTexture(const CWay& _way)
    {
        // An 8 by 8 back buffer that is never read. All the checked output is in the 32 by 32
        // texture.
        CSoftwareDeviceFixture fixture(8, 8, D3DFMT_A8R8G8B8, MakeOptions(_way));
        IDirect3DDevice9* pDevice = fixture.Device();
        IDirect3DTexture9* pTarget = nullptr;
        EXPECT_EQ(pDevice->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTarget,
                                         nullptr),
                  S_OK);
        IDirect3DSurface9* pLevel = nullptr;
        EXPECT_EQ(pTarget->GetSurfaceLevel(0, &pLevel), S_OK);
        ::Test::WriteSurface(pLevel, ::Test::NoiseImage(32, 32, 31));
        // The same surface is the render target and, through pTarget, the texture bound to stage
        // 0.
        EXPECT_EQ(pDevice->SetRenderTarget(0, pLevel), S_OK);
        const D3DMATRIX projection = ::Test::PixelProjection(32, 32);
        pDevice->SetTransform(D3DTS_PROJECTION, &projection);
        pDevice->SetTexture(0, pTarget);
        UseModulate(pDevice);
        UseBlend(pDevice, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        UseFilter(pDevice, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
        // Covers the whole texture while reading it shifted by 0.3 and 0.1 of a repeat, so each
        // pixel reads texels of the surface being overwritten.
        EXPECT_EQ(fixture.DrawQuad(0.0f, 0.0f, 32.0f, 32.0f, 0xC0FFFFFFu, 0.3f, 0.1f, 1.3f, 1.1f), S_OK);
        // Overlaps the first quad, so its samples must see what the first quad wrote.
        EXPECT_EQ(fixture.DrawQuad(3.0f, 5.0f, 30.0f, 29.0f, 0xC0FFFFFFu, 0.0f, 0.5f, 1.0f, 1.5f), S_OK);
        // Read before the texture is unbound and released.
        std::vector<std::uint32_t> vPixels = ::Test::ReadSurface(pLevel);
        pDevice->SetTexture(0, nullptr);
        pLevel->Release();
        pTarget->Release();
        return vPixels;
    }

    TEST(CSoftwareDeviceScenesTest, DrawingIntoTheSampledTextureGivesTheSameBytesEveryWay)
    {
        // The plain single-thread way is the reference.
        const std::vector<std::uint32_t> vFirst = DrawIntoTheSampledTexture(s_aWays[0]);
        // Makes sure the draws changed the texture from its starting noise.
        EXPECT_NE(vFirst, ::Test::NoiseImage(32, 32, 31));
        // Every way, including the reference itself, must match the reference exactly.
        for (const CWay& way : s_aWays)
            EXPECT_EQ(DrawIntoTheSampledTexture(way), vFirst) << way.m_pName;
    }
}
