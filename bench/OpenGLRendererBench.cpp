// Frames per second of 2,000 alpha-blended, bilinear-filtered, textured
// 64 x 64 quads at 1024 x 768, each submitted with DrawQuad: the OpenGL
// renderer on Mesa's llvmpipe (SDL's offscreen driver), once with one
// llvmpipe thread (LP_NUM_THREADS=1) and once with its default threads,
// next to the Direct3D 9 renderer over the software device. The
// single-threaded OpenGL renderer is meant to reach at least 0.8x the
// software device; its benchmark reports the ratio and says in its label
// whether it does. Each timed frame ends once it is drawn: the renderers'
// Present may return before (the software device's drawing thread, OpenGL's
// driver), so every frame waits for its renderer after Present.
//
// Mesa reads LP_NUM_THREADS once per process, so every OpenGL run draws in a
// child process of its own, frame by frame on the parent's request.
#include "ChildFrameTimer.h"
#include "FrameWait.h"
#include "QuadScene.h"
#include "base/Exception.h"
#include "engine/render/Material.h"
#include "engine/render/Viewport.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/opengl/OpenGLFunctions.h"
#include "engine/render/opengl/SdlOpenGLRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uWidth = Bench::s_uQuadSceneWidth;
    constexpr std::uint32_t s_uHeight = Bench::s_uQuadSceneHeight;
    constexpr std::uint32_t s_uSide = Bench::s_uQuadSceneSide;
    // White, modulated to alpha 200.
    const Base::CColor s_QuadColour(1.0f, 1.0f, 1.0f, 200.0f / 255.0f);

    const Bench::CQuadScene& GetScene()
    {
        return Bench::QuadScene();
    }

    // Window calls for a renderer without a window to place.
    class CNoWindowCalls : public Engine::IWindowCalls
    {
    public:
        void AdjustWindowRect(Win32::RECT*, std::uint32_t, bool) override {}
        void SetWindowLong(Win32::HWND, std::int32_t, std::uint32_t) override {}
        void SetWindowPos(Win32::HWND, Win32::HWND, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::uint32_t) override
        {
        }
        Win32::RECT GetDesktopWindowRect() override { return Win32::RECT{0, 0, 0, 0}; }
        std::uint32_t GetDesktopWidth() override { return 0; }
        std::uint32_t GetDesktopHeight() override { return 0; }
    };

    // A renderer with an application and a resource manager around it, the
    // scene's texture and material made on it, drawing one frame per call.
    class CRendererScene
    {
    public:
        // Takes the renderer over and starts it.
        explicit CRendererScene(Engine::CRenderer* _pRenderer)
            : m_pRenderer(_pRenderer), m_pManager(new Engine::CResourceManager())
        {
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
            m_Application.SetRenderer(m_pRenderer.get());
            m_pRenderer->Init();
            m_pRenderer->Present();

            const std::vector<std::uint8_t>& vTexture = GetScene().m_vTextureRGBA;
            m_hTexture = m_pManager->GetOrCreateResource<Engine::CTexture>("noise.png");
            m_hTexture->CreateFromPixels(Engine::CTextureDesc(s_uSide, s_uSide, Engine::TextureFormat::R8G8B8A8), 0,
                                         Base::CBuffer(vTexture.data(), static_cast<std::uint32_t>(vTexture.size())));
            m_hMaterial = m_pManager->GetOrCreateResource<Engine::CMaterial>("noise");
            m_hMaterial->SetTexture(m_hTexture);
            m_hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            m_hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
        }

        ~CRendererScene()
        {
            m_pRenderer->Shutdown();
            m_hMaterial = Engine::CTypedResourceHandle<Engine::CMaterial>();
            m_hTexture = Engine::CTypedResourceHandle<Engine::CTexture>();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
        }

        CRendererScene(const CRendererScene&) = delete;
        CRendererScene& operator=(const CRendererScene&) = delete;

        // Draws and presents a frame, then waits until it is drawn.
        void DrawFrame()
        {
            Engine::CViewport* pViewport = m_pRenderer->GetDefaultViewport();
            m_pRenderer->BeginFrame();
            Maths::CMatrix mProjection;
            mProjection.SetOrthographic(static_cast<float>(s_uWidth), -static_cast<float>(s_uHeight), -1.0f, 1.0f);
            Maths::CMatrix mView;
            mView.SetTranslation(Maths::C3DVector(-(s_uWidth / 2.0f), -(s_uHeight / 2.0f), 0.0f));
            pViewport->SetProjectionMatrix(mProjection);
            pViewport->SetViewMatrix(mView);
            pViewport->SetClearColor(Base::CColor(0.125f, 0.25f, 0.375f, 1.0f));
            for (const Maths::CRect<float>& quad : GetScene().m_vQuads)
                pViewport->DrawQuad(quad, m_hMaterial, s_QuadColour);
            m_pRenderer->RenderTargets();
            m_pRenderer->Present();
            Bench::WaitForPresentedFrame(m_pRenderer.get());
        }

    private:
        ::Test::CTestApplication<> m_Application;
        std::unique_ptr<Engine::CRenderer> m_pRenderer;
        Engine::CResourceManager* m_pManager;
        Engine::CTypedResourceHandle<Engine::CTexture> m_hTexture;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterial;
    };

    // Runs in the child: opens an offscreen OpenGL window on llvmpipe with
    // the renderer and the scene, answers "ready" (1) or "failed" (0), then
    // draws one frame for each request byte and answers its duration in
    // seconds, until the parent closes the pipe.
    [[noreturn]] void RunOpenGLChild(int _iRequests, int _iAnswers, int _iThreads)
    {
        if (_iThreads > 0)
            setenv("LP_NUM_THREADS", std::to_string(_iThreads).c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);

        char cReady = 0;
        SDL_Window* pWindow = nullptr;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            Engine::CSdlOpenGLRenderer::RequestPixelFormat();
            pWindow = SDL_CreateWindow("Bench", 0, 0, s_uWidth, s_uHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        CNoWindowCalls window;
        std::unique_ptr<CRendererScene> pScene;
        if (pWindow)
        {
            try
            {
                const Maths::C2DSize<std::uint32_t> size(s_uWidth, s_uHeight);
                pScene.reset(new CRendererScene(
                    new Engine::CSdlOpenGLRenderer(&window, SDL_GetWindowID(pWindow), size, size, false)));
                const char* szRenderer = reinterpret_cast<const char*>(
                    reinterpret_cast<const GLubyte* (*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"))(GL_RENDERER));
                cReady = szRenderer && std::strstr(szRenderer, "llvmpipe") != nullptr;
            }
            catch (const Base::CException&)
            {
                cReady = 0;
            }
        }
        if (write(_iAnswers, &cReady, 1) != 1 || !cReady)
            _exit(1);

        char cRequest = 0;
        while (read(_iRequests, &cRequest, 1) == 1)
        {
            const auto start = std::chrono::steady_clock::now();
            pScene->DrawFrame();
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (write(_iAnswers, &dSeconds, sizeof(dSeconds)) != sizeof(dSeconds))
                break;
        }
        pScene.reset();
        SDL_DestroyWindow(pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _exit(0);
    }

    // The Direct3D 9 renderer over the software device, without a window.
    std::unique_ptr<CRendererScene> MakeSoftwareScene(CNoWindowCalls& _window)
    {
        const Maths::C2DSize<std::uint32_t> size(s_uWidth, s_uHeight);
        return std::unique_ptr<CRendererScene>(new CRendererScene(new Engine::CD3D9Renderer(
            D3D9::Direct3DCreate9(D3D9::D3D_SDK_VERSION), &_window, 0, size, size, false)));
    }

    // The software device's frames per second, measured once.
    double GetSoftwareRendererRate()
    {
        static const double s_dRate = [] {
            CNoWindowCalls window;
            std::unique_ptr<CRendererScene> pScene = MakeSoftwareScene(window);
            pScene->DrawFrame();
            double dTotal = 0.0;
            constexpr int s_iFrames = 20;
            for (int i = 0; i < s_iFrames; ++i)
            {
                const auto start = std::chrono::steady_clock::now();
                pScene->DrawFrame();
                dTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            return s_iFrames / dTotal;
        }();
        return s_dRate;
    }

    void BM_D3D9RendererSoftwareQuads(benchmark::State& _state)
    {
        CNoWindowCalls window;
        std::unique_ptr<CRendererScene> pScene = MakeSoftwareScene(window);
        pScene->DrawFrame();
        double dTotal = 0.0;
        for (auto _ : _state)
        {
            const auto start = std::chrono::steady_clock::now();
            pScene->DrawFrame();
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            _state.SetIterationTime(dSeconds);
            dTotal += dSeconds;
        }
        if (dTotal > 0.0)
            _state.counters["fps"] = static_cast<double>(_state.iterations()) / dTotal;
    }

    void BM_OpenGLRendererQuads(benchmark::State& _state)
    {
        const int iThreads = static_cast<int>(_state.range(0));
        // Measured before the child starts, so that the two never share the
        // machine.
        const double dReference = GetSoftwareRendererRate();
        Bench::CChildFrameTimer scene(&RunOpenGLChild, iThreads);
        if (!scene.IsReady())
        {
            _state.SkipWithError("the OpenGL renderer on llvmpipe is not available");
            return;
        }
        scene.DrawFrame();
        double dTotal = 0.0;
        for (auto _ : _state)
        {
            const double dSeconds = scene.DrawFrame();
            if (dSeconds < 0.0)
            {
                _state.SkipWithError("the OpenGL process ended");
                break;
            }
            _state.SetIterationTime(dSeconds);
            dTotal += dSeconds;
        }
        if (dTotal <= 0.0)
            return;
        const double dRate = static_cast<double>(_state.iterations()) / dTotal;
        _state.counters["fps"] = dRate;
        _state.counters["software_fps"] = dReference;
        const double dRatio = dRate / dReference;
        _state.counters["vs_software"] = dRatio;
        const std::string strThreads = iThreads > 0 ? "LP_NUM_THREADS=1" : "default threads";
        if (iThreads == 1)
            _state.SetLabel(strThreads + (dRatio >= 0.8 ? ", at least 0.8x the software device"
                                                        : ", BELOW 0.8x the software device"));
        else
            _state.SetLabel(strThreads);
    }
}

BENCHMARK(BM_D3D9RendererSoftwareQuads)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenGLRendererQuads)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
