#pragma once

#include "base/String.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>

// The text form of pairs, "x y": data files, GUI properties and the AHS value
// setters store 2D vectors and sizes this way. These live beside the maths
// types because the foundation's own folder cannot see them.
namespace Base
{
    // x, one blank, y; each float as "%g".
    CString ToString(const Maths::C2DVector<float>& _vValue);
    CString ToString(const Maths::C2DSize<float>& _sizeValue);

    // Splits the text at every single blank and reads the first two pieces
    // (atof for floats, strtoul in base 10 for unsigned pairs); further
    // pieces are ignored. Two blanks in a row make an empty piece, which reads
    // as 0, and so does a component whose piece is missing. Never fails.
    // Defined for the four pair types below only.
    template <class T>
    T FromString(const CString& _strText);

    template <>
    Maths::C2DVector<float> FromString<Maths::C2DVector<float>>(const CString& _strText);
    template <>
    Maths::C2DSize<float> FromString<Maths::C2DSize<float>>(const CString& _strText);
    template <>
    Maths::C2DVector<std::uint32_t> FromString<Maths::C2DVector<std::uint32_t>>(const CString& _strText);
    template <>
    Maths::C2DSize<std::uint32_t> FromString<Maths::C2DSize<std::uint32_t>>(const CString& _strText);
}
