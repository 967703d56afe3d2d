#pragma once

#include "maths/Rect.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Maths
{
    // The largest whole number not above _fNum. Values outside the 32-bit
    // range are outside the function's domain.
    std::int32_t Floor(float _fNum);
    // The smallest whole number not below _fNum. Same domain as Floor.
    std::int32_t Ceil(float _fNum);
    // Rounded half away from zero, through a 32-bit integer. Same domain.
    float Round(float _fNum);
    // The larger of the two; _fA when they are equal.
    float Max(const float& _fA, const float& _fB);
    // A fast approximation of 1/sqrt(_fX) (one Newton step).
    float InvSqrt(float _fX);
    // sin 2x / (1 - cos 2x), in float.
    float Cotangent(float _fX);
    // The arc cosine in radians, computed in double: 0 for 1, pi for -1;
    // not a number outside [-1, 1].
    float ACos(float _fCosVal);

    // The rectangle enclosing all of _vecRects: it starts as the first one,
    // whatever its size, and later rectangles of zero area are skipped. An
    // empty list gives (0, 0, 0, 0).
    CRect<float> GetBoundingRect(const std::vector<CRect<float>>& _vecRects);
    // The rectangle enclosing all of _vecPoints; (0, 0, 0, 0) for none.
    CRect<float> ComputeBoundingBox(const std::vector<C2DVector<float>>& _vecPoints);
    // Whether the circle touches or overlaps the rectangle.
    bool IntersectsCircleRect(const C2DVector<float>& _vCenter, float _fRadius, const CRect<float>& _rect);
}
