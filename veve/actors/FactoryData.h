#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/Sound.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CAhsNode;
}

namespace Orx
{
    using MaterialList = std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>>;

    // One kind of production machine: its actor data (skin, animations,
    // sounds) and its production rules. Input slot i takes products of
    // m_InputProducts[i], m_Quantities[i] of them per cycle, and shows
    // m_InputMaterials[i]; the loader keeps the three lists the same length.
    class CFactoryData : public Game::CGameActorData
    {
        BASE_DECLARE_TYPE(CFactoryData, Game::CGameActorData)
    public:
        static CFactoryData* Create() { return new CFactoryData(); }
        CFactoryData() = default;
        ~CFactoryData() override = default;

        float m_fCycleLength = 6.0f;
        std::vector<Engine::CTypedResourceHandle<CProductData>> m_InputProducts;
        // Per input slot, the picture for each fill level: entry k for k + 1
        // products.
        std::vector<MaterialList> m_InputMaterials;
        // The output store's picture for each fill level, as above.
        MaterialList m_OutputMaterials;
        // The sign by missing products: entry k when k + 1 are missing.
        MaterialList m_SignMaterials;
        // The sign when nothing is missing.
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterialOK;
        std::vector<std::uint32_t> m_Quantities;
        Engine::CTypedResourceHandle<CProductData> m_hOutputProduct;
        // Played once for every product made.
        Engine::CTypedResourceHandle<Engine::CSound> m_hSound;
        std::uint32_t m_uMinCycleCount = 2;
        std::uint32_t m_uMaxBonusCycleCount = 2;
        std::uint32_t m_uOutputSize = 4;
        // Entropy added to the running level per second of production.
        float m_fEntropyProduced = 0.0f;
        // The "Name" of the tool that repairs the machine; empty: none does.
        Base::CString m_strRepairToolName;
        bool m_bNeedsMarvin = true;
        // Stored and saved; nothing reads it.
        bool m_bCanBeUpgraded = true;
        bool m_bBreakable = true;
    };

    // "ahsfactory". Every key is optional and keeps its default. An input
    // entry without "Resource" or "Quantity" is reported with the file's
    // name and left out; one without "Materials" gets no pictures. A
    // referenced file that is not of the class its key expects is reported
    // and stays empty, in its place in its list.
    class CAhsFactoryLoader : public Game::CAhsGameActorLoader
    {
        BASE_DECLARE_TYPE(CAhsFactoryLoader, Game::CAhsGameActorLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The actor keys, then every key of the factory; "OutputProduct" and
    // "Sign" always, empty when there is nothing to write under them. Data
    // of another class is reported and nothing of the factory is written.
    class CAhsFactorySaver : public Game::CAhsGameActorSaver
    {
        BASE_DECLARE_TYPE(CAhsFactorySaver, Game::CAhsGameActorSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // What the machines' files share.

    // Each child of the node, in order, requested as a material: a file of
    // another class is reported and kept as an empty entry, so that later
    // entries keep their fill levels.
    MaterialList ReadMaterialList(const Engine::IResource& _data, const Engine::CAhsNode& _node);
    // "OutputProduct" as machines write it: the product's file name, with
    // "Sound" and "Materials" under it; a node without value when the
    // product is invalid.
    void ReadOutputProduct(const Engine::IResource& _data, const Engine::CAhsNode& _node,
                           Engine::CTypedResourceHandle<CProductData>& _hProduct,
                           Engine::CTypedResourceHandle<Engine::CSound>& _hSound, MaterialList& _materials);
    void WriteOutputProduct(Engine::CAhsNode& _root, const Engine::CTypedResourceHandle<CProductData>& _hProduct,
                            const Engine::CTypedResourceHandle<Engine::CSound>& _hSound,
                            const MaterialList& _materials);
    // One "Material" child of the node per entry, holding its name (empty
    // for an empty entry, which reads back empty).
    void WriteMaterials(Engine::CAhsNode& _node, const MaterialList& _materials);
}
