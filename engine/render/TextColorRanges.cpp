#include "engine/render/TextColorRanges.h"

#include <algorithm>
#include <cstddef>

namespace Engine
{
    // The ranges are sorted and apart, so both their first and their last
    // indexes ascend: each question is a binary search.
    const Base::CColor& CTextColorRanges::GetColorAt(std::uint32_t _uIndex) const
    {
        const auto itAfter = std::upper_bound(
            m_Ranges.begin(), m_Ranges.end(), _uIndex,
            [](std::uint32_t _uValue, const CColorRange& _range) { return _uValue < _range.m_Range.m_uFirst; });
        if (itAfter == m_Ranges.begin() || _uIndex > (itAfter - 1)->m_Range.m_uLast)
            return m_DefaultColor;
        return (itAfter - 1)->m_Color;
    }

    void CTextColorRanges::AddRange(const CTextRange& _range, const Base::CColor& _color)
    {
        if (_range.m_uFirst > _range.m_uLast)
            return;
        // The ranges the new one touches lie together: only the first of them
        // can start before it and only the last can end after it.
        const auto itFrom = std::lower_bound(
            m_Ranges.begin(), m_Ranges.end(), _range.m_uFirst,
            [](const CColorRange& _other, std::uint32_t _uValue) { return _other.m_Range.m_uLast < _uValue; });
        const auto itTo = std::upper_bound(
            itFrom, m_Ranges.end(), _range.m_uLast,
            [](std::uint32_t _uValue, const CColorRange& _other) { return _uValue < _other.m_Range.m_uFirst; });
        CColorRange pieces[3];
        std::size_t uPieces = 0;
        if (itFrom != itTo && itFrom->m_Range.m_uFirst < _range.m_uFirst)
            pieces[uPieces++] = {CTextRange(itFrom->m_Range.m_uFirst, _range.m_uFirst - 1), itFrom->m_Color};
        pieces[uPieces++] = {_range, _color};
        if (itFrom != itTo && (itTo - 1)->m_Range.m_uLast > _range.m_uLast)
            pieces[uPieces++] = {CTextRange(_range.m_uLast + 1, (itTo - 1)->m_Range.m_uLast), (itTo - 1)->m_Color};
        const auto uAt = itFrom - m_Ranges.begin();
        m_Ranges.erase(itFrom, itTo);
        m_Ranges.insert(m_Ranges.begin() + uAt, pieces, pieces + uPieces);
    }
}
