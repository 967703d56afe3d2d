#include "engine/render/TextColorRanges.h"

#include <algorithm>

namespace Engine
{
    const Base::CColor& CTextColorRanges::GetColorAt(std::uint32_t _uIndex) const
    {
        for (const CColorRange& range : m_Ranges)
        {
            if (range.m_Range.m_uFirst > _uIndex)
                break;
            if (_uIndex <= range.m_Range.m_uLast)
                return range.m_Color;
        }
        return m_DefaultColor;
    }

    void CTextColorRanges::AddRange(const CTextRange& _range, const Base::CColor& _color)
    {
        if (_range.m_uFirst > _range.m_uLast)
            return;
        RangeList ranges;
        ranges.reserve(m_Ranges.size() + 2);
        for (const CColorRange& range : m_Ranges)
        {
            if (range.m_Range.m_uLast < _range.m_uFirst || range.m_Range.m_uFirst > _range.m_uLast)
            {
                ranges.push_back(range);
                continue;
            }
            // Keep what lies before and after the new range.
            if (range.m_Range.m_uFirst < _range.m_uFirst)
                ranges.push_back({CTextRange(range.m_Range.m_uFirst, _range.m_uFirst - 1), range.m_Color});
            if (range.m_Range.m_uLast > _range.m_uLast)
                ranges.push_back({CTextRange(_range.m_uLast + 1, range.m_Range.m_uLast), range.m_Color});
        }
        ranges.push_back({_range, _color});
        std::sort(ranges.begin(), ranges.end(), [](const CColorRange& _a, const CColorRange& _b) {
            return _a.m_Range.m_uFirst < _b.m_Range.m_uFirst;
        });
        m_Ranges.swap(ranges);
    }
}
