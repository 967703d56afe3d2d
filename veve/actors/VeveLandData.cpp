/*
 * Reads and writes plot data and the placed plot's obstacle level as key trees. The instance info
 * adds its one key to the base keys. The loader fills a CVeveLandData obtained by name in
 * CreateResource, key by key, so a missing key keeps its default, and file keys go through
 * AssignDataFile, which reports and leaves out bad references. The saver writes the same keys
 * back, the patch and forbidden seeds only when present; the obstacle and growth tool names and
 * the obstacle overlays are neither read nor written.
 */
#include "veve/actors/VeveLandData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"
#include "veve/actors/SeedData.h"
#include "veve/levels/VeveDataFiles.h"

namespace Orx
{
    void CVeveLandInstanceInfo::Load(const Engine::CAhsNode* _pNode)
    {
        // Built once; lookups compare its CRC.
        static const Engine::CAhsKey s_ObstacleLevel("ObstacleLevel");

        // The base class gets the node first, even when it is null.
        Game::CGameObjectInstanceInfo::Load(_pNode);
        if (!_pNode)
            return;
        // Without the key the level keeps its current value, 0 for a new instance.
        if (const Engine::CAhsNode* pNode = _pNode->FindDescendant(s_ObstacleLevel.GetCRC()))
            m_uObstacleLevel = Base::ConvertToUInt(pNode->GetValue());
    }

    void CVeveLandInstanceInfo::Save(Engine::CAhsNode* _pNode) const
    {
        if (!_pNode)
            return;
        // Written even at 0, so a saved plot always states its level.
        _pNode->AddChild("ObstacleLevel")->SetValue(m_uObstacleLevel);
        Game::CGameObjectInstanceInfo::Save(_pNode);
    }

    void CAhsVeveLandLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // A name already known yields its existing resource instead of a new one.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CVeveLandData>(_strName);
    }

    void CAhsVeveLandLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Patch("Patch");
        static const Engine::CAhsKey s_WaterAmount("WaterAmount");
        static const Engine::CAhsKey s_GrowingRatio("GrowingRatio");
        static const Engine::CAhsKey s_WateringRatio("WateringRatio");
        static const Engine::CAhsKey s_WateringToolName("WateringToolName");
        static const Engine::CAhsKey s_CleaningToolName("CleaningToolName");
        static const Engine::CAhsKey s_SprayToolName("SprayToolName");
        static const Engine::CAhsKey s_InteractiveArea("InteractiveArea");
        static const Engine::CAhsKey s_Min("Min");
        static const Engine::CAhsKey s_Max("Max");
        static const Engine::CAhsKey s_ForbiddenSeeds("ForbiddenSeeds");

        // Base keys first; nothing more is read when the resource is not plot data or there is no
        // root.
        Game::CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CVeveLandData* pData = Engine::GetDataResource<CVeveLandData>(_handle);
        if (!pData || !_pRoot)
            return;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Patch.GetCRC()))
            Game::AssignDataFile(pData->m_hPatch, RequestFile(*pData, *pNode), *pData, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_WaterAmount.GetCRC()))
            pData->m_fWaterAmount = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_GrowingRatio.GetCRC()))
            pData->m_fGrowingRatio = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_WateringRatio.GetCRC()))
            pData->m_fWateringRatio = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_WateringToolName.GetCRC()))
            pData->m_strWateringToolName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_CleaningToolName.GetCRC()))
            pData->m_strCleaningToolName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_SprayToolName.GetCRC()))
            pData->m_strSprayToolName = pNode->GetValue();
        // Each corner is optional: with only Min "-16 -8" the area becomes left -16, top -8, and
        // right and bottom keep their default of 32.
        if (const Engine::CAhsNode* pArea = _pRoot->FindChild(s_InteractiveArea.GetCRC()))
        {
            if (const Engine::CAhsNode* pMin = pArea->FindChild(s_Min.GetCRC()))
            {
                const Maths::C2DVector<float> vMin = pMin->GetValueAsVector();
                pData->m_InteractiveArea.left = vMin.x;
                pData->m_InteractiveArea.top = vMin.y;
            }
            if (const Engine::CAhsNode* pMax = pArea->FindChild(s_Max.GetCRC()))
            {
                const Maths::C2DVector<float> vMax = pMax->GetValueAsVector();
                pData->m_InteractiveArea.right = vMax.x;
                pData->m_InteractiveArea.bottom = vMax.y;
            }
        }
        if (const Engine::CAhsNode* pSeeds = _pRoot->FindChild(s_ForbiddenSeeds.GetCRC()))
        {
            // Every child is read whatever its name; an entry that does not resolve to valid seed
            // data is dropped, so the list can be shorter than the children.
            for (const Engine::CAhsNode* pSeed = pSeeds->GetFirstChild(); pSeed; pSeed = pSeed->GetNextSibling())
            {
                Engine::CTypedResourceHandle<CSeedData> hSeed;
                Game::AssignDataFile(hSeed, RequestFile(*pData, *pSeed), *pData, pSeed->GetName());
                if (hSeed.IsValidHandle())
                    pData->m_ForbiddenSeeds.push_back(hSeed);
            }
        }
    }

    void CAhsVeveLandSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        Game::CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CVeveLandData* pData = Game::GetGameData<CVeveLandData>(_handle);
        if (!pData)
            return;
        // Without a patch the key is left out, which loading reads as no patch.
        if (pData->m_hPatch.IsValidHandle())
            _pRoot->AddChild("Patch")->SetValue(Engine::GetResourceName(pData->m_hPatch));
        // The key order differs from the loader's, which does not matter because the loader finds
        // keys by CRC, not by position.
        _pRoot->AddChild("WaterAmount")->SetValue(pData->m_fWaterAmount);
        _pRoot->AddChild("GrowingRatio")->SetValue(pData->m_fGrowingRatio);
        _pRoot->AddChild("WateringRatio")->SetValue(pData->m_fWateringRatio);
        _pRoot->AddChild("WateringToolName")->SetValue(pData->m_strWateringToolName);
        _pRoot->AddChild("SprayToolName")->SetValue(pData->m_strSprayToolName);
        Engine::CAhsNode* pArea = _pRoot->AddChild("InteractiveArea");
        pArea->AddChild("Min")->SetValue(
            Maths::C2DVector<float>(pData->m_InteractiveArea.left, pData->m_InteractiveArea.top));
        pArea->AddChild("Max")->SetValue(
            Maths::C2DVector<float>(pData->m_InteractiveArea.right, pData->m_InteractiveArea.bottom));
        _pRoot->AddChild("CleaningToolName")->SetValue(pData->m_strCleaningToolName);
        // An empty list writes no key. Each seed is saved under the name "Seed", but the loader
        // reads every child whatever its name.
        if (!pData->m_ForbiddenSeeds.empty())
        {
            Engine::CAhsNode* pSeeds = _pRoot->AddChild("ForbiddenSeeds");
            for (const Engine::CTypedResourceHandle<CSeedData>& hSeed : pData->m_ForbiddenSeeds)
                pSeeds->AddChild("Seed")->SetValue(Engine::GetResourceName(hSeed));
        }
    }
}
