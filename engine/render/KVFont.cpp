/*
 * Draws text with a bitmap font. Glyph rectangles are kept in a map by byte, and they cut quads
 * out of the texture of one material. AddGlyph fills the map and raises the font size m_fSize.
 * DrawText runs LayoutText, which places quads word by word, wraps at blanks and line feeds, and
 * aligns each finished line through AlignLine. It optionally runs ClipQuads, then RenderQuads,
 * which turns the quads into one triangle-strip mesh coloured per character index. Quads record
 * the index of their character in the text, and the separators between words get break quads with
 * zero texture coordinates, which clipping leaves alone.
 */
#include "engine/render/KVFont.h"

#include "base/Assert.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextColorRanges.h"
#include "engine/render/Texture.h"
#include "maths/MathUtils.h"

#include <algorithm>
#include <iterator>

namespace Engine
{
    namespace
    {
        const std::uint8_t s_uBlank = ' ';
        const std::uint8_t s_uLineFeed = '\n';
        // The width of a blank as a share of the line height; a height of 20 gives a blank 8 wide.
        const float s_fBlankRatio = 0.4f;

        std::uint8_t CharAt(const Base::CString& _strText, std::uint32_t _uIndex)
        {
            // The cast makes bytes above 127 look up characters 128 to 255 rather than negative
            // values.
            return static_cast<std::uint8_t>(_strText[_uIndex]);
        }
    }

    CKVFont* CKVFont::Create()
    {
        return new CKVFont();
    }

    bool CKVFont::Init(bool _bItalic, bool _bBold, std::uint8_t _uDeclaredSize)
    {
        m_bItalic = _bItalic;
        m_bBold = _bBold;
        m_uDeclaredSize = _uDeclaredSize;
        return true;
    }

    void CKVFont::AddGlyph(const CGlyph& _glyph)
    {
        m_Glyphs[_glyph.m_uChar] = _glyph;
        // Signed: a rectangle upside down has no height.
        const float fHeight = static_cast<float>(static_cast<std::int64_t>(_glyph.m_uMaxY) - _glyph.m_uMinY);
        // The size only ever grows. A glyph from y 10 to y 42 makes it at least 32.
        if (fHeight > m_fSize)
            m_fSize = fHeight;
    }

    // Reports an index past the last glyph and returns an empty glyph.
    const CGlyph& CKVFont::GetGlyph(std::uint32_t _index) const
    {
        static const CGlyph s_EmptyGlyph;
        // Verify returns the condition, so an out-of-range index falls back to the empty glyph.
        if (!Base::Verify(_index < m_Glyphs.size(), "_index < GetGlyphCount()", "Glyph index out of range"))
            return s_EmptyGlyph;
        // The map is ordered by character, so this walks _index entries from the start.
        return std::next(m_Glyphs.begin(), _index)->second;
    }

    const CGlyph* CKVFont::FindDrawableGlyph(std::uint8_t _uChar) const
    {
        const auto it = m_Glyphs.find(_uChar);
        // A character that is present but whose rectangle has no area counts as missing.
        return it != m_Glyphs.end() && it->second.IsDrawable() ? &it->second : nullptr;
    }

    bool CKVFont::HasGlyph(std::uint8_t _uChar) const
    {
        // A blank counts even without a glyph, because layout gives blanks a fixed width.
        return _uChar == s_uBlank || FindDrawableGlyph(_uChar) != nullptr;
    }

    std::uint32_t CKVFont::CountDrawable(const Base::CString& _strText) const
    {
        std::uint32_t uCount = 0;
        for (char cChar : _strText)
        {
            if (HasGlyph(static_cast<std::uint8_t>(cChar)))
                ++uCount;
        }
        return uCount;
    }

