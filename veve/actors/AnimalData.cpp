/*
 * Reads and writes the data of each animal kind and the flag of each placed animal. One table
 * pairs each float key with a pointer to its CAnimalData member, so loading and saving walk the
 * same list, and a new rate needs only a field and a row. The loader lets the actor loader read
 * its keys first, then overrides only the keys present, keeping the defaults for the rest. The
 * saver writes the actor's keys first and then every animal key.
 */
#include "veve/actors/AnimalData.h"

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
        // The float keys, in file order.
        struct CFloatKey
        {
            const char* m_szKey;
            // A pointer to member, so data.*m_pField reaches this field on any CAnimalData.
            float CAnimalData::*m_pField;
        };
        // The row order is the order in which keys are written; loading looks each key up by name,
        // so order does not matter there.
        const CFloatKey s_aFloatKeys[] = {
            {"ProductionTime", &CAnimalData::m_fProductionTime},
            {"HungerRate", &CAnimalData::m_fHungerRate},
            {"ThirstRate", &CAnimalData::m_fThirstRate},
            {"WalkSpeed", &CAnimalData::m_fWalkSpeed},
            {"YoungHungerRate", &CAnimalData::m_fYoungHungerRate},
            {"YoungThirstRate", &CAnimalData::m_fYoungThirstRate},
            {"YoungWalkSpeed", &CAnimalData::m_fYoungWalkSpeed},
            {"GrowthTime", &CAnimalData::m_fGrowthTime},
        };
    }

    void CAnimalInstanceInfo::Load(const Engine::CAhsNode* _pNode)
    {
        Game::CGameObjectInstanceInfo::Load(_pNode);
        if (!_pNode)
            return;
        // When the key is absent, the flag keeps its current value instead of being reset to
        // false.
        if (const Engine::CAhsNode* pFlag = _pNode->FindDescendant("StartAsGrownUp"))
            m_bStartAsGrownUp = Base::ConvertToBool(pFlag->GetValue());
    }

    void CAnimalInstanceInfo::Save(Engine::CAhsNode* _pNode) const
    {
        if (!_pNode)
            return;
        // This is written before the base keys, the reverse of Load's order; Load searches for the
        // flag, so its position does not matter.
        _pNode->AddChild("StartAsGrownUp")->SetValue(m_bStartAsGrownUp);
        Game::CGameObjectInstanceInfo::Save(_pNode);
    }

    void CAhsAnimalLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CAnimalData>(_strName);
    }

    void CAhsAnimalLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        // Built once, on the first call, and reused for every later load.
        static const Engine::CAhsKey s_CurringToolName("CurringToolName");
        static const Engine::CAhsKey s_SickMaterial("SickMaterial");

        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        // Without animal data or a root, only the actor keys are read.
        CAnimalData* pData = Engine::GetDataResource<CAnimalData>(_handle);
        if (!pData || !_pRoot)
            return;
        CAnimalData& data = *pData;

        for (const CFloatKey& key : s_aFloatKeys)
        {
            // Keys are matched by the CRC of their name, and a missing key keeps the default: a
            // file without "WalkSpeed" leaves it at 30.
            if (const Engine::CAhsNode* pNode = _pRoot->FindChild(Base::CCRCString(key.m_szKey)))
                data.*key.m_pField = Base::ConvertToFloat(pNode->GetValue());
        }
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CurringToolName.GetCRC()))
            data.m_strCurringToolName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_SickMaterial.GetCRC()))
            Game::AssignDataFile(data.m_hSickMaterial, RequestFile(data, *pNode), data, pNode->GetName());
    }

    void CAhsAnimalSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CAnimalData* pData = Game::GetGameData<CAnimalData>(_handle);
        // Without animal data or a root, only the actor keys are written.
        if (!pData || !_pRoot)
            return;
        const CAnimalData& data = *pData;

        for (const CFloatKey& key : s_aFloatKeys)
            _pRoot->AddChild(key.m_szKey)->SetValue(data.*key.m_pField);
        _pRoot->AddChild("CurringToolName")->SetValue(data.m_strCurringToolName);
        _pRoot->AddChild("SickMaterial")->SetValue(Engine::GetResourceName(data.m_hSickMaterial));
    }
}
