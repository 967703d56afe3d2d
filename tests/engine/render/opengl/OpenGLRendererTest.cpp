// The OpenGL renderer's state, draws and window on a real Mesa context.
#include "engine/render/opengl/OpenGLFixture.h"

#include "base/Exception.h"
#include "engine/platform/SdlSystem.h"
#include "engine/render/GeometryBuffer.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/opengl/OpenGLTexture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using Engine::TextureFormat::R8G8B8A8;

    // Adds to the OpenGL fixture a direct draw through the renderer, colour packing for vertex
    // data and a query of texture parameters.
    class COpenGLRendererTest : public ::Test::COpenGLFixture
    {
    protected:
        // Width and height in pixels of the window and back buffer that most tests make.
        static constexpr std::uint32_t Side = 32;

        // Draws the vertices (position, then what the layout holds) with
        // the indices, straight through the renderer, on pixel coordinates.
        void Draw(const Engine::VertexMemberList& _members, const std::vector<float>& _vVertexWords,
                  const std::vector<std::uint16_t>& _vIndices, std::uint32_t _uRenderMode)
        {
            // Sizes are in bytes, four per float word and two per index. So the four 16-byte
            // vertices of a coloured quad take 64 bytes and its four indices take 8.
            Engine::CVertexBuffer* pVertices =
                Renderer().CreateVertexBuffer(static_cast<std::uint32_t>(_vVertexWords.size() * 4));
            Engine::CIndexBuffer* pIndices =
                Renderer().CreateIndexBuffer(static_cast<std::uint32_t>(_vIndices.size() * 2));
            ASSERT_TRUE(pVertices->Upload(
                Base::CBuffer(_vVertexWords.data(), static_cast<std::uint32_t>(_vVertexWords.size() * 4)), 0));
            ASSERT_TRUE(
                pIndices->Upload(Base::CBuffer(_vIndices.data(), static_cast<std::uint32_t>(_vIndices.size() * 2)), 0));
            // GetOrCreateVertexDeclaration gives the value by which GetVertexDeclaration finds the
            // declaration for these members.
            Engine::CVertexDeclaration* pDeclaration =
                Renderer().GetVertexDeclaration(Renderer().GetOrCreateVertexDeclaration(_members));
            Renderer().SetVertexDeclaration(pDeclaration);
            // The stride comes from the declaration: 16 bytes for position plus packed colour and
            // 12 for position alone, matching the four or three words per vertex the tests lay
            // out.
            Renderer().SetStreamSource(pVertices, 0, pDeclaration->GetStride());
            Renderer().SetIndices(pIndices);
            Engine::CViewport* pViewport = Renderer().GetDefaultViewport();
            // The default viewport is put on pixel coordinates and its combined matrix becomes the
            // model-projection matrix, so vertex positions are back-buffer pixels.
            UsePixelCoordinates(pViewport);
            Renderer().SetModelProjMatrix(pViewport->GetCombinedMatrix());
            // The last argument is the number of indices drawn.
            Renderer().DrawIndexed(_uRenderMode, 0, 0, 0, 0, static_cast<std::uint32_t>(_vIndices.size()));
            Renderer().DestroyIndexBuffer(pIndices);
            Renderer().DestroyVertexBuffer(pVertices);
        }

        // A packed colour as the float word that holds its bytes.
        static float ColourWord(std::uint32_t _uARGB)
        {
            // memcpy carries the four bytes over unchanged, in host byte order, so the float word
            // in the vertex array holds exactly the colour's bits and no value conversion takes
            // place.
            float fWord = 0.0f;
            std::memcpy(&fWord, &_uARGB, 4);
            return fWord;
        }

        // Reads from whichever texture is bound to GL_TEXTURE_2D at the time of the call.
        GLint TextureParameter(GLenum _eName)
        {
            GLint iValue = 0;
            m_GL.GetTexParameteriv(GL_TEXTURE_2D, _eName, &iValue);
            return iValue;
        }
    };

    // A target count of -1 means there are no render-target surfaces. The push, release and
    // destroy calls must leave it at -1 without throwing, and shader creation yields null.
    TEST_F(COpenGLRendererTest, HasNoRenderTargetSurfacesAndTheirOperationsDoNothing)
    {
        Make(Side, Side);
        EXPECT_EQ(Renderer().GetTargetCount(), -1);
        EXPECT_EQ(Renderer().GetDefaultViewport()->GetTargetIndex(), -1);
        Engine::CViewport* pViewport = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 8, 8));
        EXPECT_EQ(pViewport->GetTargetIndex(), -1);
        Renderer().PushBackBufferTarget();
        Renderer().PushRenderTextureTarget(nullptr);
        Renderer().ReleaseTarget(pViewport);
        Renderer().DestroyViewport(pViewport);
        EXPECT_EQ(Renderer().GetTargetCount(), -1);
        EXPECT_EQ(Renderer().CreateVertexShader("vs_1_1"), nullptr);
        EXPECT_EQ(Renderer().CreatePixelShader("ps_1_1"), nullptr);
    }

    TEST_F(COpenGLRendererTest, ApplyMaterialSetsBlendingAndAlwaysFiltersLinearly)
    {
        Make(Side, Side);
        auto hTexture = MakeTexture("white", 1, 1, R8G8B8A8, {255, 255, 255, 255});
        const std::uint32_t uName =
            Base::DynamicCast<Engine::COpenGLTexture>(hTexture.GetResource())->GetTextureName();
        struct CCase
        {
            std::uint32_t m_uFlags;
            GLint m_iSource;
            GLint m_iDestination;
        };
        // Bit 0 of the flags picks additive blending (one, one). Bit 1 changes neither blending
        // nor filtering, so flags 2 behaves like 0 and 3 like 1.
        const CCase aCases[] = {
            {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
            {1, GL_ONE, GL_ONE},
            {2, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
            {3, GL_ONE, GL_ONE},
        };
        for (const CCase& test : aCases)
        {
            // Each case starts from the defaults with no texture bound, so the binding checked
            // below can only come from ApplyMaterial.
            Renderer().SetDefaultStates();
            Engine::GL::glBindTexture(GL_TEXTURE_2D, 0);
            Renderer().ApplyMaterial(MakeMaterial("material" + std::to_string(test.m_uFlags), hTexture, test.m_uFlags),
                                     test.m_uFlags);
            EXPECT_EQ(m_GL.IsEnabled(GL_TEXTURE_2D), GL_TRUE) << test.m_uFlags;
            EXPECT_TRUE(Renderer().UsesTextureCoordinates());
            EXPECT_EQ(m_GL.GetInteger(GL_BLEND_SRC), test.m_iSource) << test.m_uFlags;
            EXPECT_EQ(m_GL.GetInteger(GL_BLEND_DST), test.m_iDestination) << test.m_uFlags;
            // Every material here holds the same texture, so each case must bind the same name.
            EXPECT_EQ(static_cast<std::uint32_t>(m_GL.GetInteger(GL_TEXTURE_BINDING_2D)), uName);
            EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << test.m_uFlags;
            EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << test.m_uFlags;
        }

        // No material: no texturing, and blending as it was.
        Renderer().ApplyMaterial(Engine::CTypedResourceHandle<Engine::CMaterial>(), 0);
        EXPECT_EQ(m_GL.IsEnabled(GL_TEXTURE_2D), GL_FALSE);
        EXPECT_FALSE(Renderer().UsesTextureCoordinates());
        // The last case, flags 3, left the source factor at GL_ONE, and a missing material keeps
        // it there.
        EXPECT_EQ(m_GL.GetInteger(GL_BLEND_SRC), GL_ONE);
    }

    TEST_F(COpenGLRendererTest, SetDefaultStatesTurnsTexturingAndAlphaBlendingOnAndDepthTestingOff)
    {
        Make(Side, Side);
        // Each state starts opposite to its expected default, so every check shows that
        // SetDefaultStates changed it.
        Engine::GL::glDisable(GL_TEXTURE_2D);
        Engine::GL::glEnable(GL_DEPTH_TEST);
        Engine::GL::glBlendFunc(GL_ONE, GL_ONE);
        Renderer().SetDefaultStates();
        EXPECT_EQ(m_GL.IsEnabled(GL_TEXTURE_2D), GL_TRUE);
        EXPECT_EQ(m_GL.IsEnabled(GL_DEPTH_TEST), GL_FALSE);
        EXPECT_EQ(m_GL.IsEnabled(GL_BLEND), GL_TRUE);
        EXPECT_EQ(m_GL.GetInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(m_GL.GetInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(m_GL.IsEnabled(GL_VERTEX_ARRAY), GL_TRUE);
        // None of these calls may leave a GL error behind.
        EXPECT_EQ(Engine::GL::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    TEST_F(COpenGLRendererTest, ADeclarationWithoutColourDrawsInTheCurrentColour)
    {
        Make(Side, Side);
        Renderer().SetDefaultStates();
        // Clears the back buffer to opaque black before drawing.
        Renderer().SetViewport(Renderer().GetDefaultViewport(), true, Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        Renderer().ApplyMaterial(Engine::CTypedResourceHandle<Engine::CMaterial>(), 0);
        const Engine::VertexMemberList position = {
            Engine::CVertexMember(0, Engine::VertexMemberType::Float3, Engine::VertexUsage::Position)};
        const Engine::VertexMemberList coloured = {
            Engine::CVertexMember(0, Engine::VertexMemberType::Float3, Engine::VertexUsage::Position),
            Engine::CVertexMember(12, Engine::VertexMemberType::PackedColor, Engine::VertexUsage::Color)};
        // A red quad over the left half, with colours.
        const float fRed = ColourWord(0xFFFF0000u);
        // Four vertices at x 0 and 16 and y 0 and 32 are drawn as a triangle strip of two
        // triangles, covering columns 0 to 15.
        Draw(coloured, {0, 0, 0, fRed, 16, 0, 0, fRed, 0, 32, 0, fRed, 16, 32, 0, fRed}, {0, 1, 2, 3},
             Engine::RenderMode::TriangleStrip);
        EXPECT_TRUE(Renderer().UsesColours());
        // The right half without: the words where a colour was read before
        // are positions now, and must not be taken as colours.
        m_GL.Color4ub(0, 255, 0, 255);
        // Covers columns 16 to 31 in the green current colour set just above, with three words per
        // vertex here.
        Draw(position, {16, 0, 0, 32, 0, 0, 16, 32, 0, 32, 32, 0}, {0, 1, 2, 3}, Engine::RenderMode::TriangleStrip);
        EXPECT_FALSE(Renderer().UsesColours());
        // The colour array must be off, or the renderer would read the positions as colours.
        EXPECT_EQ(m_GL.IsEnabled(GL_COLOR_ARRAY), GL_FALSE);

        // Pixels are indexed as row times Side plus column and compared as 0xAARRGGBB. (3, 5) lies
        // in the red half and (28, 20) in the green half.
        const std::vector<std::uint32_t> vPixels = ReadBackBuffer(Side, Side);
        EXPECT_EQ(vPixels[5 * Side + 3], 0xFFFF0000u);
        EXPECT_EQ(vPixels[20 * Side + 28], 0xFF00FF00u);
    }

    TEST_F(COpenGLRendererTest, AnUnknownRenderModeIsReportedAndDrawnAsPoints)
    {
        Make(Side, Side);
        Renderer().SetDefaultStates();
        Renderer().SetViewport(Renderer().GetDefaultViewport(), true, Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        Renderer().ApplyMaterial(Engine::CTypedResourceHandle<Engine::CMaterial>(), 0);
        const Engine::VertexMemberList coloured = {
            Engine::CVertexMember(0, Engine::VertexMemberType::Float3, Engine::VertexUsage::Position),
            Engine::CVertexMember(12, Engine::VertexMemberType::PackedColor, Engine::VertexUsage::Color)};
        const float fBlue = ColourWord(0xFF0000FFu);
        ::Test::CLogCapture log;
        // Two vertices on pixel centres; only the second is indexed.
        Draw(coloured, {2.5f, 2.5f, 0, fBlue, 10.5f, 7.5f, 0, fBlue}, {1}, 7);
        // Mode 7 is not one the renderer knows, so it is logged and the lone index is drawn as a
        // point.
        EXPECT_TRUE(log.HasContaining("Unkown render mode"));

        const std::vector<std::uint32_t> vPixels = ReadBackBuffer(Side, Side);
        // The vertex at (10.5, 7.5) lights pixel (10, 7) only, and the unindexed one at (2.5, 2.5)
        // leaves pixel (2, 2) black. The count shows that exactly one pixel was drawn.
        EXPECT_EQ(vPixels[7 * Side + 10], 0xFF0000FFu);
        EXPECT_EQ(vPixels[2 * Side + 2], 0xFF000000u);
        EXPECT_EQ(std::count(vPixels.begin(), vPixels.end(), 0xFF0000FFu), 1);
    }

    TEST_F(COpenGLRendererTest, AViewportDrawsIntoItsRectangleCountedFromTheTop)
    {
        Make(Side, Side);
        // The upper-right quarter.
        Engine::CViewport* pViewport = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(16, 0, 32, 16));
        // The quad is queued with DrawQuad and reaches the back buffer only when DrawRenderList
        // runs after SetViewport. Its rectangle is relative to the viewport, so (0, 0, 16, 16)
        // lands on columns 16 to 31, rows 0 to 15.
        Renderer().BeginFrame();
        UsePixelCoordinates(pViewport);
        pViewport->DrawQuad(Maths::CRect<float>(0.0f, 0.0f, 16.0f, 16.0f),
                            Engine::CTypedResourceHandle<Engine::CMaterial>(), Base::CColor(1.0f, 1.0f, 0.0f, 1.0f));
        Renderer().SetViewport(pViewport, false, Base::CColor());
        pViewport->DrawRenderList();

        const std::vector<std::uint32_t> vPixels = ReadBackBuffer(Side, Side);
        // Rows count from the top. (16, 0) and (31, 15) are the first and last pixels inside, (16,
        // 16) lies just below and (15, 0) just left, and 16 times 16 pixels are yellow in all.
        EXPECT_EQ(vPixels[0 * Side + 16], 0xFFFFFF00u);
        EXPECT_EQ(vPixels[15 * Side + 31], 0xFFFFFF00u);
        EXPECT_EQ(vPixels[16 * Side + 16], 0xFF000000u);
        EXPECT_EQ(vPixels[0 * Side + 15], 0xFF000000u);
        EXPECT_EQ(std::count(vPixels.begin(), vPixels.end(), 0xFFFFFF00u), 16 * 16);
    }

    TEST_F(COpenGLRendererTest, AWindowTallerThanTheDesktopKeepsItsAspectRatio)
    {
        // Each case gives the desktop size, whether full screen is asked for, the back-buffer size
        // the renderer must pick, and the style and placement its window calls must record.
        struct CCase
        {
            std::uint32_t m_uDesktopWidth;
            std::uint32_t m_uDesktopHeight;
            bool m_bFullscreen;
            std::uint32_t m_uBackBufferWidth;
            std::uint32_t m_uBackBufferHeight;
            const char* m_szStyle;
            const char* m_szPlacement;
        };
        // The frame adds 8 across and 32 down.
        const CCase aCases[] = {
            {1280, 720, false, 917, 688, "0x10ca0000", "0xfffffffe 177 0 925 720"},
            {800, 1200, false, 792, 594, "0x10ca0000", "0xfffffffe 0 287 800 626"},
            {1920, 1200, false, 1024, 768, "0x10ca0000", "0xfffffffe 444 200 1032 800"},
            // Full screen covers the desktop; the frame keeps its own size
            // and is scaled onto it.
            {1280, 720, true, 1024, 768, "0x90000000", "0x00000000 0 0 1280 720"},
        };
        // Worked case: on a 1280 x 720 desktop the frame leaves 688 rows, and 688 times 4 / 3
        // gives 917 columns for the 1024 x 768 aspect. The 925 x 720 window is centred at x =
        // (1280 - 925) / 2 = 177. A 1920 x 1200 desktop fits 1024 x 768 unscaled, at (444, 200).
        for (const CCase& test : aCases)
        {
            ::Test::CFakeWindowCalls window;
            window.m_uDesktopWidth = test.m_uDesktopWidth;
            window.m_uDesktopHeight = test.m_uDesktopHeight;
            // The window is opened once and reused by every case.
            if (!m_pWindow)
                OpenWindow(Side, Side);
            // The SDL window ID serves as the window handle that the recorded calls name.
            const Win32::HWND hWindow = SDL_GetWindowID(m_pWindow);
            const std::string strWindow = std::to_string(hWindow);
            const Maths::C2DSize<std::uint32_t> size(1024, 768);
            Engine::CSdlOpenGLRenderer renderer(&window, hWindow, size, size, test.m_bFullscreen);
            // The renderer lives only for this loop pass, so it is set on the application before
            // Init and cleared after Shutdown.
            m_Application.SetRenderer(&renderer);
            renderer.Init();
            EXPECT_EQ(renderer.GetScreenSize(),
                      Maths::C2DSize<std::uint32_t>(test.m_uBackBufferWidth, test.m_uBackBufferHeight));
            // Init only changes the style, and the placement waits until the next Present.
            EXPECT_EQ(window.m_vCalls,
                      (std::vector<std::string>{"SetWindowLong " + strWindow + " -16 " + test.m_szStyle}));
            EXPECT_TRUE(renderer.IsWindowChangePending());

            renderer.Present();
            EXPECT_EQ(window.m_vCalls.back(),
                      "SetWindowPos " + strWindow + " " + test.m_szPlacement + " 0x00000020");
            EXPECT_FALSE(renderer.IsWindowChangePending());
            // The default viewport, made before the change reached the
            // window, covers the back buffer.
            EXPECT_EQ(renderer.GetDefaultViewport()->GetSize(), renderer.GetScreenSize());
            // Later frames leave the window alone.
            window.m_vCalls.clear();
            // The pending change is applied once, so a second Present records no call.
            renderer.Present();
            EXPECT_TRUE(window.m_vCalls.empty());
            renderer.Shutdown();
            m_Application.SetRenderer(nullptr);
        }
    }

    TEST_F(COpenGLRendererTest, VerticalSynchronisationStaysOff)
    {
        Make(Side, Side);
        // Make leaves the swap interval at 0, and enabling or disabling vertical sync does not
        // change it.
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
        // Clears the calls made during Make, so the emptiness check below covers only the
        // vertical-sync calls and the presents.
        m_Window.m_vCalls.clear();
        Renderer().EnableVSync();
        Renderer().Present();
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
        Renderer().DisableVSync();
        Renderer().Present();
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
        EXPECT_FALSE(Renderer().IsWindowChangePending());
        EXPECT_TRUE(m_Window.m_vCalls.empty());
    }

    TEST_F(COpenGLRendererTest, AWindowWithoutOpenGLHasNoPixelFormat)
    {
        // The window is opened without OpenGL, so the constructor throws before any renderer
        // exists.
        OpenWindow(Side, Side, false);
        const Maths::C2DSize<std::uint32_t> size(Side, Side);
        try
        {
            Engine::CSdlOpenGLRenderer renderer(&m_Window, SDL_GetWindowID(m_pWindow), size, size, false);
            // FAIL returns at once, and the catch holds the checks.
            FAIL() << "the renderer started without OpenGL";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_EQ(std::string(exception.GetMessage()), "OpenGL graphic pixel format not handled by hardware");
            EXPECT_EQ(std::string(exception.GetExpression()), "pixelFormat");
        }
    }

    TEST_F(COpenGLRendererTest, ThePlatformLayerMakesAnOpenGLWindowAndRendererOnlyForOpenGL)
    {
        struct CCase
        {
            const char* m_szName;
            bool m_bOpenGL;
        };
        const CCase aCases[] = {{"OpenGL", true}, {"D3D9", false}};
        for (const CCase& test : aCases)
        {
            // Each case makes its own system. The renderer name set before CreateMainWindow
            // decides whether the window gets SDL_WINDOW_OPENGL.
            Engine::CSdlSystem system;
            m_Application.SetSystem(nullptr);
            system.SetRendererName(test.m_szName);
            system.CreateMainWindow("Caption", 0, 0, 320, 240);
            SDL_Window* pWindow = SDL_GetWindowFromID(system.GetMainWindowID());
            ASSERT_NE(pWindow, nullptr);
            EXPECT_EQ((SDL_GetWindowFlags(pWindow) & SDL_WINDOW_OPENGL) != 0, test.m_bOpenGL) << test.m_szName;

            const Maths::C2DSize<std::uint32_t> size(320, 240);
            Engine::CRenderer* pRenderer = system.CreateRenderer(size, size, false);
            ASSERT_NE(pRenderer, nullptr);
            ::Test::KeepOpenGLLibrariesLoaded();
            // Exactly one of the two casts succeeds: the OpenGL renderer for "OpenGL" and the D3D9
            // one otherwise.
            EXPECT_EQ(Base::DynamicCast<Engine::CSdlOpenGLRenderer>(pRenderer) != nullptr, test.m_bOpenGL);
            EXPECT_EQ(Base::DynamicCast<Engine::CD3D9Renderer>(pRenderer) != nullptr, !test.m_bOpenGL);
            ASSERT_NE(pRenderer->GetDefaultViewport(), nullptr);
            // A frame reaches the window.
            pRenderer->BeginFrame();
            pRenderer->RenderTargets();
            pRenderer->Present();
            int iWidth = 0;
            int iHeight = 0;
            SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
            // The frame leaves the window at its created size of 320 x 240.
            EXPECT_EQ(iWidth, 320);
            EXPECT_EQ(iHeight, 240);
            system.DestroyRenderer(pRenderer);
            // DestroyRenderer also sets the caller's pointer to null.
            EXPECT_EQ(pRenderer, nullptr);
        }
    }

    TEST_F(COpenGLRendererTest, AContextTheDriverRefusesIsReportedAndEndsTheStart)
    {
        OpenWindow(Side, Side);
        // No driver makes an OpenGL 9 context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);
        const Maths::C2DSize<std::uint32_t> size(Side, Side);
        ::Test::CLogCapture log;
        try
        {
            Engine::CSdlOpenGLRenderer renderer(&m_Window, SDL_GetWindowID(m_pWindow), size, size, false);
            // ADD_FAILURE, unlike FAIL, lets the test go on, so the attributes are still reset
            // below.
            ADD_FAILURE() << "the renderer started without a context";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_EQ(std::string(exception.GetMessage()),
                      "Incompatible OpenGL version, try to update your graphic drivers or launch with DirectX renderer");
        }
        // Reset so that later tests do not also ask for version 9.
        SDL_GL_ResetAttributes();
        // The refusal is logged as an error as well as thrown.
        EXPECT_TRUE(log.HasContaining("Error: "));
        // The failed start leaves no current context.
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    }
}
