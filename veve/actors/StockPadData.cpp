/*
 * Reads and writes a stock pad's data in the ahs format. The loader and the saver both handle the
 * game object keys through their base first, then the pad's own. Each key is read only when
 * present, so an absent one keeps the data's default. The saver writes Ways with the same three
 * texts the loader accepts, so a saved pad loads back with the same ways.
 */
#include "veve/actors/StockPadData.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CAhsStockPadLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CStockPadData>(_strName);
    }

    void CAhsStockPadLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Patch("Patch");
        static const Engine::CAhsKey s_Ways("Ways");
        static const Engine::CAhsKey s_Size("Size");

        // The base keys come first; the pad's keys are then set on the same resource.
        Game::CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CStockPadData* pData = Engine::GetDataResource<CStockPadData>(_handle);
        // A handle of another data class, or no root, leaves every pad field at its default.
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Patch.GetCRC()))
            Game::AssignDataFile(pData->m_hPatch, RequestFile(*pData, *pNode), *pData, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Ways.GetCRC()))
        {
            const Base::CString& strWays = pNode->GetValue();
            // The comparisons are exact, so "inout" matches none of them and falls through to the
            // report below.
            if (strWays == "InOut")
                pData->m_eWays = StockPadWays::InOut;
            else if (strWays == "OutOnly")
                pData->m_eWays = StockPadWays::OutOnly;
            else if (strWays == "InOnly")
                pData->m_eWays = StockPadWays::InOnly;
            else
            {
                Base::Verify(false, "0", strWays + " is not a StockPadWay");
                pData->m_eWays = StockPadWays::InOut;
            }
        }
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Size.GetCRC()))
            pData->m_uSize = Base::ConvertToUInt(pNode->GetValue());
    }

    void CAhsStockPadSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CStockPadData* pData = Game::GetGameData<CStockPadData>(_handle);
        if (!pData)
            return;
        // A pad without a patch writes no Patch key and loads back without one.
        if (pData->m_hPatch.IsValidHandle())
            _pRoot->AddChild("Patch")->SetValue(Engine::GetResourceName(pData->m_hPatch));
        switch (pData->m_eWays)
        {
        case StockPadWays::InOnly:
            _pRoot->AddChild("Ways")->SetValue("InOnly");
            break;
        case StockPadWays::OutOnly:
            _pRoot->AddChild("Ways")->SetValue("OutOnly");
            break;
        case StockPadWays::InOut:
            _pRoot->AddChild("Ways")->SetValue("InOut");
            break;
        default:
            Base::Verify(false, "0", "unknown StockPadWays");
            break;
        }
        // Size is written even when it is the default 1.
        _pRoot->AddChild("Size")->SetValue(pData->m_uSize);
    }
}
