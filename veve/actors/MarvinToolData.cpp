/*
 * Loads and saves the data of a tool lying in the world. CreateResource gets or makes the
 * CMarvinToolData of a name; LoadExtra first lets the game-object loader fill the shared part,
 * then lets each child of the root it finds replace the field's default. SaveExtra writes the same
 * keys in the same order, so a saved file loads back into the same fields. Children are found by
 * the CRC of the key text.
 */
#include "veve/actors/MarvinToolData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CAhsMarvinToolLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CMarvinToolData>(_strName);
    }

    void CAhsMarvinToolLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        // The keys are built on the first call only and then reused for every file.
        static const Engine::CAhsKey s_Name("Name");
        static const Engine::CAhsKey s_UsesCount("UsesCount");
        static const Engine::CAhsKey s_Patch("Patch");
        static const Engine::CAhsKey s_PickUpAnim("MarvinPickUpAnim");
        static const Engine::CAhsKey s_MoveAnim("MarvinMoveAnim");
        static const Engine::CAhsKey s_IdleAnim("MarvinIdleAnim");
        static const Engine::CAhsKey s_Resource("Resource");

        // The base part is loaded even when the tool part is skipped below.
        Game::CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CMarvinToolData* pData = Engine::GetDataResource<CMarvinToolData>(_handle);
        // Without tool data or a root node, only the shared game-object fields are loaded.
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Name.GetCRC()))
            pData->m_strName = pNode->GetValue();
        // "UsesCount" of "3" gives 3; a missing key keeps the default of 1.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_UsesCount.GetCRC()))
            pData->m_uUsesCount = Base::ConvertToUInt(pNode->GetValue());
        // The node's name goes along so that a bad file can be reported with its key.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Patch.GetCRC()))
            Game::AssignDataFile(pData->m_hPatch, RequestFile(*pData, *pNode), *pData, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_PickUpAnim.GetCRC()))
            pData->m_strMarvinPickUpAnim = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MoveAnim.GetCRC()))
            pData->m_strMarvinMoveAnim = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_IdleAnim.GetCRC()))
            pData->m_strMarvinIdleAnim = pNode->GetValue();
        // Any file class is accepted here; the handle stays untyped.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Resource.GetCRC()))
            pData->m_hResource = RequestFile(*pData, *pNode);
    }

    void CAhsMarvinToolSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CMarvinToolData* pData = Game::GetGameData<CMarvinToolData>(_handle);
        if (!pData)
            return;
        _pRoot->AddChild("Name")->SetValue(pData->m_strName);
        // Written as text, read back with ConvertToUInt.
        _pRoot->AddChild("UsesCount")->SetValue(Base::ConvertToString(pData->m_uUsesCount));
        // An empty handle writes no key, so loading again leaves that handle empty too.
        if (pData->m_hPatch.IsValidHandle())
            _pRoot->AddChild("Patch")->SetValue(Engine::GetResourceName(pData->m_hPatch));
        _pRoot->AddChild("MarvinPickUpAnim")->SetValue(pData->m_strMarvinPickUpAnim);
        _pRoot->AddChild("MarvinMoveAnim")->SetValue(pData->m_strMarvinMoveAnim);
        _pRoot->AddChild("MarvinIdleAnim")->SetValue(pData->m_strMarvinIdleAnim);
        if (pData->m_hResource.IsValidHandle())
            _pRoot->AddChild("Resource")->SetValue(Engine::GetResourceName(pData->m_hResource));
    }
}
