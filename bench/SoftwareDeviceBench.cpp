// Frames per second of 2,000 alpha-blended, bilinear-filtered, textured
// 64 x 64 quads at 1024 x 768: the software device next to Mesa's llvmpipe
// drawing the same scene through OSMesa. The device with one thread is
// measured against llvmpipe with LP_NUM_THREADS=1 and is meant to reach at
// least twice its rate; the device with its default threads (one per core)
// against llvmpipe's default threads, at least as fast. The two draw frame
// about frame in the same loop, so that both see the same load on a shared
// machine; each benchmark reports the ratio and says in its label whether it
// reaches its floor. Every timed frame of the device ends once it is drawn:
// Present hands the frame to a drawing thread (with more than one thread)
// and returns, so the benchmark waits for that drawing before it stops the
// clock, as llvmpipe's frame ends with glFinish. Before timing, the two
// pictures are compared: llvmpipe draws with the device's pixel centres (the
// projection moves the scene by half a pixel), and pictures that differ
// beyond the stated tolerance make the benchmark an error. Also reported:
// the megapixels per second of blended bilinear fill, and the frames per
// second of a full-screen textured layer drawn 10 times per frame (the
// overdraw of a busy level) next to memcpy copying the same bytes in cache
// and through main memory.
//
// OSMesa creates llvmpipe once per process and reads LP_NUM_THREADS then, so
// every llvmpipe run draws in a child process of its own, frame by frame on
// the parent's request.
#include "ChildFrameTimer.h"
#include "FrameWait.h"
#include "QuadScene.h"
#include "ThreadClock.h"
#include "engine/render/d3d9/DeviceHelpers.h"
#include "engine/render/d3d9/SoftwareDevice.h"
#include "support/PictureDifference.h"

