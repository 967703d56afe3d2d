#pragma once

#include "maths/Size2D.h"
#include "maths/Vector2D.h"

namespace Maths
{
    // An axis-aligned rectangle: the top-left corner (left, top) and the
    // bottom-right corner (right, bottom). Nothing keeps right at or beyond
    // left, nor bottom at or beyond top.
    template <class T>
    class CRect
    {
    public:
        T left = 0;
        T top = 0;
        T right = 0;
        T bottom = 0;

        CRect() = default;
        CRect(T _left, T _top, T _right, T _bottom) : left(_left), top(_top), right(_right), bottom(_bottom) {}
        CRect(const C2DVector<T>& _vTopLeft, const C2DVector<T>& _vBottomRight)
            : left(_vTopLeft.x), top(_vTopLeft.y), right(_vBottomRight.x), bottom(_vBottomRight.y)
        {
        }
        // (x, y, x + width, y + height).
        CRect(const C2DVector<T>& _vPosition, T _width, T _height)
            : left(_vPosition.x), top(_vPosition.y), right(static_cast<T>(_vPosition.x + _width)),
              bottom(static_cast<T>(_vPosition.y + _height))
        {
        }

        // Built on first use; not const, like the vector constants.
        static const CRect& Zero()
        {
            static CRect s_rectValue(0, 0, 0, 0);
            return s_rectValue;
        }

        // (right - left, bottom - top); unsigned rectangles wrap.
        C2DSize<T> GetSize() const
        {
            return C2DSize<T>(static_cast<T>(right - left), static_cast<T>(bottom - top));
        }

        CRect Offset(const C2DVector<T>& _vOffset) const
        {
            return CRect(C2DVector<T>(left, top) + _vOffset, C2DVector<T>(right, bottom) + _vOffset);
        }

        CRect operator-(const C2DVector<T>& _vOffset) const
        {
            return CRect(C2DVector<T>(left, top) - _vOffset, C2DVector<T>(right, bottom) - _vOffset);
        }

        // Corner by corner, with the vectors' equality.
        bool operator==(const CRect& _rectOther) const
        {
            return C2DVector<T>(left, top) == C2DVector<T>(_rectOther.left, _rectOther.top) &&
                   C2DVector<T>(right, bottom) == C2DVector<T>(_rectOther.right, _rectOther.bottom);
        }
        bool operator!=(const CRect& _rectOther) const { return !(*this == _rectOther); }
    };
}
