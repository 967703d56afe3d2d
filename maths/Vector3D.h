#pragma once

#include "base/String.h"

namespace Maths
{
    // A 3D vector of floats, in the left-handed system of the matrices.
    class C3DVector
    {
    public:
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;

        C3DVector() = default;
        C3DVector(float _fX, float _fY, float _fZ) : x(_fX), y(_fY), z(_fZ) {}

        // Shared constants, built on first use. The objects are not const: the
        // script interface publishes them by address.
        static const C3DVector& Null();
        static const C3DVector& XAxis();
        static const C3DVector& YAxis();
        static const C3DVector& ZAxis();

        C3DVector operator+(const C3DVector& _vOther) const { return C3DVector(x + _vOther.x, y + _vOther.y, z + _vOther.z); }
        C3DVector operator-(const C3DVector& _vOther) const { return C3DVector(x - _vOther.x, y - _vOther.y, z - _vOther.z); }
        C3DVector& operator+=(const C3DVector& _vOther) { return *this = *this + _vOther; }
        C3DVector& operator-=(const C3DVector& _vOther) { return *this = *this - _vOther; }
        C3DVector operator-() const { return C3DVector(-x, -y, -z); }
        C3DVector operator*(float _fScalar) const { return C3DVector(x * _fScalar, y * _fScalar, z * _fScalar); }
        C3DVector& operator*=(float _fScalar) { return *this = *this * _fScalar; }
        // Multiplies by the reciprocal, computed once in float.
        C3DVector operator/(float _fScalar) const { return *this * (1.0f / _fScalar); }
        C3DVector& operator/=(float _fScalar) { return *this = *this / _fScalar; }
        // Dot product.
        float operator*(const C3DVector& _vOther) const { return x * _vOther.x + y * _vOther.y + z * _vOther.z; }

        // Equal when each component differs by less than 1e-6.
        bool operator==(const C3DVector& _vOther) const;
        bool operator!=(const C3DVector& _vOther) const { return !(*this == _vOther); }

        float GetNorm2() const { return x * x + y * y + z * z; }
        float GetNorm() const;
        // Scales the vector to length 1. A null vector (or one whose squared
        // length is not a number) is reported and left unchanged.
        C3DVector& Normalize();
        bool IsNull() const { return GetNorm2() == 0.0f; }
        // this x _vOther.
        C3DVector Cross(const C3DVector& _vOther) const;

        // "x y z", each component as "%g".
        static Base::CString ToString(const C3DVector& _vValue);
        // Reads the first three blank-separated pieces as x, y, z; further
        // pieces are ignored. A piece that is not a number, and a component
        // whose piece is missing, reads as 0. Never fails.
        static C3DVector FromString(const Base::CString& _strText);

        // The same operations under the names the script interface binds.
        C3DVector opAdd(const C3DVector& _vOther) const { return *this + _vOther; }
        C3DVector opSub(const C3DVector& _vOther) const { return *this - _vOther; }
        C3DVector& opAddAssign(const C3DVector& _vOther) { return *this += _vOther; }
        C3DVector& opSubAssign(const C3DVector& _vOther) { return *this -= _vOther; }
        C3DVector opMul(float _fScalar) const { return *this * _fScalar; }
        float opMul(const C3DVector& _vOther) const { return *this * _vOther; }
        C3DVector& opMulAssign(float _fScalar) { return *this *= _fScalar; }
        C3DVector opDiv(float _fScalar) const { return *this / _fScalar; }
        C3DVector& opDivAssign(float _fScalar) { return *this /= _fScalar; }
        C3DVector opNeg() const { return -*this; }
    };
}
