#pragma once

#include "base/Convert.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Viewport.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/RecordingDevice.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/render/PixelCoordinates.h"
#include "engine/support/FakeWindowCalls.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // The Direct3D 9 renderer over a recording device over the headless
    // software device, with an application and a resource manager around it
    // so that textures, materials and render textures can be made.
    class CD3D9RendererFixture : public ::testing::Test
    {
    protected:
        static constexpr D3D9::HWND MainWindow = 7;

        CD3D9RendererFixture() : m_pManager(new Engine::CResourceManager())
        {
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        ~CD3D9RendererFixture() override
        {
            if (m_pRenderer)
                m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            m_pRenderer.reset();
        }

        // Makes the renderer and its default viewport (Init) over a software
        // device with the options, for the window of the id (an SDL window
        // the frames are presented to, or none).
        void Make(std::uint32_t _uWidth, std::uint32_t _uHeight, bool _bFullscreen = false,
                  const D3D9::CSoftwareDeviceOptions& _options = D3D9::CSoftwareDeviceOptions(),
                  D3D9::HWND _hWindow = MainWindow)
        {
            const Maths::C2DSize<std::uint32_t> size(_uWidth, _uHeight);
            Make(size, size, _bFullscreen, _options, _hWindow);
        }
        // The same with a back buffer asked for of another size than the
        // window's.
        void Make(const Maths::C2DSize<std::uint32_t>& _windowSize, const Maths::C2DSize<std::uint32_t>& _backBufferSize,
                  bool _bFullscreen, const D3D9::CSoftwareDeviceOptions& _options = D3D9::CSoftwareDeviceOptions(),
                  D3D9::HWND _hWindow = MainWindow)
        {
            m_pRenderer.reset(new Engine::CD3D9Renderer(
                new D3D9::CRecordingDirect3D(new D3D9::CSoftwareDirect3D(_options), m_Recorder), &m_Window, _hWindow,
                _windowSize, _backBufferSize, _bFullscreen));
            m_Application.SetRenderer(m_pRenderer.get());
            m_pRenderer->Init();
        }

        Engine::CD3D9Renderer& Renderer() { return *m_pRenderer; }

        // Submitted coordinates become pixels from the target's top-left
        // corner, y down.
        static void UsePixelCoordinates(Engine::CRenderTarget* _pTarget) { SetPixelCoordinates(_pTarget); }

        // A texture filled from A8R8G8B8 values, given to the renderer as
        // R8G8B8A8 pixels as the image loaders give them, listed under the
        // name with ".png" (materials and textures share one name space).
        Engine::CTypedResourceHandle<Engine::CTexture> MakeTexture(const std::string& _strName, std::uint32_t _uWidth,
                                                                   std::uint32_t _uHeight,
                                                                   const std::vector<std::uint32_t>& _vARGB)
        {
            Base::CBuffer pixels;
            for (std::uint32_t uPixel : _vARGB)
            {
                pixels += Channel(uPixel, 16);
                pixels += Channel(uPixel, 8);
                pixels += Channel(uPixel, 0);
                pixels += Channel(uPixel, 24);
            }
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>(_strName + ".png");
            EXPECT_TRUE(hTexture->CreateFromPixels(
                Engine::CTextureDesc(_uWidth, _uHeight, Engine::TextureFormat::R8G8B8A8), 0, pixels));
            return hTexture;
        }

        Engine::CTypedResourceHandle<Engine::CMaterial> MakeMaterial(
            const std::string& _strName, const Engine::CTypedResourceHandle<Engine::CTexture>& _hTexture,
            std::uint32_t _uFlags = 0, const Maths::CRect<float>& _uv = Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f))
        {
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>(_strName);
            hMaterial->SetTexture(_hTexture);
            hMaterial->SetUVMin(Maths::C2DVector<float>(_uv.left, _uv.top));
            hMaterial->SetUVMax(Maths::C2DVector<float>(_uv.right, _uv.bottom));
            hMaterial->SetFlags(_uFlags);
            return hMaterial;
        }

        // The back buffer as A8R8G8B8 values.
        std::vector<std::uint32_t> ReadBackBuffer()
        {
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            EXPECT_EQ(Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer),
                      D3D9::S_OK);
            std::vector<std::uint32_t> vPixels = ReadSurface(pBackBuffer);
            pBackBuffer->Release();
            return vPixels;
        }

        // The surface the recording device labelled.
        D3D9::IDirect3DSurface9* BackBuffer()
        {
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer);
            pBackBuffer->Release();
            return pBackBuffer;
        }

        D3D9::CCallRecorder m_Recorder;
        CFakeWindowCalls m_Window;
        CTestApplication<> m_Application;
        Engine::CResourceManager* m_pManager;
        std::unique_ptr<Engine::CD3D9Renderer> m_pRenderer;
    };
}
