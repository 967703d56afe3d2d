#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "game/GameObjectInstanceInfo.h"

namespace Orx
{
    // One kind of farm animal: its actor data (skin, animations per state
    // and age, sounds per state) and the rates of its needs, production and
    // growth.
    class CAnimalData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CAnimalData, Game::CGameActorData)
    public:
        static CAnimalData* Create() { return new CAnimalData(); }
        CAnimalData() = default;
        ~CAnimalData() override = default;

        // Seconds a grown, healthy animal needs for one product.
        float m_fProductionTime = 5.0f;
        // Food and water lost per second.
        float m_fHungerRate = 0.1f;
        float m_fThirstRate = 0.15f;
        float m_fWalkSpeed = 30.0f;
        // Kept with the data; young animals use the grown rates.
        float m_fYoungHungerRate = 0.1f;
        float m_fYoungThirstRate = 0.15f;
        float m_fYoungWalkSpeed = 20.0f;
        // Seconds of being fed and watered until a young animal is grown.
        float m_fGrowthTime = 30.0f;
        // The "Name" of the tool that cures; empty: no tool does.
        Base::CString m_strCurringToolName;
        // Drawn over a sick animal.
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hSickMaterial;
    };

    // A placed animal: "StartAsGrownUp" true makes it young (the flag is the
    // animal's youth for its whole life, and growing up clears it).
    class CAnimalInstanceInfo : public Game::CGameObjectInstanceInfo
    {
        BASE_DECLARE_TYPE(CAnimalInstanceInfo, Game::CGameObjectInstanceInfo)
    public:
        CAnimalInstanceInfo() = default;
        CAnimalInstanceInfo(const CAnimalInstanceInfo&) = default;
        CAnimalInstanceInfo& operator=(const CAnimalInstanceInfo&) = default;
        ~CAnimalInstanceInfo() override = default;

        // The placed-object keys, then "StartAsGrownUp" anywhere under the
        // node. A null node reads nothing.
        void Load(const Engine::CAhsNode* _pNode) override;
        // "StartAsGrownUp" first, then the placed-object keys. A null node
        // writes nothing.
        void Save(Engine::CAhsNode* _pNode) const override;

        bool m_bStartAsGrownUp = false;
    };

    // "ahsanimal": the actor keys, then the animal's, each optional. A
    // "SickMaterial" that is not a material is reported with the file and
    // stays empty.
    class CAhsAnimalLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsAnimalLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then every animal key ("SickMaterial" empty when
    // there is none). Data of another class is reported and nothing of the
    // animal is written.
    class CAhsAnimalSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsAnimalSaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
