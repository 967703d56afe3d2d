#pragma once

#include "base/String.h"

#include <cstdint>

namespace GUI
{
    // How a window follows a resize of its parent: a word of anchor bits.
    // Without Left or Right a window keeps its place relative to the
    // parent's centre; with both it stretches; likewise Top and Bottom.
    class CAnchorType
    {
    public:
        enum Bits : std::uint32_t
        {
            None = 0,
            Left = 2,
            Top = 4,
            Right = 8,
            Bottom = 16,
            All = Left | Top | Right | Bottom,
            Default = Left | Top
        };

        CAnchorType() = default;
        CAnchorType(std::uint32_t _uAnchors) : m_uAnchors(_uAnchors) {}

        operator std::uint32_t() const { return m_uAnchors; }
        std::uint32_t GetValue() const { return m_uAnchors; }

    private:
        std::uint32_t m_uAnchors = Default;
    };

    // The names of the set anchors in the order Left, Top, Right, Bottom,
    // joined by "|"; 0 gives "" ("None" and "All" are never written).
    Base::CString AnchorsToString(std::uint32_t _uAnchors);
    // "" gives Left|Top. Otherwise the pieces between "|" are taken in
    // order from 0: an anchor name sets its bit, "All" sets all four, "None"
    // clears the word, anything else (other case, blanks) is ignored.
    std::uint32_t AnchorsFromString(const Base::CString& _strText);
}
