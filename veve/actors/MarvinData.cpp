/*
 * Fills and writes the Marvin part of an actor resource in an ahs node tree. The loader creates a
 * CMarvinData for the name and lets the actor loader read the shared keys. It then reads speed,
 * cargo size and the two materials from direct children of the root. The saver writes the actor
 * keys and then the same four keys under the same names, so a saved file loads back into the same
 * values.
 */
#include "veve/actors/MarvinData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CAhsMarvinLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Typed as CMarvinData so that LoadExtra's GetDataResource<CMarvinData> finds the fields
        // it fills.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CMarvinData>(_strName);
    }

    void CAhsMarvinLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        // Built once; children are matched by the CRC of these names, not by comparing text.
        static const Engine::CAhsKey s_Speed("Speed");
        static const Engine::CAhsKey s_CargoSize("CargoSize");
        static const Engine::CAhsKey s_TickMaterial("TickMaterial");
        static const Engine::CAhsKey s_InactiveTickMaterial("InactiveTickMaterial");

        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        CMarvinData* pData = Engine::GetDataResource<CMarvinData>(_handle);
        // The actor fields are already loaded when this return skips Marvin's own keys; a missing
        // key keeps the default from CMarvinData (speed 50, cargo 4).
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Speed.GetCRC()))
            pData->m_fSpeed = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CargoSize.GetCRC()))
            pData->m_uCargoSize = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_TickMaterial.GetCRC()))
            Game::AssignDataFile(pData->m_hTickMaterial, RequestFile(*pData, *pNode), *pData, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_InactiveTickMaterial.GetCRC()))
            Game::AssignDataFile(pData->m_hInactiveTickMaterial, RequestFile(*pData, *pNode), *pData,
                                 pNode->GetName());
    }

    void CAhsMarvinSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CMarvinData* pData = Game::GetGameData<CMarvinData>(_handle);
        if (!pData)
            return;
        _pRoot->AddChild("Speed")->SetValue(Base::ConvertToString(pData->m_fSpeed));
        _pRoot->AddChild("CargoSize")->SetValue(Base::ConvertToString(pData->m_uCargoSize));
        _pRoot->AddChild("TickMaterial")->SetValue(Engine::GetResourceName(pData->m_hTickMaterial));
        _pRoot->AddChild("InactiveTickMaterial")->SetValue(Engine::GetResourceName(pData->m_hInactiveTickMaterial));
    }
}
