// One scene drawn by the OpenGL renderer on Mesa and by the Direct3D 9
// renderer on the software device: the two agree within 2 on every channel
// of every pixel. The scene keeps to what the two pipelines draw alike:
// edges on whole pixels, one-colour textures and colours that change slowly
// across a pixel; and glyphs magnified from a packed texture, which only
// agree where OpenGL's pixel centres are moved onto Direct3D 9's.
#include "engine/render/opengl/OpenGLFixture.h"

#include "engine/render/MeshGeometry.h"
#include "engine/render/d3d9/D3D9Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
    constexpr std::uint32_t s_uSide = 256;

    class COpenGLMatchesDirect3D9Test : public ::Test::COpenGLFixture
    {
    protected:
        // Draws the scene through the renderer, whose textures and
        // materials take the prefix, and leaves it in the back buffer.
        void DrawScene(Engine::CRenderer& _renderer, const std::string& _strPrefix)
        {
            m_Application.SetRenderer(&_renderer);
            auto hPlain = MakeTexture(_strPrefix + "plain", 4, 4, Engine::TextureFormat::R8G8B8A8, Fill(40, 90, 160, 128));
            auto hGlow = MakeTexture(_strPrefix + "glow", 4, 4, Engine::TextureFormat::R8G8B8A8, Fill(60, 30, 20, 255));
            auto hPlainMaterial = MakeMaterial(_strPrefix + "plainMaterial", hPlain);
            auto hGlowMaterial = MakeMaterial(_strPrefix + "glowMaterial", hGlow, 1);
            const Engine::CTypedResourceHandle<Engine::CMaterial> hNone;

            Engine::CViewport* pViewport = _renderer.GetDefaultViewport();
            _renderer.BeginFrame();
            UsePixelCoordinates(pViewport);
            pViewport->SetClearColor(Base::CColor(0.1f, 0.2f, 0.3f, 1.0f));
            // A textured material first: until one is applied, the Direct3D 9
            // device's own alpha operation (the texture's alpha, with no
            // texture) draws untextured quads opaque.
            pViewport->DrawQuad(Maths::CRect<float>(20, 150, 140, 240), hPlainMaterial,
                                Base::CColor(1.0f, 0.9f, 0.8f, 0.75f));
            pViewport->DrawQuad(Maths::CRect<float>(10, 10, 110, 70), hNone, Base::CColor(0.8f, 0.2f, 0.1f, 1.0f));
            pViewport->DrawQuad(Maths::CRect<float>(60, 40, 160, 130), hNone, Base::CColor(0.1f, 0.6f, 0.9f, 0.5f));
            pViewport->DrawQuad(Maths::CRect<float>(120, 100, 230, 200), hGlowMaterial,
                                Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));

            // 128 pixels across, each channel changing by 64 at most.
            Engine::CMeshGeometry mesh;
            mesh.Init(4, 6, true, false, false, Engine::RenderMode::TriangleList, &_renderer);
            const float afCorners[4][2] = {{100, 200}, {228, 200}, {100, 250}, {228, 250}};
            const std::uint32_t auColours[4] = {0xFF00C840u, 0xC04088FFu, 0xFF10C030u, 0xA04080E0u};
            for (std::uint32_t i = 0; i < 4; ++i)
            {
                float* pPosition = mesh.GetVertexPosition(i);
                pPosition[0] = afCorners[i][0];
                pPosition[1] = afCorners[i][1];
                pPosition[2] = 0.0f;
                *mesh.GetVertexColour(i) = auColours[i];
            }
            const std::uint16_t auIndices[6] = {0, 1, 2, 1, 3, 2};
            for (std::uint32_t i = 0; i < 6; ++i)
                mesh.GetIndices()[i] = auIndices[i];
            pViewport->SubmitGeometry(mesh, hNone);
            _renderer.RenderTargets();
        }

        // Glyphs magnified from a packed texture, as a font draws them: the
        // quad's texture coordinates on the edges of the glyph's cell, the
        // cell beside it and the one above lit right at the shared edges.
        void DrawGlyphs(Engine::CRenderer& _renderer, const std::string& _strPrefix)
        {
            m_Application.SetRenderer(&_renderer);
            std::vector<std::uint8_t> vTexels;
            for (int iY = 0; iY < 16; ++iY)
                for (int iX = 0; iX < 16; ++iX)
                {
                    // The glyph: cell (0..7, 8..15), a bar in columns 2 and 3;
                    // its neighbours' ink on column 8 and row 7.
                    const bool bGlyph = iY >= 8 && iX < 8 && (iX == 2 || iX == 3);
                    const bool bNeighbour = (iY >= 8 && iX == 8) || iY == 7;
                    if (bGlyph)
                        vTexels.insert(vTexels.end(), {255, 255, 255, 255});
                    else if (bNeighbour)
                        vTexels.insert(vTexels.end(), {255, 0, 0, 255});
                    else
                        vTexels.insert(vTexels.end(), {255, 255, 255, 0});
                }
            auto hAtlas = MakeTexture(_strPrefix + "atlas", 16, 16, Engine::TextureFormat::R8G8B8A8, vTexels);
            auto hAtlasMaterial = MakeMaterial(_strPrefix + "atlasMaterial", hAtlas);
            Engine::CViewport* pViewport = _renderer.GetDefaultViewport();
            _renderer.BeginFrame();
            UsePixelCoordinates(pViewport);
            pViewport->SetClearColor(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
            const float afScales[] = {1.0f, 1.25f, 1.5f, 2.5f, 3.0f};
            Engine::CMeshGeometry mesh;
            mesh.Init(4 * 5, 6 * 5, true, true, false, Engine::RenderMode::TriangleList, &_renderer);
            for (std::uint32_t uQuad = 0; uQuad < 5; ++uQuad)
            {
                const float fLeft = 10.0f + 40.0f * static_cast<float>(uQuad);
                const float fTop = 20.0f;
                const float fScale = afScales[uQuad];
                const float afCorners[4][4] = {{fLeft, fTop, 0.0f, 0.5f},
                                               {fLeft + 8.0f * fScale, fTop, 0.5f, 0.5f},
                                               {fLeft, fTop + 8.0f * fScale, 0.0f, 1.0f},
                                               {fLeft + 8.0f * fScale, fTop + 8.0f * fScale, 0.5f, 1.0f}};
                for (std::uint32_t i = 0; i < 4; ++i)
                {
                    float* pPosition = mesh.GetVertexPosition(uQuad * 4 + i);
                    pPosition[0] = afCorners[i][0];
                    pPosition[1] = afCorners[i][1];
                    pPosition[2] = 0.0f;
                    float* pUV = mesh.GetVertexUV(uQuad * 4 + i);
                    pUV[0] = afCorners[i][2];
                    pUV[1] = afCorners[i][3];
                    *mesh.GetVertexColour(uQuad * 4 + i) = 0xFFFFFFFFu;
                }
                const std::uint16_t auIndices[6] = {0, 1, 2, 1, 3, 2};
                for (std::uint32_t i = 0; i < 6; ++i)
                    mesh.GetIndices()[uQuad * 6 + i] = static_cast<std::uint16_t>(uQuad * 4 + auIndices[i]);
            }
            pViewport->SubmitGeometry(mesh, hAtlasMaterial);
            _renderer.RenderTargets();
        }

        static std::vector<std::uint8_t> Fill(std::uint8_t _uRed, std::uint8_t _uGreen, std::uint8_t _uBlue,
                                              std::uint8_t _uAlpha)
        {
            std::vector<std::uint8_t> vBytes;
            for (int i = 0; i < 16; ++i)
                vBytes.insert(vBytes.end(), {_uRed, _uGreen, _uBlue, _uAlpha});
            return vBytes;
        }

        static std::vector<std::uint32_t> ReadDirect3DBackBuffer(Engine::CD3D9Renderer& _renderer)
        {
            std::vector<std::uint32_t> vPixels;
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            if (_renderer.GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer) != D3D9::S_OK)
                return vPixels;
            D3D9::D3DLOCKED_RECT locked;
            if (pBackBuffer->LockRect(&locked, nullptr, D3D9::D3DLOCK_READONLY) == D3D9::S_OK)
            {
                for (std::uint32_t uY = 0; uY < s_uSide; ++uY)
                {
                    const auto* pRow = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(
                                                                                  locked.pBits) +
                                                                              uY * locked.Pitch);
                    vPixels.insert(vPixels.end(), pRow, pRow + s_uSide);
                }
                pBackBuffer->UnlockRect();
            }
            pBackBuffer->Release();
            return vPixels;
        }
    };

    TEST_F(COpenGLMatchesDirect3D9Test, TheSceneMatchesTheSoftwareDeviceWithin2PerChannel)
    {
        struct SCase
        {
            const char* m_szWhat;
            std::function<void(Engine::CRenderer&, const std::string&)> m_Draw;
            std::size_t m_uDrawnPixel;
        };
        const SCase cases[] = {
            {"the scene", [this](Engine::CRenderer& _r, const std::string& _s) { DrawScene(_r, _s); },
             30 * s_uSide + 30},
            // Pixel centres where Direct3D 9 has them and texture edges
            // clamped: no glyph reaches its neighbours' texels at its right
            // or bottom edge, nor the texture's far side.
            {"glyphs magnified from a packed texture",
             [this](Engine::CRenderer& _r, const std::string& _s) { DrawGlyphs(_r, _s); }, 30 * s_uSide + 137},
        };
        Make(s_uSide, s_uSide);
        for (const SCase& test : cases)
        {
            test.m_Draw(Renderer(), std::string("gl_") + test.m_szWhat);
            const std::vector<std::uint32_t> vOpenGL = ReadBackBuffer(s_uSide, s_uSide);

            ::Test::CFakeWindowCalls window;
            const Maths::C2DSize<std::uint32_t> size(s_uSide, s_uSide);
            Engine::CD3D9Renderer direct3D(D3D9::Direct3DCreate9(D3D9::D3D_SDK_VERSION), &window, 0, size, size,
                                           false);
            direct3D.Init();
            direct3D.Present();
            test.m_Draw(direct3D, std::string("d3d_") + test.m_szWhat);
            const std::vector<std::uint32_t> vDirect3D = ReadDirect3DBackBuffer(direct3D);
            m_Application.SetRenderer(m_pRenderer.get());

            ASSERT_EQ(vOpenGL.size(), vDirect3D.size());
            // The scene covers something of every kind.
            EXPECT_NE(vOpenGL[test.m_uDrawnPixel], vOpenGL[0]) << test.m_szWhat;
            int iWorst = 0;
            std::size_t uWorstPixel = 0;
            for (std::size_t i = 0; i < vOpenGL.size(); ++i)
                for (int iShift = 0; iShift < 32; iShift += 8)
                {
                    const int iDifference = std::abs(static_cast<int>((vOpenGL[i] >> iShift) & 0xFF) -
                                                     static_cast<int>((vDirect3D[i] >> iShift) & 0xFF));
                    if (iDifference > iWorst)
                    {
                        iWorst = iDifference;
                        uWorstPixel = i;
                    }
                }
            EXPECT_LE(iWorst, 2) << test.m_szWhat << " at (" << uWorstPixel % s_uSide << ", "
                                 << uWorstPixel / s_uSide << "): OpenGL " << std::hex << vOpenGL[uWorstPixel]
                                 << ", Direct3D 9 " << vDirect3D[uWorstPixel];
            direct3D.Shutdown();
        }
    }
}
