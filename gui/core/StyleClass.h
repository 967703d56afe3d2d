#pragma once

#include "base/CRCString.h"
#include "base/Color.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Orientation.h"

#include <cstdint>

namespace GUI
{
    class CStyleStateClass;

    // One named set of look properties of a style, with variants for
    // combinations of window state flags. The class owns its variants.
    class CStyleClass : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CStyleClass, Base::IUncopyable)
    public:
        // No variant, no image, no font, LeftToRight, fore colour white,
        // back colour opaque black, LeftAligned, font size -1 (the font's).
        explicit CStyleClass(const Base::CCRCString& _name);
        // Deletes every variant of the list.
        ~CStyleClass() override;

        const Base::CCRCString& GetName() const { return m_Name; }

        Engine::CTypedResourceHandle<Engine::CMaterial> GetImage() const { return m_hImage; }
        void SetImage(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hImage) { m_hImage = _hImage; }
        Engine::CTypedResourceHandle<Engine::CFont> GetFont() const { return m_hFont; }
        void SetFont(const Engine::CTypedResourceHandle<Engine::CFont>& _hFont) { m_hFont = _hFont; }

        const Base::CColor& GetForeColor() const { return m_ForeColor; }
        void SetForeColor(const Base::CColor& _color) { m_ForeColor = _color; }
        const Base::CColor& GetBackColor() const { return m_BackColor; }
        void SetBackColor(const Base::CColor& _color) { m_BackColor = _color; }
        Orientation::Type GetOrientation() const { return m_eOrientation; }
        void SetOrientation(Orientation::Type _eOrientation) { m_eOrientation = _eOrientation; }
        Engine::TextAlign::Type GetTextAlign() const { return m_eTextAlign; }
        void SetTextAlign(Engine::TextAlign::Type _eAlign) { m_eTextAlign = _eAlign; }
        float GetFontSize() const { return m_fFontSize; }
        void SetFontSize(float _fSize) { m_fFontSize = _fSize; }

        // Puts the variant at the head of the list and becomes its owner;
        // the class then deletes it. Null is ignored.
        void AddStateClass(CStyleStateClass* _pVariant);
        // Unlinks the variant without deleting it; the caller takes it back.
        // A variant that is not in the list is left alone.
        void RemoveStateClass(CStyleStateClass* _pVariant);
        CStyleStateClass* GetFirstStateClass() const { return m_pFirstVariant; }

        // The class to draw with for the flags: the class itself for 0 or
        // without variants; else, walking from the head, a variant whose
        // mask equals the flags at once, otherwise the best of those whose
        // mask contains the flags or shares some of them; the class itself
        // when none shares any flag.
        const CStyleClass* FindStateClass(std::uint32_t _uFlags) const;

    private:
        CStyleStateClass* m_pFirstVariant = nullptr;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hImage;
        Engine::CTypedResourceHandle<Engine::CFont> m_hFont;
        Orientation::Type m_eOrientation = Orientation::LeftToRight;
        Base::CCRCString m_Name;
        Base::CColor m_ForeColor{1.0f, 1.0f, 1.0f, 1.0f};
        Base::CColor m_BackColor{0.0f, 0.0f, 0.0f, 1.0f};
        Engine::TextAlign::Type m_eTextAlign = Engine::TextAlign::LeftAligned;
        float m_fFontSize = -1.0f;
    };

    // A variant of a style class for a set of state flags. It inherits
    // nothing from its owner: every property it has is written in it.
    class CStyleStateClass : public CStyleClass
    {
        BASE_DECLARE_TYPE(CStyleStateClass, CStyleClass)
    public:
        CStyleStateClass(const Base::CCRCString& _name, std::uint32_t _uStateMask);
        ~CStyleStateClass() override = default;

        std::uint32_t GetStateMask() const { return m_uStateMask; }
        CStyleStateClass* GetNextStateClass() const { return m_pNext; }
        CStyleClass* GetOwnerClass() const { return m_pOwner; }

    private:
        friend class CStyleClass;

        std::uint32_t m_uStateMask;
        CStyleStateClass* m_pNext = nullptr;
        CStyleClass* m_pOwner = nullptr;
    };
}
