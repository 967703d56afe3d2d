/*
 * Reads and writes the text data of "ahsgametext" files on top of the placed-object keys. The
 * loader gets or creates the manager's resource for the name, then fills font, size, colour and
 * alignment from whichever keys are present; absent keys keep their current values. The saver
 * writes all four keys after the base ones.
 */
#include "game/GameTextData.h"

#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataSupport.h"

namespace Game
{
    void CAhsGameTextLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CGameTextData>(_strName);
    }

    void CAhsGameTextLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_Font("Font");
        static const Engine::CAhsKey s_Size("Size");
        static const Engine::CAhsKey s_Color("Color");
        static const Engine::CAhsKey s_Align("Align");

        CAhsGameObjectLoader::LoadExtra(_handle, _pRoot);
        CGameTextData* pData = Engine::GetDataResource<CGameTextData>(_handle);
        // The base keys are read before this check, so they load even when this data or root is
        // missing.
        if (!pData || !_pRoot)
            return;
        // The font goes through a local copy that is written back afterwards; without a "Font" key
        // the copy is unchanged, so the current font stays.
        Engine::CTypedResourceHandle<Engine::CKVFont> hFont = pData->m_hFont;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Font.GetCRC()))
            AssignDataFile(hFont, RequestDataFile(*pData, *pNode), *pData, pNode->GetName());
        pData->m_hFont = hFont;
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Size.GetCRC()))
            pData->m_fSize = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Color.GetCRC()))
            pData->m_Color = Base::CColor::FromString(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindChild(s_Align.GetCRC()))
            pData->m_eAlign = Engine::CTextAlignment::FromString(pNode->GetValue());
    }

    void CAhsGameTextSaver::SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot)
    {
        CAhsGameObjectSaver::SaveExtra(_handle, _pRoot);
        const CGameTextData* pData = GetGameData<CGameTextData>(_handle);
        if (!pData || !_pRoot)
            return;
        Engine::CAhsNode* pFont = _pRoot->AddChild("Font");
        // Without a valid font, "Font" is still written, empty, so the key is present in every
        // saved file.
        if (pData->m_hFont.IsValidHandle())
            pFont->SetValue(pData->m_hFont->GetName());
        _pRoot->AddChild("Size")->SetValue(pData->m_fSize);
        _pRoot->AddChild("Color")->SetValue(pData->m_Color);
        _pRoot->AddChild("Align")->SetValue(Engine::CTextAlignment::ToString(pData->m_eAlign));
    }
}
