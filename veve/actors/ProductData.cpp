/*
 * Reads and writes a product kind's Name and Patch on top of the game object's keys. The loader
 * runs the base loader first, then fills in only the keys that are present. The saver writes back
 * the same keys, so a saved product reloads to the same data.
 */
#include "veve/actors/ProductData.h"

#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CAhsProductLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CProductData>(_strName);
    }

    void CAhsProductLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Name("Name");
        static const Engine::CAhsKey s_Patch("Patch");

        Game::CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CProductData* pData = Engine::GetDataResource<CProductData>(_handle);
        // Data of another class, or no root, leaves only the base keys read.
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Name.GetCRC()))
            pData->m_strName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Patch.GetCRC()))
            Game::AssignDataFile(pData->m_hPatch, RequestFile(*pData, *pNode), *pData, pNode->GetName());
    }

    void CAhsProductSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CProductData* pData = Game::GetGameData<CProductData>(_handle);
        if (!pData)
            return;
        // Name is written even when empty, so it always appears in a saved file.
        _pRoot->AddChild("Name")->SetValue(pData->m_strName);
        // An invalid patch writes no key, so it reloads as invalid.
        if (pData->m_hPatch.IsValidHandle())
            _pRoot->AddChild("Patch")->SetValue(Engine::GetResourceName(pData->m_hPatch));
    }
}
