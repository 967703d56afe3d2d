#pragma once

#include "base/Assert.h"
#include "base/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Orx
{
    // The conversions of an actor's state ids to the names it registers
    // them under and back, by exact (case-sensitive) comparison. A value or
    // text outside the table is reported with the enumeration's names
    // ("Cannot convert <_szEnum> to string", "Cannot convert string '<text>'
    // to <_szReadable>") and ends the program.
    template <std::size_t N>
    Base::CString StateNameOf(const char* const (&_aszNames)[N], std::int32_t _iState, const char* _szEnum)
    {
        if (_iState >= 0 && static_cast<std::size_t>(_iState) < N)
            return _aszNames[_iState];
        Base::VerifyFatal(false, "0", Base::CString("Cannot convert ") + _szEnum + " to string");
        return Base::CString();
    }

    template <std::size_t N>
    std::int32_t StateIdOf(const char* const (&_aszNames)[N], const Base::CString& _strText, const char* _szReadable)
    {
        const auto itName = std::find_if(std::begin(_aszNames), std::end(_aszNames),
                                         [&](const char* _szName) { return _strText == _szName; });
        if (itName != std::end(_aszNames))
            return static_cast<std::int32_t>(itName - std::begin(_aszNames));
        Base::VerifyFatal(false, "0", "Cannot convert string '" + _strText + "' to " + _szReadable);
        return 0;
    }
}
