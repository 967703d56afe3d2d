/*
 * Converts anchor bit words to and from text through one table of bit/name pairs, so both
 * directions share the spellings and the order Left, Top, Right, Bottom.
 */
#include "gui/core/AnchorType.h"

#include <vector>

namespace GUI
{
    namespace
    {
        struct CAnchorName
        {
            std::uint32_t m_uAnchor;
            const char* m_szName;
        };

        // Table order fixes the written order: 22 (2|4|16) gives "Left|Top|Bottom".
        const CAnchorName s_AnchorNames[] = {
            {CAnchorType::Left, "Left"},
            {CAnchorType::Top, "Top"},
            {CAnchorType::Right, "Right"},
            {CAnchorType::Bottom, "Bottom"},
        };
    }

    Base::CString AnchorsToString(std::uint32_t _uAnchors)
    {
        Base::CString strText;
        for (const CAnchorName& anchor : s_AnchorNames)
        {
            // Bits outside the table, such as 1 or 32, are dropped without trace.
            if (!(_uAnchors & anchor.m_uAnchor))
                continue;
            // The separator goes only between names, never first.
            if (!strText.IsEmpty())
                strText += "|";
            strText += anchor.m_szName;
        }
        return strText;
    }

    std::uint32_t AnchorsFromString(const Base::CString& _strText)
    {
        // Empty text gives Default (Left|Top, 6), not None; only a "None" piece gives 0.
        if (_strText.IsEmpty())
            return CAnchorType::Default;
        std::vector<Base::CString> pieces;
        _strText.Split(pieces, "|");
        // Starting from 0, text made only of unknown pieces, such as "left", yields None.
        std::uint32_t uAnchors = CAnchorType::None;
        for (const Base::CString& strPiece : pieces)
        {
            // Bits are ORed in, so "Left|All" stays 30 rather than adding up.
            if (strPiece == "None")
                uAnchors = CAnchorType::None;
            else if (strPiece == "All")
                uAnchors |= CAnchorType::All;
            else
                for (const CAnchorName& anchor : s_AnchorNames)
                    if (strPiece == anchor.m_szName)
                        uAnchors |= anchor.m_uAnchor;
        }
        return uAnchors;
    }
}
