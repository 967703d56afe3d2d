#pragma once

#include "base/Color.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "engine/render/KVFont.h"
#include "engine/render/TextColorRanges.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Window.h"

namespace GUI
{
    // Draws a text with a bitmap font inside its rectangle, clipped to what
    // its ancestors leave visible. Colours are written in the text:
    // "%r g b a%" starts a colour, "%Default%" ends the coloured run, "%%" is
    // a literal '%'. Coloured runs stay in force for later texts where new
    // runs do not replace them.
    class CText : public CWindow
    {
        BASE_DECLARE_TYPE(CText, CWindow)
    public:
        // No font, empty text, default colour opaque black, LeftAligned,
        // font size -1 (the font's own).
        explicit CText(const Base::CCRCString& _name);
        ~CText() override = default;

        // Takes font, fore colour (as the default colour), font size and
        // alignment from the current style class. A font that is not a
        // bitmap font ends the program ("Invalid handle explicit cast"); a
        // class without font leaves the text without one.
        void OnStyleChanged() override;
        // The text when the font is ready, then the children.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // Stores the text without its colour markers and adds the coloured
        // runs they describe.
        void SetText(const Base::CString& _strText);
        const Base::CString& GetText() const { return m_strText; }
        void SetColor(const Base::CColor& _color) { m_Colors.SetDefaultColor(_color); }
        const Base::CColor& GetColor() const { return m_Colors.GetDefaultColor(); }
        void SetTextAlign(Engine::TextAlign::Type _eTextAlign) { m_eTextAlign = _eTextAlign; }
        Engine::TextAlign::Type GetTextAlign() const { return m_eTextAlign; }
        const Engine::CTypedResourceHandle<Engine::CKVFont>& GetFont() const { return m_hFont; }
        float GetFontSize() const { return m_fFontSize; }
        // Adds the run only when last - first, as unsigned, is below the
        // text's length.
        void SetColorRange(const Engine::CTextRange& _range, const Base::CColor& _color);
        const Engine::CTextColorRanges& GetColorRanges() const { return m_Colors; }

    private:
        Engine::CTextColorRanges m_Colors;
        Engine::CTypedResourceHandle<Engine::CKVFont> m_hFont;
        Base::CString m_strText;
        Engine::TextAlign::Type m_eTextAlign = Engine::TextAlign::LeftAligned;
        float m_fFontSize = -1.0f;
    };
}
