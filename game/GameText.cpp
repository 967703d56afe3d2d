/*
 * Loads, saves and draws placed texts. The instance info holds the box size, the shown text and,
 * when localized, the identifier, which Save writes back instead of the translation. CGameText
 * casts its text data once at construction for font, size, colour and alignment. It keeps its own
 * colour ranges, which SetText extends from the colour tags it strips out of a new text.
 */
#include "game/GameText.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/application/Application.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "game/GameDataSupport.h"

#include <string>

namespace Game
{
    namespace
    {
        // The localizer's text of the identifier; without a localizer the
        // untranslated text it would give.
        Base::CString LocalizeText(const Base::CString& _strIdentifier)
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            if (const Engine::CLocalizer* pLocalizer = pApplication ? pApplication->GetLocalizer() : nullptr)
                return pLocalizer->LocalizeText(_strIdentifier);
            // Without an application or a localizer, the English untranslated text stands in,
            // whatever the identifier.
            return Engine::CLocalizedTexts::GetUntranslatedText(Engine::Language::English);
        }
    }

    void CGameTextInstanceInfo::Load(const Engine::CAhsNode* _pNode)
    {
        static const Engine::CAhsKey s_Size("Size");
        static const Engine::CAhsKey s_Localized("Localized");
        static const Engine::CAhsKey s_Text("Text");

        CGameObjectInstanceInfo::Load(_pNode);
        if (!_pNode)
            return;
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Size.GetCRC()))
            m_Size = pNode->GetValueAsSize();
        // Localized is read before Text whatever their order in the file, so the Text branch below
        // knows whether it holds an identifier.
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Localized.GetCRC()))
            m_bLocalized = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Text.GetCRC()))
        {
            if (m_bLocalized)
            {
                m_strLocalizationKey = pNode->GetValue();
                // The identifier is kept beside the translation so Save can write it back.
                m_strText = LocalizeText(m_strLocalizationKey);
            }
            else
            {
                m_strText = pNode->GetValue();
            }
        }
    }

    void CGameTextInstanceInfo::Save(Engine::CAhsNode* _pNode) const
    {
        CGameObjectInstanceInfo::Save(_pNode);
        if (!_pNode)
            return;
        _pNode->AddChild("Size")->SetValue(m_Size);
        _pNode->AddChild("Localized")->SetValue(m_bLocalized);
        // Writing the identifier means a reload translates it again rather than keeping this
        // translation.
        _pNode->AddChild("Text")->SetValue(m_bLocalized ? m_strLocalizationKey : m_strText);
    }

    CGameText::CGameText(const CGameObjectInstanceInfo& _info) : CGameObject(_info)
    {
        // Checked first, so a handle of another class leaves m_hTextData empty instead of being
        // cast unchecked.
        if (GetGameData<CGameTextData>(_info.m_hData))
            m_hTextData = Engine::CTypedResourceHandle<CGameTextData>::CastUnchecked(_info.m_hData);
        m_ColorRanges.Clear();
        // The default colour is taken once here: the data's colour, or white from a default text
        // data when there is none.
        m_ColorRanges.SetDefaultColor(m_hTextData.Get() ? m_hTextData->m_Color : CGameTextData().m_Color);
    }

    const CGameTextInstanceInfo* CGameText::GetTextInstance() const
    {
        return Base::DynamicCast<CGameTextInstanceInfo>(GetInstanceInfo());
    }

    CGameTextInstanceInfo* CGameText::TextInstance()
    {
        return Base::DynamicCast<CGameTextInstanceInfo>(GetInstanceInfo());
    }

    const Base::CString& CGameText::GetText() const
    {
        const CGameTextInstanceInfo* pInstance = GetTextInstance();
        return pInstance ? pInstance->m_strText : Base::CString::Empty();
    }

    void CGameText::SetText(const Base::CString& _strText)
    {
        CGameTextInstanceInfo* pInstance = TextInstance();
        if (!pInstance)
            return;
        // Edited in place in the instance, so each removed tag shifts later characters and the
        // span indices refer to the text as it ends up.
        std::string& strText = pInstance->m_strText;
        strText = _strText;

        // The last plain character so far, -1 before the first.
        std::int64_t iLastPlain = -1;
        // Transparent black until a tag sets a colour; a "%Default%" before any colour tag adds
        // nothing, since iSpanStart is still -1.
        Base::CColor color(0.0f, 0.0f, 0.0f, 0.0f);
        std::int64_t iSpanStart = -1;
        std::size_t i = 0;
        // Example "a%1 0 0 1%bc%Default%": 'a' is plain at 0; the next '%' is erased, the tag "1 0
        // 0 1" sets the colour and iSpanStart 1, and the tag with its closing '%' is erased,
        // leaving "abc%Default%"; 'b' and 'c' make iLastPlain 2, so the Default tag adds range (1,
        // 2) and the text ends as "abc".
        while (i < strText.size())
        {
            if (strText[i] != '%')
            {
                iLastPlain = static_cast<std::int64_t>(i++);
                continue;
            }
            strText.erase(i, 1);
            const std::size_t uClose = strText.find('%', i);
            // The tag runs up to the next "%", or to the end of the text when there is none.
            const std::size_t uTagLength = uClose == std::string::npos ? strText.size() - i : uClose - i;
            if (uTagLength == 0)
            {
                // "%%" keeps one; a lone "%" at the end is gone.
                if (uClose != std::string::npos)
                    iLastPlain = static_cast<std::int64_t>(i++);
                continue;
            }
            const Base::CString strTag = strText.substr(i, uTagLength);
            if (strTag == "Default")
            {
                // Counted unsigned, an empty span (last plain before the
                // start) comes out too large and adds nothing.
                const std::uint32_t uSpan = static_cast<std::uint32_t>(iLastPlain - iSpanStart);
                if (iSpanStart >= 0 && uSpan < strText.size())
                    m_ColorRanges.AddRange(Engine::CTextRange(static_cast<std::uint32_t>(iSpanStart),
                                                              static_cast<std::uint32_t>(iLastPlain)),
                                           color);
            }
            else
            {
                color = Base::CColor::FromString(strTag);
                iSpanStart = static_cast<std::int64_t>(i);
            }
            // With no closing '%', the rest of the text goes with the tag; otherwise the tag and
            // its closing '%' go, leaving i on the next character.
            strText.erase(i, uClose == std::string::npos ? std::string::npos : uTagLength + 1);
        }
    }

    void CGameText::SetRangeColor(const Engine::CTextRange& _range, const Base::CColor& _color)
    {
        // For a 5-character text, range (1, 3) gives 2 and is added, while (3, 1) wraps to about
        // four billion and is refused.
        if (_range.m_uLast - _range.m_uFirst < GetText().size())
            m_ColorRanges.AddRange(_range, _color);
    }

    Maths::CRect<float> CGameText::GetLocalBounds() const
    {
        const CGameTextInstanceInfo* pInstance = GetTextInstance();
        const Maths::C2DSize<float> size = pInstance ? pInstance->m_Size : CGameTextInstanceInfo().m_Size;
        return Maths::CRect<float>(0.0f, 0.0f, size.width, size.height);
    }

    CGameObjectInstanceInfo* CGameText::CreateInstanceInfo(const CGameObjectInstanceInfo& _info) const
    {
        // A text instance is copied whole; any other kind passes only data, name and type name, so
        // size, text and localization start at their defaults.
        if (const CGameTextInstanceInfo* pText = Base::DynamicCast<CGameTextInstanceInfo>(&_info))
            return new CGameTextInstanceInfo(*pText);
        CGameTextInstanceInfo* pInstance = new CGameTextInstanceInfo();
        pInstance->m_hData = _info.m_hData;
        pInstance->m_strName = _info.m_strName;
        pInstance->m_strTypeName = _info.m_strTypeName;
        return pInstance;
    }

    CGameObjectInstanceInfo* CGameText::CloneInstanceInfo() const
    {
        const CGameTextInstanceInfo* pInstance = Base::DynamicCast<CGameTextInstanceInfo>(GetInstanceInfo(), true);
        return pInstance ? new CGameTextInstanceInfo(*pInstance) : CGameObject::CloneInstanceInfo();
    }

    void CGameText::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        const CGameTextInstanceInfo* pInstance = GetTextInstance();
        // Drawing needs an instance, text data and a valid font; the base content renders after it
        // in every case.
        if (pInstance && m_hTextData.Get() && m_hTextData->m_hFont.IsValidHandle())
        {
            const CGameTextData& data = *m_hTextData;
            data.m_hFont->DrawText(Maths::CRect<float>(0.0f, 0.0f, pInstance->m_Size.width, pInstance->m_Size.height),
                                   pInstance->m_strText, data.m_eAlign, data.m_fSize, m_ColorRanges, _pTarget);
        }
        CGameObject::RenderContent(_pTarget);
    }
}