    std::uint32_t CKVFont::MeasureWord(const Base::CString& _strText, std::uint32_t _uStart,
                                       std::vector<CGlyph>& _glyphs, float& _fWidth) const
    {
        const std::uint32_t uLength = static_cast<std::uint32_t>(_strText.size());
        std::uint32_t uIndex = _uStart;
        for (; uIndex < uLength; ++uIndex)
        {
            const std::uint8_t uChar = CharAt(_strText, uIndex);
            if (uChar == s_uBlank || uChar == s_uLineFeed)
                break;
            // Characters without a drawable glyph add neither a glyph nor width, but the index
            // still moves past them.
            if (const CGlyph* pGlyph = FindDrawableGlyph(uChar))
            {
                _glyphs.push_back(*pGlyph);
                _fWidth += static_cast<float>(pGlyph->m_uMaxX - pGlyph->m_uMinX);
            }
        }
        return uIndex;
    }

    float CKVFont::GetTextWidth(const Base::CString& _strText, float _fSize) const
    {
        // A size of 0 uses the font's own size, which only affects blanks. With glyphs 10 and 12
        // wide and size 20, "ab " measures 10 + 12 + 8 = 30.
        const float fSize = _fSize == 0.0f ? m_fSize : _fSize;
        float fWidth = 0.0f;
        for (char cChar : _strText)
        {
            const std::uint8_t uChar = static_cast<std::uint8_t>(cChar);
            if (const CGlyph* pGlyph = FindDrawableGlyph(uChar))
                fWidth += static_cast<float>(pGlyph->m_uMaxX - pGlyph->m_uMinX);
            else if (uChar == s_uBlank)
                fWidth += s_fBlankRatio * fSize;
        }
        return fWidth;
    }

