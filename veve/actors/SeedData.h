#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>

namespace Orx
{
    // A kind of crop: the actor's skin, animations and sounds (the state
    // name followed by the growth stage: Idle0 to Idle5, Transition1 to
    // Transition5, Eaten0 to Eaten5), what a harvest yields, how long the
    // stages last, how much it drinks, how often it is harvested and when it
    // is infested. Times in seconds.
    class CSeedData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CSeedData, Game::CGameActorData)
    public:
        static CSeedData* Create() { return new CSeedData(); }
        CSeedData() = default;
        ~CSeedData() override = default;

        Engine::CTypedResourceHandle<CProductData> m_hProductGrown;
        float m_fMinGrowTime = 5.0f;
        float m_fBonusGrowTime = 5.0f;
        float m_fInfestationTime = 10.0f;
        float m_fMinWaterNeeded = 5.0f;
        float m_fBonusWaterNeeded = 5.0f;
        // Negative: never infested.
        float m_fMinTimeBeforeInfestation = -1.0f;
        float m_fBonusTimeBeforeInfestation = 0.0f;
        float m_fInfestationRisk = 0.3f;
        // Stages 3 and 4 together.
        float m_fTimeToRot = 5.0f;
        std::int32_t m_iMinCycles = 5;
        // Read as unsigned: "-1" is 4294967295.
        std::uint32_t m_uBonusCycles = 5;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hThirstAlertMaterial;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hInfestedAlertMaterial;
        bool m_bCanRot = false;
    };

    // "ahsseed": the actor keys, then "ProductGrown", "MinGrowTime",
    // "BonusGrowTime", "MinWaterNeeded", "BonusWaterNeeded", "MinCycles",
    // "MinTimeBeforeInfestation", "BonusTimeBeforeInfestation",
    // "InfestationTime", "InfestationRisk", "BonusCycles", "CanRot",
    // "TimeToRot", "ThirstAlertMaterial" and "InfestedAlertMaterial", direct
    // children of the root, each optional. Numbers that are not numbers give
    // 0; "CanRot" is true only for "TRUE" in any case. A file key that is no
    // valid file name, names a type without loader or a resource of another
    // class is reported with the file and the key and leaves its handle
    // empty.
    class CAhsSeedLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsSeedLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then "ProductGrown" (only with one), the numbers,
    // "CanRot", "TimeToRot", the infestation keys and both alert materials
    // (only with one). Data of another class is reported and nothing of its
    // own is written.
    class CAhsSeedSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsSeedSaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
