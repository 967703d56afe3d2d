/*
 * Free numeric helpers on floats and on the float rectangle and vector types. They cover rounding
 * through 32-bit integers, trigonometric forms, a bit-level reciprocal square root, and bounding
 * and overlap tests. None keeps state.
 */
#include "maths/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Maths
{
    std::int32_t Floor(float _fNum)
    {
        // The cast truncates towards zero, so only negative values with a fraction step down one.
        // For example, -2.5 truncates to -2 and returns -3, while 2.5 returns 2.
        const std::int32_t iTruncated = static_cast<std::int32_t>(_fNum);
        if (_fNum < 0.0f && static_cast<float>(iTruncated) != _fNum)
            return iTruncated - 1;
        return iTruncated;
    }

    std::int32_t Ceil(float _fNum)
    {
        const std::int32_t iTruncated = static_cast<std::int32_t>(_fNum);
        if (_fNum > 0.0f && static_cast<float>(iTruncated) != _fNum)
            return iTruncated + 1;
        return iTruncated;
    }

    float ACos(float _fCosVal)
    {
        return static_cast<float>(std::acos(static_cast<double>(_fCosVal)));
    }

    float Round(float _fNum)
    {
        // Moving half a unit away from zero before truncating rounds halves outwards: 2.5 gives 3,
        // -2.5 gives -3 and 2.4 gives 2.
        const float fShifted = _fNum >= 0.0f ? _fNum + 0.5f : _fNum - 0.5f;
        return static_cast<float>(static_cast<std::int32_t>(fShifted));
    }

    float Max(const float& _fA, const float& _fB)
    {
        return _fB > _fA ? _fB : _fA;
    }

    float InvSqrt(float _fX)
    {
        std::int32_t iBits;
        // memcpy reinterprets the float's bits as an integer. The integer step gives the first
        // estimate that the return line refines.
        std::memcpy(&iBits, &_fX, sizeof(iBits));
        iBits = 0x5F3759DF - (iBits >> 1);
        float fY;
        std::memcpy(&fY, &iBits, sizeof(fY));
        const float fHalfX = 0.5f * _fX;
        return fY * (1.5f - fY * fHalfX * fY);
    }

    float Cotangent(float _fX)
    {
        // Since sin 2x = 2 sin x cos x and 1 - cos 2x = 2 sin² x, the ratio reduces to cos x / sin
        // x.
        return std::sin(2.0f * _fX) / (1.0f - std::cos(2.0f * _fX));
    }

    CRect<float> GetBoundingRect(const std::vector<CRect<float>>& _vecRects)
    {
        if (_vecRects.empty())
            return CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        CRect<float> result = _vecRects.front();
        for (std::size_t i = 1; i < _vecRects.size(); ++i)
        {
            const CRect<float>& rect = _vecRects[i];
            const C2DSize<float> size = rect.GetSize();
            if (size.width * size.height == 0.0f)
                continue;
            result.left = std::min(result.left, rect.left);
            result.right = std::max(result.right, rect.right);
            result.top = std::min(result.top, rect.top);
            result.bottom = std::max(result.bottom, rect.bottom);
        }
        return result;
    }

    CRect<float> ComputeBoundingBox(const std::vector<C2DVector<float>>& _vecPoints)
    {
        if (_vecPoints.empty())
            return CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        C2DVector<float> vMin = _vecPoints.front();
        C2DVector<float> vMax = _vecPoints.front();
        for (std::size_t i = 1; i < _vecPoints.size(); ++i)
        {
            const C2DVector<float>& vPoint = _vecPoints[i];
            // Min and max both start at the first point, so a coordinate below the minimum cannot
            // also be above the maximum, and the else is enough.
            if (vPoint.x < vMin.x)
                vMin.x = vPoint.x;
            else if (vPoint.x > vMax.x)
                vMax.x = vPoint.x;
            if (vPoint.y < vMin.y)
                vMin.y = vPoint.y;
            else if (vPoint.y > vMax.y)
                vMax.y = vPoint.y;
        }
        return CRect<float>(vMin, vMax);
    }

    bool IntersectsCircleRect(const C2DVector<float>& _vCenter, float _fRadius, const CRect<float>& _rect)
    {
        // Clamping gives the rectangle's point nearest the centre; inside the rectangle that is
        // the centre itself. For example, centre (5, 0), radius 2 and rectangle (0, 0, 3, 3) clamp
        // to (3, 0), giving offset (2, 0), and 4 <= 4 returns true.
        C2DVector<float> vClamped = _vCenter;
        if (vClamped.x < _rect.left)
            vClamped.x = _rect.left;
        else if (vClamped.x > _rect.right)
            vClamped.x = _rect.right;
        if (vClamped.y < _rect.top)
            vClamped.y = _rect.top;
        else if (vClamped.y > _rect.bottom)
            vClamped.y = _rect.bottom;
        const C2DVector<float> vDelta = _vCenter - vClamped;
        return vDelta.GetNorm2() <= _fRadius * _fRadius;
    }
}
