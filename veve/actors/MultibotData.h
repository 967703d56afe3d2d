#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>

namespace Orx
{
    // A machine that works for a while, then waits for the player's click
    // to put one product into its output store.
    class CMultibotData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CMultibotData, Game::CGameActorData)
    public:
        static CMultibotData* Create() { return new CMultibotData(); }
        CMultibotData() = default;
        ~CMultibotData() override = default;

        float m_fMinProductionTime = 5.0f;
        float m_fMaxBonusProductionTime = 1.0f;
        // How long the machine waits for the click; 0 or less: for ever.
        float m_fInteractionTimeLimit = -1.0f;
        // The entropy change of each click-made product; may be negative.
        float m_fEntropyProduced = -2.0f;
        Engine::CTypedResourceHandle<CProductData> m_hOutputProduct;
        // Stored and saved; the machine does not play it.
        Engine::CTypedResourceHandle<Engine::CSound> m_hSound;
        std::uint32_t m_uOutputSize = 5;
        // The output store's picture for each fill level: entry k for k + 1
        // products.
        MaterialList m_OutputMaterials;
    };

    // "ahsmultibot": the actor keys, then the machine's. Every key is
    // optional; a referenced file of another class than its key expects is
    // reported and stays empty.
    class CAhsMultibotLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsMultibotLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then every key of the machine, "OutputProduct" always.
    // Data of another class is reported and nothing of the machine is
    // written.
    class CAhsMultibotSaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsMultibotSaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
