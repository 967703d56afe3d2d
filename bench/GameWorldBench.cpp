/*
 * Times a game world of 10,000 objects in three ways: one frame's update and render onto a render
 * target on a null renderer, the update alone of a world that is never activated, and
 * std::stable_sort of its display list as a reference. Every benchmark builds the same world from
 * a fixed seed. Before each timed iteration, every object gets a new y outside the timing, so each
 * sort starts from fresh disorder.
 */
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameObject.h"
#include "game/GameObjectData.h"
#include "game/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
    // Also the per-iteration item count, so the reported rate is objects per second.
    constexpr int s_iObjectCount = 10000;

    class CBenchObject : public Game::CGameObject
    {
    public:
        explicit CBenchObject(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObject(_info) {}
        // Every object has the same 16 x 16 bounds, so only layer, depth and y tell objects apart
        // in the order.
        Maths::CRect<float> GetLocalBounds() const override { return Maths::CRect<float>(0.0f, 0.0f, 16.0f, 16.0f); }
    };

    // A world of objects of random layer, depth and y, with ready data, and
    // a render target on a renderer without device.
    struct CBenchWorld
    {
        Engine::CResourceManager m_Manager;
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        Engine::CRenderTarget m_Target{0, &m_Renderer, Maths::CRect<std::uint32_t>(0, 0, 1024, 768)};
        Engine::CTypedResourceHandle<Game::CGameObjectData> m_hData;
        Game::CWorld* m_pWorld = nullptr;
        std::vector<Game::CGameObject*> m_Objects;
        // A fixed seed gives every benchmark and every run the same layers, depths and positions.
        std::mt19937 m_Random{1234};

        CBenchWorld()
        {
            m_Manager.Init();
            m_hData = m_Manager.GetOrCreateResource<Game::CGameObjectData>("Bench");
            // No data is loaded for "Bench". Marking it ready by hand through the const handle
            // lets every object use it.
            const_cast<Game::CGameObjectData*>(m_hData.Get())->SetReady();
            m_pWorld = new Game::CWorld("Bench");
            std::uniform_int_distribution<int> layer(1, 6);
            std::uniform_int_distribution<std::uint32_t> depth(0, 15);
            for (int i = 0; i < s_iObjectCount; ++i)
            {
                Game::CGameObjectInstanceInfo info;
                info.m_hData = m_hData;
                // Layers are drawn from 1 to 6 and depths from 0 to 15, so many objects share a
                // layer and depth and differ only by y.
                info.m_DisplayLayer = static_cast<Game::DisplayLayer::Type>(layer(m_Random));
                info.m_Depth = depth(m_Random);
                CBenchObject* pObject = new CBenchObject(info);
                pObject->Init(info);
                m_pWorld->AddObject(nullptr, pObject);
                m_Objects.push_back(pObject);
            }
            Jitter();
        }
        ~CBenchWorld()
        {
            // Only the world is deleted here; m_Objects holds the same pointers for Jitter.
            delete m_pWorld;
            m_hData.Release();
            m_Manager.Release();
        }

        // New y for every object, so that each frame's sort has work to do.
        void Jitter()
        {
            std::uniform_real_distribution<float> y(0.0f, 768.0f);
            for (Game::CGameObject* pObject : m_Objects)
                pObject->SetPosY(y(m_Random));
        }
    };

    void BM_WorldUpdateAndRender(benchmark::State& _state)
    {
        CBenchWorld bench;
        bench.m_pWorld->Activate();
        Engine::CRenderTarget* pTarget = &bench.m_Target;
        for (auto _ : _state)
        {
            // Jitter's 10,000 random draws stay outside the timing, so only update and render are
            // measured.
            _state.PauseTiming();
            bench.Jitter();
            _state.ResumeTiming();
            bench.m_pWorld->Update(0.016f);
            bench.m_pWorld->Render(pTarget);
        }
        _state.SetItemsProcessed(_state.iterations() * s_iObjectCount);
    }
    BENCHMARK(BM_WorldUpdateAndRender)->Unit(benchmark::kMillisecond);

    // A deactivated world's update is its sort (nothing is queued).
    void BM_WorldSort(benchmark::State& _state)
    {
        CBenchWorld bench;
        for (auto _ : _state)
        {
            _state.PauseTiming();
            bench.Jitter();
            _state.ResumeTiming();
            bench.m_pWorld->Update(0.016f);
        }
        _state.SetItemsProcessed(_state.iterations() * s_iObjectCount);
    }
    BENCHMARK(BM_WorldSort)->Unit(benchmark::kMillisecond);

    // The reference: std::stable_sort of the same pointers by the same order.
    void BM_StableSortReference(benchmark::State& _state)
    {
        CBenchWorld bench;
        // The list is copied once and sorted in place each iteration, so every sort starts from
        // the previous order with new y values.
        std::vector<Game::CGameObject*> list = bench.m_pWorld->GetDisplayList();
        for (auto _ : _state)
        {
            _state.PauseTiming();
            bench.Jitter();
            _state.ResumeTiming();
            // A comes before B when B is drawn after A, which gives ascending draw order.
            std::stable_sort(list.begin(), list.end(), [](const Game::CGameObject* _pA, const Game::CGameObject* _pB) {
                return _pB->IsDrawnAfter(*_pA);
            });
            benchmark::DoNotOptimize(list.data());
        }
        _state.SetItemsProcessed(_state.iterations() * s_iObjectCount);
    }
    BENCHMARK(BM_StableSortReference)->Unit(benchmark::kMillisecond);
}
