#include "base/Color.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
    // A texture in memory that the resource manager can make without an
    // application renderer.
    class CBenchTexture : public Engine::CMemoryTexture
    {
        BASE_DECLARE_TYPE(CBenchTexture, Engine::CMemoryTexture)
    public:
        static CBenchTexture* Create() { return new CBenchTexture(); }
    };

    // A renderer without device and one textured material; the default
    // viewport receives the quads.
    struct CBenchScene
    {
        Engine::CResourceManager m_Manager;
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterial;

        CBenchScene()
        {
            m_Manager.Init();
            m_Renderer.Init();
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_Manager.GetOrCreateResource<CBenchTexture>("Bench.png");
            hTexture->Create(Engine::CTextureDesc(256, 256, Engine::TextureFormat::R8G8B8A8), 0);
            m_hMaterial = m_Manager.GetOrCreateResource<Engine::CMaterial>("Bench.ahsmaterial");
            m_hMaterial->SetTexture(hTexture);
            m_hMaterial->SetUVMax(Maths::C2DVector<float>(0.25f, 0.25f));
        }
        ~CBenchScene()
        {
            m_Renderer.Shutdown();
            m_hMaterial.Release();
            m_Manager.Release();
        }

        // One frame's submissions: quads in rows of 100 over the viewport.
        void Submit(std::int64_t _iQuads)
        {
            m_Renderer.BeginFrame();
            Engine::CViewport* pViewport = m_Renderer.GetDefaultViewport();
            const Base::CColor white(1.0f, 1.0f, 1.0f, 1.0f);
            for (std::int64_t i = 0; i < _iQuads; ++i)
            {
                const float fX = static_cast<float>(i % 100) * 10.0f;
                const float fY = static_cast<float>(i / 100) * 7.0f;
                pViewport->DrawQuad(Maths::CRect<float>(fX, fY, fX + 10.0f, fY + 7.0f), m_hMaterial, white);
            }
            benchmark::DoNotOptimize(pViewport->GetRenderList().data());
        }
    };

    // Submitting the quads of a frame: copying them into the pools and
    // queueing their render items.
    void BM_RenderList_SubmitTexturedQuads(benchmark::State& _state)
    {
        CBenchScene scene;
        for (auto _ : _state)
            scene.Submit(_state.range(0));
        _state.SetItemsProcessed(_state.iterations() * _state.range(0));
    }
    BENCHMARK(BM_RenderList_SubmitTexturedQuads)->Arg(10000)->Unit(benchmark::kMillisecond);

    // A whole frame without a device: submission, then the upload of the
    // pools and the walk over the list with its state comparisons.
    void BM_RenderList_SubmitAndDrawTexturedQuads(benchmark::State& _state)
    {
        CBenchScene scene;
        for (auto _ : _state)
        {
            scene.Submit(_state.range(0));
            scene.m_Renderer.RenderTargets();
            scene.m_Renderer.Present();
        }
        _state.SetItemsProcessed(_state.iterations() * _state.range(0));
    }
    BENCHMARK(BM_RenderList_SubmitAndDrawTexturedQuads)->Arg(10000)->Unit(benchmark::kMillisecond);
}
