#pragma once

#include "base/Color.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/TextColorRanges.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameTextData.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Game
{
    // A placed text: its box and its text, given as it is or as an
    // identifier of the localizer.
    class CGameTextInstanceInfo : public CGameObjectInstanceInfo
    {
        BASE_DECLARE_TYPE(CGameTextInstanceInfo, CGameObjectInstanceInfo)
    public:
        CGameTextInstanceInfo() = default;
        CGameTextInstanceInfo(const CGameTextInstanceInfo&) = default;
        CGameTextInstanceInfo& operator=(const CGameTextInstanceInfo&) = default;
        ~CGameTextInstanceInfo() override = default;

        // The placed-object keys, then "Size", "Localized" (applied first
        // wherever it stands) and "Text": a localized text shows what the
        // localizer gives for the identifier (its untranslated text without
        // texts). A null node reads nothing.
        void Load(const Engine::CAhsNode* _pNode) override;
        // The placed-object keys, then "Size", "Localized" and "Text" (the
        // identifier when localized). A null node writes nothing.
        void Save(Engine::CAhsNode* _pNode) const override;

        Maths::C2DSize<float> m_Size{1.0f, 1.0f};
        Base::CString m_strText;
        Base::CString m_strLocalizationKey;
        bool m_bLocalized = false;
    };

    // Draws its text in its box with the font, size, colour and alignment of
    // its data; parts of a text set by SetText may carry colour tags. Data
    // that is not text data is reported ("Invalid handle explicit cast") at
    // construction and the text draws nothing.
    class CGameText : public CGameObject
    {
        BASE_DECLARE_TYPE(CGameText, CGameObject)
    public:
        // The default colour is the data's colour as it stands now.
        explicit CGameText(const CGameObjectInstanceInfo& _info);
        ~CGameText() override = default;

        // Replaces the text and applies its colour tags: "%r g b a%" starts
        // a coloured span, "%Default%" ends it (a span without start adds
        // nothing), "%%" is one "%", a lone "%" at the end goes. The tags
        // leave the text; earlier ranges stay. Nothing before Init.
        void SetText(const Base::CString& _strText);
        // The text shown; empty before Init.
        const Base::CString& GetText() const;
        // The colour of every character outside the coloured ranges.
        void SetColor(const Base::CColor& _color) { m_ColorRanges.SetDefaultColor(_color); }
        const Base::CColor& GetColor() const { return m_ColorRanges.GetDefaultColor(); }
        // Adds the range when its last index minus its first, counted
        // unsigned, is below the text's length; otherwise nothing.
        void SetRangeColor(const Engine::CTextRange& _range, const Base::CColor& _color);
        const Engine::CTextColorRanges& GetColorRanges() const { return m_ColorRanges; }

        // From (0, 0) to the instance's size.
        Maths::CRect<float> GetLocalBounds() const override;
        // A text instance: a copy of a text instance, else a default one
        // with the data, name and type name of the given one.
        CGameObjectInstanceInfo* CreateInstanceInfo(const CGameObjectInstanceInfo& _info) const override;
        CGameObjectInstanceInfo* CloneInstanceInfo() const override;
        // With a font, the text in its box; without, nothing.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        // Null before Init.
        const CGameTextInstanceInfo* GetTextInstance() const;

    private:
        CGameTextInstanceInfo* TextInstance();

        Engine::CTypedResourceHandle<CGameTextData> m_hTextData;
        Engine::CTextColorRanges m_ColorRanges;
    };
}
