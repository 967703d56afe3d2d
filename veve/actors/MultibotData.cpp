/*
 * Loads and saves the machine data of "ahsmultibot" files. LoadExtra first lets the actor loader
 * fill the shared fields, then lets each machine key it finds replace the field's default.
 * SaveExtra writes the actor part and then every machine field, whatever its value. The product,
 * its sound and the store's pictures travel together under the one "OutputProduct" node, read by
 * ReadOutputProduct and written by WriteOutputProduct.
 */
#include "veve/actors/MultibotData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"

namespace Orx
{
    void CAhsMultibotLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CMultibotData>(_strName);
    }

    void CAhsMultibotLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_MinProductionTime("MinProductionTime");
        static const Engine::CAhsKey s_MaxBonusProductionTime("MaxBonusProductionTime");
        static const Engine::CAhsKey s_EntropyProduced("EntropyProduced");
        static const Engine::CAhsKey s_InteractionTimeLimit("InteractionTimeLimit");
        static const Engine::CAhsKey s_OutputProduct("OutputProduct");
        static const Engine::CAhsKey s_OutputSize("OutputSize");

        // The actor part is loaded even when the machine part is skipped below.
        Game::CAhsGameActorLoader::LoadExtra(_handle, _pRoot);
        CMultibotData* pData = Engine::GetDataResource<CMultibotData>(_handle);
        // Without machine data or a root node, only the actor fields are loaded.
        if (!pData || !_pRoot)
            return;
        // The reference keeps the calls below short.
        CMultibotData& data = *pData;

        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MinProductionTime.GetCRC()))
            data.m_fMinProductionTime = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_MaxBonusProductionTime.GetCRC()))
            data.m_fMaxBonusProductionTime = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_EntropyProduced.GetCRC()))
            data.m_fEntropyProduced = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_InteractionTimeLimit.GetCRC()))
            data.m_fInteractionTimeLimit = Base::ConvertToFloat(pNode->GetValue());
        // One node fills three fields: the product kind, the sound and the materials for each fill
        // level.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_OutputProduct.GetCRC()))
            ReadOutputProduct(data, *pNode, data.m_hOutputProduct, data.m_hSound, data.m_OutputMaterials);
        // A missing key keeps the store size of 5.
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_OutputSize.GetCRC()))
            data.m_uOutputSize = Base::ConvertToUInt(pNode->GetValue());
    }

    void CAhsMultibotSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        // The base part is written first, so the actor keys come before the machine's.
        Game::CAhsGameActorSaver::SaveExtra(_handle, _pRoot);
        const CMultibotData* pData = Game::GetGameData<CMultibotData>(_handle);
        // Without machine data or a root node, only the actor keys are written.
        if (!pData || !_pRoot)
            return;
        const CMultibotData& data = *pData;

        _pRoot->AddChild("MinProductionTime")->SetValue(data.m_fMinProductionTime);
        _pRoot->AddChild("MaxBonusProductionTime")->SetValue(data.m_fMaxBonusProductionTime);
        // Written even when the product handle is empty.
        WriteOutputProduct(*_pRoot, data.m_hOutputProduct, data.m_hSound, data.m_OutputMaterials);
        _pRoot->AddChild("OutputSize")->SetValue(data.m_uOutputSize);
        // The keys are written in a different order from the one in which they are read; the
        // loader finds them by key, so the order does not matter.
        _pRoot->AddChild("EntropyProduced")->SetValue(data.m_fEntropyProduced);
        _pRoot->AddChild("InteractionTimeLimit")->SetValue(data.m_fInteractionTimeLimit);
    }
}
