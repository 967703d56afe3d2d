/*
 * Reads a CKVFont from an engine data file. The material, the bold and italic flags and the size
 * are read, or left at their defaults of false, false and 10. One glyph is added per child of
 * "Chars", and Init is called last with the style and size so read.
 */
#include "engine/resources/AhsFontLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/render/KVFont.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "maths/PairText.h"

namespace Engine
{
    namespace
    {
        // The corner of the key below the glyph node; (0, 0) when absent, and
        // a missing number reads as 0.
        Maths::C2DVector<std::uint32_t> ReadCorner(const CAhsNode& _glyphNode, const CAhsKey& _key)
        {
            // The value is two numbers in the form CornerText writes, so "12 34" gives (12, 34).
            const CAhsNode* pNode = _glyphNode.FindDescendant(_key.GetCRC());
            return pNode ? Base::FromString<Maths::C2DVector<std::uint32_t>>(pNode->GetValue())
                         : Maths::C2DVector<std::uint32_t>(0, 0);
        }
    }

    // A "Material" that names neither a known resource nor a loadable file
    // leaves the font without material; the loading goes on.
    void CAhsFontLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_Material("Material");
        static const CAhsKey s_Bold("Bold");
        static const CAhsKey s_Italic("Italic");
        static const CAhsKey s_Size("Size");
        static const CAhsKey s_Chars("Chars");
        static const CAhsKey s_RectMin("RectMin");
        static const CAhsKey s_RectMax("RectMax");

        CKVFont* pFont = GetDataResource<CKVFont>(_handle);
        if (!pFont)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();
        bool bBold = false;
        bool bItalic = false;
        std::uint8_t uSize = 10;

        // The value is tried first as the name of a resource the manager already knows, and only
        // then loaded as a file. Either way, the resulting handle is set on the font.
        if (const CAhsNode* pMaterial = pRoot->FindDescendant(s_Material.GetCRC()))
        {
            CResourceManager& manager = GetLoaderResourceManager();
            CResourceHandle hMaterial = manager.GetResource(pMaterial->GetValue());
            if (!hMaterial.IsValidHandle())
                hMaterial = manager.LoadResource(pMaterial->GetValueAsFileName());
            pFont->SetMaterial(CTypedResourceHandle<CMaterial>(hMaterial));
        }
        if (const CAhsNode* pBold = pRoot->FindDescendant(s_Bold.GetCRC()))
            bBold = Base::ConvertToBool(pBold->GetValue());
        if (const CAhsNode* pItalic = pRoot->FindDescendant(s_Italic.GetCRC()))
            bItalic = Base::ConvertToBool(pItalic->GetValue());
        if (const CAhsNode* pSize = pRoot->FindDescendant(s_Size.GetCRC()))
            uSize = static_cast<std::uint8_t>(Base::ConvertToUInt(pSize->GetValue()));

        if (const CAhsNode* pChars = pRoot->FindDescendant(s_Chars.GetCRC()))
        {
            // Each child counts as a glyph whatever its name. Its value is the character code, so
            // "65" gives 65.
            for (const CAhsNode* pChar = pChars->GetFirstChild(); pChar; pChar = pChar->GetNextSibling())
            {
                CGlyph glyph;
                glyph.m_uChar = static_cast<std::uint8_t>(Base::ConvertToInt(pChar->GetValue()));
                // A corner missing from the glyph reads as (0, 0), so a glyph with neither corner
                // gets both at (0, 0).
                const Maths::C2DVector<std::uint32_t> vMin = ReadCorner(*pChar, s_RectMin);
                const Maths::C2DVector<std::uint32_t> vMax = ReadCorner(*pChar, s_RectMax);
                glyph.m_uMinX = vMin.x;
                glyph.m_uMinY = vMin.y;
                glyph.m_uMaxX = vMax.x;
                glyph.m_uMaxY = vMax.y;
                pFont->AddGlyph(glyph);
            }
        }
        // Called once, after all glyphs are added, with the values read or their defaults.
        pFont->Init(bItalic, bBold, uSize);
    }

    void CAhsFontLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CKVFont>(_strName);
    }
}
