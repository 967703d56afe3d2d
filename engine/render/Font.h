#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "maths/Rect.h"

#include <cstdint>

namespace Engine
{
    class CRenderTarget;
    class CTextColorRanges;

    // How the lines of a text are placed in their rectangle.
    namespace TextAlign
    {
        enum Type : std::uint32_t
        {
            LeftAligned = 0,
            RightAligned = 1,
            Centered = 2,
            Justified = 3
        };
    }

    // The text forms of the alignments.
    class CTextAlignment
    {
    public:
        // "RightAligned", "Centered", "Justified", and "LeftAligned" for any
        // other value.
        static Base::CString ToString(std::uint32_t _uAlign);
        // The exact names give 1, 2 and 3; any other text 0, without a report.
        static TextAlign::Type FromString(const Base::CString& _strText);
    };

    // The base of the fonts: the style a font file declares, and the size
    // that the font's glyphs give its layout.
    class CFont : public IResource
    {
        BASE_DECLARE_TYPE(CFont, IResource)
    public:
        // Not italic, not bold, pixel snapping on, declared size 0 (the
        // loader gives 10 to a file without a size), size -1 (no glyph yet).
        CFont() = default;
        ~CFont() override = default;

        // Stores the file's style and declared size; true.
        virtual bool Init(bool _bItalic, bool _bBold, std::uint8_t _uDeclaredSize) = 0;
        // Lays the text out in the rectangle at the size (the font's own size
        // for 0 or less) and submits it to the target as one mesh, each
        // character in its colour.
        virtual void DrawText(const Maths::CRect<float>& _rect, const Base::CString& _strText, std::uint32_t _uAlign,
                              float _fSize, const CTextColorRanges& _colors, CRenderTarget* _pTarget) = 0;
        // The width of the text on one line at the size (the font's own for 0).
        virtual float GetTextWidth(const Base::CString& _strText, float _fSize) const = 0;

        bool IsItalic() const { return m_bItalic; }
        bool IsBold() const { return m_bBold; }
        std::uint8_t GetDeclaredSize() const { return m_uDeclaredSize; }
        // The height of the tallest glyph in texture pixels; -1 without glyphs.
        float GetSize() const { return m_fSize; }
        // With snapping the layout rounds its line height and blank width to
        // whole pixels.
        bool IsPixelSnapping() const { return m_bPixelSnapping; }
        void SetPixelSnapping(bool _bSnapping) { m_bPixelSnapping = _bSnapping; }

    protected:
        bool m_bItalic = false;
        bool m_bBold = false;
        bool m_bPixelSnapping = true;
        std::uint8_t m_uDeclaredSize = 0;
        float m_fSize = -1.0f;
    };
}
