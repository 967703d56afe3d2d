#pragma once

#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <map>

namespace Engine
{
    // Where one character's glyph lies in the font's texture, in texture
    // pixels.
    struct CGlyph
    {
        std::uint32_t m_uMinX = 0;
        std::uint32_t m_uMinY = 0;
        std::uint32_t m_uMaxX = 0;
        std::uint32_t m_uMaxY = 0;
        std::uint8_t m_uChar = 0;
    };

    // A bitmap font: glyph rectangles cut out of one material's texture,
    // kept by character code in increasing order.
    class CKVFont : public CFont
    {
        BASE_DECLARE_TYPE(CKVFont, CFont)
    public:
        CKVFont() = default;
        ~CKVFont() override = default;

        // The resource factory: no glyphs, no material, size -1.
        static CKVFont* Create();

        const CTypedResourceHandle<CMaterial>& GetMaterialHandle() const { return m_Material; }
        void SetMaterial(const CTypedResourceHandle<CMaterial>& _material) { m_Material = _material; }

        // Stores the glyph under its character, replacing an earlier one; a
        // glyph taller than the font's size (maximum y minus minimum y,
        // unsigned) becomes the size.
        void AddGlyph(const CGlyph& _glyph);
        std::uint32_t GetGlyphCount() const { return static_cast<std::uint32_t>(m_Glyphs.size()); }
        // The glyph at that position in character order. An index not below
        // the glyph count is reported and gives an empty glyph.
        const CGlyph& GetGlyph(std::uint32_t _index) const;

    private:
        std::map<std::uint8_t, CGlyph> m_Glyphs;
        CTypedResourceHandle<CMaterial> m_Material;
    };
}
