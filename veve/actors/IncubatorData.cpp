/*
 * Reads and writes an incubator's data file after the shared actor keys: its production time, its
 * cycle count, and the product and animal files it takes and makes. On load, each key is looked up
 * by the CRC of its name and is optional, and an absent key leaves its member unchanged.
 */
#include "veve/actors/IncubatorData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CAhsIncubatorLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the resource registered under this name, or a new CIncubatorData registered
        // under it.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CIncubatorData>(_strName);
    }

    void CAhsIncubatorLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_ProductionTime("ProductionTime");
        static const Engine::CAhsKey s_ProductInput("ProductInput");
        static const Engine::CAhsKey s_AnimalOutput("AnimalOutput");
        static const Engine::CAhsKey s_CycleCount("CycleCount");

        // Actor keys load first; data of another class or no root ends the load there.
        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        CIncubatorData* pData = Engine::GetDataResource<CIncubatorData>(_handle);
        if (!pData || !_pRoot)
            return;
        CIncubatorData& data = *pData;

        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_ProductionTime.GetCRC()))
            data.m_fProductionTime = Base::ConvertToFloat(pNode->GetValue());
        // The node's value names the file, and the node's name is passed along with it.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_ProductInput.GetCRC()))
            Game::AssignDataFile(data.m_hProductInput, RequestFile(data, *pNode), data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_AnimalOutput.GetCRC()))
            Game::AssignDataFile(data.m_hAnimalOutput, RequestFile(data, *pNode), data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CycleCount.GetCRC()))
            data.m_uCycleCount = Base::ConvertToUInt(pNode->GetValue());
    }

    void CAhsIncubatorSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CIncubatorData* pData = Game::GetGameData<CIncubatorData>(_handle);
        if (!pData || !_pRoot)
            return;
        const CIncubatorData& data = *pData;

        // ProductionTime and CycleCount are always written, the two file keys only for valid
        // handles; an absent file key leaves its handle empty when read back.
        _pRoot->AddChild("ProductionTime")->SetValue(data.m_fProductionTime);
        if (data.m_hProductInput.IsValidHandle())
            _pRoot->AddChild("ProductInput")->SetValue(FullFileNameOf(data.m_hProductInput));
        _pRoot->AddChild("CycleCount")->SetValue(data.m_uCycleCount);
        if (data.m_hAnimalOutput.IsValidHandle())
            _pRoot->AddChild("AnimalOutput")->SetValue(FullFileNameOf(data.m_hAnimalOutput));
    }
}
