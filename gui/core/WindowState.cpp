/*
 * Converts a window's state word to and from the "|"-joined names of its flags. Both directions
 * walk one table of flag bits and names, so the order of that table is the order in which
 * StateFlagsToString writes the names.
 */
#include "gui/core/WindowState.h"

#include <vector>

namespace GUI
{
    namespace
    {
        struct CFlagName
        {
            std::uint32_t m_uFlag;
            const char* m_szName;
        };

        // A bit that is not in this table is dropped by StateFlagsToString and can never be
        // produced by StateFlagsFromString.
        const CFlagName s_FlagNames[] = {
            {WindowState::Over, "Over"},         {WindowState::Disabled, "Disabled"},
            {WindowState::Down, "Down"},         {WindowState::Checked, "Checked"},
            {WindowState::Locked, "Locked"},     {WindowState::Selected, "Selected"},
            {WindowState::Expanded, "Expanded"},
        };
    }

    Base::CString StateFlagsToString(std::uint32_t _uFlags)
    {
        Base::CString strText;
        for (const CFlagName& flag : s_FlagNames)
        {
            if (!(_uFlags & flag.m_uFlag))
                continue;
            if (!strText.IsEmpty())
                strText += "|";
            strText += flag.m_szName;
        }
        return strText;
    }

    std::uint32_t StateFlagsFromString(const Base::CString& _strText)
    {
        std::vector<Base::CString> pieces;
        _strText.Split(pieces, "|");
        std::uint32_t uFlags = 0;
        // Each piece is checked against every name, so "Over|Over" gives Over once and "Down|Over"
        // gives 0x10 | 0x4 = 0x14.
        for (const Base::CString& strPiece : pieces)
            for (const CFlagName& flag : s_FlagNames)
                if (strPiece == flag.m_szName)
                    uFlags |= flag.m_uFlag;
        return uFlags;
    }
}
