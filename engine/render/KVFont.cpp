#include "engine/render/KVFont.h"

#include "base/Assert.h"

#include <iterator>

namespace Engine
{
    CKVFont* CKVFont::Create()
    {
        return new CKVFont();
    }

    void CKVFont::AddGlyph(const CGlyph& _glyph)
    {
        m_Glyphs[_glyph.m_uChar] = _glyph;
        const float fHeight = static_cast<float>(_glyph.m_uMaxY - _glyph.m_uMinY);
        if (fHeight > m_fSize)
            m_fSize = fHeight;
    }

    // Reports an index past the last glyph and returns an empty glyph.
    const CGlyph& CKVFont::GetGlyph(std::uint32_t _index) const
    {
        static const CGlyph s_EmptyGlyph;
        if (!Base::Verify(_index < m_Glyphs.size(), "_index < GetGlyphCount()", "Glyph index out of range"))
            return s_EmptyGlyph;
        return std::next(m_Glyphs.begin(), _index)->second;
    }
}
