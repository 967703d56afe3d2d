#pragma once

#include "base/String.h"

#include <cstdint>

namespace Base
{
    // The colour value of the whole system: four floats, nominally 0 to 1.
    // Nothing keeps the channels in range; CColorTransformation::Apply clamps.
    class CColor
    {
    public:
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;

        CColor() = default;
        CColor(float _fR, float _fG, float _fB, float _fA) : r(_fR), g(_fG), b(_fB), a(_fA) {}

        CColor& Set(float _fR, float _fG, float _fB, float _fA);

        // Shared named colours, built on first use. The objects themselves are
        // not const: the script interface publishes them by address, and a
        // script that assigns to one changes it for everyone.
        static const CColor& White();
        static const CColor& Black();
        static const CColor& Red();
        static const CColor& Green();
        static const CColor& Blue();

        // Alpha in the top byte, then red, green, blue; each channel times 255
        // truncated toward zero and added in 32 bits, so a channel outside 0
        // to 1 spills into its neighbours instead of being clamped.
        std::uint32_t ToARGB() const;
        CColor& FromARGB(std::uint32_t _uARGB);

        // Channel-wise product of this colour and _color, written to _out.
        CColor& Modulate(CColor& _out, const CColor& _color) const;

        // "r g b a", each channel as "%g".
        static CString ToString(const CColor& _color);
        // Reads the first four blank-separated pieces as r, g, b, a; further
        // pieces are ignored. A piece that is not a number, and a channel
        // whose piece is missing, reads as 0. Never fails.
        static CColor FromString(const CString& _strText);

        bool operator==(const CColor& _other) const
        {
            return r == _other.r && g == _other.g && b == _other.b && a == _other.a;
        }
        bool operator!=(const CColor& _other) const { return !(*this == _other); }
    };
}
