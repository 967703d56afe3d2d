#pragma once

#include "base/String.h"

#include <cstdint>

namespace GUI
{
    // The direction gauges, sliders and style classes lay themselves out in.
    namespace Orientation
    {
        enum Type : std::uint32_t
        {
            TopToBottom = 0,
            BottomToTop = 1,
            LeftToRight = 2,
            RightToLeft = 3
        };
    }

    // The enumerator's name. A value outside 0 to 3 is reported ("UnHandled
    // orientation", not fatal) and gives "".
    Base::CString OrientationToString(std::uint32_t _uOrientation);
    // The value of the exact name. Any other text is reported as the text
    // followed by " : Unknown Orientation" (not fatal; while a file is read,
    // its first ten, see Base::VerifyEntry) and gives LeftToRight.
    Orientation::Type OrientationFromString(const Base::CString& _strText);
}
