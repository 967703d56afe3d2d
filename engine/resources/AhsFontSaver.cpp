/*
 * Writes a CKVFont as an engine data file in the layout CAhsFontLoader reads. It writes the
 * material file name, the style flags and the declared size, then a "Chars" node with one "Char"
 * child per glyph holding its code and two corners.
 */
#include "engine/resources/AhsFontSaver.h"

#include "base/Convert.h"
#include "base/StreamWriter.h"
#include "engine/render/KVFont.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"

namespace Engine
{
    namespace
    {
        // Two numbers joined by one blank: 12 and 34 give "12 34", the form the loader's
        // ReadCorner parses.
        Base::CString CornerText(std::uint32_t _uX, std::uint32_t _uY)
        {
            return Base::ConvertToString(_uX) + " " + Base::ConvertToString(_uY);
        }
    }

    bool CAhsFontSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_Material("Material");
        static const CAhsKey s_Bold("Bold");
        static const CAhsKey s_Italic("Italic");
        static const CAhsKey s_Size("Size");
        static const CAhsKey s_Chars("Chars");
        static const CAhsKey s_Char("Char");
        static const CAhsKey s_RectMin("RectMin");
        static const CAhsKey s_RectMax("RectMax");

        const CKVFont* pFont = GetDataResource<CKVFont>(_handle);
        if (!pFont)
            return true;
        const CTypedResourceHandle<CMaterial>& hMaterial = pFont->GetMaterialHandle();

        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        // Without a valid material handle the value is left empty instead of dereferencing the
        // handle.
        pRoot->AddChild(s_Material.GetName())
            ->SetValue(hMaterial.IsValidHandle() ? hMaterial->GetFileName().GetFullFileName() : Base::CString());
        pRoot->AddChild(s_Bold.GetName())->SetValue(pFont->IsBold());
        pRoot->AddChild(s_Italic.GetName())->SetValue(pFont->IsItalic());
        // Widened to std::uint32_t, the type the loader reads back with ConvertToUInt.
        pRoot->AddChild(s_Size.GetName())->SetValue(static_cast<std::uint32_t>(pFont->GetDeclaredSize()));
        CAhsNode* pChars = pRoot->AddChild(s_Chars.GetName());
        for (std::uint32_t i = 0; i < pFont->GetGlyphCount(); ++i)
        {
            const CGlyph& glyph = pFont->GetGlyph(i);
            // Every glyph node has the same name "Char"; the loader goes by position under
            // "Chars", not by name.
            CAhsNode* pChar = pChars->AddChild(s_Char.GetName());
            pChar->SetValue(static_cast<std::uint32_t>(glyph.m_uChar));
            pChar->AddChild(s_RectMin.GetName())->SetValue(CornerText(glyph.m_uMinX, glyph.m_uMinY));
            pChar->AddChild(s_RectMax.GetName())->SetValue(CornerText(glyph.m_uMaxX, glyph.m_uMaxY));
        }
        return parser.Write(_writer);
    }
}
