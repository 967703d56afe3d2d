/*
 * Maps text alignments to their names and back. Both directions agree on the three named values
 * and fall back to left alignment for anything else.
 */
#include "engine/render/Font.h"

namespace Engine
{
    Base::CString CTextAlignment::ToString(std::uint32_t _uAlign)
    {
        switch (_uAlign)
        {
        case TextAlign::RightAligned:
            return "RightAligned";
        case TextAlign::Centered:
            return "Centered";
        case TextAlign::Justified:
            return "Justified";
        // The default covers LeftAligned and every value above 3, so ToString(7) gives
        // "LeftAligned".
        default:
            return "LeftAligned";
        }
    }

    TextAlign::Type CTextAlignment::FromString(const Base::CString& _strText)
    {
        // Only the exact names match. Any other text, including an empty one, falls through to
        // LeftAligned.
        if (_strText == "RightAligned")
            return TextAlign::RightAligned;
        if (_strText == "Centered")
            return TextAlign::Centered;
        if (_strText == "Justified")
            return TextAlign::Justified;
        return TextAlign::LeftAligned;
    }
}
