#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
    class CRenderTarget;
    class CTextColorRanges;

    // Where one character's glyph lies in the font's texture, in texture
    // pixels. A glyph whose rectangle has no area is not drawn.
    struct CGlyph
    {
        std::uint32_t m_uMinX = 0;
        std::uint32_t m_uMinY = 0;
        std::uint32_t m_uMaxX = 0;
        std::uint32_t m_uMaxY = 0;
        std::uint8_t m_uChar = 0;

        bool IsDrawable() const { return m_uMaxX > m_uMinX && m_uMaxY > m_uMinY; }
    };

    // One laid-out quad of a text: its rectangle on the target, the texture
    // coordinates of the same edges, the character and the character's
    // index in the text (which selects its colour). Break quads, made for
    // the separators between words, have texture coordinates 0.
    struct CGlyphQuad
    {
        float m_fLeft = 0.0f;
        float m_fTop = 0.0f;
        float m_fRight = 0.0f;
        float m_fBottom = 0.0f;
        float m_fLeftU = 0.0f;
        float m_fTopV = 0.0f;
        float m_fRightU = 0.0f;
        float m_fBottomV = 0.0f;
        std::uint8_t m_uChar = 0;
        std::uint32_t m_uCharIndex = 0;

        bool IsBreak() const { return m_fLeftU == 0.0f && m_fTopV == 0.0f && m_fRightU == 0.0f && m_fBottomV == 0.0f; }
    };
    using GlyphQuadList = std::vector<CGlyphQuad>;

    // A bitmap font: glyph rectangles cut out of one material's texture,
    // kept by character code. Texts are one byte per character. A text is
    // laid out word by word from the rectangle's top-left corner, wrapping
    // at blanks and line feeds (a word is never cut: a glyph that does not
    // fit ends the layout), glyph tops on the line's top, each line aligned;
    // it is drawn as one triangle strip.
    class CKVFont : public CFont
    {
        BASE_DECLARE_TYPE(CKVFont, CFont)
    public:
        CKVFont() = default;
        ~CKVFont() override = default;

        // The resource factory: no glyphs, no material, size -1.
        static CKVFont* Create();

        bool Init(bool _bItalic, bool _bBold, std::uint8_t _uDeclaredSize) override;
        // Nothing for an empty text or a font without glyphs.
        void DrawText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                      float _fSize, const CTextColorRanges& _colors, CRenderTarget* _pTarget) override;
        // The glyph widths in texture pixels (not scaled), plus 0.4 x the size
        // for every blank without a glyph.
        float GetTextWidth(const Base::CString& _strText, float _fSize) const override;
        // DrawText with the glyphs cut to the clip rectangle.
        virtual void DrawTextClipped(const Maths::CRect<float>& _rect, const Maths::CRect<float>& _clip,
                                     const Base::CString& _strText, std::uint32_t _uAlign, float _fSize,
                                     const CTextColorRanges& _colors, CRenderTarget* _pTarget);
        // Submits the quads to the target as one mesh with the font's
        // material, every vertex in the colour of its quad's character.
        virtual void RenderQuads(const GlyphQuadList& _quads, const CTextColorRanges& _colors,
                                 CRenderTarget* _pTarget);
        // Appends the quads of the text laid out in the rectangle. Nothing
        // for a text without anything to draw, and for a font whose material
        // has no sized texture.
        virtual void LayoutText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                                float _fSize, GlyphQuadList& _quads);

        const CTypedResourceHandle<CMaterial>& GetMaterialHandle() const { return m_Material; }
        void SetMaterial(const CTypedResourceHandle<CMaterial>& _material) { m_Material = _material; }

        // Stores the glyph under its character, replacing an earlier one; a
        // glyph taller than the font's size becomes the size.
        void AddGlyph(const CGlyph& _glyph);
        std::uint32_t GetGlyphCount() const { return static_cast<std::uint32_t>(m_Glyphs.size()); }
        // The glyph at that position in character order. An index not below
        // the glyph count is reported and gives an empty glyph.
        const CGlyph& GetGlyph(std::uint32_t _index) const;
        // A blank, or a character with a drawable glyph.
        bool HasGlyph(std::uint8_t _uChar) const;
        // The number of characters for which HasGlyph holds.
        std::uint32_t CountDrawable(const Base::CString& _strText) const;
        // Appends the drawable glyphs of the word that begins at _uStart (it
        // ends at a blank, a line feed or the end of the text) and adds their
        // widths in texture pixels to _fWidth. Returns where the word ends.
        std::uint32_t MeasureWord(const Base::CString& _strText, std::uint32_t _uStart, std::vector<CGlyph>& _glyphs,
                                  float& _fWidth) const;
        // Moves the quads whose top is the line's y by the extra width: all
        // of it to the right, half of it centred, or spread over the line's
        // blanks when justified.
        static void AlignLine(GlyphQuadList& _quads, std::uint32_t _uAlign, float _fLineY, float _fExtraWidth);
        // Removes the glyph quads wholly outside the clip rectangle and cuts
        // those partly inside it, texture coordinates included; break quads
        // and quads without area stay as they are.
        static void ClipQuads(const Maths::CRect<float>& _clip, GlyphQuadList& _quads);

    private:
        // The drawable glyph of the character, or null.
        const CGlyph* FindDrawableGlyph(std::uint8_t _uChar) const;

        std::map<std::uint8_t, CGlyph> m_Glyphs;
        CTypedResourceHandle<CMaterial> m_Material;
    };
}
