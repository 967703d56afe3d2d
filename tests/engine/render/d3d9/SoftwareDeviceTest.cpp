/*
 * Exercises the software Direct3D 9 device through CSoftwareDeviceFixture. Each test builds a
 * fresh device of a chosen size, sets render, texture-stage and sampler states, and draws through
 * the fixture's quad or primitive helpers. It then reads the back buffer back, either as pixels or
 * as rows of '#' and '.' coverage. Expected values come from hand-traced geometry and arithmetic,
 * from the device-independent Modulate helper, or from committed golden images. Together the tests
 * pin down rasterisation rules, blending, filtering, stage combining, clipping, reference counting
 * across render-to-texture and Reset, and the refusal of calls outside the supported subset.
 */
#include "engine/render/d3d9/SoftwareDevice.h"

#include "engine/render/d3d9/SoftwareDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using namespace D3D9;
    using ::Test::CSoftwareDeviceFixture;
    using ::Test::Vertex;

    // Background every test clears to; it is also the colour passed to Coverage as the background.
    constexpr std::uint32_t s_uBlack = 0xFF000000u;

    // Rounds a x b / 255 to the nearest integer. For example, 0x80 x 0x20 = 4096 / 255 = 16.06,
    // which gives 16.
    std::uint32_t Round255(std::uint32_t _uA, std::uint32_t _uB)
    {
        return static_cast<std::uint32_t>(std::lround(_uA * _uB / 255.0));
    }

    // Channel by channel round(a x b / 255), computed independently of the
    // device.
    std::uint32_t Modulate(std::uint32_t _uA, std::uint32_t _uB)
    {
        std::uint32_t uResult = 0;
        // Shifts 0, 8, 16 and 24 cover all four bytes, so alpha is modulated as well as colour.
        for (int iShift = 0; iShift < 32; iShift += 8)
            uResult |= Round255((_uA >> iShift) & 255, (_uB >> iShift) & 255) << iShift;
        return uResult;
    }

    // Source and destination are added unweighted, so a pixel drawn twice shows double the colour
    // and any overlap becomes visible.
    void UseAdditiveBlending(IDirect3DDevice9* _pDevice)
    {
        _pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        _pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        _pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }

    // Both filters and both address modes are set on stage 0, so the choice holds whether the
    // texture is minified or magnified, and along both axes.
    void UseFilter(IDirect3DDevice9* _pDevice, DWORD _uFilter, DWORD _uAddress)
    {
        _pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, _uFilter);
        _pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, _uFilter);
        _pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, _uAddress);
        _pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, _uAddress);
    }

    TEST(CSoftwareDeviceTest, QuadsCoverThePixelsWhoseCentresTheyHoldOnce)
    {
        // Pixel centres lie on integer coordinates; additive blending shows a
        // pixel drawn twice as 0x80.
        struct CCase
        {
            float m_fLeft, m_fTop, m_fRight, m_fBottom;
            const char* m_szRow;
        };
        // A centre x is covered when left <= x < right. So 0.5 to 4.5 holds centres 1 to 4, and
        // 0.75 to 1.25 holds only centre 1. The range 1.25 to 1.75 holds no integer, so nothing is
        // drawn.
        const CCase cases[] = {
            {1.0f, 1.0f, 5.0f, 5.0f, ".####..."},
            {0.5f, 0.5f, 4.5f, 4.5f, ".####..."},
            {-0.5f, -0.5f, 3.5f, 3.5f, "####...."},
            {0.75f, 0.75f, 1.25f, 1.25f, ".#......"},
            {1.25f, 1.25f, 1.75f, 1.75f, "........"},
        };
        for (const CCase& test : cases)
        {
            // A new fixture per case keeps earlier draws from leaking into the next case.
            CSoftwareDeviceFixture fixture(8, 8);
            UseAdditiveBlending(fixture.Device());
            fixture.Clear(s_uBlack);
            ASSERT_EQ(fixture.DrawQuad(test.m_fLeft, test.m_fTop, test.m_fRight, test.m_fBottom, 0xFF404040u), S_OK);
            // Only row 1 is compared; every case spans y = 1 except the last, which covers
            // nothing.
            const std::vector<std::string> vRows = fixture.Coverage(s_uBlack);
            EXPECT_EQ(vRows[1], test.m_szRow) << test.m_fLeft;
            // Each pixel must be the background or exactly one draw; a pixel hit twice would read
            // 0xFF808080.
            for (std::uint32_t uPixel : fixture.ReadBackBuffer())
                EXPECT_TRUE(uPixel == s_uBlack || uPixel == 0xFF404040u) << test.m_fLeft;
        }
    }

    TEST(CSoftwareDeviceTest, TrianglesMeetingAtPixelCentresShareThemWithoutGapOrOverlap)
    {
        // Eight triangles around (4, 4) whose edges all run through pixel
        // centres: every pixel of the square is drawn exactly once.
        CSoftwareDeviceFixture fixture(10, 10);
        UseAdditiveBlending(fixture.Device());
        fixture.Clear(s_uBlack);
        const std::uint32_t uColor = 0xFF101010u;
        // Vertex 0 is the centre; vertices 1 to 8 walk around the border of the 8 x 8 square.
        std::vector<::Test::CTestVertex> vVertices = {Vertex(4, 4, uColor), Vertex(0, 0, uColor), Vertex(4, 0, uColor),
                                                    Vertex(8, 0, uColor), Vertex(8, 4, uColor), Vertex(8, 8, uColor),
                                                    Vertex(4, 8, uColor), Vertex(0, 8, uColor), Vertex(0, 4, uColor)};
        std::vector<std::uint16_t> vIndices;
        // i % 8 + 1 wraps 8 back to 1, so the last triangle (0, 8, 1) runs from (0, 4) to (0, 0)
        // and closes the fan.
        for (std::uint16_t i = 1; i <= 8; ++i)
        {
            vIndices.push_back(0);
            vIndices.push_back(i);
            vIndices.push_back(static_cast<std::uint16_t>(i % 8 + 1));
        }
        ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLELIST, vVertices, 8, vIndices), S_OK);
        const std::vector<std::uint32_t> vPixels = fixture.ReadBackBuffer();
        // Column 8 and row 8 stay black because the right and bottom edges at 8 do not own the
        // centres on them.
        for (std::uint32_t uY = 0; uY < 10; ++uY)
            for (std::uint32_t uX = 0; uX < 10; ++uX)
                EXPECT_EQ(vPixels[uY * 10 + uX], (uX < 8 && uY < 8) ? uColor : s_uBlack) << uX << ", " << uY;
    }

    TEST(CSoftwareDeviceTest, TopAndLeftEdgesOwnTheCentresOnThem)
    {
        CSoftwareDeviceFixture fixture(6, 6);
        fixture.Clear(s_uBlack);
        // A centre is covered when x + y < 4, or when it lies on the top or left edge. Row 0 gives
        // x 0 to 3, while (4, 0) sits on the hypotenuse and is excluded. Row 3 gives only x 0, and
        // row 4 gives none.
        ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLELIST,
                               {Vertex(0, 0, 0xFFFFFFFFu), Vertex(4, 0, 0xFFFFFFFFu), Vertex(0, 4, 0xFFFFFFFFu)}, 1),
                  S_OK);
        const std::vector<std::string> expected = {"####..", "###...", "##....", "#.....", "......", "......"};
        EXPECT_EQ(fixture.Coverage(s_uBlack), expected);
    }

    TEST(CSoftwareDeviceTest, HalfTransparentRedOverBlueBlendsWithinOne)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        IDirect3DDevice9* pDevice = fixture.Device();
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Without a bound texture, the default alpha op would take the texture's opaque alpha;
        // MODULATE lets the vertex alpha 0x7F through.
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        fixture.Clear(0xFF0000FFu);
        // 0.5 x 255 truncated.
        ASSERT_EQ(fixture.DrawQuad(0, 0, 4, 4, 0x7FFF0000u), S_OK);
        // Red is 255 x 127 / 255 = 127 and blue is 255 x 128 / 255 = 128, both within 1 of 127.5;
        // green stays 0.
        const std::uint32_t uPixel = fixture.Pixel(1, 2);
        EXPECT_NEAR(::Test::Channel(uPixel, 16), 127.5, 1.0);
        EXPECT_EQ(::Test::Channel(uPixel, 8), 0);
        EXPECT_NEAR(::Test::Channel(uPixel, 0), 127.5, 1.0);
    }

    TEST(CSoftwareDeviceTest, AdditiveBlendingSaturates)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        UseAdditiveBlending(fixture.Device());
        fixture.Clear(0xFF808080u);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 4, 4, 0xFFC0C020u), S_OK);
        // 0x80 + 0xC0 = 0x140 clamps to 0xFF, and 0x80 + 0x20 = 0xA0; alpha FF + FF saturates to
        // FF.
        EXPECT_EQ(fixture.Pixel(3, 3), 0xFFFFFFA0u);
    }

    TEST(CSoftwareDeviceTest, PixelAlignedQuadsReproduceTheirTexture)
    {
        // Bilinear filtering needs the half-texel offset the renderer adds;
        // point sampling takes the texture rectangle as it is.
        struct CCase
        {
            std::uint32_t m_uWidth, m_uHeight;
            DWORD m_uFilter;
            D3DFORMAT m_eFormat;
        };
        const CCase cases[] = {
            {64, 64, D3DTEXF_LINEAR, D3DFMT_A8R8G8B8}, {64, 64, D3DTEXF_POINT, D3DFMT_A8R8G8B8},
            {48, 40, D3DTEXF_LINEAR, D3DFMT_A8R8G8B8}, {37, 5, D3DTEXF_POINT, D3DFMT_A8R8G8B8},
            {37, 5, D3DTEXF_LINEAR, D3DFMT_R8G8B8},    {21, 13, D3DTEXF_LINEAR, D3DFMT_X8R8G8B8},
        };
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(test.m_uWidth, test.m_uHeight);
            std::vector<std::uint32_t> vTexels = ::Test::NoiseImage(test.m_uWidth, test.m_uHeight, 7);
            // R8G8B8 and X8R8G8B8 hold no alpha, so the expected image has its alpha forced to
            // 0xFF to match what sampling returns.
            if (test.m_eFormat != D3DFMT_A8R8G8B8)
                for (std::uint32_t& uTexel : vTexels)
                    uTexel |= 0xFF000000u;
            IDirect3DTexture9* pTexture =
                fixture.MakeTexture(test.m_uWidth, test.m_uHeight, vTexels, test.m_eFormat);
            fixture.Device()->SetTexture(0, pTexture);
            // MODULATE with vertex alpha 0xFF passes the texel alpha unchanged, so A8R8G8B8 noise
            // alpha reaches the target.
            fixture.Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            UseFilter(fixture.Device(), test.m_uFilter, D3DTADDRESS_CLAMP);
            // Pixel centre x lies at u = x / W, and texel i's centre at (i + 0.5) / W. With W =
            // 64, pixel 10 samples 10.5 / 64, exactly texel 10's centre, so bilinear weights are 1
            // and 0. Point sampling at 10 / 64 falls on texel 10's left edge and picks it.
            const float fOffsetU = test.m_uFilter == D3DTEXF_LINEAR ? 0.5f / test.m_uWidth : 0.0f;
            const float fOffsetV = test.m_uFilter == D3DTEXF_LINEAR ? 0.5f / test.m_uHeight : 0.0f;
            ASSERT_EQ(fixture.DrawQuad(0, 0, static_cast<float>(test.m_uWidth), static_cast<float>(test.m_uHeight),
                                       0xFFFFFFFFu, fOffsetU, fOffsetV, 1.0f + fOffsetU, 1.0f + fOffsetV),
                      S_OK);
            // The comparison is exact, so any off-by-one rounding in filtering fails the case.
            EXPECT_EQ(fixture.ReadBackBuffer(), vTexels) << test.m_uWidth << " x " << test.m_uHeight << " filter "
                                                         << test.m_uFilter << " format " << test.m_eFormat;
        }
    }

    TEST(CSoftwareDeviceTest, BilinearSamplingWeighsNeighboursWithClampOrWrap)
    {
        // A black and a white texel stretched over 8 pixels.
        struct CCase
        {
            DWORD m_uAddress;
            std::uint8_t m_aExpected[8];
        };
        // Pixel centre i maps to texel coordinate i / 4 - 0.5: -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1,
        // 1.25. Clamp holds values below 0 at black and above 1 at white. Wrap blends in the
        // opposite texel, so -0.5 gives 128 and 1.25 gives 0.75 x 255, which rounds to 191.
        const CCase cases[] = {
            {D3DTADDRESS_CLAMP, {0, 0, 0, 64, 128, 191, 255, 255}},
            {D3DTADDRESS_WRAP, {128, 64, 0, 64, 128, 191, 255, 191}},
        };
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(8, 1);
            fixture.Device()->SetTexture(0, fixture.MakeTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu}));
            UseFilter(fixture.Device(), D3DTEXF_LINEAR, test.m_uAddress);
            ASSERT_EQ(fixture.DrawQuad(0, 0, 8, 1, 0xFFFFFFFFu), S_OK);
            const std::vector<std::uint32_t> vPixels = fixture.ReadBackBuffer();
            // Only green is checked; black and white blends are grey, so all channels agree.
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(::Test::Channel(vPixels[i], 8), test.m_aExpected[i]) << "address " << test.m_uAddress << " x " << i;
        }
    }

    TEST(CSoftwareDeviceTest, StageOperationsCombineTexelAndDiffuse)
    {
        const std::uint32_t uTexel = 0x80FF8040u;
        const std::uint32_t uDiffuse = 0xC0204060u;
        struct CCase
        {
            DWORD m_uColorOp, m_uColorArg1, m_uColorArg2, m_uAlphaOp, m_uAlphaArg1, m_uAlphaArg2;
            std::uint32_t m_uExpected;
        };
        // Modulate(0x80FF8040, 0xC0204060) works channel by channel. 0x80 x 0xC0 gives 96 (0x60),
        // 0xFF x 0x20 gives 0x20, 0x80 x 0x40 gives 0x20 and 0x40 x 0x60 gives 24 (0x18), so the
        // result is 0x60202018. The first case keeps texture alpha 0x80, and CURRENT in stage 0
        // acts as the diffuse colour.
        const CCase cases[] = {
            // Direct3D 9's defaults: colour modulated, alpha from the texture.
            {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT,
             (Modulate(uTexel, uDiffuse) & 0x00FFFFFFu) | 0x80000000u},
            {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
             Modulate(uTexel, uDiffuse)},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, uTexel},
            {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT,
             uDiffuse},
            {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
             (uTexel & 0x00FFFFFFu) | (uDiffuse & 0xFF000000u)},
            {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, uDiffuse},
        };
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(2, 2);
            IDirect3DDevice9* pDevice = fixture.Device();
            pDevice->SetTexture(0, fixture.MakeTexture(1, 1, {uTexel}));
            // Each state is asserted, so a refused value cannot silently leave a default in place
            // and pass by chance.
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_COLOROP, test.m_uColorOp), S_OK);
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, test.m_uColorArg1), S_OK);
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, test.m_uColorArg2), S_OK);
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, test.m_uAlphaOp), S_OK);
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, test.m_uAlphaArg1), S_OK);
            ASSERT_EQ(pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, test.m_uAlphaArg2), S_OK);
            // A 1 x 1 texture gives the same texel at every pixel, so Pixel(1, 1) depends only on
            // the stage operations.
            ASSERT_EQ(fixture.DrawQuad(0, 0, 2, 2, uDiffuse), S_OK);
            EXPECT_EQ(fixture.Pixel(1, 1), test.m_uExpected) << std::hex << test.m_uColorOp << " " << test.m_uAlphaOp;
        }
    }

    TEST(CSoftwareDeviceTest, WithoutTextureTheVertexColourShows)
    {
        // The missing texture reads as opaque white; lighting (on by default)
        // without lights leaves only the vertex alpha.
        CSoftwareDeviceFixture fixture(2, 2);
        fixture.Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        // The first quad is drawn unlit, so opaque white times the vertex colour returns
        // 0x80336699 unchanged, alpha included.
        ASSERT_EQ(fixture.DrawQuad(0, 0, 2, 2, 0x80336699u), S_OK);
        EXPECT_EQ(fixture.Pixel(0, 0), 0x80336699u);

        // With lighting on and no lights, the colour channels become 0 while the vertex alpha 0x80
        // survives.
        fixture.Device()->SetRenderState(D3DRS_LIGHTING, 1);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 2, 2, 0x80336699u), S_OK);
        EXPECT_EQ(fixture.Pixel(0, 0), 0x80000000u);
    }

    TEST(CSoftwareDeviceTest, StripOfSixIndicesMakesFourTrianglesWithAlternatingWinding)
    {
        // The band spans x 0 to 4 and y 0 to 4, which is 16 pixel centres.
        const std::vector<::Test::CTestVertex> vBand = {Vertex(0, 0, 0xFFFFFFFFu), Vertex(0, 4, 0xFFFFFFFFu),
                                                      Vertex(2, 0, 0xFFFFFFFFu), Vertex(2, 4, 0xFFFFFFFFu),
                                                      Vertex(4, 0, 0xFFFFFFFFu), Vertex(4, 4, 0xFFFFFFFFu)};
        struct CCase
        {
            DWORD m_uCull;
            UINT m_uPrimitives;
            std::uint32_t m_uCovered;
        };
        // Every triangle of this strip turns counter-clockwise once the odd
        // ones are read in strip order.
        const CCase cases[] = {{D3DCULL_NONE, 4, 16}, {D3DCULL_NONE, 3, 14}, {D3DCULL_CW, 4, 16}, {D3DCULL_CCW, 4, 0}};
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(6, 6);
            fixture.Clear(s_uBlack);
            fixture.Device()->SetRenderState(D3DRS_CULLMODE, test.m_uCull);
            ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLESTRIP, vBand, test.m_uPrimitives), S_OK);
            std::uint32_t uCovered = 0;
            for (std::uint32_t uPixel : fixture.ReadBackBuffer())
                uCovered += uPixel != s_uBlack ? 1 : 0;
            EXPECT_EQ(uCovered, test.m_uCovered) << test.m_uCull << " " << test.m_uPrimitives;
        }
    }

    TEST(CSoftwareDeviceTest, LinesDrawFromTheirStartUpToTheirEnd)
    {
        struct CCase
        {
            float m_fX0, m_fY0, m_fX1, m_fY1;
            std::vector<std::string> m_vExpected;
        };
        // The start pixel is drawn and the end pixel is not, so 1 to 6 lights x 1 to 5 and the
        // reverse lights x 6 to 2. In the steep case the line sits at x = 2 + y / 4: 2, 2.25, 2.5,
        // 2.75. Row 2's tie at 2.5 takes column 2.
        const CCase cases[] = {
            {1, 2, 6, 2, {"........", "........", ".#####..", "........"}},
            {6, 2, 1, 2, {"........", "........", "..#####.", "........"}},
            {0, 0, 3, 3, {"#.......", ".#......", "..#.....", "........"}},
            // A tie between two rows goes to the upper one.
            {0, 1.5f, 4, 1.5f, {"........", "####....", "........", "........"}},
            // Steep: one pixel per row, the column nearest the line.
            {2, 0, 3, 4, {"..#.....", "..#.....", "..#.....", "...#...."}},
        };
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(8, 4);
            fixture.Clear(s_uBlack);
            ASSERT_EQ(fixture.Draw(D3DPT_LINELIST,
                                   {Vertex(test.m_fX0, test.m_fY0, 0xFFFFFFFFu), Vertex(test.m_fX1, test.m_fY1, 0xFFFFFFFFu)},
                                   1),
                      S_OK);
            EXPECT_EQ(fixture.Coverage(s_uBlack), test.m_vExpected) << test.m_fX0 << "," << test.m_fY0;
        }
    }

    TEST(CSoftwareDeviceTest, PointsLightThePixelWhoseSquareHoldsThem)
    {
        struct CCase
        {
            float m_fX, m_fY;
            std::uint32_t m_uPixelX, m_uPixelY;
        };
        // 2.5 and 3.5 lie on square boundaries and go to the lower pixel (2, 3). 2.51 crosses into
        // column 3, while 3.49 stays in row 3.
        const CCase cases[] = {{2, 3, 2, 3}, {2.5f, 3.5f, 2, 3}, {2.51f, 3.49f, 3, 3}, {0.0f, 0.0f, 0, 0}};
        for (const CCase& test : cases)
        {
            CSoftwareDeviceFixture fixture(6, 6);
            fixture.Clear(s_uBlack);
            ASSERT_EQ(fixture.Draw(D3DPT_POINTLIST, {Vertex(test.m_fX, test.m_fY, 0xFF00FF00u)}, 1), S_OK);
            const std::vector<std::uint32_t> vPixels = fixture.ReadBackBuffer();
            for (std::uint32_t uY = 0; uY < 6; ++uY)
                for (std::uint32_t uX = 0; uX < 6; ++uX)
                    EXPECT_EQ(vPixels[uY * 6 + uX],
                              (uX == test.m_uPixelX && uY == test.m_uPixelY) ? 0xFF00FF00u : s_uBlack)
                        << test.m_fX << "," << test.m_fY;
        }
    }

    TEST(CSoftwareDeviceTest, ViewportCutsDrawingAndClearing)
    {
        CSoftwareDeviceFixture fixture(8, 8);
        IDirect3DDevice9* pDevice = fixture.Device();
        fixture.Clear(s_uBlack);
        // The viewport covers columns 2 to 5 and rows 3 to 4.
        const D3DVIEWPORT9 viewport = {2, 3, 4, 2, 0.0f, 1.0f};
        ASSERT_EQ(pDevice->SetViewport(&viewport), S_OK);
        const D3DRECT rect = {0, 0, 3, 8};
        // Rect columns 0 to 2 meet the viewport only at column 2, rows 3 to 4, which the quad then
        // overdraws. Any blue outside the viewport would show in the coverage rows.
        ASSERT_EQ(pDevice->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), S_OK);
        // A quad far larger than the screen: the guard band clips it.
        ASSERT_EQ(fixture.DrawQuad(-1.0e7f, -1.0e7f, 1.0e7f, 1.0e7f, 0xFFFF0000u), S_OK);
        const std::vector<std::string> expected = {"........", "........", "........", "..####..",
                                                   "..####..", "........", "........", "........"};
        EXPECT_EQ(fixture.Coverage(s_uBlack), expected);

        // X 6 + Width 4 = 10 exceeds the 8-pixel target, so the viewport is refused.
        const D3DVIEWPORT9 outside = {6, 0, 4, 4, 0.0f, 1.0f};
        EXPECT_EQ(pDevice->SetViewport(&outside), D3DERR_INVALIDCALL);
    }

    TEST(CSoftwareDeviceTest, TrianglesAreClippedAtTheNearPlane)
    {
        // The projection maps z to z + 0.5; the third vertex lies at -0.5,
        // so the clip plane z = 0 cuts the left edge at half its height.
        CSoftwareDeviceFixture fixture(8, 8);
        fixture.Clear(s_uBlack);
        ::Test::CTestVertex behind = Vertex(0, 8, 0xFFFFFFFFu);
        behind.m_fZ = -1.0f;
        ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLELIST, {Vertex(0, 0, 0xFFFFFFFFu), Vertex(8, 0, 0xFFFFFFFFu), behind}, 1),
                  S_OK);
        const std::vector<std::string> vRows = fixture.Coverage(s_uBlack);
        EXPECT_EQ(vRows[0], "########");
        // Both edges from a z-positive vertex to the z-negative one cross z = 0 at their
        // midpoints, (0, 4) and (4, 4). That clips the shape to (0,0), (8,0), (4,4), (0,4). Row 3
        // has x < 8 - 3 = 5, and row 4 lies on the bottom edge and is excluded.
        EXPECT_EQ(vRows[3], "#####...");
        EXPECT_EQ(vRows[4], "........");
        EXPECT_EQ(vRows[7], "........");
    }

    TEST(CSoftwareDeviceTest, TargetsWithoutAlphaStayOpaque)
    {
        CSoftwareDeviceFixture fixture(2, 2, D3DFMT_X8R8G8B8);
        // The target stores no alpha, so the 0x00 alpha of the clear colour reads back as 0xFF.
        fixture.Clear(0x00102030u);
        EXPECT_EQ(fixture.Pixel(0, 0), 0xFF102030u);
        UseAdditiveBlending(fixture.Device());
        ASSERT_EQ(fixture.DrawQuad(0, 0, 2, 2, 0x00010101u), S_OK);
        // 0x10 + 0x01, 0x20 + 0x01 and 0x30 + 0x01 give 0x11, 0x21 and 0x31; alpha stays 0xFF.
        EXPECT_EQ(fixture.Pixel(1, 1), 0xFF112131u);
    }

    TEST(CSoftwareDeviceTest, DrawingIntoATextureThenSamplingIt)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        IDirect3DDevice9* pDevice = fixture.Device();
        IDirect3DTexture9* pTarget = nullptr;
        ASSERT_EQ(D3DXCreateTexture(pDevice, 4, 4, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTarget),
                  S_OK);
        IDirect3DSurface9* pLevel = nullptr;
        ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pLevel), S_OK);
        ASSERT_EQ(pDevice->SetRenderTarget(0, pLevel), S_OK);
        fixture.Clear(0xFF00FF00u);
        // Columns 0 to 1 of the texture become red, and columns 2 to 3 keep the green clear.
        ASSERT_EQ(fixture.DrawQuad(0, 0, 2, 4, 0xFFFF0000u), S_OK);

        IDirect3DSurface9* pBackBuffer = nullptr;
        ASSERT_EQ(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        // The back buffer is bound again before the texture is sampled. The device keeps its own
        // reference, so the local one is released straight away.
        ASSERT_EQ(pDevice->SetRenderTarget(0, pBackBuffer), S_OK);
        pBackBuffer->Release();
        pDevice->SetTexture(0, pTarget);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu), S_OK);
        // Pixel 1 lies over the red texel columns and pixel 3 over the green ones.
        EXPECT_EQ(fixture.Pixel(1, 2), 0xFFFF0000u);
        EXPECT_EQ(fixture.Pixel(3, 2), 0xFF00FF00u);

        // A texture level shares its texture's references; the device keeps
        // the bound texture alive.
        pLevel->Release();
        // The one reference left is the device's binding, and the redraw below shows the texture
        // still samples correctly.
        EXPECT_EQ(pTarget->Release(), 1u);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 4, 4, 0xFFFFFFFFu), S_OK);
        EXPECT_EQ(fixture.Pixel(1, 2), 0xFFFF0000u);
        // Unbinding drops the device's last reference to the texture.
        pDevice->SetTexture(0, nullptr);
    }

    TEST(CSoftwareDeviceTest, CallsOutsideTheSubsetAreRefusedAndChangeNothing)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        IDirect3DDevice9* pDevice = fixture.Device();
        IDirect3DTexture9* pTexture = nullptr;
        IDirect3DSurface9* pSurface = nullptr;
        // The declaration reads position from stream 1, which the subset refuses.
        D3DVERTEXELEMENT9 twoStreams[] = {{1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
        IDirect3DVertexDeclaration9* pDecl = nullptr;
        const RECT rect = {0, 0, 1, 1};
        IDirect3DSurface9* pBackBuffer = nullptr;
        ASSERT_EQ(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        struct CCase
        {
            const char* m_szCall;
            HRESULT m_hr;
        };
        // Each call runs while the array is built, in order, before any expectation is checked.
        // pBackBuffer must stay alive until SetDepthStencilSurface has run, so it is released only
        // afterwards.
        const CCase cases[] = {
            {"SetRenderState FILLMODE", pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(8), 2)},
            {"SetRenderState SRCBLEND DESTCOLOR", pDevice->SetRenderState(D3DRS_SRCBLEND, 9)},
            {"SetRenderState BLENDOP SUBTRACT", pDevice->SetRenderState(D3DRS_BLENDOP, 2)},
            {"SetTextureStageState stage 1", pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE)},
            {"SetTextureStageState ADD", pDevice->SetTextureStageState(0, D3DTSS_COLOROP, 7)},
            {"SetTextureStageState TFACTOR", pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, 3)},
            {"SetSamplerState MIPFILTER", pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR)},
            {"SetSamplerState MIRROR", pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, 2)},
            {"SetTexture stage 1", pDevice->SetTexture(1, nullptr)},
            {"SetFVF without position", pDevice->SetFVF(D3DFVF_DIFFUSE)},
            {"SetFVF two texture sets", pDevice->SetFVF(D3DFVF_XYZ | 0x200)},
            {"SetTransform texture", pDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(16), nullptr)},
            {"SetDepthStencilSurface", pDevice->SetDepthStencilSurface(pBackBuffer)},
            {"Clear zbuffer", pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0)},
            {"Clear count without rects", pDevice->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0)},
            {"CreateTexture 0 wide", pDevice->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr)},
            {"CreateTexture D16", pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &pTexture, nullptr)},
            {"CreateTexture R8G8B8 target",
             pDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R8G8B8, D3DPOOL_DEFAULT, &pTexture, nullptr)},
            {"CreateOffscreenPlainSurface managed",
             pDevice->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pSurface, nullptr)},
            {"CreateVertexDeclaration stream 1", pDevice->CreateVertexDeclaration(twoStreams, &pDecl)},
            {"SetRenderTarget null", pDevice->SetRenderTarget(0, nullptr)},
            {"EndScene outside a scene", pDevice->EndScene()},
            {"Present with a rectangle", pDevice->Present(&rect, nullptr, 0, nullptr)},
            {"DrawIndexedPrimitive outside a scene", pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1)},
        };
        pBackBuffer->Release();
        for (const CCase& test : cases)
            EXPECT_EQ(test.m_hr, D3DERR_INVALIDCALL) << test.m_szCall;
        // Refused creation calls leave their output pointers null.
        EXPECT_EQ(pTexture, nullptr);
        EXPECT_EQ(pSurface, nullptr);
        EXPECT_EQ(pDecl, nullptr);

        // The refused states left the defaults in place: an opaque quad
        // replaces what was there.
        fixture.Clear(s_uBlack);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 4, 4, 0xFF123456u), S_OK);
        EXPECT_EQ(fixture.Pixel(2, 2), 0xFF123456u);
    }

    TEST(CSoftwareDeviceTest, DrawsReachingPastTheirBuffersAreRefused)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        fixture.Clear(s_uBlack);
        const std::vector<::Test::CTestVertex> vTriangle = {Vertex(0, 0, 0xFFFFFFFFu), Vertex(4, 0, 0xFFFFFFFFu),
                                                          Vertex(0, 4, 0xFFFFFFFFu)};
        // An index past the last vertex, then more primitives than indices.
        EXPECT_EQ(fixture.Draw(D3DPT_TRIANGLELIST, vTriangle, 1, {0, 1, 3}), D3DERR_INVALIDCALL);
        // Two triangles need six vertices, but only three are given.
        EXPECT_EQ(fixture.Draw(D3DPT_TRIANGLELIST, vTriangle, 2), D3DERR_INVALIDCALL);
        EXPECT_EQ(fixture.Draw(static_cast<D3DPRIMITIVETYPE>(D3DPT_TRIANGLEFAN), vTriangle, 1), D3DERR_INVALIDCALL);
        // None of the refused draws wrote a pixel.
        for (std::uint32_t uPixel : fixture.ReadBackBuffer())
            EXPECT_EQ(uPixel, s_uBlack);
    }

    TEST(CSoftwareDeviceTest, ResetNeedsTheBackBufferFreeAndKeepsResources)
    {
        CSoftwareDeviceFixture fixture(4, 4);
        IDirect3DDevice9* pDevice = fixture.Device();
        IDirect3DTexture9* pTexture = fixture.MakeTexture(1, 1, {0xFF445566u});
        // The new back buffer is 6 x 2, as the desc checks below confirm.
        D3DPRESENT_PARAMETERS parameters = CSoftwareDeviceFixture::MakeParameters(6, 2);

        IDirect3DSurface9* pHeld = nullptr;
        // Holding a reference to the current render target makes Reset refuse.
        ASSERT_EQ(pDevice->GetRenderTarget(0, &pHeld), S_OK);
        EXPECT_EQ(pDevice->Reset(&parameters), D3DERR_INVALIDCALL);
        pHeld->Release();
        parameters.BackBufferCount = 2;
        // Only a single back buffer is accepted.
        EXPECT_EQ(pDevice->Reset(&parameters), D3DERR_INVALIDCALL);
        parameters.BackBufferCount = 1;
        ASSERT_EQ(pDevice->Reset(&parameters), S_OK);

        IDirect3DSurface9* pBackBuffer = nullptr;
        IDirect3DSurface9* pTarget = nullptr;
        ASSERT_EQ(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        ASSERT_EQ(pDevice->GetRenderTarget(0, &pTarget), S_OK);
        // After Reset, render target 0 is the new back buffer itself.
        EXPECT_EQ(pBackBuffer, pTarget);
        D3DSURFACE_DESC desc;
        pBackBuffer->GetDesc(&desc);
        EXPECT_EQ(desc.Width, 6u);
        EXPECT_EQ(desc.Height, 2u);
        pBackBuffer->Release();
        pTarget->Release();

        // Every state is back at its default (lighting on, no vertex format),
        // and the texture kept its pixels.
        EXPECT_EQ(fixture.DrawQuad(0, 0, 6, 2, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
        pDevice->SetFVF(::Test::s_uTestFVF);
        const D3DMATRIX projection = ::Test::PixelProjection(6, 2);
        pDevice->SetTransform(D3DTS_PROJECTION, &projection);
        // Lighting must be off again, or the unlit vertex colour would modulate the texel to
        // black.
        pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        pDevice->SetTexture(0, pTexture);
        ASSERT_EQ(fixture.DrawQuad(0, 0, 6, 2, 0xFFFFFFFFu), S_OK);
        // The 1 x 1 texture stretched over the quad fills all 12 pixels with its one texel.
        EXPECT_EQ(fixture.ReadBackBuffer(), std::vector<std::uint32_t>(12, 0xFF445566u));
    }

    // Small scenes drawn the way the renderer draws, compared exactly with
    // committed images.
    TEST(CSoftwareDeviceTest, GoldenShadedPrimitives)
    {
        // The same golden image must match at 1, 2 and 8 threads, so output cannot depend on how
        // the work is split.
        for (std::uint32_t uThreads : {1u, 2u, 8u})
        {
            SCOPED_TRACE(std::to_string(uThreads) + " threads");
            CSoftwareDeviceFixture fixture(48, 32, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            IDirect3DDevice9* pDevice = fixture.Device();
            fixture.Clear(0xFF202040u);
            ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLELIST,
                                   {Vertex(2, 2, 0xFFFF0000u), Vertex(30, 6, 0xFF00FF00u), Vertex(8, 29, 0xFF0000FFu)}, 1),
                      S_OK);
            pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            // Fractional edges test centre ownership on all four sides, with half-transparent
            // yellow blended over the triangle.
            ASSERT_EQ(fixture.DrawQuad(16.3f, 10.6f, 44.8f, 27.2f, 0x80FFFF00u), S_OK);
            ASSERT_EQ(fixture.Draw(D3DPT_LINELIST,
                                   {Vertex(1, 30, 0xFFFFFFFFu), Vertex(46, 18, 0xFF00FFFFu), Vertex(40, 1, 0xFFFF00FFu),
                                    Vertex(33, 31, 0xFFFFFFFFu)},
                                   2),
                      S_OK);
            // (45.5, 4.5) lies on pixel square boundaries and checks the tie rule inside a larger
            // scene.
            ASSERT_EQ(fixture.Draw(D3DPT_POINTLIST,
                                   {Vertex(45, 2, 0xFFFFFFFFu), Vertex(45.5f, 4.5f, 0xFFFFFFFFu), Vertex(3.2f, 20.7f, 0xFFFFFF00u)},
                                   3),
                      S_OK);
            ::Test::ExpectMatchesGolden(pDevice, "SoftwareDeviceShaded");
        }
    }

    TEST(CSoftwareDeviceTest, GoldenTexturedQuads)
    {
        for (std::uint32_t uThreads : {1u, 2u, 8u})
        {
            SCOPED_TRACE(std::to_string(uThreads) + " threads");
            CSoftwareDeviceFixture fixture(48, 32, D3DFMT_A8R8G8B8, ::Test::ThreadedOptions(uThreads));
            IDirect3DDevice9* pDevice = fixture.Device();
            fixture.Clear(0xFF103010u);
            // A 4 x 4 checker with a translucent corner.
            std::vector<std::uint32_t> vChecker(16);
            for (std::uint32_t i = 0; i < 16; ++i)
                vChecker[i] = ((i % 4 + i / 4) % 2) ? 0xFFF0E040u : 0xFF3060C0u;
            vChecker[15] = 0x40FFFFFFu;
            pDevice->SetTexture(0, fixture.MakeTexture(4, 4, vChecker));
            pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            UseFilter(pDevice, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
            ASSERT_EQ(fixture.DrawQuad(1, 1, 21, 21, 0xFFFFFFFFu), S_OK);
            UseFilter(pDevice, D3DTEXF_POINT, D3DTADDRESS_WRAP);
            // u from -0.5 to 1.5 with wrap shows the texture twice, shifted by half its width.
            // Point filtering keeps the checker edges hard.
            ASSERT_EQ(fixture.DrawQuad(24, 1, 47, 15, 0xFFFFFFFFu, -0.5f, 0.0f, 1.5f, 1.0f), S_OK);
            UseFilter(pDevice, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
            // Rotated, tinted, half transparent, partly outside the target.
            ASSERT_EQ(fixture.Draw(D3DPT_TRIANGLESTRIP,
                                   {Vertex(30, 14, 0xC0FF8080u, 0, 0), Vertex(52, 22, 0xC080FF80u, 2, 0),
                                    Vertex(22, 28, 0xC08080FFu, 0, 2), Vertex(44, 38, 0xC0FFFFFFu, 2, 2)},
                                   2),
                      S_OK);
            UseAdditiveBlending(pDevice);
            // The additive quad brightens whatever the earlier draws left in the lower left.
            ASSERT_EQ(fixture.DrawQuad(4, 22, 20, 30, 0xFF404040u), S_OK);
            ::Test::ExpectMatchesGolden(pDevice, "SoftwareDeviceTextured");
        }
    }
}
