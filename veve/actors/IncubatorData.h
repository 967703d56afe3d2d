#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>

namespace Orx
{
    // A machine of an animal complex that hatches animals from products:
    // its actor data and its production rules.
    class CIncubatorData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CIncubatorData, Game::CGameActorData)
    public:
        static CIncubatorData* Create() { return new CIncubatorData(); }
        CIncubatorData() = default;
        ~CIncubatorData() override = default;

        // The data of the animals it hatches.
        Engine::CTypedResourceHandle<CAnimalData> m_hAnimalOutput;
        // The product it takes.
        Engine::CTypedResourceHandle<CProductData> m_hProductInput;
        // Seconds from the product to the hatching.
        float m_fProductionTime = 5.0f;
        // Animals it hatches before it breaks for good.
        std::uint32_t m_uCycleCount = 6;
    };

    // "ahsincubator": the actor keys, then the incubator's, each optional. A
    // referenced file that is not of the class its key expects is reported
    // with the file and the key and stays empty.
    class CAhsIncubatorLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsIncubatorLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then "ProductionTime", "ProductInput" when valid,
    // "CycleCount" and "AnimalOutput" when valid. Data of another class is
    // reported and nothing of the incubator is written.
    class CAhsIncubatorSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsIncubatorSaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
