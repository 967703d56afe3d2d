/*
 * Shared helpers for the Direct3D 9 render tests on the headless software device. Free functions
 * convert between a surface's own format and A8R8G8B8 values (ReadSurface, WriteSurface), build
 * test data, and compare a surface exactly with a golden PNG. CSoftwareDeviceFixture creates the
 * device with the fixed-function state the tests assume. It owns the textures it makes and
 * releases them before the device, and the device before the Direct3D object. Its Draw helpers
 * upload fresh buffers and draw each call in a scene of its own, and its read-back helpers go
 * through ReadSurface, so every result is in ARGB.
 */
#pragma once

#include "base/Buffer.h"
#include "engine/render/d3d9/DeviceHelpers.h"
#include "engine/render/d3d9/SoftwareDevice.h"
#include "engine/resources/PngLoader.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace Test
{
    using namespace D3D9;

    // The vertex the renderer draws: position, colour, texture coordinate.
    struct CTestVertex
    {
        // Field order and types match s_uTestFVF: position, then diffuse colour, then one 2D
        // texture coordinate. sizeof(CTestVertex), 24 bytes, is the stride that Draw passes to
        // SetStreamSource.
        float m_fX;
        float m_fY;
        float m_fZ;
        std::uint32_t m_uColor;
        float m_fU;
        float m_fV;
    };

    // Must stay in step with CTestVertex. The fixture sets it once in its constructor, so every
    // Draw call uses this layout.
    constexpr DWORD s_uTestFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    inline CTestVertex Vertex(float _fX, float _fY, std::uint32_t _uColor, float _fU = 0.0f, float _fV = 0.0f)
    {
        // Z is always 0, which PixelProjection maps to depth 0.5.
        return CTestVertex{_fX, _fY, 0.0f, _uColor, _fU, _fV};
    }

    // Shift 0 gives blue, 8 green, 16 red and 24 alpha of an ARGB value.
    inline std::uint8_t Channel(std::uint32_t _uARGB, int _iShift)
    {
        return static_cast<std::uint8_t>((_uARGB >> _iShift) & 0xFF);
    }

    // The orthographic projection that maps pixel coordinates (origin at the
    // top-left, y down) onto a target of the given size.
    inline D3DMATRIX PixelProjection(std::uint32_t _uWidth, std::uint32_t _uHeight)
    {
        // Row-vector layout, as Direct3D multiplies, so the bottom row holds the translation. For
        // a 4 x 4 target, x = 0 gives 0 * 0.5 - 1 = -1 and x = 4 gives +1. y = 0 gives +1 and y =
        // 4 gives -1, so y runs downwards; z = 0 lands at depth 0.5.
        D3DMATRIX matrix = {};
        matrix.m[0][0] = 2.0f / static_cast<float>(_uWidth);
        matrix.m[1][1] = -2.0f / static_cast<float>(_uHeight);
        matrix.m[2][2] = 1.0f;
        matrix.m[3][0] = -1.0f;
        matrix.m[3][1] = 1.0f;
        matrix.m[3][2] = 0.5f;
        matrix.m[3][3] = 1.0f;
        return matrix;
    }

    // The pixels of a surface as A8R8G8B8 values, row after row.
    inline std::vector<std::uint32_t> ReadSurface(IDirect3DSurface9* _pSurface)
    {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(_pSurface->GetDesc(&desc), S_OK);
        D3DLOCKED_RECT locked;
        std::vector<std::uint32_t> vPixels;
        // If the lock fails, the result is an empty vector.
        if (_pSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != S_OK)
            return vPixels;
        // Rows are addressed by Pitch, which may exceed Width times the bytes per pixel, and
        // pixels within a row by the format's size. ReadPixelARGB converts each pixel to ARGB.
        const std::uint32_t uBytes = GetFormatBytesPerPixel(desc.Format);
        for (std::uint32_t uY = 0; uY < desc.Height; ++uY)
            for (std::uint32_t uX = 0; uX < desc.Width; ++uX)
                vPixels.push_back(
                    ReadPixelARGB(desc.Format, static_cast<const std::uint8_t*>(locked.pBits) + uY * locked.Pitch + uX * uBytes));
        _pSurface->UnlockRect();
        return vPixels;
    }

    // Fills a surface from A8R8G8B8 values, row after row.
    inline void WriteSurface(IDirect3DSurface9* _pSurface, const std::vector<std::uint32_t>& _vPixels)
    {
        D3DSURFACE_DESC desc;
        // ASSERT in a void function returns from it at once, leaving the surface unfilled, while
        // the test goes on with the failure recorded.
        ASSERT_EQ(_pSurface->GetDesc(&desc), S_OK);
        // The vector must hold exactly Width x Height values, in row-major order.
        ASSERT_EQ(_vPixels.size(), static_cast<std::size_t>(desc.Width) * desc.Height);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(_pSurface->LockRect(&locked, nullptr, 0), S_OK);
        const std::uint32_t uBytes = GetFormatBytesPerPixel(desc.Format);
        // WritePixelARGB converts each ARGB value into the surface's format, stepping rows by
        // Pitch as ReadSurface does.
        for (std::uint32_t uY = 0; uY < desc.Height; ++uY)
            for (std::uint32_t uX = 0; uX < desc.Width; ++uX)
                WritePixelARGB(desc.Format, static_cast<std::uint8_t*>(locked.pBits) + uY * locked.Pitch + uX * uBytes,
                               _vPixels[uY * desc.Width + uX]);
        _pSurface->UnlockRect();
    }

    // A pseudo-random image with varied alpha.
    inline std::vector<std::uint32_t> NoiseImage(std::uint32_t _uWidth, std::uint32_t _uHeight, std::uint32_t _uSeed)
    {
        // Each pixel is the next full 32-bit state of a linear congruential generator, wrapping
        // modulo 2^32. All four channels, alpha included, therefore vary, and the same seed always
        // gives the same image.
        std::vector<std::uint32_t> vPixels(static_cast<std::size_t>(_uWidth) * _uHeight);
        std::uint32_t uState = _uSeed;
        for (std::uint32_t& uPixel : vPixels)
        {
            uState = uState * 1664525u + 1013904223u;
            uPixel = uState;
        }
        return vPixels;
    }

    // A headless software device with a back buffer of the given size, the
    // renderer's fixed-function set-up (no lighting, no culling, pixel
    // projection) and helpers to draw and read back.
    class CSoftwareDeviceFixture
    {
    public:
        // Creates the device on a new CSoftwareDirect3D with the given options. It then sets the
        // state the tests assume: pixel projection, no lighting, no culling and the CTestVertex
        // format. Creation failures are EXPECTs, so they are reported without stopping
        // construction.
        CSoftwareDeviceFixture(std::uint32_t _uWidth, std::uint32_t _uHeight,
                               D3DFORMAT _eFormat = D3DFMT_A8R8G8B8,
                               const CSoftwareDeviceOptions& _options = CSoftwareDeviceOptions())
            : m_uWidth(_uWidth), m_uHeight(_uHeight)
        {
            m_pD3D = new CSoftwareDirect3D(_options);
            D3DPRESENT_PARAMETERS parameters = MakeParameters(_uWidth, _uHeight);
            // Only the back buffer format differs from MakeParameters.
            parameters.BackBufferFormat = _eFormat;
            EXPECT_EQ(m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                           &parameters, &m_pDevice),
                      S_OK);
            EXPECT_NE(m_pDevice, nullptr);
            const D3DMATRIX projection = PixelProjection(_uWidth, _uHeight);
            m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
            m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            m_pDevice->SetFVF(s_uTestFVF);
        }

        // Owned textures go first, then the device, then the Direct3D object, each before what
        // created it.
        ~CSoftwareDeviceFixture()
        {
            for (IUnknown* pObject : m_vOwned)
                pObject->Release();
            if (m_pDevice)
                m_pDevice->Release();
            m_pD3D->Release();
        }

        CSoftwareDeviceFixture(const CSoftwareDeviceFixture&) = delete;
        CSoftwareDeviceFixture& operator=(const CSoftwareDeviceFixture&) = delete;

        // Windowed, one back buffer, copy swap effect, a D16 depth-stencil and presentation
        // interval one, with A8R8G8B8 as the default format. It is static, so the recording test
        // builds the same parameters without a fixture.
        static D3DPRESENT_PARAMETERS MakeParameters(std::uint32_t _uWidth, std::uint32_t _uHeight)
        {
            D3DPRESENT_PARAMETERS parameters = {};
            parameters.BackBufferWidth = _uWidth;
            parameters.BackBufferHeight = _uHeight;
            parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
            parameters.BackBufferCount = 1;
            parameters.SwapEffect = D3DSWAPEFFECT_COPY;
            parameters.Windowed = 1;
            parameters.EnableAutoDepthStencil = 1;
            parameters.AutoDepthStencilFormat = D3DFMT_D16;
            parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
            return parameters;
        }

        IDirect3DDevice9* Device() const { return m_pDevice; }

        // Clears only the colour target, over the whole surface; depth and stencil are left as
        // they were.
        void Clear(std::uint32_t _uColor) { EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, _uColor, 1.0f, 0), S_OK); }

        // A texture of the format filled from A8R8G8B8 values; the fixture
        // releases it.
        IDirect3DTexture9* MakeTexture(std::uint32_t _uWidth, std::uint32_t _uHeight,
                                       const std::vector<std::uint32_t>& _vPixels,
                                       D3DFORMAT _eFormat = D3DFMT_A8R8G8B8)
        {
            // One mip level in the managed pool. Level 0 is then filled in the texture's own
            // format through WriteSurface, so _vPixels needs _uWidth x _uHeight values.
            IDirect3DTexture9* pTexture = nullptr;
            EXPECT_EQ(D3DXCreateTexture(m_pDevice, _uWidth, _uHeight, 1, 0, _eFormat, D3DPOOL_MANAGED, &pTexture), S_OK);
            IDirect3DSurface9* pLevel = nullptr;
            EXPECT_EQ(pTexture->GetSurfaceLevel(0, &pLevel), S_OK);
            WriteSurface(pLevel, _vPixels);
            pLevel->Release();
            // Kept in m_vOwned and released in the destructor, so callers must not release it.
            m_vOwned.push_back(pTexture);
            return pTexture;
        }

        // Uploads the vertices and indices (0, 1, 2... when none are given)
        // into fresh buffers and draws them in a scene of their own. Returns
        // the result of DrawIndexedPrimitive.
        HRESULT Draw(D3DPRIMITIVETYPE _eType, const std::vector<CTestVertex>& _vVertices, UINT _uPrimitiveCount,
                     std::vector<std::uint16_t> _vIndices = std::vector<std::uint16_t>())
        {
            // Without indices, 0 to n - 1 are used, so the vertices are drawn in order. Because
            // the indices are 16-bit, this holds for at most 65536 vertices.
            if (_vIndices.empty())
                for (std::size_t i = 0; i < _vVertices.size(); ++i)
                    _vIndices.push_back(static_cast<std::uint16_t>(i));
            IDirect3DVertexBuffer9* pVertices = nullptr;
            IDirect3DIndexBuffer9* pIndices = nullptr;
            // Fresh dynamic buffers per call, sized in bytes: 24 per vertex and 2 per 16-bit
            // index.
            EXPECT_EQ(m_pDevice->CreateVertexBuffer(static_cast<UINT>(_vVertices.size() * sizeof(CTestVertex)),
                                                    D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &pVertices, nullptr),
                      S_OK);
            EXPECT_EQ(m_pDevice->CreateIndexBuffer(static_cast<UINT>(_vIndices.size() * 2), D3DUSAGE_DYNAMIC,
                                                   D3DFMT_INDEX16, D3DPOOL_DEFAULT, &pIndices, nullptr),
                      S_OK);
            void* pData = nullptr;
            // Offset and size 0 lock the whole buffer.
            pVertices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, _vVertices.data(), _vVertices.size() * sizeof(CTestVertex));
            pVertices->Unlock();
            pIndices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, _vIndices.data(), _vIndices.size() * 2);
            pIndices->Unlock();
            m_pDevice->SetStreamSource(0, pVertices, 0, sizeof(CTestVertex));
            m_pDevice->SetIndices(pIndices);
            m_pDevice->BeginScene();
            // BaseVertexIndex 0, MinIndex 0, NumVertices the vertex count and StartIndex 0.
            // _uPrimitiveCount is the caller's and must fit the index list, for example 2 for a
            // four-vertex strip.
            const HRESULT hr = m_pDevice->DrawIndexedPrimitive(_eType, 0, 0, static_cast<UINT>(_vVertices.size()), 0,
                                                               _uPrimitiveCount);
            m_pDevice->EndScene();
            // Only the draw's HRESULT is returned; the results of the buffer, lock and scene calls
            // are not checked here.
            pVertices->Release();
            pIndices->Release();
            return hr;
        }

        // A quad of two triangles from (_fLeft, _fTop) to (_fRight, _fBottom)
        // with the texture rectangle (_fU0, _fV0)-(_fU1, _fV1).
        HRESULT DrawQuad(float _fLeft, float _fTop, float _fRight, float _fBottom, std::uint32_t _uColor,
                         float _fU0 = 0.0f, float _fV0 = 0.0f, float _fU1 = 1.0f, float _fV1 = 1.0f)
        {
            // The order top-left, top-right, bottom-left, bottom-right makes a strip of two
            // triangles covering the rectangle.
            return Draw(D3DPT_TRIANGLESTRIP,
                        {Vertex(_fLeft, _fTop, _uColor, _fU0, _fV0), Vertex(_fRight, _fTop, _uColor, _fU1, _fV0),
                         Vertex(_fLeft, _fBottom, _uColor, _fU0, _fV1), Vertex(_fRight, _fBottom, _uColor, _fU1, _fV1)},
                        2);
        }

        std::vector<std::uint32_t> ReadBackBuffer()
        {
            IDirect3DSurface9* pBackBuffer = nullptr;
            // Back buffer 0 of swap chain 0; the reference GetBackBuffer adds is released after
            // reading.
            EXPECT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
            std::vector<std::uint32_t> vPixels = ReadSurface(pBackBuffer);
            pBackBuffer->Release();
            return vPixels;
        }

        // Reads the whole back buffer on each call, so loops over many pixels are better served by
        // one ReadBackBuffer. _uX and _uY must lie within the fixture's size.
        std::uint32_t Pixel(std::uint32_t _uX, std::uint32_t _uY) { return ReadBackBuffer()[_uY * m_uWidth + _uX]; }

        // The back buffer as rows of characters: '.' for the background
        // colour, '#' for anything else.
        std::vector<std::string> Coverage(std::uint32_t _uBackground)
        {
            // Exact match on all 32 bits, alpha included, so a background changed even slightly
            // shows as '#'.
            const std::vector<std::uint32_t> vPixels = ReadBackBuffer();
            std::vector<std::string> vRows;
            for (std::uint32_t uY = 0; uY < m_uHeight; ++uY)
            {
                std::string strRow;
                for (std::uint32_t uX = 0; uX < m_uWidth; ++uX)
                    strRow += vPixels[uY * m_uWidth + uX] == _uBackground ? '.' : '#';
                vRows.push_back(strRow);
            }
            return vRows;
        }

    private:
        std::uint32_t m_uWidth;
        std::uint32_t m_uHeight;
        IDirect3D9* m_pD3D = nullptr;
        IDirect3DDevice9* m_pDevice = nullptr;
        std::vector<IUnknown*> m_vOwned;
    };

    // Options that draw with _uThreads threads in bands of a few rows, so
    // that even small targets are shared out.
    inline CSoftwareDeviceOptions ThreadedOptions(std::uint32_t _uThreads)
    {
        CSoftwareDeviceOptions options;
        options.m_uThreads = _uThreads;
        // Four rows per band, so a 16-row target splits into four bands, one for each of four
        // threads.
        options.m_uBandRows = 4;
        return options;
    }

    // The folder of the committed golden images.
    inline std::string GoldenFolder()
    {
        // Ends in '/' because ExpectSurfaceMatchesGolden appends the name straight onto the
        // folder.
        return ::Test::SourceRoot() + "/tests/data/render/";
    }

    // Compares A8R8G8B8 pixels exactly with the golden PNG image of that
    // name in the folder (the render tests' unless given). With
    // HM_UPDATE_GOLDEN set in the environment the image is written instead;
    // on a mismatch the actual image is left in the system's temporary
    // folder as "<name>.<process>.actual.png" for inspection.
    inline void ExpectSurfaceMatchesGolden(IDirect3DSurface9* _pSurface, const std::string& _strName,
                                           const std::string& _strFolder = GoldenFolder());

    // Compares back buffer 0 of swap chain 0. The golden name takes no extension, since '.png' is
    // added.
    inline void ExpectMatchesGolden(IDirect3DDevice9* _pDevice, const std::string& _strName,
                                    const std::string& _strFolder = GoldenFolder())
    {
        IDirect3DSurface9* pBackBuffer = nullptr;
        ASSERT_EQ(_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        ExpectSurfaceMatchesGolden(pBackBuffer, _strName, _strFolder);
        pBackBuffer->Release();
    }

    // As ExpectMatchesGolden, for any surface; the reference is the caller's.
    inline void ExpectSurfaceMatchesGolden(IDirect3DSurface9* _pSurface, const std::string& _strName,
                                           const std::string& _strFolder)
    {
        // Any surface is accepted here; the name is only a local alias for _pSurface.
        IDirect3DSurface9* pBackBuffer = _pSurface;
        const std::string strGolden = _strFolder + _strName + ".png";
        // With the variable set to any value, the image is written over the golden file and
        // nothing is compared. The test then fails only if saving fails.
        if (std::getenv("HM_UPDATE_GOLDEN"))
        {
            EXPECT_EQ(D3DXSaveSurfaceToFileA(strGolden.c_str(), D3DXIFF_PNG, pBackBuffer, nullptr, nullptr), S_OK);
            return;
        }
        const std::vector<std::uint32_t> vActual = ReadSurface(pBackBuffer);
        const std::string strFile = ReadWholeFile(strGolden);
        // An empty read is taken to mean the golden file is missing.
        ASSERT_FALSE(strFile.empty()) << "missing golden image " << strGolden;
        Engine::CPngDecoder decoder;
        ASSERT_TRUE(decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), _strName));
        const Base::CBuffer& pixels = decoder.GetPixels();
        D3DSURFACE_DESC desc;
        pBackBuffer->GetDesc(&desc);
        ASSERT_EQ(decoder.GetDesc().m_uWidth, desc.Width);
        ASSERT_EQ(decoder.GetDesc().m_uHeight, desc.Height);
        // The golden image must decode to four bytes per pixel. An RGB file, which saving an
        // X8R8G8B8 or R8G8B8 surface produces, fails here.
        ASSERT_EQ(pixels.GetSize(), vActual.size() * 4);
        std::size_t uMismatches = 0;
        for (std::size_t i = 0; i < vActual.size(); ++i)
        {
            // Decoded bytes are R, G, B, A, rebuilt as ARGB. For example, bytes 0x10 0x20 0x30
            // 0x40 give 0x40102030, which is compared exactly with ReadSurface's value.
            const std::uint32_t uExpected = (static_cast<std::uint32_t>(pixels[i * 4 + 3]) << 24) |
                                            (static_cast<std::uint32_t>(pixels[i * 4]) << 16) |
                                            (static_cast<std::uint32_t>(pixels[i * 4 + 1]) << 8) | pixels[i * 4 + 2];
            // Every mismatch is counted, but only the first five are reported one by one.
            if (uExpected != vActual[i] && ++uMismatches <= 5)
                ADD_FAILURE() << _strName << ": pixel (" << i % desc.Width << ", " << i / desc.Width << ") is 0x"
                              << std::hex << vActual[i] << ", expected 0x" << uExpected << std::dec;
        }
        if (uMismatches != 0)
        {
            // Beside the test run's own temporary folder, which goes at its end.
            const char* szRunRoot = std::getenv("HM_TEST_RUN_ROOT");
            // Without HM_TEST_RUN_ROOT, the system's temporary folder is used.
            const std::filesystem::path folder = szRunRoot ? std::filesystem::path(szRunRoot).parent_path()
                                                           : std::filesystem::temp_directory_path();
            // The process id keeps images from parallel test processes apart.
            const std::string strActual =
                (folder / (_strName + "." + std::to_string(getpid()) + ".actual.png")).string();
            // The save's result is not checked; the failure below is reported either way.
            D3DXSaveSurfaceToFileA(strActual.c_str(), D3DXIFF_PNG, pBackBuffer, nullptr, nullptr);
            ADD_FAILURE() << _strName << ": " << uMismatches << " pixels differ; the image is in " << strActual;
        }
    }
}
