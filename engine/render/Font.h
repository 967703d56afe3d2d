#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <cstdint>

namespace Engine
{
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

        // Stores the file's style and declared size; always true.
        virtual bool Init(bool _bItalic, bool _bBold, std::uint8_t _uDeclaredSize);

        bool IsItalic() const { return m_bItalic; }
        bool IsBold() const { return m_bBold; }
        bool IsPixelSnapping() const { return m_bPixelSnapping; }
        std::uint8_t GetDeclaredSize() const { return m_uDeclaredSize; }
        // The height of the tallest glyph in texture pixels; -1 without glyphs.
        float GetSize() const { return m_fSize; }

    protected:
        bool m_bItalic = false;
        bool m_bBold = false;
        bool m_bPixelSnapping = true;
        std::uint8_t m_uDeclaredSize = 0;
        float m_fSize = -1.0f;
    };
}
