// The crop loop's frame: a field of 10 x 10 planted plots, updated and
// drawn (null renderer) at 60 frames a second, once with every crop
// infested long enough to spread its infestation each frame and once with
// none. The spreading must cost less than 5 % of a 60 Hz frame (0.83 ms).
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/PatchData.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/World.h"
#include "veve/actors/Seed.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/VeveLand.h"
#include "veve/actors/VeveLandData.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/VeveInitActions.h"
#include "veve/support/ActorResources.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // Ten by ten, 100 plots.
    constexpr int s_iSide = 10;
    constexpr float s_fFrame = 1.0f / 60.0f;

    // The farm application around a null renderer, an animation player and
    // a resource manager; plots of a 64 x 32 patch side by side, each with
    // a crop of a one-triangle skin whose "Eaten0" lasts for the whole run.
    struct CCropField
    {
        ::Test::CTestApplication<Orx::CHaldrun> m_Game;
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        Engine::CRenderTarget m_Target{0, &m_Renderer, Maths::CRect<std::uint32_t>(0, 0, 1024, 768)};
        // The manager is created here and handed to the game; the destructor releases it and
        // detaches it again.
        Engine::CResourceManager* m_pManager = new Engine::CResourceManager();
        Engine::CAnimationPlayer m_Player;
        Engine::CTypedResourceHandle<Orx::CVeveLandData> m_hLand;
        Engine::CTypedResourceHandle<Orx::CSeedData> m_hSeed;
        Game::CWorld* m_pWorld = nullptr;
        std::vector<Orx::CVeveLand*> m_Plots;

        explicit CCropField(bool _bSpreading)
        {
            m_Game.SetRenderer(&m_Renderer);
            m_Game.ReplaceResourceManager(m_pManager);
            m_Game.SetAnimationPlayer(&m_Player);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
            m_Player.Activate();
            Orx::AddObjectFactories(*m_Game.GetGameObjectFactoryRegistry(), Orx::GetObjectTypes());

            Engine::CTypedResourceHandle<Engine::CPatchData> hPatch =
                m_pManager->GetOrCreateResource<Engine::CPatchData>("Field.ahspatch");
            // The handles give const access, hence the const_cast; the 64 x 32 size matches the
            // plot spacing used below.
            const_cast<Engine::CPatchData&>(*hPatch).SetSize(Maths::C2DSize<float>(64.0f, 32.0f));
            Ready(hPatch);
            m_hLand = m_pManager->GetOrCreateResource<Orx::CVeveLandData>("Field.ahsfarmland");
            const_cast<Orx::CVeveLandData&>(*m_hLand).m_hPatch = hPatch;
            const_cast<Orx::CVeveLandData&>(*m_hLand).m_fWaterAmount = 1.0e6f;
            Ready(m_hLand);

            m_hSeed = m_pManager->GetOrCreateResource<Orx::CSeedData>("Corn.ahsseed");
            auto& seed = const_cast<Orx::CSeedData&>(*m_hSeed);
            seed.m_hSkin = ::Test::MakeTriangleSkin(*m_pManager, "Corn.ahsskin");
            Engine::CTypedResourceHandle<Engine::CAnimation> hEaten =
                m_pManager->GetOrCreateResource<Engine::CAnimation>("Eaten0.ahsanimation");
            // The length keeps "Eaten0" playing through the whole run.
            hEaten->SetLength(1.0e6f);
            Ready(hEaten);
            seed.SetAnimation("Eaten0", hEaten);
            // Spreading from the first update on, and eaten for ever.
            seed.m_fInfestationTime = _bSpreading ? 0.0f : 10.0f;
            Ready(m_hSeed);

            m_pWorld = new Game::CWorld("Field");
            m_pWorld->Activate();
            for (int iRow = 0; iRow < s_iSide; ++iRow)
            {
                for (int iColumn = 0; iColumn < s_iSide; ++iColumn)
                {
                    Orx::CVeveLandInstanceInfo info;
                    info.m_hData = m_hLand;
                    info.m_strTypeName = "VeveLand";
                    // Plots sit edge to edge: column 3, row 2 lands at (192, 64).
                    info.m_vPosition = Maths::C2DVector<float>(64.0f * iColumn, 32.0f * iRow);
                    // dynamic_cast yields null if the factory made anything other than a
                    // CVeveLand.
                    auto* pPlot = dynamic_cast<Orx::CVeveLand*>(m_Game.CreateGameObject(info));
                    m_pWorld->AddObject(nullptr, pPlot);
                    pPlot->PlantSeed(m_hSeed);
                    if (_bSpreading)
                        pPlot->Infest();
                    m_Plots.push_back(pPlot);
                }
            }
        }
        ~CCropField()
        {
            // The world and its plots are deleted first, while the seed, land data and manager
            // they refer to still exist; the game's links are then cleared in reverse order of
            // setting.
            delete m_pWorld;
            m_hSeed.Release();
            m_hLand.Release();
            m_Game.SetAnimationPlayer(nullptr);
            m_pManager->Release();
            m_Game.ReplaceResourceManager(nullptr);
            m_Game.SetRenderer(nullptr);
        }

        template <class T>
        static void Ready(const Engine::CTypedResourceHandle<T>& _hResource)
        {
            // Both states are set by hand, since no resource here comes from a file.
            _hResource->SetLoaded();
            _hResource->SetReady();
        }

        void Frame()
        {
            Engine::CRenderTarget* pTarget = &m_Target;
            m_pWorld->Update(s_fFrame);
            m_pWorld->Render(pTarget);
            // The render list and stacks are emptied every frame so they do not grow across
            // iterations.
            m_Target.ClearRenderList();
            m_Target.ResetStacks();
        }
    };

    // Argument 1: every crop spreads each frame; 0: none does.
    void BM_CropFieldFrame(benchmark::State& _state)
    {
        // Argument 0 or 1 chooses the field without or with spreading.
        const bool bSpreading = _state.range(0) != 0;
        CCropField field(bSpreading);
        // One untimed frame first, so work done only on the first update is not measured.
        field.Frame();
        for (auto _ : _state)
            field.Frame();
        int iSpreading = 0;
        for (const Orx::CVeveLand* pPlot : field.m_Plots)
            iSpreading += pPlot->GetSeed() && pPlot->GetSeed()->IsInfested() ? 1 : 0;
        // Expects all 100 crops infested with spreading and none without; otherwise the figure is
        // discarded as an error.
        if (iSpreading != (bSpreading ? s_iSide * s_iSide : 0))
            _state.SkipWithError("the field did not keep its crops");
        _state.counters["spreading"] = iSpreading;
    }
    // Both cases run, 0 then 1, in microseconds.
    BENCHMARK(BM_CropFieldFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}
