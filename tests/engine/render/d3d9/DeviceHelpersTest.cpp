/*
 * Checks the D3DX-style helpers on a headless software device. It covers surface-to-surface copies
 * with format conversion, colour keys, rectangles and scaling filters, and the refusal of bad
 * arguments. It also covers PNG saving, checked by decoding the written file, and shader assembly.
 * CSurfaces gives each case a fresh device and owns the off-screen surfaces it makes. Surfaces are
 * filled through WriteSurface and read back through ReadSurface as A8R8G8B8 values, so every
 * expectation is written in that one layout whatever the surface's format.
 */
#include "engine/render/d3d9/DeviceHelpers.h"

#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
    using namespace D3D9;
    using ::Test::CSoftwareDeviceFixture;

    // Off-screen surfaces on a headless software device.
    class CSurfaces
    {
    public:
        // The 4 x 4 back buffer is never read in these tests; the fixture only supplies the device
        // that creates the surfaces.
        CSurfaces() : m_Fixture(4, 4) {}
        // The body runs before m_Fixture is destroyed, so every surface is released before the
        // device that made it.
        ~CSurfaces()
        {
            for (IDirect3DSurface9* pSurface : m_vSurfaces)
                pSurface->Release();
        }
        CSurfaces(const CSurfaces&) = delete;
        CSurfaces& operator=(const CSurfaces&) = delete;

        // Creates a default-pool surface of the given format and fills it from ARGB values in row
        // order. _vPixels must hold _uWidth times _uHeight values, or WriteSurface's assertion
        // fails and leaves the surface unfilled. The surface stays owned by this object, so
        // callers never release it.
        IDirect3DSurface9* Make(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat,
                                const std::vector<std::uint32_t>& _vPixels)
        {
            IDirect3DSurface9* pSurface = nullptr;
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions returning void.
            EXPECT_EQ(m_Fixture.Device()->CreateOffscreenPlainSurface(_uWidth, _uHeight, _eFormat, D3DPOOL_DEFAULT,
                                                                      &pSurface, nullptr),
                      S_OK);
            ::Test::WriteSurface(pSurface, _vPixels);
            // Recorded before returning so that the destructor releases it.
            m_vSurfaces.push_back(pSurface);
            return pSurface;
        }

    private:
        CSoftwareDeviceFixture m_Fixture;
        std::vector<IDirect3DSurface9*> m_vSurfaces;
    };

    TEST(DeviceHelpersTest, CopiesConvertBetweenPixelFormats)
    {
        struct CCase
        {
            D3DFORMAT m_eFrom, m_eTo;
            std::uint32_t m_uSource, m_uExpected;
        };
        // Each case copies a 3 x 2 surface of one value and expects every pixel as read back in
        // ARGB. An X8R8G8B8 or R8G8B8 destination reads back with alpha 0xFF. An X8R8G8B8 source
        // written with 0x40 alpha also converts as 0xFF. So the 0x40 alpha survives only when both
        // ends are A8R8G8B8.
        const CCase cases[] = {
            {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, 0x40102030u, 0xFF102030u},
            {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 0x40102030u, 0xFF102030u},
            {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, 0x00A0B0C0u, 0xFFA0B0C0u},
            {D3DFMT_A8R8G8B8, D3DFMT_R8G8B8, 0x40A0B0C0u, 0xFFA0B0C0u},
            {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 0x40A0B0C0u, 0x40A0B0C0u},
        };
        for (const CCase& test : cases)
        {
            // A new CSurfaces per case, so each iteration's surfaces and device are released when
            // it ends.
            CSurfaces surfaces;
            IDirect3DSurface9* pSource = surfaces.Make(3, 2, test.m_eFrom, std::vector<std::uint32_t>(6, test.m_uSource));
            IDirect3DSurface9* pDest = surfaces.Make(3, 2, test.m_eTo, std::vector<std::uint32_t>(6, 0));
            // Null rectangles copy whole surfaces. With equal sizes and D3DX_FILTER_NONE each
            // pixel maps to the same place, so only the format conversion changes values.
            ASSERT_EQ(D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                      S_OK);
            // Streaming the formats names the failing case by their numeric values.
            EXPECT_EQ(::Test::ReadSurface(pDest), std::vector<std::uint32_t>(6, test.m_uExpected))
                << test.m_eFrom << " to " << test.m_eTo;
        }

        // R8G8B8 keeps blue, green, red in memory.
        CSurfaces surfaces;
        // The 0xFF alpha of this value has no byte to go to in the three-byte format.
        IDirect3DSurface9* pRGB = surfaces.Make(1, 1, D3DFMT_R8G8B8, {0xFF112233u});
        D3DLOCKED_RECT locked;
        // Locked directly rather than through ReadSurface, to see the stored bytes instead of the
        // converted ARGB value.
        ASSERT_EQ(pRGB->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(locked.pBits);
        EXPECT_EQ(std::vector<std::uint8_t>(pBytes, pBytes + 3), (std::vector<std::uint8_t>{0x33, 0x22, 0x11}));
        pRGB->UnlockRect();
    }

    TEST(DeviceHelpersTest, TheColourKeyTurnsExactMatchesTransparentBlack)
    {
        CSurfaces surfaces;
        // Only the first pixel equals the key exactly. The second differs only in alpha and the
        // third by one in blue, so the key compares all four channels with no tolerance.
        IDirect3DSurface9* pSource = surfaces.Make(3, 1, D3DFMT_A8R8G8B8, {0x000000FFu, 0xFF0000FFu, 0x000000FEu});
        // The destination starts at 1, so a zero afterwards proves the keyed pixel was written as
        // transparent black rather than skipped.
        IDirect3DSurface9* pDest = surfaces.Make(3, 1, D3DFMT_A8R8G8B8, {1, 1, 1});
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, D3DX_DEFAULT, 0x000000FFu),
                  S_OK);
        EXPECT_EQ(::Test::ReadSurface(pDest), (std::vector<std::uint32_t>{0u, 0xFF0000FFu, 0x000000FEu}));
    }

    TEST(DeviceHelpersTest, RectanglesSelectWhatIsCopiedAndWhere)
    {
        CSurfaces surfaces;
        // Each source pixel holds its own row-major index in the low byte, so a copied value tells
        // where it came from.
        std::vector<std::uint32_t> vSource(16);
        for (std::uint32_t i = 0; i < 16; ++i)
            vSource[i] = 0xFF000000u | i;
        IDirect3DSurface9* pSource = surfaces.Make(4, 4, D3DFMT_A8R8G8B8, vSource);
        IDirect3DSurface9* pDest = surfaces.Make(3, 3, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(9, 0));
        // Rectangles are left, top, right, bottom, with right and bottom excluded. 'from' covers
        // source pixels (1,1), (2,1), (1,2) and (2,2), indices 5, 6, 9 and 10. 'to' places them at
        // destination (1,0), (2,0), (1,1) and (2,1), indices 1, 2, 4 and 5; every other
        // destination pixel keeps its 0.
        const RECT from = {1, 1, 3, 3};
        const RECT to = {1, 0, 3, 2};
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(pDest, nullptr, &to, pSource, nullptr, &from, D3DX_FILTER_NONE, 0), S_OK);
        EXPECT_EQ(::Test::ReadSurface(pDest),
                  (std::vector<std::uint32_t>{0, 0xFF000005u, 0xFF000006u, 0, 0xFF000009u, 0xFF00000Au, 0, 0, 0}));
    }

    TEST(DeviceHelpersTest, DifferentSizesScaleByNearestOrBilinear)
    {
        struct CCase
        {
            DWORD m_uFilter;
            std::vector<std::uint32_t> m_vSource;
            UINT m_uDestWidth;
            std::vector<std::uint8_t> m_vExpectedGreen;
        };
        const std::vector<std::uint32_t> vBlackWhite = {0xFF000000u, 0xFFFFFFFFu};
        const std::vector<std::uint32_t> vRamp = {0xFF000000u, 0xFF005000u, 0xFF00A000u, 0xFF00F000u};
        // Stretching black-white over four pixels, point sampling (and FILTER_NONE, which behaves
        // the same here) takes source 0, 0, 1, 1. Linear (and D3DX_DEFAULT) maps destination
        // centres to source positions -0.25, 0.25, 0.75 and 1.25, clamped at the edges, giving 0,
        // 63.75 rounded to 64, 191.25 rounded to 191, and 255. Halving the ramp, point takes
        // source 1 and 3 (0x50, 0xF0). Triangle averages pairs: (0 + 0x50) / 2 = 0x28 and (0xA0 +
        // 0xF0) / 2 = 0xC8.
        const CCase cases[] = {
            {D3DX_FILTER_POINT, vBlackWhite, 4, {0, 0, 255, 255}},
            {D3DX_FILTER_NONE, vBlackWhite, 4, {0, 0, 255, 255}},
            {D3DX_FILTER_LINEAR, vBlackWhite, 4, {0, 64, 191, 255}},
            {D3DX_DEFAULT, vBlackWhite, 4, {0, 64, 191, 255}},
            {D3DX_FILTER_POINT, vRamp, 2, {0x50, 0xF0}},
            {D3DX_FILTER_TRIANGLE, vRamp, 2, {0x28, 0xC8}},
        };
        for (const CCase& test : cases)
        {
            CSurfaces surfaces;
            IDirect3DSurface9* pSource =
                surfaces.Make(static_cast<UINT>(test.m_vSource.size()), 1, D3DFMT_A8R8G8B8, test.m_vSource);
            IDirect3DSurface9* pDest =
                surfaces.Make(test.m_uDestWidth, 1, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(test.m_uDestWidth, 0));
            ASSERT_EQ(D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, test.m_uFilter, 0),
                      S_OK);
            const std::vector<std::uint32_t> vPixels = ::Test::ReadSurface(pDest);
            for (UINT i = 0; i < test.m_uDestWidth; ++i)
                EXPECT_EQ(::Test::Channel(vPixels[i], 8), test.m_vExpectedGreen[i]) << "filter " << test.m_uFilter << " x " << i;
        }
    }

    TEST(DeviceHelpersTest, BadCopiesAreRefusedAndLeaveTheDestination)
    {
        CSurfaces surfaces;
        IDirect3DSurface9* pSource = surfaces.Make(2, 2, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
        IDirect3DSurface9* pDest = surfaces.Make(2, 2, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(4, 7));
        // Passing any palette pointer is one of the refused cases.
        const std::uint8_t palette[4] = {};
        // 'outside' reaches x = 3 on a 2-wide destination; 'empty' has left equal to right, so it
        // covers no pixel.
        const RECT outside = {1, 1, 3, 2};
        const RECT empty = {1, 1, 1, 2};
        // All seven calls run before any check. They pass, in turn, a null destination, a null
        // source, a palette, a destination rectangle past the edge, an empty source rectangle, the
        // destination as its own source, and an unrecognised filter value. The final read shows
        // that none of them touched the destination's 7s.
        const HRESULT results[] = {
            D3DXLoadSurfaceFromSurface(nullptr, nullptr, nullptr, pSource, nullptr, nullptr, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, nullptr, nullptr, nullptr, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, palette, nullptr, pSource, nullptr, nullptr, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, nullptr, &outside, pSource, nullptr, nullptr, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, &empty, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pDest, nullptr, nullptr, D3DX_DEFAULT, 0),
            D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, 0x42, 0),
        };
        for (HRESULT hr : results)
            EXPECT_EQ(hr, D3DERR_INVALIDCALL);
        EXPECT_EQ(::Test::ReadSurface(pDest), std::vector<std::uint32_t>(4, 7));
    }

    TEST(DeviceHelpersTest, SavedPngFilesDecodeToTheSurfacePixels)
    {
        struct CCase
        {
            D3DFORMAT m_eFormat;
            std::uint32_t m_uDecodedFormat;
        };
        // The decoder gives R8G8B8A8 (3) for RGBA files and R8G8B8 (1) for RGB.
        const CCase cases[] = {{D3DFMT_A8R8G8B8, 3}, {D3DFMT_X8R8G8B8, 1}, {D3DFMT_R8G8B8, 1}};
        for (const CCase& test : cases)
        {
            CSurfaces surfaces;
            // Noise with varied alpha shows whether alpha reaches the file: it is kept for
            // A8R8G8B8 and dropped for the two formats without alpha.
            const std::vector<std::uint32_t> vPixels = ::Test::NoiseImage(5, 3, 11);
            IDirect3DSurface9* pSurface = surfaces.Make(5, 3, test.m_eFormat, vPixels);
            ::Test::CTempDir folder;
            // The save does not create folders (SavingFailsCleanly expects E_FAIL for a missing
            // one), so the subfolder is made first.
            ASSERT_EQ(mkdir(folder.File("sub").c_str(), 0700), 0);
            // "\" separators are the system's own; the file lands in "sub".
            const std::string strName = folder.GetPath() + "sub\\image.png";
            ASSERT_EQ(D3DXSaveSurfaceToFileA(strName.c_str(), D3DXIFF_PNG, pSurface, nullptr, nullptr), S_OK);

            // Read back through the '/' path to show that the '\' name reached the same file.
            const std::string strFile = ::Test::ReadWholeFile(folder.File("sub/image.png"));
            Engine::CPngDecoder decoder;
            ASSERT_TRUE(decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), "image"));
            EXPECT_EQ(decoder.GetDesc().m_uWidth, 5u);
            EXPECT_EQ(decoder.GetDesc().m_uHeight, 3u);
            ASSERT_EQ(decoder.GetDesc().m_uFormat, test.m_uDecodedFormat);
            // Decoded pixels are R, G, B bytes, plus A for RGBA, so each of the 5 x 3 = 15 pixels
            // takes 4 or 3 bytes.
            const std::uint32_t uBytes = test.m_uDecodedFormat == 3 ? 4 : 3;
            const Base::CBuffer& decoded = decoder.GetPixels();
            ASSERT_EQ(decoded.GetSize(), 15 * uBytes);
            for (std::uint32_t i = 0; i < 15; ++i)
            {
                const std::uint32_t uPixel = vPixels[i];
                // Shifts 16, 8, 0 and 24 take red, green, blue and alpha out of the ARGB value,
                // matching the decoded byte order.
                EXPECT_EQ(decoded[i * uBytes], ::Test::Channel(uPixel, 16)) << i;
                EXPECT_EQ(decoded[i * uBytes + 1], ::Test::Channel(uPixel, 8)) << i;
                EXPECT_EQ(decoded[i * uBytes + 2], ::Test::Channel(uPixel, 0)) << i;
                if (uBytes == 4)
                {
                    EXPECT_EQ(decoded[i * uBytes + 3], ::Test::Channel(uPixel, 24)) << i;
                }
            }
        }
    }

    TEST(DeviceHelpersTest, SavingFailsCleanly)
    {
        CSurfaces surfaces;
        IDirect3DSurface9* pSurface = surfaces.Make(2, 2, D3DFMT_A8R8G8B8, std::vector<std::uint32_t>(4, 0));
        ::Test::CTempDir folder;
        // The folder 'missing' is never created, and the save reports E_FAIL for it rather than an
        // argument error.
        const std::string strMissing = folder.File("missing/image.png");
        EXPECT_EQ(D3DXSaveSurfaceToFileA(strMissing.c_str(), D3DXIFF_PNG, pSurface, nullptr, nullptr), E_FAIL);
        const std::string strBmp = folder.File("image.bmp");
        // BMP is refused as an argument error, and the stat check confirms that no file was left
        // behind.
        EXPECT_EQ(D3DXSaveSurfaceToFileA(strBmp.c_str(), D3DXIFF_BMP, pSurface, nullptr, nullptr), D3DERR_INVALIDCALL);
        struct stat info;
        EXPECT_NE(stat(strBmp.c_str(), &info), 0);
        // A right edge of 3 passes the 2-pixel width, so the source rectangle is refused and,
        // again, no file appears.
        const RECT outside = {0, 0, 3, 1};
        const std::string strPng = folder.File("image.png");
        EXPECT_EQ(D3DXSaveSurfaceToFileA(strPng.c_str(), D3DXIFF_PNG, pSurface, nullptr, &outside), D3DERR_INVALIDCALL);
        EXPECT_NE(stat(strPng.c_str(), &info), 0);
    }

    TEST(DeviceHelpersTest, AssembledShadersAreTheirTextPadded)
    {
        ID3DXBuffer* pShader = nullptr;
        // A non-null dummy that the call must overwrite; the later null check shows the error
        // buffer is cleared on success, not left as it was.
        ID3DXBuffer* pErrors = reinterpret_cast<ID3DXBuffer*>(1);
        ASSERT_EQ(D3DXAssembleShader("vs_1_1", 6, nullptr, nullptr, 0, &pShader, &pErrors), S_OK);
        EXPECT_EQ(pErrors, nullptr);
        ASSERT_NE(pShader, nullptr);
        EXPECT_EQ(pShader->GetBufferSize(), 8u);
        // The result is just the six source characters, padded with zeros to eight bytes.
        EXPECT_EQ(std::memcmp(pShader->GetBufferPointer(), "vs_1_1\0\0", 8), 0);
        pShader->Release();

        // A non-null define pointer makes the call return E_NOTIMPL. pShader is checked for null
        // again, so the output is cleared rather than left holding the released buffer.
        const int iDefine = 0;
        EXPECT_EQ(D3DXAssembleShader("x", 1, &iDefine, nullptr, 0, &pShader, nullptr), E_NOTIMPL);
        EXPECT_EQ(pShader, nullptr);
        // A null source with zero length is an argument error.
        EXPECT_EQ(D3DXAssembleShader(nullptr, 0, nullptr, nullptr, 0, &pShader, nullptr), D3DERR_INVALIDCALL);
    }
}
