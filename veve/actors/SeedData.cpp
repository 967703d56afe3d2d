/*
 * Reads and writes a crop kind's data as children of the actor data's root. The loader gets the
 * data resource by name, lets the actor loader read its own keys, then reads each seed key it
 * finds. Any absent key keeps the member initialiser's default. The saver writes the actor keys
 * first, then every number and flag, and writes a file key only for a valid handle, so a saved
 * file reloads to the same data.
 */
#include "veve/actors/SeedData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    namespace
    {
        // An absent key leaves the field at its current value, so missing keys keep their
        // defaults.
        void ReadFloat(const Engine::CAhsNode& _root, const Engine::CAhsKey& _key, float& _fField)
        {
            if (const Engine::CAhsNode* pNode = _root.FindChild(_key.GetCRC()))
                _fField = Base::ConvertToFloat(pNode->GetValue());
        }
    }

    void CAhsSeedLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CSeedData>(_strName);
    }

    void CAhsSeedLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_ProductGrown("ProductGrown");
        static const Engine::CAhsKey s_MinGrowTime("MinGrowTime");
        static const Engine::CAhsKey s_BonusGrowTime("BonusGrowTime");
        static const Engine::CAhsKey s_MinWaterNeeded("MinWaterNeeded");
        static const Engine::CAhsKey s_BonusWaterNeeded("BonusWaterNeeded");
        static const Engine::CAhsKey s_MinCycles("MinCycles");
        static const Engine::CAhsKey s_MinTimeBeforeInfestation("MinTimeBeforeInfestation");
        static const Engine::CAhsKey s_BonusTimeBeforeInfestation("BonusTimeBeforeInfestation");
        static const Engine::CAhsKey s_InfestationTime("InfestationTime");
        static const Engine::CAhsKey s_InfestationRisk("InfestationRisk");
        static const Engine::CAhsKey s_BonusCycles("BonusCycles");
        static const Engine::CAhsKey s_CanRot("CanRot");
        static const Engine::CAhsKey s_TimeToRot("TimeToRot");
        static const Engine::CAhsKey s_ThirstAlertMaterial("ThirstAlertMaterial");
        static const Engine::CAhsKey s_InfestedAlertMaterial("InfestedAlertMaterial");

        // The actor loader runs even when the data is not seed data, so the actor keys load
        // regardless.
        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        CSeedData* pData = Engine::GetDataResource<CSeedData>(_handle);
        // Data of another class, or no root, stops after the actor keys.
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_ProductGrown.GetCRC()))
            Game::AssignDataFile(pData->m_hProductGrown, RequestFile(*pData, *pNode), *pData, pNode->GetName());
        ReadFloat(*_pRoot, s_MinGrowTime, pData->m_fMinGrowTime);
        ReadFloat(*_pRoot, s_BonusGrowTime, pData->m_fBonusGrowTime);
        ReadFloat(*_pRoot, s_MinWaterNeeded, pData->m_fMinWaterNeeded);
        ReadFloat(*_pRoot, s_BonusWaterNeeded, pData->m_fBonusWaterNeeded);
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MinCycles.GetCRC()))
            pData->m_iMinCycles = static_cast<std::int32_t>(Base::ConvertToUInt(pNode->GetValue()));
        ReadFloat(*_pRoot, s_MinTimeBeforeInfestation, pData->m_fMinTimeBeforeInfestation);
        ReadFloat(*_pRoot, s_BonusTimeBeforeInfestation, pData->m_fBonusTimeBeforeInfestation);
        ReadFloat(*_pRoot, s_InfestationTime, pData->m_fInfestationTime);
        // InfestationRisk is the chance, at each planting or cure, that an infestation countdown
        // starts.
        ReadFloat(*_pRoot, s_InfestationRisk, pData->m_fInfestationRisk);
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_BonusCycles.GetCRC()))
            pData->m_uBonusCycles = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CanRot.GetCRC()))
            pData->m_bCanRot = Base::ConvertToBool(pNode->GetValue());
        ReadFloat(*_pRoot, s_TimeToRot, pData->m_fTimeToRot);
        // Each alert material is optional; without one, RenderContent draws no alert of that kind.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_ThirstAlertMaterial.GetCRC()))
            Game::AssignDataFile(pData->m_hThirstAlertMaterial, RequestFile(*pData, *pNode), *pData,
                                 pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_InfestedAlertMaterial.GetCRC()))
            Game::AssignDataFile(pData->m_hInfestedAlertMaterial, RequestFile(*pData, *pNode), *pData,
                                 pNode->GetName());
    }

    void CAhsSeedSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        // The actor keys are written even when the data turns out not to be seed data.
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CSeedData* pData = Game::GetGameData<CSeedData>(_handle);
        if (!pData)
            return;
        // An invalid handle writes no key, so reloading leaves it invalid.
        if (pData->m_hProductGrown.IsValidHandle())
            _pRoot->AddChild("ProductGrown")->SetValue(Engine::GetResourceName(pData->m_hProductGrown));
        // The keys are written in a different order from the loading order; the loader finds each
        // key by its name, so the order does not matter.
        _pRoot->AddChild("MinGrowTime")->SetValue(pData->m_fMinGrowTime);
        _pRoot->AddChild("BonusGrowTime")->SetValue(pData->m_fBonusGrowTime);
        _pRoot->AddChild("MinWaterNeeded")->SetValue(pData->m_fMinWaterNeeded);
        _pRoot->AddChild("BonusWaterNeeded")->SetValue(pData->m_fBonusWaterNeeded);
        // MinCycles is written as signed and BonusCycles as unsigned, matching their fields.
        _pRoot->AddChild("MinCycles")->SetValue(pData->m_iMinCycles);
        _pRoot->AddChild("BonusCycles")->SetValue(pData->m_uBonusCycles);
        _pRoot->AddChild("CanRot")->SetValue(pData->m_bCanRot);
        _pRoot->AddChild("TimeToRot")->SetValue(pData->m_fTimeToRot);
        _pRoot->AddChild("MinTimeBeforeInfestation")->SetValue(pData->m_fMinTimeBeforeInfestation);
        _pRoot->AddChild("BonusTimeBeforeInfestation")->SetValue(pData->m_fBonusTimeBeforeInfestation);
        _pRoot->AddChild("InfestationTime")->SetValue(pData->m_fInfestationTime);
        _pRoot->AddChild("InfestationRisk")->SetValue(pData->m_fInfestationRisk);
        // Each alert material appears only with a valid handle.
        if (pData->m_hThirstAlertMaterial.IsValidHandle())
            _pRoot->AddChild("ThirstAlertMaterial")->SetValue(Engine::GetResourceName(pData->m_hThirstAlertMaterial));
        if (pData->m_hInfestedAlertMaterial.IsValidHandle())
            _pRoot->AddChild("InfestedAlertMaterial")
                ->SetValue(Engine::GetResourceName(pData->m_hInfestedAlertMaterial));
    }
}
