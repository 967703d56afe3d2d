/*
 * Checks the renderer against the recording back-end: the default viewport that Init makes, the
 * order viewports draw in, full-screen switching, render textures packed into 1024-wide texture
 * atlases, and the work done by BeginFrame, Shutdown and DumpAtlases. Viewports and render
 * textures are created through the renderer, which takes a surface for each, as m_Surfaces
 * records, and RenderTargets draws them in list order. Render textures share an atlas only when
 * their spacing and lock match, and each one gets a material whose UVs cover its region.
 * BeginFrame clears render lists and regions, and RenderTargets then draws render textures ahead
 * of viewports.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Viewport.h"

#include "engine/render/RecordingBackEnd.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using URect = Maths::CRect<std::uint32_t>;
    using USize = Maths::C2DSize<std::uint32_t>;
    using Spacing = Maths::C2DVector<std::uint32_t>;
    using FRect = Maths::CRect<float>;

    const Base::CColor s_White(1.0f, 1.0f, 1.0f, 1.0f);

    using CRendererTest = ::Test::CRenderFixture;

    TEST_F(CRendererTest, InitMakesTheDefaultViewportThatFollowsTheBackBuffer)
    {
        // Init makes the default viewport over the whole 1024 x 768 back buffer and takes the back
        // buffer as its surface.
        Renderer().Init();
        Engine::CViewport* pDefault = Renderer().GetDefaultViewport();
        ASSERT_NE(pDefault, nullptr);
        EXPECT_EQ(pDefault->GetName(), "Default");
        EXPECT_EQ(pDefault->GetPositionMode(), 0);
        EXPECT_EQ(pDefault->GetSizeMode(), 1);
        EXPECT_EQ(pDefault->GetSize(), USize(1024, 768));
        // As the first target, it has index 0.
        EXPECT_EQ(pDefault->GetTargetIndex(), 0);
        EXPECT_EQ(Renderer().m_Surfaces, (std::vector<std::string>{"back buffer"}));
    }

    TEST_F(CRendererTest, ViewportsAreDrawnInTheirOrderAndGiveBackTheirSurface)
    {
        Engine::CViewport* pFirst = Renderer().CreateViewport(URect(0, 0, 100, 100));
        // Rect (10, 20, 110, 70) is left, top, right, bottom, so the position is (10, 20) and the
        // size is 100 x 50.
        Engine::CViewport* pSecond = Renderer().CreateViewport(URect(10, 20, 110, 70));
        Engine::CViewport* pThird = Renderer().CreateViewport(URect(0, 0, 50, 50));
        pFirst->SetName("First");
        pSecond->SetName("Second");
        pThird->SetName("Third");
        // Target indices follow creation order from 0.
        EXPECT_EQ(pSecond->GetTargetIndex(), 1);
        EXPECT_EQ(pSecond->GetPosition(), Maths::C2DVector<std::uint32_t>(10, 20));
        EXPECT_EQ(pSecond->GetSize(), USize(100, 50));
        // A disabled clear is recorded as keep in SetViewport, and the clear colour is the last
        // number of that call.
        pSecond->SetClearDisabled(true);
        pThird->SetClearColor(Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));

        // Moving First to the end makes the draw order Second, Third, First.
        Renderer().MoveViewportToEnd(pFirst);
        Renderer().RenderTargets();
        EXPECT_EQ(Renderer().CallsStartingWith("SetViewport"),
                  (std::vector<std::string>{"SetViewport Second keep 4278190080", "SetViewport Third clear 4278190335",
                                            "SetViewport First clear 4278190080"}));

        Renderer().DestroyViewport(pSecond);
        // A null viewport is ignored, while destroying Second removes it and gives back one of the
        // three surfaces.
        Renderer().DestroyViewport(nullptr);
        EXPECT_EQ(Renderer().GetViewports(), (std::vector<Engine::CViewport*>{pThird, pFirst}));
        EXPECT_EQ(Renderer().m_Surfaces.size(), 2u);
    }

    TEST_F(CRendererTest, FullScreenIsAppliedOnlyWhenItChanges)
    {
        // Setting the mode that is already in force sends nothing to the back-end.
        Renderer().SetFullscreen(false);
        EXPECT_TRUE(Renderer().m_Calls.empty());
        Renderer().SetFullscreen(true);
        // The repeated true also makes no call, so only one FullScreen is recorded.
        Renderer().SetFullscreen(true);
        EXPECT_EQ(Renderer().m_Calls, (std::vector<std::string>{"FullScreen"}));
        EXPECT_TRUE(Renderer().IsFullscreen());
    }

    TEST_F(CRendererTest, TheFirstRenderTextureCreatesAtlas0AndSharesItWhenItFits)
    {
        // A 100 x 50 region with no spacing and no lock; since no atlas exists yet, Atlas0 is made
        // as a render-target texture.
        Engine::CRenderTexture* pFirst = Renderer().CreateRenderTexture(URect(0, 0, 100, 50), Spacing(0, 0), false);
        ASSERT_NE(pFirst, nullptr);
        ASSERT_EQ(Renderer().GetTextureAtlases().size(), 1u);
        const Engine::CTypedResourceHandle<Engine::CTexture>& hAtlas =
            Renderer().GetTextureAtlases()[0]->GetTexture();
        EXPECT_EQ(hAtlas->GetName(), "Atlas0");
        EXPECT_EQ(hAtlas->GetSize().m_uWidth, 1024u);
        EXPECT_EQ(hAtlas->GetSize().m_uFormat, Engine::TextureFormat::R8G8B8A8);
        EXPECT_EQ(hAtlas->GetUsage(), Engine::TextureUsage::RenderTarget);
        EXPECT_EQ(Renderer().m_Surfaces, (std::vector<std::string>{"Atlas0"}));

        const Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial = pFirst->GetMaterial();
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_EQ(hMaterial->GetName(), "RenderMaterial0Material1");
        EXPECT_EQ(hMaterial->GetUVMin(), Maths::C2DVector<float>(0.0f, 0.0f));
        // The UVs are the region's pixels over the atlas size: 100 / 1024 = 0.09765625 across and
        // 50 / 1024 = 0.048828125 down.
        EXPECT_EQ(hMaterial->GetUVMax(), Maths::C2DVector<float>(100.0f / 1024.0f, 50.0f / 1024.0f));
        EXPECT_EQ(hMaterial->GetTexture(), hAtlas);
        EXPECT_TRUE(hMaterial->IsReady());
        EXPECT_EQ(pFirst->GetSize(), USize(100, 50));
        EXPECT_EQ(pFirst->GetPosition(), Maths::C2DVector<std::uint32_t>(0, 0));

        // Same spacing and lock: the same atlas. Another spacing, or another
        // lock: an atlas of its own.
        Engine::CRenderTexture* pSecond = Renderer().CreateRenderTexture(URect(0, 0, 30, 30), Spacing(0, 0), false);
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(Renderer().GetTextureAtlases().size(), 1u);
        EXPECT_EQ(pSecond->GetTargetIndex(), 1);
        EXPECT_EQ(pSecond->GetMaterial()->GetName(), "RenderMaterial1Material2");
        // The second region is packed beside the first rather than on top of it.
        EXPECT_NE(pSecond->GetPosition(), pFirst->GetPosition());
        // Spacing (1, 1) makes Atlas1, and the locked request then makes Atlas2.
        Renderer().CreateRenderTexture(URect(0, 0, 30, 30), Spacing(1, 1), false);
        Renderer().CreateRenderTexture(URect(0, 0, 30, 30), Spacing(0, 0), true);
        ASSERT_EQ(Renderer().GetTextureAtlases().size(), 3u);
        EXPECT_EQ(Renderer().GetTextureAtlases()[1]->GetTexture()->GetName(), "Atlas1");
        EXPECT_TRUE(Renderer().GetTextureAtlases()[2]->IsLocked());
        EXPECT_EQ(Renderer().GetTextureAtlases()[1]->GetSpacing(), Spacing(1, 1));
        // There is one surface entry for each render texture, named after its atlas.
        EXPECT_EQ(Renderer().m_Surfaces, (std::vector<std::string>{"Atlas0", "Atlas0", "Atlas1", "Atlas2"}));
    }

    TEST_F(CRendererTest, ARenderTextureTakesPixelsFromItsRegionsTopLeftCorner)
    {
        // With no default viewport, this render texture is target 0, and its creation sets its
        // viewport without clearing.
        Engine::CRenderTexture* pTexture = Renderer().CreateRenderTexture(URect(0, 0, 200, 100), Spacing(1, 1), false);
        ASSERT_NE(pTexture, nullptr);
        EXPECT_EQ(Renderer().CallsStartingWith("SetViewport"),
                  (std::vector<std::string>{"SetViewport texture 0 keep 4278190080"}));
        const struct
        {
            float fX, fY, fExpectedX, fExpectedY;
        } cases[] = {{0.0f, 0.0f, -1.0f, 1.0f}, {200.0f, 100.0f, 1.0f, -1.0f}, {100.0f, 25.0f, 0.0f, 0.5f}};
        // The matrix maps region pixels to clip space with y flipped: x = 100 / 200 x 2 - 1 = 0
        // and y = 1 - 25 / 100 x 2 = 0.5.
        for (const auto& test : cases)
        {
            Maths::C3DVector vResult;
            pTexture->GetCombinedMatrix().TransformPoint(&vResult, Maths::C3DVector(test.fX, test.fY, 0.0f));
            EXPECT_FLOAT_EQ(vResult.x, test.fExpectedX);
            EXPECT_FLOAT_EQ(vResult.y, test.fExpectedY);
        }
    }

    TEST_F(CRendererTest, ARegionNoAtlasCanHoldIsRefused)
    {
        ::Test::CLogFile log;
        // A width of 1025 exceeds the 1024 atlas at any spacing, and 1024 fits only without
        // spacing.
        EXPECT_EQ(Renderer().CreateRenderTexture(URect(0, 0, 1025, 10), Spacing(0, 0), false), nullptr);
        EXPECT_EQ(Renderer().CreateRenderTexture(URect(0, 0, 1024, 10), Spacing(1, 1), false), nullptr);
        EXPECT_TRUE(log.Contains("A render texture of 1025 x 10 does not fit a texture atlas"));
        // Small enough for the atlas, but not with the gap kept from its edges.
        EXPECT_EQ(Renderer().CreateRenderTexture(URect(0, 0, 1023, 10), Spacing(1, 1), false), nullptr);
        EXPECT_TRUE(log.Contains("A render texture of 1023 x 10 does not fit a texture atlas"));
        EXPECT_TRUE(Renderer().GetRenderTextures().empty());
        // Exactly 1024 x 1024 with no spacing is accepted.
        EXPECT_NE(Renderer().CreateRenderTexture(URect(0, 0, 1024, 1024), Spacing(0, 0), false), nullptr);
    }

    TEST_F(CRendererTest, BeginFrameClearsEveryRenderTextureAndViewportAndResetsTheViewports)
    {
        // Init runs first, so the default viewport is target 0 and the render textures become 1
        // and 2.
        Renderer().Init();
        Engine::CViewport* pViewport = Renderer().GetDefaultViewport();
        // Two render textures on one atlas: more render textures than atlases.
        Engine::CRenderTexture* pFirst = Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(1, 1), false);
        Engine::CRenderTexture* pSecond = Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(1, 1), false);
        ASSERT_EQ(Renderer().GetTextureAtlases().size(), 1u);
        pFirst->DrawQuad(FRect(0, 0, 8, 8), Engine::CTypedResourceHandle<Engine::CMaterial>(), s_White);
        pSecond->DrawQuad(FRect(0, 0, 8, 8), Engine::CTypedResourceHandle<Engine::CMaterial>(), s_White);
        pViewport->DrawQuad(FRect(0, 0, 8, 8), Engine::CTypedResourceHandle<Engine::CMaterial>(), s_White);
        Maths::CMatrix mView;
        mView.SetTranslation(Maths::C2DVector<float>(3.0f, 4.0f));
        pViewport->SetViewMatrix(mView);

        Renderer().Forget();
        // BeginFrame empties every render list and resets the view matrix. It then sets the
        // default states and clears each render texture's region, followed by each viewport.
        Renderer().BeginFrame();
        EXPECT_TRUE(pFirst->GetRenderList().empty());
        EXPECT_TRUE(pSecond->GetRenderList().empty());
        EXPECT_TRUE(pViewport->GetRenderList().empty());
        EXPECT_EQ(Maths::CMatrix::ToString(pViewport->GetViewMatrix()),
                  Maths::CMatrix::ToString(Maths::CMatrix::Identity()));
        // The unlocked atlas's image count is back to zero after BeginFrame.
        EXPECT_EQ(Renderer().GetTextureAtlases()[0]->GetImageCount(), 0u);
        EXPECT_EQ(Renderer().m_Calls,
                  (std::vector<std::string>{"SetDefaultStates", "SetViewport texture 1 clear 4278190080",
                                            "SetViewport texture 2 clear 4278190080",
                                            "SetViewport Default clear 4278190080"}));

        // Render textures are drawn before the viewports, without clearing.
        Renderer().Forget();
        // Render textures were already cleared by BeginFrame and are kept here, while the default
        // viewport clears again.
        Renderer().RenderTargets();
        EXPECT_EQ(Renderer().CallsStartingWith("SetViewport"),
                  (std::vector<std::string>{"SetViewport texture 1 keep 4278190080",
                                            "SetViewport texture 2 keep 4278190080",
                                            "SetViewport Default clear 4278190080"}));
        // The lists were emptied, so nothing is drawn.
        EXPECT_TRUE(Renderer().m_Draws.empty());
    }

    TEST_F(CRendererTest, AClearDisabledRenderTextureKeepsItsRegion)
    {
        // A locked atlas, and the render texture's clear is then disabled.
        Engine::CRenderTexture* pTexture = Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(1, 1), true);
        pTexture->SetClearDisabled(true);
        Renderer().Forget();
        // Neither a clear nor an image reset happens, so only the default states are set.
        Renderer().BeginFrame();
        EXPECT_EQ(Renderer().m_Calls, (std::vector<std::string>{"SetDefaultStates"}));
        // A locked atlas keeps its images.
        EXPECT_EQ(Renderer().GetTextureAtlases()[0]->GetImageCount(), 1u);
    }

    TEST_F(CRendererTest, ShutdownReleasesEverythingTheRendererOwns)
    {
        Renderer().Init();
        Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(1, 1), false);
        Renderer().GetDefaultViewport()->DrawLine(Maths::C2DVector<float>(0, 0), Maths::C2DVector<float>(1, 1),
                                                  s_White);
        // Shutdown removes the viewports, render textures, atlases and vertex declarations, and
        // destroys as many buffers as were made.
        Renderer().Shutdown();
        EXPECT_EQ(Renderer().GetDefaultViewport(), nullptr);
        EXPECT_TRUE(Renderer().GetViewports().empty());
        EXPECT_TRUE(Renderer().GetRenderTextures().empty());
        EXPECT_TRUE(Renderer().GetTextureAtlases().empty());
        EXPECT_EQ(Renderer().GetVertexDeclarationCount(), 0u);
        // The one vertex declaration is destroyed with a single call.
        EXPECT_EQ(Renderer().CallsStartingWith("DestroyVertexDeclaration").size(), 1u);
        EXPECT_EQ(Renderer().m_uBuffersDestroyed, Renderer().m_uBuffersMade);
        // The atlas texture and the material have gone back to the manager.
        EXPECT_FALSE(Manager().GetResource("Atlas0").IsValidHandle());
    }

    TEST_F(CRendererTest, EveryAtlasIsDumpedToAFileOfItsOwn)
    {
        // The different spacing puts these two render textures on Atlas0 and Atlas1.
        Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(1, 1), false);
        Renderer().CreateRenderTexture(URect(0, 0, 64, 64), Spacing(2, 2), false);
        ::Test::CLogFile log;
        // The back slash in the directory name shows up as a forward slash in the reported paths.
        Renderer().DumpAtlases(Base::CDirName("Dump\\"));
        // Images in memory are not saved; the report names each file.
        EXPECT_TRUE(log.Contains("cannot be saved (Dump/Atlas0.png)"));
        EXPECT_TRUE(log.Contains("cannot be saved (Dump/Atlas1.png)"));
    }
}