#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
    constexpr std::uint32_t s_uQuads = Bench::s_uQuadSceneQuads;
    constexpr std::uint32_t s_uSide = Bench::s_uQuadSceneSide;
    // The full-screen layers: a texture stretched over the whole target.
    constexpr std::uint32_t s_uLayers = 10;
    constexpr std::uint32_t s_uLayerTextureWidth = 512;
    constexpr std::uint32_t s_uLayerTextureHeight = 384;
    // Opaque white modulated to alpha 200.
    constexpr std::uint32_t s_uColorARGB = 0xC8FFFFFFu;
    // How far llvmpipe's picture may be from the device's: the tolerance of
    // Test::CPictureDifference. Both rasterise with the same pixel centres
    // and sample the same texels; the rest is rounding and the edges' tie
    // rules.
    using Test::CPictureDifference;
    using Test::ComparePictures;

    struct CVertex
    {
        float m_fX;
        float m_fY;
        float m_fZ;
        std::uint32_t m_uColor;
        float m_fU;
        float m_fV;
    };

    // The shared quad scene as vertices, their indices as a triangle list,
    // and its texture.
    struct CScene
    {
        std::vector<CVertex> m_vVertices;
        std::vector<std::uint16_t> m_vIndices;
        std::vector<std::uint8_t> m_vTextureRGBA;
    };

    const CScene& GetScene()
    {
        static const CScene s_scene = [] {
            CScene scene;
            const Bench::CQuadScene& quads = Bench::QuadScene();
            for (const Maths::CRect<float>& quad : quads.m_vQuads)
            {
                const std::uint16_t uBase = static_cast<std::uint16_t>(scene.m_vVertices.size());
                scene.m_vVertices.push_back({quad.left, quad.top, 0.0f, s_uColorARGB, 0.0f, 0.0f});
                scene.m_vVertices.push_back({quad.right, quad.top, 0.0f, s_uColorARGB, 1.0f, 0.0f});
                scene.m_vVertices.push_back({quad.left, quad.bottom, 0.0f, s_uColorARGB, 0.0f, 1.0f});
                scene.m_vVertices.push_back({quad.right, quad.bottom, 0.0f, s_uColorARGB, 1.0f, 1.0f});
                for (std::uint16_t uOffset : {0, 1, 2, 1, 3, 2})
                    scene.m_vIndices.push_back(static_cast<std::uint16_t>(uBase + uOffset));
            }
            scene.m_vTextureRGBA = quads.m_vTextureRGBA;
            return scene;
        }();
        return s_scene;
    }

    // The software device set up for the scene, drawing one frame per call;
    // _uThreads as the device's options take it.
    class CSoftwareScene
    {
    public:
        explicit CSoftwareScene(std::uint32_t _uThreads)
        {
            using namespace D3D9;
            const CScene& scene = GetScene();
            CSoftwareDeviceOptions options;
            options.m_uThreads = _uThreads;
            m_pD3D = new CSoftwareDirect3D(options);
            D3DPRESENT_PARAMETERS parameters = {};
            parameters.BackBufferWidth = s_uWidth;
            parameters.BackBufferHeight = s_uHeight;
            parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
            parameters.BackBufferCount = 1;
            parameters.SwapEffect = D3DSWAPEFFECT_COPY;
            parameters.Windowed = 1;
            parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
            m_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &m_pDevice);

            D3DXCreateTexture(m_pDevice, s_uSide, s_uSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture);
            D3DLOCKED_RECT locked;
            m_pTexture->LockRect(0, &locked, nullptr, 0);
            for (std::uint32_t uY = 0; uY < s_uSide; ++uY)
                for (std::uint32_t uX = 0; uX < s_uSide; ++uX)
                {
                    const std::uint8_t* pRGBA = &scene.m_vTextureRGBA[(uY * s_uSide + uX) * 4];
                    std::uint8_t* pBGRA = static_cast<std::uint8_t*>(locked.pBits) + uY * locked.Pitch + uX * 4;
                    pBGRA[0] = pRGBA[2];
                    pBGRA[1] = pRGBA[1];
                    pBGRA[2] = pRGBA[0];
                    pBGRA[3] = pRGBA[3];
                }
            m_pTexture->UnlockRect(0);

            const UINT uVertexBytes = static_cast<UINT>(scene.m_vVertices.size() * sizeof(CVertex));
            const UINT uIndexBytes = static_cast<UINT>(scene.m_vIndices.size() * 2);
            m_pDevice->CreateVertexBuffer(uVertexBytes, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &m_pVertices, nullptr);
            m_pDevice->CreateIndexBuffer(uIndexBytes, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIndices,
                                         nullptr);
            void* pData = nullptr;
            m_pVertices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, scene.m_vVertices.data(), uVertexBytes);
            m_pVertices->Unlock();
            m_pIndices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, scene.m_vIndices.data(), uIndexBytes);
            m_pIndices->Unlock();

            // The renderer's default states and material states.
            D3DMATRIX projection = {};
            projection.m[0][0] = 2.0f / s_uWidth;
            projection.m[1][1] = -2.0f / s_uHeight;
            projection.m[2][2] = 0.5f;
            projection.m[3][0] = -1.0f;
            projection.m[3][1] = 1.0f;
            projection.m[3][2] = 0.5f;
            projection.m[3][3] = 1.0f;
            m_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
            m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            m_pDevice->SetTexture(0, m_pTexture);
            m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            m_pDevice->SetStreamSource(0, m_pVertices, 0, sizeof(CVertex));
            m_pDevice->SetIndices(m_pIndices);

            // The layers: a noise texture stretched over the target, drawn
            // s_uLayers times.
            D3DXCreateTexture(m_pDevice, s_uLayerTextureWidth, s_uLayerTextureHeight, 1, 0, D3DFMT_A8R8G8B8,
                              D3DPOOL_MANAGED, &m_pLayerTexture);
            m_pLayerTexture->LockRect(0, &locked, nullptr, 0);
            std::uint32_t uState = 777;
            for (std::uint32_t uY = 0; uY < s_uLayerTextureHeight; ++uY)
                for (std::uint32_t uX = 0; uX < s_uLayerTextureWidth; ++uX)
                {
                    uState = uState * 1664525u + 1013904223u;
                    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + uY * locked.Pitch + uX * 4, &uState, 4);
                }
            m_pLayerTexture->UnlockRect(0);
            std::vector<CVertex> vLayers;
            std::vector<std::uint16_t> vLayerIndices;
            for (std::uint32_t uLayer = 0; uLayer < s_uLayers; ++uLayer)
            {
                // Shifted a little each time, as scrolling layers are.
                const float fShift = static_cast<float>(uLayer) * 0.01f;
                const float fRight = static_cast<float>(s_uWidth) - 0.5f;
                const float fBottom = static_cast<float>(s_uHeight) - 0.5f;
                const std::uint16_t uBase = static_cast<std::uint16_t>(vLayers.size());
                vLayers.push_back({-0.5f, -0.5f, 0.0f, s_uColorARGB, fShift, 0.0f});
                vLayers.push_back({fRight, -0.5f, 0.0f, s_uColorARGB, 1.0f + fShift, 0.0f});
                vLayers.push_back({-0.5f, fBottom, 0.0f, s_uColorARGB, fShift, 1.0f});
                vLayers.push_back({fRight, fBottom, 0.0f, s_uColorARGB, 1.0f + fShift, 1.0f});
                for (std::uint16_t uOffset : {0, 1, 2, 1, 3, 2})
                    vLayerIndices.push_back(static_cast<std::uint16_t>(uBase + uOffset));
            }
            const UINT uLayerBytes = static_cast<UINT>(vLayers.size() * sizeof(CVertex));
            m_pDevice->CreateVertexBuffer(uLayerBytes, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &m_pLayerVertices, nullptr);
            m_pDevice->CreateIndexBuffer(static_cast<UINT>(vLayerIndices.size() * 2), D3DUSAGE_DYNAMIC, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &m_pLayerIndices, nullptr);
            m_pLayerVertices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, vLayers.data(), uLayerBytes);
            m_pLayerVertices->Unlock();
            m_pLayerIndices->Lock(0, 0, &pData, 0);
            std::memcpy(pData, vLayerIndices.data(), vLayerIndices.size() * 2);
            m_pLayerIndices->Unlock();
        }

        ~CSoftwareScene()
        {
            m_pIndices->Release();
            m_pLayerIndices->Release();
            m_pLayerVertices->Release();
            m_pLayerTexture->Release();
            m_pVertices->Release();
            m_pTexture->Release();
            m_pDevice->Release();
            m_pD3D->Release();
        }

        CSoftwareScene(const CSoftwareScene&) = delete;
        CSoftwareScene& operator=(const CSoftwareScene&) = delete;

        void DrawFrame()
        {
            using namespace D3D9;
            m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0);
            m_pDevice->BeginScene();
            m_pDevice->SetTexture(0, m_pTexture);
            m_pDevice->SetStreamSource(0, m_pVertices, 0, sizeof(CVertex));
            m_pDevice->SetIndices(m_pIndices);
            m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, s_uQuads * 4, 0, s_uQuads * 2);
            m_pDevice->EndScene();
            m_pDevice->Present(nullptr, nullptr, 0, nullptr);
            Bench::WaitForPresentedFrame(m_pDevice);
        }

        void DrawLayersFrame()
        {
            using namespace D3D9;
            m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0);
            m_pDevice->BeginScene();
            m_pDevice->SetTexture(0, m_pLayerTexture);
            m_pDevice->SetStreamSource(0, m_pLayerVertices, 0, sizeof(CVertex));
            m_pDevice->SetIndices(m_pLayerIndices);
            m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, s_uLayers * 4, 0, s_uLayers * 2);
            m_pDevice->EndScene();
            m_pDevice->Present(nullptr, nullptr, 0, nullptr);
            Bench::WaitForPresentedFrame(m_pDevice);
        }

        // The back buffer's pixels as blue, green, red, alpha bytes, top row
        // first; empty when it cannot be read.
        std::vector<std::uint8_t> ReadPicture()
        {
            using namespace D3D9;
            std::vector<std::uint8_t> vPixels;
            IDirect3DSurface9* pBackBuffer = nullptr;
            if (m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer) != S_OK)
                return vPixels;
            D3DLOCKED_RECT locked;
            if (pBackBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY) == S_OK)
            {
                for (std::uint32_t uY = 0; uY < s_uHeight; ++uY)
                {
                    const std::uint8_t* pRow = static_cast<const std::uint8_t*>(locked.pBits) + uY * locked.Pitch;
                    vPixels.insert(vPixels.end(), pRow, pRow + s_uWidth * 4);
                }
                pBackBuffer->UnlockRect();
            }
            pBackBuffer->Release();
            return vPixels;
        }

    private:
        D3D9::IDirect3D9* m_pD3D = nullptr;
        D3D9::IDirect3DDevice9* m_pDevice = nullptr;
        D3D9::IDirect3DTexture9* m_pTexture = nullptr;
        D3D9::IDirect3DVertexBuffer9* m_pVertices = nullptr;
        D3D9::IDirect3DIndexBuffer9* m_pIndices = nullptr;
        D3D9::IDirect3DTexture9* m_pLayerTexture = nullptr;
        D3D9::IDirect3DVertexBuffer9* m_pLayerVertices = nullptr;
        D3D9::IDirect3DIndexBuffer9* m_pLayerIndices = nullptr;
    };

    // Runs in the child: sets llvmpipe up for the scene, answers "ready"
    // (1) or "failed" (0), then draws one frame for each request byte and
    // answers its duration in seconds, until the parent closes the pipe.
    [[noreturn]] void RunLlvmpipeChild(int _iRequests, int _iAnswers, int _iThreads)
    {
        if (_iThreads > 0)
            setenv("LP_NUM_THREADS", std::to_string(_iThreads).c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);

        const CScene& scene = GetScene();
        std::vector<std::uint32_t> vPixels(static_cast<std::size_t>(s_uWidth) * s_uHeight);
        OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 0, 0, 0, nullptr);
        char cReady = context && OSMesaMakeCurrent(context, vPixels.data(), GL_UNSIGNED_BYTE, s_uWidth, s_uHeight);
        if (cReady && std::strstr(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "llvmpipe") == nullptr)
            cReady = 0;
        // The top row first, as the device's back buffer.
        if (cReady)
            OSMesaPixelStore(OSMESA_Y_UP, 0);
        if (write(_iAnswers, &cReady, 1) != 1 || !cReady)
            _exit(1);

        GLuint uTexture = 0;
        glGenTextures(1, &uTexture);
        glBindTexture(GL_TEXTURE_2D, uTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s_uSide, s_uSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     scene.m_vTextureRGBA.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, s_uWidth, s_uHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The device's pixel centres: pixel (x, y) is sampled at the
        // scene's point (x, y), where OpenGL samples (x + 0.5, y + 0.5). The
        // view reaches half a pixel further up and left to match.
        glOrtho(-0.5, s_uWidth - 0.5, s_uHeight - 0.5, -0.5, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        // The same vertices with the colour as red, green, blue, alpha bytes.
        std::vector<std::uint8_t> vColors;
        for (std::size_t i = 0; i < scene.m_vVertices.size(); ++i)
        {
            vColors.push_back(static_cast<std::uint8_t>(s_uColorARGB >> 16));
            vColors.push_back(static_cast<std::uint8_t>(s_uColorARGB >> 8));
            vColors.push_back(static_cast<std::uint8_t>(s_uColorARGB));
            vColors.push_back(static_cast<std::uint8_t>(s_uColorARGB >> 24));
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(CVertex), &scene.m_vVertices[0].m_fX);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, vColors.data());
        glTexCoordPointer(2, GL_FLOAT, sizeof(CVertex), &scene.m_vVertices[0].m_fU);

        char cRequest = 0;
        while (read(_iRequests, &cRequest, 1) == 1)
        {
            if (cRequest == Bench::CChildFrameTimer::s_cSendPicture)
            {
                if (!Bench::CChildFrameTimer::SendPicture(_iAnswers, vPixels.data(), vPixels.size() * 4))
                    break;
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            glClearColor(0.125f, 0.25f, 0.375f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.m_vIndices.size()), GL_UNSIGNED_SHORT,
                           scene.m_vIndices.data());
            glFinish();
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (write(_iAnswers, &dSeconds, sizeof(dSeconds)) != sizeof(dSeconds))
                break;
        }
        OSMesaDestroyContext(context);
        _exit(0);
    }

    template <class TClock>
    double SecondsSince(const TClock& _start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

    // The device's picture next to llvmpipe's; an error on the benchmark when
    // they differ beyond the tolerance or cannot be read.
    bool CheckSamePicture(benchmark::State& _state, CSoftwareScene& _scene, Bench::CChildFrameTimer& _reference)
    {
        const std::vector<std::uint8_t> vPicture = _scene.ReadPicture();
        const std::vector<std::uint8_t> vReference = _reference.ReadPicture();
        const std::size_t uBytes = static_cast<std::size_t>(s_uWidth) * s_uHeight * 4;
        if (vPicture.size() != uBytes || vReference.size() != uBytes)
        {
            _state.SkipWithError("the pictures cannot be read back");
            return false;
        }
        const CPictureDifference difference = ComparePictures(vPicture, vReference);
        _state.counters["picture_mean_diff"] = difference.m_dMean;
        _state.counters["picture_far_share"] = difference.m_dFarShare;
        if (difference.IsWithinTolerance())
            return true;
        char szError[192];
        std::snprintf(szError, sizeof(szError),
                      "the pictures differ: mean channel difference %.2f (at most %.2f), %.2f%% of pixels more than "
                      "%u apart (at most %.2f%%)",
                      difference.m_dMean, CPictureDifference::MaxMean, 100.0 * difference.m_dFarShare,
                      CPictureDifference::FarChannel, 100.0 * CPictureDifference::MaxFarShare);
        _state.SkipWithError(szError);
        return false;
    }

    // The device with one thread (argument 1) or its default threads (0),
    // frame about frame with llvmpipe given the same threads.
    void BM_SoftwareDeviceQuads(benchmark::State& _state)
    {
        const std::uint32_t uThreads = static_cast<std::uint32_t>(_state.range(0));
        CSoftwareScene scene(uThreads);
        Bench::CChildFrameTimer reference(&RunLlvmpipeChild, static_cast<int>(uThreads));
        scene.DrawFrame();
        if (reference.IsReady())
        {
            reference.DrawFrame();
            if (!CheckSamePicture(_state, scene, reference))
                return;
        }
        double dTotal = 0.0;
        double dReferenceTotal = 0.0;
        for (auto _ : _state)
        {
            const auto start = std::chrono::steady_clock::now();
            scene.DrawFrame();
            const double dSeconds = SecondsSince(start);
            _state.SetIterationTime(dSeconds);
            dTotal += dSeconds;
            if (reference.IsReady())
            {
                _state.PauseTiming();
                const double dReference = reference.DrawFrame();
                dReferenceTotal = dReference < 0.0 || dReferenceTotal < 0.0 ? -1.0 : dReferenceTotal + dReference;
                _state.ResumeTiming();
            }
        }
        const double dFrames = static_cast<double>(_state.iterations());
        const double dRate = dFrames / dTotal;
        _state.counters["fps"] = dRate;
        _state.counters["Mpix_per_s"] = dRate * s_uQuads * s_uSide * s_uSide / 1.0e6;
        const double dFloor = uThreads == 1 ? 2.0 : 1.0;
        const std::string strReference = uThreads == 1 ? "llvmpipe LP_NUM_THREADS=1" : "llvmpipe default threads";
        if (!reference.IsReady() || dReferenceTotal <= 0.0)
        {
            _state.SetLabel("no " + strReference + " to compare with");
            return;
        }
        const double dReferenceRate = dFrames / dReferenceTotal;
        const double dRatio = dRate / dReferenceRate;
        _state.counters["llvmpipe_fps"] = dReferenceRate;
        _state.counters["vs_llvmpipe"] = dRatio;
        char acFloor[16];
        std::snprintf(acFloor, sizeof(acFloor), "%.1fx ", dFloor);
        _state.SetLabel((dRatio >= dFloor ? "at least " : "BELOW ") + std::string(acFloor) + strReference);
    }

    // A reference copy: memcpy of one target's bytes per layer, from a
    // source to a destination of _uBufferBytes each, taken in turn at
    // successive offsets. Buffers of one target stay in cache; buffers
    // larger together than the last-level cache go to main memory, as each
    // slice is pushed out of the cache before the copies come round to it
    // again.
    class CCopyReference
    {
    public:
        CCopyReference(std::size_t _uBufferBytes, std::size_t _uCopyBytes)
            : m_vSource(_uBufferBytes, 0x5A), m_vTarget(_uBufferBytes, 0), m_uCopyBytes(_uCopyBytes)
        {
            // Touched once, so that no page is first faulted in while timed.
            Copy(_uBufferBytes / _uCopyBytes);
            m_dSeconds = 0.0;
            m_dBytes = 0.0;
        }

        // Copies _uCount times on the calling thread's processor time.
        void Copy(std::size_t _uCount)
        {
            const double dStart = Bench::ThreadSeconds();
            for (std::size_t i = 0; i < _uCount; ++i)
            {
                if (m_uOffset + m_uCopyBytes > m_vSource.size())
                    m_uOffset = 0;
                m_vSource[m_uOffset] = static_cast<std::uint8_t>(i);
                std::memcpy(m_vTarget.data() + m_uOffset, m_vSource.data() + m_uOffset, m_uCopyBytes);
                benchmark::DoNotOptimize(m_vTarget.data());
                benchmark::ClobberMemory();
                m_uOffset += m_uCopyBytes;
            }
            m_dSeconds += Bench::ThreadSeconds() - dStart;
            m_dBytes += static_cast<double>(_uCount * m_uCopyBytes);
        }

        // Bytes read and written per second: each byte copied counts twice,
        // as each pixel the fill blends is read and written.
        double GetRate() const { return 2.0 * m_dBytes / m_dSeconds; }

    private:
        std::vector<std::uint8_t> m_vSource;
        std::vector<std::uint8_t> m_vTarget;
        std::size_t m_uCopyBytes;
        std::size_t m_uOffset = 0;
        double m_dSeconds = 0.0;
        double m_dBytes = 0.0;
    };

    // The main-memory reference's buffers, each: 512 MB together, beyond
    // the last-level cache of the machines the benchmark runs on.
    constexpr std::size_t s_uMemoryCopyBytes = std::size_t(256) << 20;

    // Next to each frame of layers, two reference copies move as many bytes
    // as the layers blend: one within a buffer of the target's size (3 MB,
    // in cache), one through buffers of 256 MB (main memory). The fill's
    // rate counts the bytes the layers read from and write to the target, 8
    // per pixel, and the copies' the bytes they read and write, 8 per pixel
    // copied; with one thread the fill is meant to reach at least 25% of the
    // main-memory copy's rate. All rates are taken over the thread's
    // processor time (with one thread the device draws on the calling
    // thread), so that other processes sharing the processor count against
    // none of them.
    void BM_SoftwareDeviceLayers(benchmark::State& _state)
    {
        const bool bOneThread = _state.range(0) == 1;
        CSoftwareScene scene(static_cast<std::uint32_t>(_state.range(0)));
        const std::size_t uFrameBytes = static_cast<std::size_t>(s_uWidth) * s_uHeight * 4;
        std::unique_ptr<CCopyReference> pCacheCopy;
        std::unique_ptr<CCopyReference> pMemoryCopy;
        if (bOneThread)
        {
            pCacheCopy = std::make_unique<CCopyReference>(uFrameBytes, uFrameBytes);
            pMemoryCopy = std::make_unique<CCopyReference>(s_uMemoryCopyBytes, uFrameBytes);
        }
        scene.DrawLayersFrame();
        double dTotal = 0.0;
        double dThreadTotal = 0.0;
        for (auto _ : _state)
        {
            const auto start = std::chrono::steady_clock::now();
            const double dThreadStart = Bench::ThreadSeconds();
            scene.DrawLayersFrame();
            dThreadTotal += Bench::ThreadSeconds() - dThreadStart;
            const double dSeconds = SecondsSince(start);
            _state.SetIterationTime(dSeconds);
            dTotal += dSeconds;
            if (bOneThread)
            {
                _state.PauseTiming();
                pCacheCopy->Copy(s_uLayers);
                pMemoryCopy->Copy(s_uLayers);
                _state.ResumeTiming();
            }
        }
        const double dFrames = static_cast<double>(_state.iterations());
        const double dPixels = dFrames * s_uLayers * s_uWidth * s_uHeight;
        const double dRate = dFrames / dTotal;
        _state.counters["fps"] = dRate;
        _state.counters["Mpix_per_s"] = dPixels / dTotal / 1.0e6;
        std::string strLabel = bOneThread ? "1 thread" : "default threads";
        if (bOneThread)
        {
            const double dFillRate = dPixels * 8.0 / dThreadTotal;
            _state.counters["cpu_Mpix_per_s"] = dPixels / dThreadTotal / 1.0e6;
            _state.counters["fill_GB_per_s"] = dFillRate / 1.0e9;
            _state.counters["cache_copy_GB_per_s"] = pCacheCopy->GetRate() / 1.0e9;
            _state.counters["memory_copy_GB_per_s"] = pMemoryCopy->GetRate() / 1.0e9;
            _state.counters["vs_cache_copy"] = dFillRate / pCacheCopy->GetRate();
            const double dShare = dFillRate / pMemoryCopy->GetRate();
            _state.counters["vs_memory_copy"] = dShare;
            strLabel += dShare >= 0.25 ? ", at least 25% of a 256 MB memcpy's rate"
                                       : ", BELOW 25% of a 256 MB memcpy's rate";
        }
        _state.SetLabel(strLabel);
    }
}

BENCHMARK(BM_SoftwareDeviceQuads)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SoftwareDeviceLayers)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