    void CKVFont::LayoutText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                             float _fSize, GlyphQuadList& _quads)
    {
        // CountDrawable includes blanks. The check on the size keeps the division in the scale
        // away from zero or negative sizes.
        if (CountDrawable(_strText) == 0 || m_fSize <= 0.0f)
            return;
        const CTexture* pTexture = m_Material.IsValidHandle() ? m_Material->GetTexture().Get() : nullptr;
        if (!pTexture || pTexture->GetSize().m_uWidth == 0 || pTexture->GetSize().m_uHeight == 0)
            return;

        float fSize = _fSize > 0.0f ? _fSize : m_fSize;
        // The size is clamped to the rectangle's height. A rectangle 16 high with font size 32
        // gives a size of 16 and a scale of 0.5.
        fSize = std::min(fSize, _rect.bottom - _rect.top);
        const float fScale = fSize / m_fSize;
        // This equals fSize. With pixel snapping, the line height and blank width are rounded to
        // whole pixels.
        float fLineHeight = m_fSize * fScale;
        float fBlankWidth = fLineHeight * s_fBlankRatio;
        if (m_bPixelSnapping)
        {
            fLineHeight = Maths::Round(fLineHeight);
            fBlankWidth = Maths::Round(fBlankWidth);
        }
        // These turn texture pixels into UVs. In a texture 256 wide, a glyph starting at x 64 has
        // U 0.25.
        const float fInverseWidth = 1.0f / static_cast<float>(pTexture->GetSize().m_uWidth);
        const float fInverseHeight = 1.0f / static_cast<float>(pTexture->GetSize().m_uHeight);

        const std::uint32_t uLength = static_cast<std::uint32_t>(_strText.size());
        float fX = _rect.left;
        float fY = _rect.top;
        std::vector<CGlyph> glyphs;
        float fWordWidth = 0.0f;
        // The word runs from uPosition to uWordEnd; characters without a
        // drawable glyph inside it are skipped but keep their place, so that
        // every quad carries its character's index in the text.
        std::uint32_t uPosition = 0;
        // The first word is measured before the loop, so that each pass places one word and then
        // looks at the separator after it.
        std::uint32_t uWordEnd = MeasureWord(_strText, 0, glyphs, fWordWidth);
        bool bGoing = true;
        bool bTrailingBlank = false;

        while (_rect.bottom > fY && bGoing)
        {
            for (std::uint32_t i = uPosition; i < uWordEnd; ++i)
            {
                const CGlyph* pGlyph = FindDrawableGlyph(CharAt(_strText, i));
                if (!pGlyph)
                    continue;
                const float fWidth = static_cast<float>(pGlyph->m_uMaxX - pGlyph->m_uMinX) * fScale;
                const float fHeight = static_cast<float>(pGlyph->m_uMaxY - pGlyph->m_uMinY) * fScale;
                // A glyph that would cross the right edge stops the whole layout, because words
                // are never split.
                if (_rect.right < fX + fWidth)
                {
                    bGoing = false;
                    break;
                }
                CGlyphQuad quad;
                quad.m_fLeft = fX;
                quad.m_fTop = fY;
                quad.m_fRight = fX + fWidth;
                quad.m_fBottom = fY + fHeight;
                // The UVs come from unscaled pixel edges, since the scale only changes the size on
                // screen.
                quad.m_fLeftU = static_cast<float>(pGlyph->m_uMinX) * fInverseWidth;
                quad.m_fTopV = static_cast<float>(pGlyph->m_uMinY) * fInverseHeight;
                quad.m_fRightU = static_cast<float>(pGlyph->m_uMaxX) * fInverseWidth;
                quad.m_fBottomV = static_cast<float>(pGlyph->m_uMaxY) * fInverseHeight;
                quad.m_uChar = pGlyph->m_uChar;
                quad.m_uCharIndex = i;
                _quads.push_back(quad);
                fX += fWidth;
            }
            if (!bGoing)
                break;

            uPosition = uWordEnd;
            if (uPosition >= uLength)
                break;
            // The separator is consumed and the next word is measured now, so that its width can
            // decide whether the line wraps.
            const std::uint8_t uSeparator = CharAt(_strText, uPosition);
            const float fBreakX = fX;
            const float fBreakY = fY;
            ++uPosition;
            glyphs.clear();
            fWordWidth = 0.0f;
            uWordEnd = MeasureWord(_strText, uPosition, glyphs, fWordWidth);

            if (uSeparator == s_uBlank)
            {
                // When two more line heights do not fit above the bottom, there is no room to
                // wrap. For example, top 0, height 20 and bottom 35 gives 40 ≥ 35, so the word
                // stays on this line and may end the layout at the right edge.
                const bool bNoFurtherLine = _rect.bottom <= fY + 2.0f * fLineHeight;
                const bool bWordFits = fX + fBlankWidth < _rect.right &&
                                       fX + fBlankWidth + fWordWidth * fScale < _rect.right;
                // The blank stays on the line either when the next word fits after it or when no
                // further line fits.
                if (bNoFurtherLine || bWordFits)
                {
                    bTrailingBlank = true;
                    // A blank that would itself cross the right edge ends the layout.
                    if (fX + fBlankWidth <= _rect.right)
                        fX += fBlankWidth;
                    else
                        bGoing = false;
                }
                else
                {
                    // The finished line is aligned using the width left over to the right edge
                    // before the pen moves down.
                    AlignLine(_quads, _uAlign, fY, _rect.right - fX);
                    fX = _rect.left;
                    fY += fLineHeight;
                }
            }
            else if (uSeparator == s_uLineFeed)
            {
                // A line feed with no room for another line ends the layout, and no break quad is
                // added.
                if (_rect.bottom < fY + 2.0f * fLineHeight)
                {
                    bTrailingBlank = true;
                    bGoing = false;
                }
                else
                {
                    AlignLine(_quads, _uAlign, fY, _rect.right - fX);
                    fX = _rect.left;
                    fY += fLineHeight;
                }
            }

            if (bGoing)
            {
                // A break quad covers the separator from the end of the last glyph to the new pen
                // position. On the same line its top equals its bottom. After a wrap it spans from
                // the old line's y to the new line's y.
                CGlyphQuad quad;
                quad.m_fLeft = _quads.size() > 1 ? _quads.back().m_fRight : fBreakX;
                quad.m_fTop = fBreakY;
                quad.m_fRight = fX;
                quad.m_fBottom = fY;
                quad.m_uChar = uSeparator;
                quad.m_uCharIndex = uPosition;
                _quads.push_back(quad);
            }
        }

        // Dropping a last blank gives its width back to the pen, so that the final line is aligned
        // on its glyphs.
        if (bTrailingBlank && !_quads.empty() && _quads.back().m_uChar == s_uBlank)
        {
            fX -= _quads.back().m_fRight - _quads.back().m_fLeft;
            _quads.pop_back();
        }
        // The last line never passes through a wrap, so it is aligned here.
        AlignLine(_quads, _uAlign, fY, _rect.right - fX);
    }

    void CKVFont::AlignLine(GlyphQuadList& _quads, std::uint32_t _uAlign, float _fLineY, float _fExtraWidth)
    {
        if (_uAlign == TextAlign::RightAligned || _uAlign == TextAlign::Centered)
        {
            // The extra width is the room left to the right edge. With 50 left, right alignment
            // shifts the line by 50 and centring shifts it by 25.
            const float fShift = _uAlign == TextAlign::RightAligned ? _fExtraWidth : _fExtraWidth * 0.5f;
            bool bFirst = true;
            for (std::size_t i = 0; i < _quads.size(); ++i)
            {
                CGlyphQuad& quad = _quads[i];
                // A line is recognised by the exact float top shared by its quads.
                if (quad.m_fTop != _fLineY)
                    continue;
                quad.m_fLeft += fShift;
                quad.m_fRight += fShift;
                // The break quad that ends the previous line still meets the
                // line's first glyph.
                if (bFirst && i > 0)
                    _quads[i - 1].m_fRight = quad.m_fLeft;
                bFirst = false;
            }
        }
        else if (_uAlign == TextAlign::Justified)
        {
            std::uint32_t uBlanks = 0;
            for (const CGlyphQuad& quad : _quads)
            {
                if (quad.m_fTop == _fLineY && quad.m_uChar == s_uBlank)
                    ++uBlanks;
            }
            // Without blanks the justified line stays as it is, which also avoids dividing by
            // zero.
            if (uBlanks == 0)
                return;
            const float fShare = _fExtraWidth / static_cast<float>(uBlanks);
            std::uint32_t uSeen = 0;
            for (CGlyphQuad& quad : _quads)
            {
                if (quad.m_fTop != _fLineY)
                    continue;
                // Each quad moves by one share per blank before it, and a blank's right edge also
                // takes its own share. With 30 extra width over 3 blanks, each blank widens by 10
                // and the glyphs after the second blank move by 20.
                quad.m_fLeft += fShare * static_cast<float>(uSeen);
                if (quad.m_uChar == s_uBlank)
                    ++uSeen;
                quad.m_fRight += fShare * static_cast<float>(uSeen);
            }
        }
    }

    void CKVFont::ClipQuads(const Maths::CRect<float>& _clip, GlyphQuadList& _quads)
    {
        GlyphQuadList kept;
        kept.reserve(_quads.size());
        for (const CGlyphQuad& quad : _quads)
        {
            const float fWidth = quad.m_fRight - quad.m_fLeft;
            const float fHeight = quad.m_fBottom - quad.m_fTop;
            // Break quads and quads without area are kept untouched; this also keeps the divisions
            // by width and height below away from zero.
            if (quad.IsBreak() || fWidth == 0.0f || fHeight == 0.0f)
            {
                kept.push_back(quad);
                continue;
            }
            const float fLeft = std::max(quad.m_fLeft, _clip.left);
            const float fTop = std::max(quad.m_fTop, _clip.top);
            const float fRight = std::min(quad.m_fRight, _clip.right);
            const float fBottom = std::min(quad.m_fBottom, _clip.bottom);
            // A quad wholly outside the clip rectangle is dropped.
            if (fLeft >= fRight || fTop >= fBottom)
                continue;
            CGlyphQuad cut = quad;
            const float fDeltaU = quad.m_fRightU - quad.m_fLeftU;
            const float fDeltaV = quad.m_fBottomV - quad.m_fTopV;
            // Each edge's UV moves in proportion to the part that was cut. A quad 10 wide with U
            // from 0.2 to 0.3, cut 4 from the left, gets a left U of 0.2 + 0.4 × 0.1 = 0.24.
            cut.m_fLeftU += (fLeft - quad.m_fLeft) / fWidth * fDeltaU;
            cut.m_fTopV += (fTop - quad.m_fTop) / fHeight * fDeltaV;
            cut.m_fRightU -= (quad.m_fRight - fRight) / fWidth * fDeltaU;
            cut.m_fBottomV -= (quad.m_fBottom - fBottom) / fHeight * fDeltaV;
            cut.m_fLeft = fLeft;
            cut.m_fTop = fTop;
            cut.m_fRight = fRight;
            cut.m_fBottom = fBottom;
            kept.push_back(cut);
        }
        _quads.swap(kept);
    }

    void CKVFont::RenderQuads(const GlyphQuadList& _quads, const CTextColorRanges& _colors, CRenderTarget* _pTarget)
    {
        if (_quads.empty() || !_pTarget)
            return;
        // Each quad has four vertices and one index per vertex, so the mesh is sized to match.
        const std::uint32_t uVertexCount = static_cast<std::uint32_t>(_quads.size()) * 4;
        CMeshGeometry mesh;
        mesh.Init(uVertexCount, uVertexCount, true, true, false, RenderMode::TriangleStrip, _pTarget->GetRenderer());
        std::uint16_t* pIndices = mesh.GetIndices();
        for (std::uint32_t i = 0; i < _quads.size(); ++i)
        {
            const CGlyphQuad& quad = _quads[i];
            // The colour is chosen by the character's position in the text, so every corner of a
            // quad shares it.
            const std::uint32_t uColor = _colors.GetColorAt(quad.m_uCharIndex).ToARGB();
            // The corners run left-top, left-bottom, right-top, right-bottom, which is the order
            // that gives a quad's two triangles in a strip.
            const float corners[4][4] = {{quad.m_fLeft, quad.m_fTop, quad.m_fLeftU, quad.m_fTopV},
                                         {quad.m_fLeft, quad.m_fBottom, quad.m_fLeftU, quad.m_fBottomV},
                                         {quad.m_fRight, quad.m_fTop, quad.m_fRightU, quad.m_fTopV},
                                         {quad.m_fRight, quad.m_fBottom, quad.m_fRightU, quad.m_fBottomV}};
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const std::uint32_t uVertex = 4 * i + c;
                float* pPosition = mesh.GetVertexPosition(uVertex);
                pPosition[0] = corners[c][0];
                pPosition[1] = corners[c][1];
                pPosition[2] = 0.0f;
                float* pUV = mesh.GetVertexUV(uVertex);
                pUV[0] = corners[c][2];
                pUV[1] = corners[c][3];
                *mesh.GetVertexColour(uVertex) = uColor;
                // Texts too long for 16-bit indices are refused by the pools
                // before these wrap.
                pIndices[uVertex] = static_cast<std::uint16_t>(uVertex);
            }
        }
        // The whole text is submitted in one call, with the font's material.
        _pTarget->SubmitGeometry(mesh, m_Material);
    }

    void CKVFont::DrawText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                           float _fSize, const CTextColorRanges& _colors, CRenderTarget* _pTarget)
    {
        // The negated comparison also rejects a NaN size, besides the -1 of a font that has had no
        // glyphs added.
        if (_strText.empty() || !(m_fSize > 0.0f))
            return;
        GlyphQuadList quads;
        LayoutText(_rect, _strText, _uAlign, _fSize, quads);
        RenderQuads(quads, _colors, _pTarget);
    }

    void CKVFont::DrawTextClipped(const Maths::CRect<float>& _rect, const Maths::CRect<float>& _clip,
                                  const Base::CString& _strText, std::uint32_t _uAlign, float _fSize,
                                  const CTextColorRanges& _colors, CRenderTarget* _pTarget)
    {
        if (_strText.empty() || !(m_fSize > 0.0f))
            return;
        GlyphQuadList quads;
        LayoutText(_rect, _strText, _uAlign, _fSize, quads);
        // Clipping comes after layout, so alignment and wrapping still follow the layout
        // rectangle.
        ClipQuads(_clip, quads);
        RenderQuads(quads, _colors, _pTarget);
    }
}
