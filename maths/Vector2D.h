#pragma once

#include "base/Assert.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Maths
{
    // A 2D vector: float for positions and directions (x grows to the right,
    // y downwards), std::uint32_t for pixel positions. Unsigned arithmetic
    // wraps modulo 2^32.
    template <class T>
    class C2DVector
    {
    public:
        T x = 0;
        T y = 0;

        C2DVector() = default;
        C2DVector(T _x, T _y) : x(_x), y(_y) {}

        // Shared constants, built on first use. The objects are not const: the
        // script interface publishes them by address.
        static const C2DVector& Null()
        {
            static C2DVector s_vValue(0, 0);
            return s_vValue;
        }
        static const C2DVector& XAxis()
        {
            static C2DVector s_vValue(1, 0);
            return s_vValue;
        }
        static const C2DVector& YAxis()
        {
            static C2DVector s_vValue(0, 1);
            return s_vValue;
        }
        static const C2DVector& Right()
        {
            static C2DVector s_vValue(1, 0);
            return s_vValue;
        }
        static const C2DVector& Left()
        {
            static C2DVector s_vValue(static_cast<T>(-1), 0);
            return s_vValue;
        }
        static const C2DVector& Down()
        {
            static C2DVector s_vValue(0, 1);
            return s_vValue;
        }
        static const C2DVector& Up()
        {
            static C2DVector s_vValue(0, static_cast<T>(-1));
            return s_vValue;
        }

        C2DVector operator+(const C2DVector& _vOther) const
        {
            return C2DVector(static_cast<T>(x + _vOther.x), static_cast<T>(y + _vOther.y));
        }
        C2DVector operator-(const C2DVector& _vOther) const
        {
            return C2DVector(static_cast<T>(x - _vOther.x), static_cast<T>(y - _vOther.y));
        }
        C2DVector& operator+=(const C2DVector& _vOther) { return *this = *this + _vOther; }
        C2DVector& operator-=(const C2DVector& _vOther) { return *this = *this - _vOther; }
        C2DVector operator-() const { return C2DVector(static_cast<T>(-x), static_cast<T>(-y)); }

        C2DVector operator*(T _scalar) const
        {
            return C2DVector(static_cast<T>(x * _scalar), static_cast<T>(y * _scalar));
        }
        C2DVector& operator*=(T _scalar) { return *this = *this * _scalar; }

        // Float vectors multiply by the reciprocal, computed once in float;
        // integer vectors divide each component, truncating.
        C2DVector operator/(T _scalar) const
        {
            if constexpr (std::is_floating_point_v<T>)
            {
                const T inverse = static_cast<T>(1) / _scalar;
                return C2DVector(x * inverse, y * inverse);
            }
            else
            {
                return C2DVector(static_cast<T>(x / _scalar), static_cast<T>(y / _scalar));
            }
        }
        C2DVector& operator/=(T _scalar) { return *this = *this / _scalar; }

        // Dot product.
        T operator*(const C2DVector& _vOther) const { return static_cast<T>(x * _vOther.x + y * _vOther.y); }

        // Float vectors are equal when each component differs by less than
        // 1e-6; integer vectors when the components are the same.
        bool operator==(const C2DVector& _vOther) const
        {
            if constexpr (std::is_floating_point_v<T>)
                return std::fabs(x - _vOther.x) < static_cast<T>(1e-6) && std::fabs(y - _vOther.y) < static_cast<T>(1e-6);
            else
                return x == _vOther.x && y == _vOther.y;
        }
        bool operator!=(const C2DVector& _vOther) const { return !(*this == _vOther); }

        T GetNorm2() const { return static_cast<T>(x * x + y * y); }
        float GetNorm() const { return std::sqrt(static_cast<float>(GetNorm2())); }

        // Scales the vector to length 1. A null vector (or one whose squared
        // length is not a number) is reported and left unchanged.
        C2DVector& Normalize()
        {
            const float fNorm2 = static_cast<float>(x) * static_cast<float>(x) + static_cast<float>(y) * static_cast<float>(y);
            if (!(fNorm2 > 0.0f))
            {
                Base::Verify(false, "norm2 > 0.0f", "Normalizing a null vector");
                return *this;
            }
            const float fInverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(fNorm2)));
            x = static_cast<T>(x * fInverse);
            y = static_cast<T>(y * fInverse);
            return *this;
        }

        // The same operations under the names the script interface binds.
        C2DVector& opAssign(const C2DVector& _vOther) { return *this = _vOther; }
        C2DVector opAdd(const C2DVector& _vOther) const { return *this + _vOther; }
        C2DVector opSub(const C2DVector& _vOther) const { return *this - _vOther; }
        C2DVector& opAddAssign(const C2DVector& _vOther) { return *this += _vOther; }
        C2DVector& opSubAssign(const C2DVector& _vOther) { return *this -= _vOther; }
        C2DVector opMul(T _scalar) const { return *this * _scalar; }
        T opMul(const C2DVector& _vOther) const { return *this * _vOther; }
        C2DVector& opMulAssign(T _scalar) { return *this *= _scalar; }
        C2DVector opDiv(T _scalar) const { return *this / _scalar; }
        C2DVector& opDivAssign(T _scalar) { return *this /= _scalar; }
        C2DVector opNeg() const { return -*this; }
        bool opEquals(const C2DVector& _vOther) const { return *this == _vOther; }
    };
}
