#pragma once

#include "base/String.h"

#include <cstdint>

namespace GUI
{
    // Bits of a window's state word; styles pick their variants by them.
    namespace WindowState
    {
        enum Type : std::uint32_t
        {
            Over = 0x4,
            Disabled = 0x8,
            Down = 0x10,
            Checked = 0x20,
            Locked = 0x40,
            Selected = 0x80,
            Expanded = 0x100
        };
    }

    // The names of the set flags, in the order Over, Disabled, Down,
    // Checked, Locked, Selected, Expanded, joined by "|"; 0 gives "".
    Base::CString StateFlagsToString(std::uint32_t _uFlags);
    // The text cut at "|": every piece that is exactly a flag name adds its
    // bit, any other piece is ignored without a report; "" gives 0.
    std::uint32_t StateFlagsFromString(const Base::CString& _strText);
}
