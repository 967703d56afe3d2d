/*
 * Converts orientation values to and from their enumerator names, using one name table indexed by
 * the enum's value both ways.
 */
#include "gui/core/Orientation.h"

#include "base/Assert.h"

namespace GUI
{
    namespace
    {
        // Indexed by Orientation::Type, so the order must follow the enum: TopToBottom at 0
        // through RightToLeft at 3.
        const char* const s_szNames[] = {"TopToBottom", "BottomToTop", "LeftToRight", "RightToLeft"};
    }

    Base::CString OrientationToString(std::uint32_t _uOrientation)
    {
        if (!Base::Verify(_uOrientation <= Orientation::RightToLeft, "0", "UnHandled orientation"))
            return Base::CString();
        // Reached only for 0 to 3, so the index stays inside the table.
        return s_szNames[_uOrientation];
    }

    Orientation::Type OrientationFromString(const Base::CString& _strText)
    {
        for (std::uint32_t u = 0; u <= Orientation::RightToLeft; ++u)
            if (_strText == s_szNames[u])
                return static_cast<Orientation::Type>(u);
        // A style or a GUI file may give it in each of its entries.
        static const Base::CEntryCheck s_Unknown{"0", "Unknown Orientation"};
        Base::VerifyEntry(false, s_Unknown, _strText + " : Unknown Orientation");
        return Orientation::LeftToRight;
    }
}
