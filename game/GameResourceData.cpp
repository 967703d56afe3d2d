/*
 * Loads and saves the extra keys of game resource data: whether its resource is localized and
 * which file it names. With "Localized" set, the "Resource" value is a key the localizer maps to a
 * file name, and that key is what gets saved; otherwise the value names the file directly and
 * saving writes the loaded resource's file name. The base game-object loader and saver run first,
 * so these keys add to the common ones.
 */
#include "game/GameResourceData.h"

#include "base/Convert.h"
#include "engine/application/Application.h"
#include "engine/application/Localizer.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"

namespace Game
{
    void CAhsGameResourceLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CGameResourceData>(_strName);
    }

    void CAhsGameResourceLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Localized("Localized");
        static const Engine::CAhsKey s_Resource("Resource");

        CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CGameResourceData* pData = Engine::GetDataResource<CGameResourceData>(_handle);
        if (!pData || !_pRoot)
            return;

        // Starting from the current flag means a file without "Localized" keeps whatever the data
        // already had.
        bool bLocalized = pData->m_bLocalized;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Localized.GetCRC()))
            bLocalized = Base::ConvertToBool(pNode->GetValue());
        const Engine::CAhsNode* pResource = _pRoot->FindChild(s_Resource.GetCRC());
        // Without "Resource" only the flag is updated; the key and the resource handle stay as
        // they were.
        if (!pResource)
        {
            pData->m_bLocalized = bLocalized;
            return;
        }

        // A non-localized load keeps the earlier key, so it is still there if the flag is switched
        // back.
        Base::CString strKey = pData->m_strLocalizationKey;
        Engine::CResourceHandle hResource;
        if (bLocalized)
        {
            strKey = pResource->GetValue();
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            const Engine::CLocalizer* pLocalizer = pApplication ? pApplication->GetLocalizer() : nullptr;
            // Without texts the handle stays empty, so the data ends with no resource and
            // CGameResource then shows nothing.
            if (pLocalizer && pLocalizer->AreTextsAvailable())
                hResource = RequestDataFile(*pData, pResource->GetName(), pLocalizer->LocalizeResource(strKey));
            else
                Engine::ReportDataError(*pData, "no localized texts to find the resource '" + strKey + "' in");
        }
        else
        {
            hResource = RequestDataFile(*pData, *pResource);
        }
        // The three fields are set together at the end so the flag, key and handle always describe
        // the same load.
        pData->m_bLocalized = bLocalized;
        pData->m_strLocalizationKey = strKey;
        pData->m_hResource = hResource;
    }

    void CAhsGameResourceSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CGameResourceData* pData = GetGameData<CGameResourceData>(_handle);
        if (!pData || !_pRoot)
            return;
        _pRoot->AddChild("Localized")->SetValue(pData->m_bLocalized);
        Engine::CAhsNode* pResource = _pRoot->AddChild("Resource");
        // Localized data saves the key, not the resolved file, so the localizer resolves the file
        // again on load; an invalid non-localized handle leaves "Resource" without a value.
        if (pData->m_bLocalized)
            pResource->SetValue(pData->m_strLocalizationKey);
        else if (pData->m_hResource.IsValidHandle())
            pResource->SetValue(pData->m_hResource.GetResource()->GetFileName());
    }
}
