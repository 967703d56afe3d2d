/*
 * Checks the Direct3D 9 renderer that the fixture builds over a recording device. It covers the
 * present parameters and window calls the renderer makes. Size, full-screen, vertical-sync and
 * lost-device changes lead to resets deferred to the next Present. When the device refuses a back
 * buffer size the renderer falls back to another. Viewports and render textures share one table of
 * target surfaces. The tests also check the device calls for draws, materials and states,
 * construction failures, and whole frames read from the back buffer or from saved atlases. Most
 * tests clear the recorded calls just before the step under test and compare only what that step
 * records.
 */
#include "engine/render/d3d9/D3D9Renderer.h"

#include "base/Exception.h"
#include "engine/render/GeometryBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureData.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/render/d3d9/D3D9Texture.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/TextureAtlas.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using namespace D3D9;
    using FRect = Maths::CRect<float>;
    using URect = Maths::CRect<std::uint32_t>;
    using USize = Maths::C2DSize<std::uint32_t>;
    using Spacing = Maths::C2DVector<std::uint32_t>;
    using CD3D9RendererTest = ::Test::CD3D9RendererFixture;

    // Full white leaves texel colours unchanged when a quad is drawn with it.
    const Base::CColor s_White(1.0f, 1.0f, 1.0f, 1.0f);

    // The recorder holds CString values; copying them into std::string lets them be compared with
    // vectors of string literals.
    std::vector<std::string> ToStrings(const std::vector<Base::CString>& _vCalls)
    {
        return std::vector<std::string>(_vCalls.begin(), _vCalls.end());
    }

    TEST_F(CD3D9RendererTest, ConstructionPreparesTheDeviceAndTheFirstPresentResetsAndPlacesTheWindow)
    {
        // Make also runs Init, so the recorded and window calls below include initialisation.
        Make(1024, 768);
        const D3DPRESENT_PARAMETERS& parameters = Renderer().GetPresentParameters();
        EXPECT_EQ(parameters.BackBufferWidth, 1024u);
        EXPECT_EQ(parameters.BackBufferHeight, 768u);
        EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_A8R8G8B8);
        EXPECT_EQ(parameters.BackBufferCount, 1u);
        EXPECT_EQ(parameters.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(parameters.SwapEffect, D3DSWAPEFFECT_COPY);
        // The device window in the parameters is 0 even though the fixture passes window 7; the id
        // appears only in the window calls.
        EXPECT_EQ(parameters.hDeviceWindow, 0u);
        EXPECT_EQ(parameters.Windowed, 1);
        EXPECT_EQ(parameters.EnableAutoDepthStencil, 1);
        EXPECT_EQ(parameters.AutoDepthStencilFormat, D3DFMT_D16);
        EXPECT_EQ(parameters.Flags, 0u);
        EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(parameters.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
        // Both the reset and the window placement stay pending until the first Present.
        EXPECT_TRUE(Renderer().IsResetPending());
        EXPECT_TRUE(Renderer().IsWindowChangePending());
        EXPECT_FALSE(Renderer().AreVertexShadersSupported());
        EXPECT_EQ(Renderer().GetShaderManager(), nullptr);

        // Only the first three recorded calls are compared, so later calls made during Init are
        // not pinned.
        const std::vector<std::string> vStart(m_Recorder.GetCalls().begin(), m_Recorder.GetCalls().begin() + 3);
        EXPECT_EQ(vStart, (std::vector<std::string>{"CreateDevice 0 1 64", "SetRenderState 22 1", "SetRenderState 137 0"}));
        EXPECT_EQ(m_Window.m_vCalls, (std::vector<std::string>{"SetWindowLong 7 -16 0x10ca0000"}));

        m_Recorder.ClearCalls();
        EXPECT_EQ(Renderer().Present(), S_OK);
        // The pending reset happens once during the first Present, at the back buffer size with
        // interval one.
        EXPECT_EQ(m_Recorder.CountCalls("Reset 1024 768 Windowed=1 Interval=0x00000001"), 1u);
        // The device's Present is recorded before the reset.
        EXPECT_EQ(m_Recorder.GetCalls().front(), "Present");
        // Centred: (1920 - 1032) / 2, (1200 - 800) / 2.
        EXPECT_EQ(m_Window.m_vCalls.back(), "SetWindowPos 7 0xfffffffe 444 200 1032 800 0x00000020");
        // After that Present nothing is pending, so later Presents neither reset nor move the
        // window.
        EXPECT_FALSE(Renderer().IsResetPending());
        EXPECT_FALSE(Renderer().IsWindowChangePending());
    }

    TEST_F(CD3D9RendererTest, AWindowTallerThanTheDesktopShrinksByTheExcess)
    {
        // The fake window reports this desktop instead of the 1920 x 1200 used elsewhere.
        m_Window.m_uDesktopWidth = 1280;
        m_Window.m_uDesktopHeight = 720;
        Make(1024, 768);
        // 768 + 32 of frame is 80 more than the desktop; the width fits.
        EXPECT_EQ(Renderer().GetScreenSize(), USize(1024, 688));
        Renderer().Present();
        EXPECT_EQ(Renderer().GetDefaultViewport()->GetSize(), USize(1024, 688));
        // The window x is (1280 - 1032) / 2 = 124, y is 0, and the window is 720 high, the whole
        // desktop height.
        EXPECT_EQ(m_Window.m_vCalls.back(), "SetWindowPos 7 0xfffffffe 124 0 1032 720 0x00000020");
    }

    // The window covers the desktop; the frame keeps its own size and is
    // scaled onto it as a whole when shown.
    TEST_F(CD3D9RendererTest, FullScreenCoversTheDesktopWithTheFrameAtItsOwnSize)
    {
        // Full screen makes the parameters not windowed and sets a window style different from the
        // windowed one.
        Make(1024, 768, true);
        EXPECT_EQ(Renderer().GetScreenSize(), USize(1024, 768));
        EXPECT_EQ(Renderer().GetPresentParameters().Windowed, 0);
        EXPECT_EQ(m_Window.m_vCalls, (std::vector<std::string>{"SetWindowLong 7 -16 0x90000000"}));
        Renderer().Present();
        // The window covers the whole 1920 x 1200 desktop from 0, 0 while the reset keeps 1024 x
        // 768.
        EXPECT_EQ(m_Window.m_vCalls.back(), "SetWindowPos 7 0x00000000 0 0 1920 1200 0x00000020");
        EXPECT_EQ(m_Recorder.CountCalls("Reset 1024 768 Windowed=0"), 1u);

        // Back to a window: applied at the next Present, viewports resized.
        m_Window.m_vCalls.clear();
        // Leaving full screen changes no sizes at once; the reset and the windowed style and
        // position come at the next Present.
        Renderer().SetFullscreen(false);
        EXPECT_EQ(Renderer().GetScreenSize(), USize(1024, 768));
        EXPECT_EQ(Renderer().GetDefaultViewport()->GetSize(), USize(1024, 768));
        Renderer().Present();
        EXPECT_EQ(m_Recorder.CountCalls("Reset 1024 768 Windowed=1"), 1u);
        EXPECT_EQ(m_Window.m_vCalls, (std::vector<std::string>{"SetWindowLong 7 -16 0x10ca0000",
                                                               "SetWindowPos 7 0xfffffffe 444 200 1032 800 0x00000020"}));
    }

    // A back buffer the device cannot make (the software device's sides
    // stop at 8192) is said once and the window's size, 1024x768, is used;
    // a window is first fitted to the desktop.
    TEST_F(CD3D9RendererTest, ABackBufferTheDeviceCannotMakeFallsBackToTheWindowSizeWithOneWarning)
    {
        // Each case sets the fake desktop size and the starting full-screen mode, and gives the
        // size and warning expected.
        struct CCase
        {
            const char* m_szWhat;
            bool m_bFullscreen;
            std::uint32_t m_uDesktopWidth;
            std::uint32_t m_uDesktopHeight;
            USize m_Expected;
            bool m_bWarned;
        };
        const CCase cases[] = {
            {"full screen", true, 1920, 1200, USize(1024, 768), true},
            // 1920 - 8 and 1200 - 32 of frame.
            {"a window fitted to the desktop", false, 1920, 1200, USize(1912, 1168), false},
            {"a window on a desktop of unknown size", false, 0, 0, USize(1024, 768), true},
        };
        const std::string strWarning = "the renderer cannot make a picture of 9000x9000; the size 1024x768 is used";
        // Each pass gets a new renderer from Make, with its own captured log and stderr.
        for (const CCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szWhat);
            m_Window.m_uDesktopWidth = testCase.m_uDesktopWidth;
            m_Window.m_uDesktopHeight = testCase.m_uDesktopHeight;
            ::Test::CLogCapture log;
            ::testing::internal::CaptureStderr();
            // A 1024 x 768 window with a 9000 x 9000 back buffer asked for.
            Make(USize(1024, 768), USize(9000, 9000), testCase.m_bFullscreen);
            Renderer().Present();
            const std::string strError = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(Renderer().GetScreenSize(), testCase.m_Expected);
            EXPECT_EQ(Renderer().GetDefaultViewport()->GetSize(), testCase.m_Expected);
            // The warning goes to stderr with a "Warning: " prefix and to the log as "[Warning] ",
            // once each.
            EXPECT_EQ(strError, testCase.m_bWarned ? "Warning: " + strWarning + "\n" : "");
            EXPECT_EQ(log.Count("[Warning] " + strWarning), testCase.m_bWarned ? 1 : 0);
        }
    }

    // A window that fits switched to full screen: the reset that cannot be
    // made is said once and made at the window's size.
    TEST_F(CD3D9RendererTest, FullScreenAtASizeTheDeviceCannotMakeFallsBackWhenSwitchedTo)
    {
        // Windowed, the 9000 x 9000 request is fitted to the desktop, so nothing is warned before
        // the switch to full screen.
        Make(USize(1024, 768), USize(9000, 9000), false);
        Renderer().Present();
        ::Test::CLogCapture log;
        ::testing::internal::CaptureStderr();
        // The switch makes the next Present try 9000 x 9000, fall back to 1024 x 768 and warn.
        Renderer().SetFullscreen(true);
        Renderer().Present();
        // A second Present with nothing pending does not reset again.
        Renderer().Present();
        Renderer().SetFullscreen(false);
        Renderer().Present();
        // Switching to full screen again resets at 1024 x 768 without another warning, giving two
        // such resets in all.
        Renderer().SetFullscreen(true);
        Renderer().Present();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Warning: the renderer cannot make a picture of 9000x9000; the size 1024x768 is used\n");
        EXPECT_EQ(log.Count("[Warning] the renderer cannot make a picture of 9000x9000; the size 1024x768 is used"), 1);
        EXPECT_EQ(Renderer().GetScreenSize(), USize(1024, 768));
        EXPECT_EQ(Renderer().GetDefaultViewport()->GetSize(), USize(1024, 768));
        EXPECT_EQ(Renderer().GetPresentParameters().BackBufferWidth, 1024u);
        EXPECT_EQ(m_Recorder.CountCalls("Reset 1024 768 Windowed=0 Interval=0x00000001"), 2u);
        // The device's own back buffer is the one the renderer counts on.
        EXPECT_EQ(ReadBackBuffer().size(), 1024u * 768u);
    }

    TEST_F(CD3D9RendererTest, DisablingVSyncResetsOnceAtTheNextPresentWithoutMovingTheWindow)
    {
        Make(640, 480);
        Renderer().Present();
        m_Recorder.ClearCalls();
        m_Window.m_vCalls.clear();

        // The present parameters change at once, but the device is not reset until the next
        // Present.
        Renderer().DisableVSync();
        EXPECT_EQ(Renderer().GetPresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
        EXPECT_EQ(m_Recorder.CountCalls("Reset"), 0u);
        Renderer().Present();
        EXPECT_EQ(ToStrings(m_Recorder.FindCalls("Reset")),
                  (std::vector<std::string>{"Reset 640 480 Windowed=1 Interval=0x80000000"}));
        // A vsync change resets without placing the window again.
        EXPECT_TRUE(m_Window.m_vCalls.empty());
        Renderer().Present();
        // Still one reset: the change is applied only once.
        EXPECT_EQ(m_Recorder.CountCalls("Reset"), 1u);

        Renderer().EnableVSync();
        // EnableVSync brings the interval back to one through one more reset.
        Renderer().Present();
        EXPECT_EQ(m_Recorder.CountCalls("Reset 640 480 Windowed=1 Interval=0x00000001"), 1u);
    }

    TEST_F(CD3D9RendererTest, ALostDeviceIsResetOnceItCanBe)
    {
        Make(320, 240);
        // This Present performs the initial reset, so the counts below start after it.
        Renderer().Present();
        // A viewport of another size: a reset without resizing leaves it.
        Engine::CViewport* pViewport = Renderer().CreateViewport(URect(0, 0, 100, 50));
        // Size mode 1 keeps the viewport's own size through a reset, as the size check after the
        // reset shows.
        pViewport->SetSizeMode(1);
        m_Recorder.ClearCalls();

        // Each injected result answers the next call of that name: Present reports a lost device,
        // and the device is not yet ready to be reset.
        m_Recorder.InjectResult("Present", D3DERR_DEVICELOST);
        m_Recorder.InjectResult("TestCooperativeLevel", D3DERR_DEVICELOST);
        EXPECT_EQ(Renderer().Present(), D3DERR_DEVICELOST);
        // While TestCooperativeLevel still reports lost, no reset is tried and Present passes the
        // error on.
        EXPECT_EQ(m_Recorder.CountCalls("Reset"), 0u);

        m_Recorder.InjectResult("Present", D3DERR_DEVICELOST);
        m_Recorder.InjectResult("TestCooperativeLevel", D3DERR_DEVICENOTRESET);
        // With DEVICENOTRESET the renderer resets at 320 x 240 during this Present, yet still
        // returns the lost result of the device's Present.
        EXPECT_EQ(Renderer().Present(), D3DERR_DEVICELOST);
        EXPECT_EQ(m_Recorder.CountCalls("Reset 320 240"), 1u);
        EXPECT_EQ(pViewport->GetSize(), USize(100, 50));
        // Every viewport entry holds the new back buffer.
        EXPECT_EQ(Renderer().GetTargetSurface(0), BackBuffer());
        EXPECT_EQ(Renderer().GetTargetSurface(1), BackBuffer());
    }

    TEST_F(CD3D9RendererTest, TexturesAndRenderTexturesSurviveADeviceReset)
    {
        Make(64, 32);
        Renderer().Present();
        // A 16 x 16 render texture with no spacing, drawing into an atlas rather than the back
        // buffer.
        Engine::CRenderTexture* pRenderTexture = Renderer().CreateRenderTexture(URect(0, 0, 16, 16), Spacing(0, 0), false);
        ASSERT_NE(pRenderTexture, nullptr);
        const std::vector<std::uint32_t> vTexels = ::Test::NoiseImage(8, 8, 3);
        std::vector<std::uint32_t> vOpaque = vTexels;
        for (std::uint32_t& uTexel : vOpaque)
            uTexel |= 0xFF000000u;
        const auto hTexture = MakeTexture("Noise", 8, 8, vOpaque);
        // NoFilter keeps the doubled texels exact copies for the checks below.
        const auto hNoise = MakeMaterial("Noise", hTexture, Engine::MaterialFlag::NoFilter);

        auto drawFrame = [&] {
            Renderer().BeginFrame();
            Engine::CViewport* pDefault = Renderer().GetDefaultViewport();
            // Coordinates submitted to the default viewport are back-buffer pixels from the
            // top-left corner.
            UsePixelCoordinates(pDefault);
            // The render texture draws the noise doubled; the viewport shows
            // the noise, then the render texture's region.
            pRenderTexture->DrawQuad(FRect(0, 0, 16, 16), hNoise, s_White);
            pDefault->DrawQuad(FRect(0, 0, 8, 8), hNoise, s_White);
            pDefault->DrawQuad(FRect(16, 0, 32, 16), pRenderTexture->GetMaterial(), s_White);
            Renderer().RenderTargets();
            // The back buffer is read before Present, so the frame just drawn is the one compared.
            std::vector<std::uint32_t> vPixels = ReadBackBuffer();
            Renderer().Present();
            return vPixels;
        };
        const std::vector<std::uint32_t> vBefore = drawFrame();
        for (std::uint32_t uY = 0; uY < 8; ++uY)
            for (std::uint32_t uX = 0; uX < 8; ++uX)
            {
                // The row stride is 64, the back-buffer width; the first 8 x 8 pixels hold the
                // noise as drawn.
                EXPECT_EQ(vBefore[uY * 64 + uX], vOpaque[uY * 8 + uX]);
                // The region from x 16 holds each texel twice across and twice down, so pixel 16 +
                // 2 uX of row uY comes from texel uX of row uY / 2; for example, (20, 5) reads
                // texel (2, 2).
                EXPECT_EQ(vBefore[uY * 64 + 16 + uX * 2], vOpaque[uY / 2 * 8 + uX]);
            }

        m_Recorder.InjectResult("Present", D3DERR_DEVICELOST);
        m_Recorder.InjectResult("TestCooperativeLevel", D3DERR_DEVICENOTRESET);
        Renderer().Present();
        // Two resets: the first at the initial Present, the second from the injected loss.
        ASSERT_EQ(m_Recorder.CountCalls("Reset"), 2u);
        // The render texture draws on its atlas again, not on the screen.
        const std::int32_t iIndex = pRenderTexture->GetTargetIndex();
        // After the reset, the render texture's entry holds a surface that is neither the new back
        // buffer nor null.
        EXPECT_NE(Renderer().GetTargetSurface(iIndex), BackBuffer());
        EXPECT_NE(Renderer().GetTargetSurface(iIndex), nullptr);
        EXPECT_EQ(Renderer().GetTargetSurface(0), BackBuffer());
        // The same frame drawn after the reset gives the same pixels, so the texture and the
        // render texture's drawing survived.
        EXPECT_EQ(drawFrame(), vBefore);
    }

    TEST_F(CD3D9RendererTest, AReleasedTargetLeavesAnEmptyEntryAndLaterIndicesStay)
    {
        Make(64, 64);
        Engine::CViewport* pFirst = Renderer().CreateViewport(URect(0, 0, 32, 32));
        Engine::CViewport* pSecond = Renderer().CreateViewport(URect(32, 32, 64, 64));
        // Index 0 is the default viewport, so the second viewport made gets 2.
        EXPECT_EQ(pSecond->GetTargetIndex(), 2);
        Renderer().DestroyViewport(pFirst);
        // Destroying the first viewport keeps the table at 3 entries with entry 1 empty, so index
        // 2 stays valid.
        EXPECT_EQ(Renderer().GetTargetCount(), 3);
        EXPECT_EQ(Renderer().GetTargetSurface(1), nullptr);
        EXPECT_EQ(Renderer().GetTargetSurface(2), BackBuffer());
        // A reset gives every entry its surface back but the released one.
        Renderer().Present();
        EXPECT_EQ(Renderer().GetTargetSurface(1), nullptr);
        EXPECT_EQ(Renderer().GetTargetSurface(2), BackBuffer());
        // A new target is appended at index 3; the empty entry is not reused.
        EXPECT_EQ(Renderer().CreateViewport(URect(0, 0, 8, 8))->GetTargetIndex(), 3);

        pSecond->SetClearColor(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f));
        Renderer().BeginFrame();
        Renderer().RenderTargets();
        // Pixel (40, 40) lies in the second viewport's rectangle from 32 to 64, so its red clear
        // shows that entry 2 still draws on the back buffer.
        EXPECT_EQ(ReadBackBuffer()[40 * 64 + 40], 0xFFFF0000u);
    }

    TEST_F(CD3D9RendererTest, AViewportMadeAfterARenderTextureDrawsOnTheBackBuffer)
    {
        Make(64, 64);
        // Making the render texture leaves its atlas as the device's target.
        Engine::CRenderTexture* pRenderTexture = Renderer().CreateRenderTexture(URect(0, 0, 16, 16), Spacing(0, 0), false);
        ASSERT_NE(pRenderTexture, nullptr);
        const Engine::CViewport* pViewport = Renderer().CreateViewport(URect(0, 0, 32, 32));
        // The viewport's entry holds the back buffer even though the atlas was the device's target
        // when the viewport was made.
        EXPECT_EQ(Renderer().GetTargetSurface(pViewport->GetTargetIndex()), BackBuffer());
        EXPECT_NE(Renderer().GetTargetSurface(pRenderTexture->GetTargetIndex()), BackBuffer());
    }

    TEST_F(CD3D9RendererTest, RenderModesBecomePrimitiveTypesAndCounts)
    {
        Make(64, 64);
        struct CCase
        {
            std::uint32_t m_uMode, m_uIndices;
            const char* m_szCall;
        };
        // Index counts become primitive counts. A triangle list of 6 gives 2, and a strip of 6
        // gives 6 - 2 = 4. Five points give 5, and a line list of 6 gives 3. A strip of 1 index
        // gives 0 rather than wrapping below zero.
        const CCase cases[] = {
            {Engine::RenderMode::TriangleList, 6, "DrawIndexedPrimitive 4 0 0 4 10 2"},
            {Engine::RenderMode::TriangleStrip, 6, "DrawIndexedPrimitive 5 0 0 4 10 4"},
            {Engine::RenderMode::PointList, 5, "DrawIndexedPrimitive 1 0 0 4 10 5"},
            {Engine::RenderMode::LineList, 6, "DrawIndexedPrimitive 2 0 0 4 10 3"},
            {Engine::RenderMode::TriangleStrip, 1, "DrawIndexedPrimitive 5 0 0 4 10 0"},
        };
        for (const CCase& test : cases)
        {
            m_Recorder.ClearCalls();
            // The arguments after the mode reach the device call in the same order, followed by
            // the primitive count.
            Renderer().DrawIndexed(test.m_uMode, 0, 0, 4, 10, test.m_uIndices);
            EXPECT_EQ(ToStrings(m_Recorder.GetCalls()), std::vector<std::string>{test.m_szCall});
        }

        ::Test::CLogCapture log;
        m_Recorder.ClearCalls();
        // Mode 9 is unknown: it is logged, and the call is still made with the triangle-list
        // primitive type and a count of 0.
        Renderer().DrawIndexed(9, 0, 0, 4, 0, 6);
        EXPECT_TRUE(log.HasContaining("Unkown render mode"));
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()), std::vector<std::string>{"DrawIndexedPrimitive 4 0 0 4 0 0"});
    }

    TEST_F(CD3D9RendererTest, MaterialsSetFilterBlendingAndStage)
    {
        Make(64, 64);
        // The recorder's label for the 1 x 1 texture's Direct3D texture lets the final SetTexture
        // call be matched.
        const auto hMaterial = MakeMaterial("Plain", MakeTexture("Plain", 1, 1, {0xFFFFFFFFu}));
        const std::string strTexture = m_Recorder.GetLabel(
            hMaterial->GetTexture().StaticCast<Engine::CD3D9Texture>()->GetD3DTexture());

        m_Recorder.ClearCalls();
        // With Additive and NoFilter, the sampler and blend calls carry other values than the
        // default ones below.
        Renderer().ApplyMaterial(hMaterial, Engine::MaterialFlag::Additive | Engine::MaterialFlag::NoFilter);
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()),
                  (std::vector<std::string>{"SetSamplerState 0 6 1", "SetSamplerState 0 5 1", "SetRenderState 19 2",
                                            "SetRenderState 20 2", "SetTextureStageState 0 1 4",
                                            "SetTextureStageState 0 2 2", "SetTextureStageState 0 3 1",
                                            "SetTexture 0 " + strTexture}));

        m_Recorder.ClearCalls();
        // Flags 0 also gives three more texture stage states before the texture is set.
        Renderer().ApplyMaterial(hMaterial, 0);
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()),
                  (std::vector<std::string>{"SetSamplerState 0 6 2", "SetSamplerState 0 5 2", "SetRenderState 19 5",
                                            "SetRenderState 20 6", "SetTextureStageState 0 1 4",
                                            "SetTextureStageState 0 2 2", "SetTextureStageState 0 3 1",
                                            "SetTextureStageState 0 4 4", "SetTextureStageState 0 5 2",
                                            "SetTextureStageState 0 6 1", "SetTexture 0 " + strTexture}));

        m_Recorder.ClearCalls();
        // An empty material handle only unbinds the texture.
        Renderer().ApplyMaterial(Engine::CTypedResourceHandle<Engine::CMaterial>(), 0);
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()), std::vector<std::string>{"SetTexture 0 null"});
    }

    TEST_F(CD3D9RendererTest, FrameStatesTargetsAndFixedFunctionPaths)
    {
        Make(64, 48);
        Renderer().Present();
        Engine::CViewport* pViewport = Renderer().CreateViewport(URect(8, 4, 40, 20));
        m_Recorder.ClearCalls();
        // SetDefaultStates repeats, among others, the two states set at construction.
        Renderer().SetDefaultStates();
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()),
                  (std::vector<std::string>{"SetRenderState 7 0", "SetRenderState 22 1", "SetRenderState 137 0",
                                            "SetRenderState 27 1", "SetRenderState 171 1", "SetRenderState 19 5",
                                            "SetRenderState 20 6", "SetSamplerState 0 1 3", "SetSamplerState 0 2 3"}));

        const std::string strBackBuffer = m_Recorder.GetLabel(BackBuffer());
        m_Recorder.ClearCalls();
        // The rectangle 8, 4 to 40, 20 becomes a device viewport at 8, 4 of 32 x 16, with the back
        // buffer as target and no depth surface. The clear keeps the corner form. The colour 1,
        // 0.5, 0 packs as 0xffff7f00, since 0.5 gives 0x7f.
        Renderer().SetViewport(pViewport, true, Base::CColor(1.0f, 0.5f, 0.0f, 1.0f));
        EXPECT_EQ(ToStrings(m_Recorder.GetCalls()),
                  (std::vector<std::string>{"SetRenderTarget 0 " + strBackBuffer, "SetDepthStencilSurface null",
                                            "SetViewport 8 4 32 16 0 1", "Clear 1 8 4 40 20 1 0xffff7f00 1 0"}));

        // Without shaders: the vertex format code and the projection transform.
        m_Recorder.ClearCalls();
        // With no shader support, setting this two-member declaration records the fixed-function
        // vertex format code SetFVF 66.
        Engine::CVertexDeclaration* pDeclaration = Renderer().GetVertexDeclaration(
            Renderer().GetOrCreateVertexDeclaration({Engine::CVertexMember(0, 2, 0), Engine::CVertexMember(12, 4, 3)}));
        Renderer().SetVertexDeclaration(pDeclaration);
        Maths::CMatrix mMatrix;
        mMatrix.SetTranslation(Maths::C3DVector(1.0f, 2.0f, 3.0f));
        // With no shaders the matrix goes to a device transform, and the translation 1, 2, 3 shows
        // in the last row of the recorded values.
        Renderer().SetModelProjMatrix(mMatrix);
        EXPECT_EQ(m_Recorder.CountCalls("SetFVF 66"), 1u);
        EXPECT_EQ(m_Recorder.CountCalls("SetTransform 3 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1"), 1u);
        // Both shader kinds give null without any device call, matching the lack of vertex shader
        // support found at construction.
        EXPECT_EQ(Renderer().CreateVertexShader("vs_1_1"), nullptr);
        EXPECT_EQ(Renderer().CreatePixelShader("ps_1_1"), nullptr);
        EXPECT_EQ(m_Recorder.CountCalls("CreateVertexShader"), 0u);
    }

    TEST_F(CD3D9RendererTest, ConstructionFailuresThrow)
    {
        ::Test::CFakeWindowCalls window;
        const USize size(64, 64);
        try
        {
            // A null Direct3D object makes the constructor throw, naming the failed check.
            Engine::CD3D9Renderer renderer(nullptr, &window, 1, size, size, false);
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_EQ(exception.GetMessage(), "Unable to create DirectX Object");
            EXPECT_EQ(exception.GetExpression(), "m_pD3dObj != NULL");
        }

        // The injected failure answers the device creation in the next construction.
        m_Recorder.InjectResult("CreateDevice", D3DERR_INVALIDCALL);
        try
        {
            Engine::CD3D9Renderer renderer(new CRecordingDirect3D(Direct3DCreate9(D3D_SDK_VERSION), m_Recorder), &window, 1,
                                           size, size, false);
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& exception)
        {
            // The device's HRESULT appears in the message as a signed decimal.
            EXPECT_EQ(exception.GetMessage(), "Failed to create Direct3D9 Device (-2005530516)");
            EXPECT_EQ(exception.GetExpression(), "hr == S_OK");
        }

        // A device that fails at the window's size too: the size asked for
        // is said to fall back, the failure at the window's size ends it.
        m_Recorder.InjectResult("CreateDevice", D3DERR_INVALIDCALL);
        // The first result fails the 9000 x 9000 device and the second fails the fallback at 1024
        // x 768. The exception therefore carries the second code, and the warning was already
        // written.
        m_Recorder.InjectResult("CreateDevice", E_OUTOFMEMORY);
        ::testing::internal::CaptureStderr();
        try
        {
            Engine::CD3D9Renderer renderer(new CRecordingDirect3D(Direct3DCreate9(D3D_SDK_VERSION), m_Recorder), &window, 1,
                                           USize(1024, 768), USize(9000, 9000), true);
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_EQ(exception.GetMessage(), "Failed to create Direct3D9 Device (-2147024882)");
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Warning: the renderer cannot make a picture of 9000x9000; the size 1024x768 is used\n");
    }

    TEST_F(CD3D9RendererTest, RefusedGeometryBuffersGiveNull)
    {
        Make(64, 64);
        m_Recorder.InjectResult("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
        m_Recorder.InjectResult("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY);
        // Both first creations receive the injected error and give null instead of a buffer.
        EXPECT_EQ(Renderer().CreateVertexBuffer(0x40000), nullptr);
        EXPECT_EQ(Renderer().CreateIndexBuffer(0x8000), nullptr);
        // The injected results are used up, so this buffer is made with the size asked for.
        Engine::CVertexBuffer* pBuffer = Renderer().CreateVertexBuffer(64);
        ASSERT_NE(pBuffer, nullptr);
        EXPECT_EQ(pBuffer->GetSize(), 64u);
        // Only the first 27 characters, the start of the recorded arguments, are compared.
        EXPECT_EQ(m_Recorder.GetCalls().back().substr(0, 27), "CreateVertexBuffer 64 512 0");
        Renderer().DestroyVertexBuffer(pBuffer);
    }

    TEST_F(CD3D9RendererTest, ATextureOfAnotherBackEndEndsTheProgram)
    {
        Make(64, 64);
        Engine::CMemoryTexture memory;
        // The memory texture is not a Direct3D 9 texture, so destroying it through this renderer
        // ends the process.
        EXPECT_DEATH(Renderer().DestroyTexture(&memory), "");
    }

    // The blending and sampling the rest of the system relies on, seen
    // through whole frames.
    TEST_F(CD3D9RendererTest, FramesBlendAndSampleAsMaterialsSay)
    {
        Make(64, 64);
        Renderer().Present();
        // The material has no flags, so with vertex colours it blends by alpha.
        const auto hWhite = MakeMaterial("White", MakeTexture("White", 1, 1, {0xFFFFFFFFu}));
        std::vector<std::uint32_t> vNoise = ::Test::NoiseImage(16, 16, 5);
        for (std::uint32_t& uTexel : vNoise)
            uTexel |= 0xFF000000u;
        const auto hNoiseTexture = MakeTexture("Noise", 16, 16, vNoise);
        const auto hFiltered = MakeMaterial("Filtered", hNoiseTexture);
        const auto hPoint = MakeMaterial("Point", hNoiseTexture, Engine::MaterialFlag::NoFilter);
        // The additive material shares the white texture.
        const auto hAdditive = MakeMaterial("Additive", hWhite->GetTexture(), Engine::MaterialFlag::Additive);

        Renderer().BeginFrame();
        Engine::CViewport* pViewport = Renderer().GetDefaultViewport();
        pViewport->SetClearColor(Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));
        UsePixelCoordinates(pViewport);
        // Half-transparent red over the blue clear gives red and blue near 127.5 each, with green
        // 0, checked at pixel (3, 3).
        pViewport->DrawQuad(FRect(0, 0, 8, 8), hWhite, Base::CColor(1.0f, 0.0f, 0.0f, 0.5f));
        pViewport->DrawQuad(FRect(8, 0, 16, 8), hAdditive, Base::CColor(0.5f, 0.5f, 0.0f, 1.0f));
        // A second additive quad on the same pixels adds 0.75 red on top of the first quad's 0.5
        // red and 0.5 green.
        pViewport->DrawQuad(FRect(8, 0, 16, 8), hAdditive, Base::CColor(0.75f, 0.0f, 0.0f, 1.0f));
        // 16 x 16 quads of the 16 x 16 texture take one texel per pixel, so the filtered and point
        // materials both reproduce it exactly.
        pViewport->DrawQuad(FRect(0, 16, 16, 32), hFiltered, s_White);
        pViewport->DrawQuad(FRect(32, 16, 48, 32), hPoint, s_White);
        Renderer().RenderTargets();
        const std::vector<std::uint32_t> vPixels = ReadBackBuffer();

        const std::uint32_t uBlended = vPixels[3 * 64 + 3];
        EXPECT_NEAR(::Test::Channel(uBlended, 16), 127.5, 1.0);
        EXPECT_EQ(::Test::Channel(uBlended, 8), 0);
        EXPECT_NEAR(::Test::Channel(uBlended, 0), 127.5, 1.0);
        // 127 + 191 red saturates; the blue of the clear stays.
        EXPECT_EQ(vPixels[3 * 64 + 12], 0xFFFF7FFFu);
        for (std::uint32_t uY = 0; uY < 16; ++uY)
            for (std::uint32_t uX = 0; uX < 16; ++uX)
            {
                EXPECT_EQ(vPixels[(16 + uY) * 64 + uX], vNoise[uY * 16 + uX]) << uX << ", " << uY;
                EXPECT_EQ(vPixels[(16 + uY) * 64 + 32 + uX], vNoise[uY * 16 + uX]) << uX << ", " << uY;
            }
    }

    TEST_F(CD3D9RendererTest, ARenderTextureSavedAsPngDecodesToItsPixels)
    {
        Make(64, 64);
        Renderer().Present();
        // A 24 x 12 render texture whose place in the atlas is read back below.
        Engine::CRenderTexture* pRenderTexture = Renderer().CreateRenderTexture(URect(0, 0, 24, 12), Spacing(0, 0), false);
        ASSERT_NE(pRenderTexture, nullptr);
        std::vector<std::uint32_t> vImage = ::Test::NoiseImage(24, 12, 9);
        for (std::uint32_t& uPixel : vImage)
            uPixel |= 0xFF000000u;
        const auto hMaterial = MakeMaterial("Image", MakeTexture("Image", 24, 12, vImage), Engine::MaterialFlag::NoFilter);
        Renderer().BeginFrame();
        pRenderTexture->DrawQuad(FRect(0, 0, 24, 12), hMaterial, s_White);
        Renderer().RenderTargets();

        ::Test::CTempDir folder;
        std::string strFolder = folder.GetPath();
        // Slashes become backslashes before the folder is given as a CDirName.
        std::replace(strFolder.begin(), strFolder.end(), '/', '\\');
        // Each atlas is written to the folder as a PNG; the first one is Atlas0.png.
        Renderer().DumpAtlases(Base::CDirName(strFolder));
        const std::string strFile = ::Test::ReadWholeFile(folder.File("Atlas0.png"));
        Engine::CPngDecoder decoder;
        ASSERT_TRUE(decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), "Atlas0"));
        // The atlas is 1024 pixels wide, which sets the row stride of the decoded bytes.
        ASSERT_EQ(decoder.GetDesc().m_uWidth, 1024u);
        const Base::CBuffer& pixels = decoder.GetPixels();
        const Maths::C2DVector<std::uint32_t> position = pRenderTexture->GetPosition();
        for (std::uint32_t uY = 0; uY < 12; ++uY)
            for (std::uint32_t uX = 0; uX < 24; ++uX)
            {
                // There are four bytes per decoded pixel, offset by the render texture's atlas
                // position; at position (0, 0), pixel (1, 1) would start at (1024 + 1) * 4 = 4100.
                const std::uint32_t uOffset = ((position.y + uY) * 1024 + position.x + uX) * 4;
                const std::uint32_t uExpected = vImage[uY * 24 + uX];
                // Decoded bytes run red, green, blue, alpha, matching the A8R8G8B8 values at
                // shifts 16, 8 and 0; alpha is 255 because the image was made opaque.
                EXPECT_EQ(pixels[uOffset], ::Test::Channel(uExpected, 16));
                EXPECT_EQ(pixels[uOffset + 1], ::Test::Channel(uExpected, 8));
                EXPECT_EQ(pixels[uOffset + 2], ::Test::Channel(uExpected, 0));
                EXPECT_EQ(pixels[uOffset + 3], 255);
            }
    }

    // The golden frame drawn by 1, 2 and 8 threads.
    class CD3D9RendererGoldenTest : public CD3D9RendererTest, public ::testing::WithParamInterface<std::uint32_t>
    {
    };

    TEST_P(CD3D9RendererGoldenTest, GoldenFrameWithViewportsAndARenderTexture)
    {
        // The parameter is the thread count given to the software device; every count must give
        // the same golden frame.
        Make(64, 48, false, ::Test::ThreadedOptions(GetParam()));
        Renderer().Present();
        std::vector<std::uint32_t> vChecker(64);
        for (std::uint32_t i = 0; i < 64; ++i)
            vChecker[i] = ((i % 8 + i / 8) % 2) ? 0xFFE0C040u : 0xC02040A0u;
        const auto hChecker = MakeMaterial("Checker", MakeTexture("Checker", 8, 8, vChecker));
        // The UV range 0 to 0.5 takes the top-left quarter of the checker, unfiltered.
        const auto hHalf = MakeMaterial("Half", hChecker->GetTexture(), Engine::MaterialFlag::NoFilter,
                                        FRect(0.0f, 0.0f, 0.5f, 0.5f));
        Engine::CRenderTexture* pRenderTexture = Renderer().CreateRenderTexture(URect(0, 0, 16, 16), Spacing(0, 0), false);
        ASSERT_NE(pRenderTexture, nullptr);
        pRenderTexture->SetClearColor(Base::CColor(0.1f, 0.3f, 0.1f, 1.0f));
        Engine::CViewport* pCorner = Renderer().CreateViewport(URect(40, 28, 64, 48));
        pCorner->SetClearColor(Base::CColor(0.3f, 0.1f, 0.2f, 1.0f));

        Renderer().BeginFrame();
        Engine::CViewport* pDefault = Renderer().GetDefaultViewport();
        pDefault->SetClearColor(Base::CColor(0.05f, 0.05f, 0.15f, 1.0f));
        UsePixelCoordinates(pDefault);
        UsePixelCoordinates(pCorner);
        // The render texture gets the checker inset by 2 and a white diagonal, and the default
        // viewport then shows it at twice its size, 32 x 32.
        pRenderTexture->DrawQuad(FRect(2, 2, 14, 14), hChecker, s_White);
        pRenderTexture->DrawLine(Maths::C2DVector<float>(0, 15), Maths::C2DVector<float>(16, 0),
                                 Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        pDefault->DrawQuad(FRect(2, 2, 34, 34), pRenderTexture->GetMaterial(), s_White);
        pDefault->DrawPartialQuad(FRect(36, 2, 60, 26), FRect(40, 6, 70, 20), hHalf, Base::CColor(1.0f, 0.5f, 0.5f, 1.0f));
        pDefault->DrawQuadrilateral(Maths::C2DVector<float>(20, 30), Maths::C2DVector<float>(44, 34),
                                    Maths::C2DVector<float>(10, 46), Maths::C2DVector<float>(36, 47), hChecker,
                                    Base::CColor(1.0f, 1.0f, 1.0f, 0.75f));
        pCorner->DrawLine(Maths::C2DVector<float>(0, 0), Maths::C2DVector<float>(24, 20), Base::CColor(0.0f, 1.0f, 1.0f, 1.0f));
        // All targets are drawn before the device's image is compared with the stored golden image
        // D3D9RendererFrame.
        Renderer().RenderTargets();
        ::Test::ExpectMatchesGolden(Renderer().GetDevice(), "D3D9RendererFrame");
    }

    // Runs the golden test with 1, 2 and 8 threads.
    INSTANTIATE_TEST_SUITE_P(Threads, CD3D9RendererGoldenTest, ::testing::Values(1u, 2u, 8u));
}
