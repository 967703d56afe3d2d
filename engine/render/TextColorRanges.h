#pragma once

#include "base/Color.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // Characters first to last of a text, both included.
    struct CTextRange
    {
        std::uint32_t m_uFirst = 0;
        std::uint32_t m_uLast = 0;

        CTextRange() = default;
        CTextRange(std::uint32_t _uFirst, std::uint32_t _uLast) : m_uFirst(_uFirst), m_uLast(_uLast) {}
    };

    // The colour of every character of a text: coloured ranges, kept in
    // ascending order without overlaps, over a default colour.
    class CTextColorRanges
    {
    public:
        struct CColorRange
        {
            CTextRange m_Range;
            Base::CColor m_Color;
        };
        using RangeList = std::vector<CColorRange>;

        // No range, default colour (0, 0, 0, 0).
        CTextColorRanges() = default;

        void SetDefaultColor(const Base::CColor& _color) { m_DefaultColor = _color; }
        const Base::CColor& GetDefaultColor() const { return m_DefaultColor; }
        // The colour of the range holding the index, else the default colour.
        const Base::CColor& GetColorAt(std::uint32_t _uIndex) const;
        // Paints the range's characters with the colour: the parts of earlier
        // ranges it covers are replaced, the rest of them stays. A range whose
        // first index is past its last covers nothing and changes nothing.
        void AddRange(const CTextRange& _range, const Base::CColor& _color);
        void Clear() { m_Ranges.clear(); }
        const RangeList& GetRanges() const { return m_Ranges; }

    private:
        RangeList m_Ranges;
        Base::CColor m_DefaultColor;
    };
}
