#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Maths
{
    // A 2D size: float for world sizes, std::uint32_t for pixel sizes of
    // windows, textures and bins. Laid out like C2DVector<T>. Unsigned
    // arithmetic wraps modulo 2^32.
    template <class T>
    class C2DSize
    {
    public:
        T width = 0;
        T height = 0;

        C2DSize() = default;
        C2DSize(T _width, T _height) : width(_width), height(_height) {}

        // Built on first use; not const, like the vector constants.
        static const C2DSize& Zero()
        {
            static C2DSize s_sizeValue(0, 0);
            return s_sizeValue;
        }

        C2DSize operator-(const C2DSize& _sizeOther) const
        {
            return C2DSize(static_cast<T>(width - _sizeOther.width), static_cast<T>(height - _sizeOther.height));
        }

        // Integer sizes divide each component, truncating; float sizes
        // multiply by the reciprocal, like the vectors.
        C2DSize operator/(T _divisor) const
        {
            if constexpr (std::is_floating_point_v<T>)
            {
                const T inverse = static_cast<T>(1) / _divisor;
                return C2DSize(width * inverse, height * inverse);
            }
            else
            {
                return C2DSize(static_cast<T>(width / _divisor), static_cast<T>(height / _divisor));
            }
        }

        // Float sizes compare within 1e-6 per component, as vectors do.
        bool operator==(const C2DSize& _sizeOther) const
        {
            if constexpr (std::is_floating_point_v<T>)
                return std::fabs(width - _sizeOther.width) < static_cast<T>(1e-6) &&
                       std::fabs(height - _sizeOther.height) < static_cast<T>(1e-6);
            else
                return width == _sizeOther.width && height == _sizeOther.height;
        }
        bool operator!=(const C2DSize& _sizeOther) const { return !(*this == _sizeOther); }
    };
}
