#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/Sound.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>

namespace Orx
{
    // What both kinds of trough share: their portions and their pictures.
    // Areas are in the trough's own coordinates.
    class CTroughData : public Game::CGameObjectData
    {
        BASE_DECLARE_TYPE(CTroughData, Game::CGameObjectData)
    public:
        static CTroughData* Create() { return new CTroughData(); }
        CTroughData() = default;
        ~CTroughData() override = default;

        std::uint32_t m_uCapacity = 5;
        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
        Maths::CRect<float> m_ContentArea{0.0f, 0.0f, 0.0f, 0.0f};
        Maths::CRect<float> m_AlertArea{0.0f, 0.0f, 0.0f, 0.0f};
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hAlertMaterial;
        // Played once each time the trough becomes empty.
        Engine::CTypedResourceHandle<Engine::CSound> m_hAlertSound;
        // Entry n - 1 is shown while the trough holds n portions.
        MaterialList m_QuantityMaterials;
        // Where an animal stands, from the trough's world position.
        Maths::C2DVector<float> m_vGrabbingPosition{0.0f, 0.0f};
    };

    // "ahswatertrough": refilled by Marvin with the tool of this "Name";
    // empty: no tool refills it.
    class CWaterTroughData : public CTroughData
    {
        BASE_DECLARE_TYPE(CWaterTroughData, CTroughData)
    public:
        static CWaterTroughData* Create() { return new CWaterTroughData(); }
        CWaterTroughData() = default;
        ~CWaterTroughData() override = default;

        Base::CString m_strRefillToolName;
    };

    // "ahsfoodtrough": refilled by one product of this kind.
    class CFoodTroughData : public CTroughData
    {
        BASE_DECLARE_TYPE(CFoodTroughData, CTroughData)
    public:
        static CFoodTroughData* Create() { return new CFoodTroughData(); }
        CFoodTroughData() = default;
        ~CFoodTroughData() override = default;

        Engine::CTypedResourceHandle<CProductData> m_hRefillingProduct;
    };

    // The trough keys, each optional. A referenced file that is not of the
    // class its key expects is reported with the file and the key and stays
    // empty; in "QuantityMaterials" it stays as an empty entry in its place.
    class CAhsTroughLoader : public Game::CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsTroughLoader, Game::CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The trough keys, then "RefillToolName".
    class CAhsWaterTroughLoader : public CAhsTroughLoader
    {
        BASE_DECLARE_TYPE(CAhsWaterTroughLoader, CAhsTroughLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // The trough keys, then "RefillingProduct".
    class CAhsFoodTroughLoader : public CAhsTroughLoader
    {
        BASE_DECLARE_TYPE(CAhsFoodTroughLoader, CAhsTroughLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "Capacity", the two areas and "GrabbingPosition" always; the files only
    // when their handles are valid, "QuantityMaterials" only when not empty.
    // Data of another class is reported and nothing is written.
    class CAhsTroughSaver : public Game::CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsTroughSaver, Game::CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // The trough keys, then "RefillToolName" always.
    class CAhsWaterTroughSaver : public CAhsTroughSaver
    {
        BASE_DECLARE_TYPE(CAhsWaterTroughSaver, CAhsTroughSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // The trough keys, then "RefillingProduct" always (empty when invalid).
    class CAhsFoodTroughSaver : public CAhsTroughSaver
    {
        BASE_DECLARE_TYPE(CAhsFoodTroughSaver, CAhsTroughSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
