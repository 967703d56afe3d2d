#pragma once

namespace Base
{
    // A plain pair, minimum then maximum: the argument of the random range
    // picks. T is a signed 32-bit integer or a 32-bit float.
    template <class T>
    struct CRange
    {
        CRange() = default;
        CRange(T _min, T _max) : m_Min(_min), m_Max(_max) {}

        T GetSize() const { return m_Max - m_Min; }

        T m_Min{};
        T m_Max{};
    };
}
