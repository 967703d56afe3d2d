/*
 * Renders one frame of a cut-scene whose composite controller is a dynamic skin, plus a patch,
 * through the Direct3D 9 renderer, and compares the 64 x 48 back buffer pixel by pixel with a PNG
 * golden image. Materials come from small generated textures. Skin, cut-scene and patch data are
 * filled in by hand and marked ready before the runtime objects are built from them, and all
 * drawing happens between BeginFrame and RenderTargets. When the HM_UPDATE_GOLDEN environment
 * variable is set, the test rewrites the golden image from the frame instead of comparing.
 */
#include "engine/animation/DynamicSkin.h"
#include "engine/animation/Patch.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/Skin.h"

#include "engine/animation/SkinFixture.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/resources/PngLoader.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;

    class CSkinGoldenTest : public ::Test::CD3D9RendererFixture
    {
    protected:
        // An 8 x 8 texture of two colours in 2 x 2 squares.
        CTypedResourceHandle<CMaterial> Checker(const std::string& _strName, std::uint32_t _uOne, std::uint32_t _uTwo)
        {
            // Pixel i sits at column i % 8 and row i / 8, and halving both gives its 2 x 2 square;
            // an odd sum of the square's coordinates picks _uOne. For example, i = 10 (column 2,
            // row 1) gives 1 + 0 = 1, so _uOne, while i = 0 gives _uTwo.
            std::vector<std::uint32_t> pixels(64);
            for (std::uint32_t i = 0; i < 64; ++i)
                pixels[i] = ((i % 8) / 2 + (i / 8) / 2) % 2 ? _uOne : _uTwo;
            return MakeMaterial(_strName, MakeTexture(_strName, 8, 8, pixels));
        }
    };

    // A cut-scene's background behind its controller, a dynamic skin with
    // vertex colours over a textured mesh and a picture in its dynamic
    // part, and a patch, through the Direct3D 9 renderer on the software
    // device.
    TEST_F(CSkinGoldenTest, SkinPatchAndCutSceneBackground)
    {
        // The renderer is made at 64 x 48, the size the golden image is checked against below.
        Make(64, 48);
        Renderer().Present();

        // Each sky texel is opaque. Red and green rise with the row (i / 4) and blue with the
        // column (i % 4), so texel 5 (row 1, column 1) gets red 52, green 70 and blue 170.
        std::vector<std::uint32_t> sky(16);
        for (std::uint32_t i = 0; i < 16; ++i)
            sky[i] = 0xFF000000u | ((40 + 12 * (i / 4)) << 16) | ((60 + 10 * (i / 4)) << 8) | (150 + 20 * (i % 4));
        const CTypedResourceHandle<CMaterial> hSky = MakeMaterial("Sky", MakeTexture("Sky", 4, 4, sky));
        const CTypedResourceHandle<CMaterial> hWood = Checker("Wood", 0xFFC08040u, 0xFFFFFFFFu);
        const CTypedResourceHandle<CMaterial> hPicture = Checker("Picture", 0xFF2060C0u, 0xFFE0E040u);
        const CTypedResourceHandle<CMaterial> hLeaf = Checker("Leaf", 0xC020A020u, 0x6040E040u);

        // The figure: its body at (26, 26) with the pivot at (2, 2), so the
        // mesh lands at (24, 24); the dynamic part's corners hang from the
        // body.
        CTypedResourceHandle<CSkinData> hFigure = m_pManager->GetOrCreateResource<CSkinData>("figure.ahsskin");
        ::Test::CSkinFixture::AddJoints(*hFigure->GetSkeleton(),
                                        {{"Body", 26.0f, 26.0f},
                                         {"Pivot", 2.0f, 2.0f},
                                         {"Body/DUMMY_DYNAMIC_0_0", -20.0f, -20.0f},
                                         {"Body/DUMMY_DYNAMIC_0_1", -4.0f, -18.0f},
                                         {"Body/DUMMY_DYNAMIC_0_2", -18.0f, -4.0f},
                                         {"Body/DUMMY_DYNAMIC_0_3", -2.0f, -2.0f}});
        const CSkinData& figure = *hFigure;
        // All four vertices are on Body and span 32 x 20, and the indices 0,1,2 and 2,1,3 split
        // the quad into two triangles that share the edge from vertex 1 to vertex 2.
        hFigure->SetVertices({::Test::CSkinFixture::Vertex(figure, 0, 0, 0xFFFF4040u, "Body", 0, 0),
                              ::Test::CSkinFixture::Vertex(figure, 32, 0, 0xFF40FF40u, "Body", 1, 0),
                              ::Test::CSkinFixture::Vertex(figure, 0, 20, 0xFF4040FFu, "Body", 0, 1),
                              ::Test::CSkinFixture::Vertex(figure, 32, 20, 0x80FFFFFFu, "Body", 1, 1)},
                             true, true, false);
        hFigure->SetIndices({0, 1, 2, 2, 1, 3});
        hFigure->SetMaterial(hWood);
        // The skin is marked dynamic before SetReady, so the four corner joints above can form a
        // dynamic part; the test asserts that exactly one part exists.
        hFigure->SetDynamic(true);
        hFigure->SetReady();

        CTypedResourceHandle<CRtcData> hRtcData = m_pManager->GetOrCreateResource<CRtcData>("show.ahsrtc");
        hRtcData->SetCompositeController(hFigure);
        hRtcData->SetAutoPlay(false);
        // The cut-scene rectangle matches the 64 x 48 frame.
        hRtcData->SetRect(Maths::CRect<float>(0.0f, 0.0f, 64.0f, 48.0f));
        CRtcScene scene;
        scene.m_hBackground = hSky;
        hRtcData->AddScene(scene);
        hRtcData->SetReady();

        CTypedResourceHandle<CPatchData> hPatchData = m_pManager->GetOrCreateResource<CPatchData>("leaf.ahspatch");
        hPatchData->SetSize(Maths::C2DSize<float>(16.0f, 12.0f));
        hPatchData->SetMaterial(hLeaf);
        hPatchData->SetReady();

        {
            // The block keeps the cut-scene, its skin and the patch alive until RenderTargets has
            // drawn the frame, and it destroys them before the back buffer is read.
            CRtc rtc(hRtcData);
            CDynamicSkin* pSkin = Base::DynamicCast<CDynamicSkin>(rtc.GetCompositeController());
            ASSERT_NE(pSkin, nullptr);
            ASSERT_EQ(pSkin->GetPartCount(), 1u);
            // The picture material goes on part 0, and the skin colour's 0.9 alpha then multiplies
            // the colours of the skin's mesh vertices.
            pSkin->SetPartMaterial(hPicture, 0);
            pSkin->SetColor(Base::CColor(1.0f, 1.0f, 1.0f, 0.9f));
            CPatch patch(hPatchData);

            Renderer().BeginFrame();
            CViewport* pViewport = Renderer().GetDefaultViewport();
            UsePixelCoordinates(pViewport);
            CRenderTarget* pTarget = pViewport;
            rtc.Render(pTarget);
            // m12 and m13 are the translation terms, so the patch is moved by (44, 4);
            // PushTransform and PopTransform give the target back its earlier transform
            // afterwards.
            Maths::CMatrix mPlace = Maths::CMatrix::Identity();
            mPlace.m12 = 44.0f;
            mPlace.m13 = 4.0f;
            pTarget->PushTransform();
            pTarget->SetTransform(mPlace);
            patch.Render(pTarget);
            pTarget->PopTransform();
            Renderer().RenderTargets();
        }

        D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
        // GetBackBuffer adds a reference to the surface, so both paths below release it.
        ASSERT_EQ(Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), D3D9::S_OK);
        const std::vector<std::uint32_t> actual = ::Test::ReadSurface(pBackBuffer);
        const std::string strGolden = ::Test::SourceRoot() + "/tests/data/animation/SkinsGolden.png";
        // The variable's value does not matter, only whether it is set: the frame is saved as the
        // new golden PNG and no comparison runs.
        if (std::getenv("HM_UPDATE_GOLDEN"))
        {
            EXPECT_EQ(D3D9::D3DXSaveSurfaceToFileA(strGolden.c_str(), D3D9::D3DXIFF_PNG, pBackBuffer, nullptr, nullptr),
                      D3D9::S_OK);
            pBackBuffer->Release();
            return;
        }
        pBackBuffer->Release();
        const std::string strFile = ::Test::ReadWholeFile(strGolden);
        // A missing golden file reads as an empty string and stops the test here with its path.
        ASSERT_FALSE(strFile.empty()) << "missing golden image " << strGolden;
        CPngDecoder decoder;
        ASSERT_TRUE(
            decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), "golden"));
        ASSERT_EQ(decoder.GetDesc().m_uWidth, 64u);
        ASSERT_EQ(decoder.GetDesc().m_uHeight, 48u);
        const Base::CBuffer& pixels = decoder.GetPixels();
        // The decoder yields four bytes per pixel, so the buffer must hold exactly 64 x 48 x 4 =
        // 12288 bytes.
        ASSERT_EQ(pixels.GetSize(), actual.size() * 4);
        std::size_t uMismatches = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            // The decoded bytes come in R, G, B, A order and are repacked as 0xAARRGGBB to match
            // the words from ReadSurface; for example, bytes 0A, 14, 1E, FF become 0xFF0A141E.
            const std::uint32_t uExpected = (static_cast<std::uint32_t>(pixels[i * 4 + 3]) << 24) |
                                            (static_cast<std::uint32_t>(pixels[i * 4]) << 16) |
                                            (static_cast<std::uint32_t>(pixels[i * 4 + 1]) << 8) | pixels[i * 4 + 2];
            // Every mismatch is counted, but only the first five are reported, each at its
            // position (i % 64, i / 64).
            if (uExpected != actual[i] && ++uMismatches <= 5)
                ADD_FAILURE() << "pixel (" << i % 64 << ", " << i / 64 << ") is 0x" << std::hex << actual[i]
                              << ", expected 0x" << uExpected << std::dec;
        }
        EXPECT_EQ(uMismatches, 0u);
    }
}
