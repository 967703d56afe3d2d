#pragma once

#include "veve/actors/Seed.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/StockPad.h"
#include "veve/actors/Tobrin.h"
#include "veve/actors/VeveLand.h"
#include "veve/actors/VeveLandData.h"
#include "veve/support/MarvinFixture.h"

#include <string>

namespace Test
{
    // Marvin's world with the crop loop's data: plots "Field" of a 64 x 32
    // patch worked by the tools "Hoe" (cleaning), "Can" (watering) and
    // "Spray"; a crop "Corn" without skin (no animation: every timed state
    // is over at its first update) that yields "Corn" products; and tools
    // of any name, a seed bag among them.
    class CCropFixture : public CMarvinFixture
    {
    protected:
        CCropFixture()
        {
            m_hFieldPatch = Ready(Manager().GetOrCreateResource<Engine::CPatchData>("Field.ahspatch"));
            const_cast<Engine::CPatchData&>(*m_hFieldPatch).SetSize(Maths::C2DSize<float>(64.0f, 32.0f));
            m_hLand = Ready(Manager().GetOrCreateResource<Orx::CVeveLandData>("Field.ahsfarmland"));
            Land().m_hPatch = m_hFieldPatch;
            Land().m_strCleaningToolName = "Hoe";
            Land().m_strWateringToolName = "Can";
            Land().m_strSprayToolName = "Spray";
            m_hProduct = Ready(Manager().GetOrCreateResource<Orx::CProductData>("Corn.ahsproduct"));
            m_hSeed = Ready(Manager().GetOrCreateResource<Orx::CSeedData>("Corn.ahsseed"));
            Seed().m_hProductGrown = m_hProduct;
        }
        ~CCropFixture() override
        {
            delete m_pWorld;
            m_pWorld = nullptr;
            m_hSeed.Release();
            m_hProduct.Release();
            m_hLand.Release();
            m_hFieldPatch.Release();
        }

        Orx::CVeveLandData& Land() { return const_cast<Orx::CVeveLandData&>(*m_hLand); }
        Orx::CSeedData& Seed() { return const_cast<Orx::CSeedData&>(*m_hSeed); }

        // A plot placed as a world file places it.
        Orx::CVeveLand* PlacePlot(float _fX, float _fY, std::uint32_t _uObstacleLevel = 0)
        {
            Orx::CVeveLandInstanceInfo info;
            info.m_hData = m_hLand;
            info.m_strTypeName = "VeveLand";
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            info.m_uObstacleLevel = _uObstacleLevel;
            auto* pPlot = dynamic_cast<Orx::CVeveLand*>(m_Game.CreateGameObject(info));
            m_pWorld->AddObject(nullptr, pPlot);
            return pPlot;
        }

        // A plot with a crop of "Corn" just planted.
        Orx::CSeed* Plant(Orx::CVeveLand& _plot)
        {
            _plot.PlantSeed(m_hSeed);
            return _plot.GetSeed();
        }

        // A ready tool of the name lying far away; a bag when it carries a
        // resource.
        Orx::CMarvinTool* PlaceTool(const std::string& _strName,
                                    const Engine::CResourceHandle& _hResource = Engine::CResourceHandle())
        {
            Engine::CTypedResourceHandle<Orx::CMarvinToolData> hData = Ready(
                Manager().GetOrCreateResource<Orx::CMarvinToolData>(_strName + std::to_string(++m_iTool) + ".ahsmarvintool"));
            auto& data = const_cast<Orx::CMarvinToolData&>(*hData);
            data.m_strName = _strName;
            data.m_hResource = _hResource;
            data.m_uUsesCount = 100;
            return Place<Orx::CMarvinTool>("MarvinTool", hData, 900.0f, 700.0f);
        }

        Orx::CProduct* MakeProduct(const Engine::CResourceHandle& _hData)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = "Product";
            return Base::DynamicCast<Orx::CProduct>(m_Game.CreateGameObject(info), true);
        }

        Engine::CTypedResourceHandle<Engine::CPatchData> m_hFieldPatch;
        Engine::CTypedResourceHandle<Orx::CVeveLandData> m_hLand;
        Engine::CTypedResourceHandle<Orx::CProductData> m_hProduct;
        Engine::CTypedResourceHandle<Orx::CSeedData> m_hSeed;
        int m_iTool = 0;
    };
}
