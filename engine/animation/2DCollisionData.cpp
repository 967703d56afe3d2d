/*
 * Answers point, rectangle and disk hit tests against a shape made of added disks and rectangles.
 * Each query first refuses NaN input, then tests against a cached bounding rectangle, and only
 * after that walks every disk and then every rectangle, returning on the first hit. The cache
 * lives in mutable members: AddRect and AddDisk mark it stale, and GetBoundingRect rebuilds it
 * through ComputeBounds on the next query.
 */
#include "engine/animation/2DCollisionData.h"

#include "base/Assert.h"
#include "maths/MathUtils.h"

#include <cmath>

namespace Engine
{
    namespace
    {
        // Only NaN fails; infinities count as numbers, so an infinite coordinate still goes
        // through the comparisons.
        bool IsNumber(float _fValue)
        {
            return !std::isnan(_fValue);
        }
        bool IsNumber(const Maths::C2DVector<float>& _vValue)
        {
            return IsNumber(_vValue.x) && IsNumber(_vValue.y);
        }
        bool IsNumber(const Maths::CRect<float>& _rect)
        {
            return IsNumber(_rect.left) && IsNumber(_rect.top) && IsNumber(_rect.right) && IsNumber(_rect.bottom);
        }

        // The circle touches or overlaps the rectangle. The clamping test
        // alone would take a rectangle with a NaN edge for a hit (the centre
        // is then not clamped at all), so NaN operands are refused first.
        bool CircleMeetsRect(const Maths::C2DVector<float>& _vCenter, float _fRadius, const Maths::CRect<float>& _rect)
        {
            if (!IsNumber(_vCenter) || !IsNumber(_fRadius) || !IsNumber(_rect))
                return false;
            return Maths::IntersectsCircleRect(_vCenter, _fRadius, _rect);
        }
    }

    C2DCollisionData* C2DCollisionData::Create()
    {
        return new C2DCollisionData();
    }

    void C2DCollisionData::AddRect(const Maths::CRect<float>& _rect)
    {
        m_vecRects.push_back(_rect);
        // Marks the cached bounds stale; the next query or GetBoundingRect call recomputes them.
        m_bBoundsValid = false;
    }

    void C2DCollisionData::AddDisk(const CCollisionDisk& _disk)
    {
        m_vecDisks.push_back(_disk);
        m_bBoundsValid = false;
    }

    // Ends the program for an index past the last rectangle.
    const Maths::CRect<float>& C2DCollisionData::GetRect(std::uint32_t _index) const
    {
        Base::VerifyFatal(_index < m_vecRects.size(), "_index < GetRectCount()",
                          "Collision rectangle index out of range");
        return m_vecRects[_index];
    }

    // Ends the program for an index past the last disk.
    const CCollisionDisk& C2DCollisionData::GetDisk(std::uint32_t _index) const
    {
        Base::VerifyFatal(_index < m_vecDisks.size(), "_index < GetDiskCount()", "Collision disk index out of range");
        return m_vecDisks[_index];
    }

    const Maths::CRect<float>& C2DCollisionData::GetBoundingRect() const
    {
        // The cache is filled lazily inside a const call, which is why the bounds members are
        // mutable.
        if (!m_bBoundsValid)
            ComputeBounds();
        return m_rectBounds;
    }

    void C2DCollisionData::ComputeBounds() const
    {
        std::vector<Maths::CRect<float>> vecSquares;
        vecSquares.reserve(m_vecDisks.size());
        // Each disk is replaced by the square around it: centre (2, 3) with radius 1 spans x from
        // 1 to 3 and y from 2 to 4.
        for (const CCollisionDisk& disk : m_vecDisks)
        {
            const float fRadius = disk.m_fRadius;
            vecSquares.emplace_back(disk.m_vCenter.x - fRadius, disk.m_vCenter.y - fRadius, disk.m_vCenter.x + fRadius,
                                    disk.m_vCenter.y + fRadius);
        }
        const Maths::CRect<float> rectRects = Maths::GetBoundingRect(m_vecRects);
        const Maths::CRect<float> rectDisks = Maths::GetBoundingRect(vecSquares);
        // Joins the bounds of the two parts; the flag is set only after the joined rectangle is
        // stored.
        m_rectBounds = Maths::GetBoundingRect({rectRects, rectDisks});
        m_bBoundsValid = true;
    }

    bool C2DCollisionData::Contains(const Maths::C2DVector<float>& _vPoint) const
    {
        if (!IsNumber(_vPoint))
            return false;
        const Maths::CRect<float>& bounds = GetBoundingRect();
        // A point on the edge of the bounds goes on to the shape tests, since this test is
        // inclusive.
        if (_vPoint.x < bounds.left || _vPoint.x > bounds.right || _vPoint.y < bounds.top || _vPoint.y > bounds.bottom)
            return false;
        for (const CCollisionDisk& disk : m_vecDisks)
        {
            // Squared distances avoid a square root: centre (0, 0), radius 2 and point (1, 1) give
            // 2 <= 4, a hit.
            const float fRadius2 = disk.m_fRadius * disk.m_fRadius;
            if ((disk.m_vCenter - _vPoint).GetNorm2() <= fRadius2)
                return true;
        }
        for (const Maths::CRect<float>& rect : m_vecRects)
        {
            // Edges count as inside, with top <= y <= bottom.
            if (rect.left <= _vPoint.x && _vPoint.x <= rect.right && rect.top <= _vPoint.y && _vPoint.y <= rect.bottom)
                return true;
        }
        return false;
    }

    bool C2DCollisionData::Intersects(const Maths::CRect<float>& _rect) const
    {
        if (!IsNumber(_rect))
            return false;
        const Maths::CRect<float>& bounds = GetBoundingRect();
        // The rectangles are apart only when one lies wholly past the other on an axis; rectangles
        // whose edges touch go on to the shape tests.
        if (_rect.right < bounds.left || _rect.left > bounds.right || _rect.bottom < bounds.top ||
            _rect.top > bounds.bottom)
            return false;
        for (const CCollisionDisk& disk : m_vecDisks)
        {
            if (CircleMeetsRect(disk.m_vCenter, disk.m_fRadius, _rect))
                return true;
        }
        for (const Maths::CRect<float>& rect : m_vecRects)
        {
            // Inclusive overlap: rectangles sharing only an edge or a corner meet.
            if (_rect.right >= rect.left && _rect.left <= rect.right && _rect.bottom >= rect.top &&
                _rect.top <= rect.bottom)
                return true;
        }
        return false;
    }

    bool C2DCollisionData::IntersectsDisk(const CCollisionDisk& _disk) const
    {
        // A disk with a NaN centre or radius fails here, and so does one that misses the bounds.
        if (!CircleMeetsRect(_disk.m_vCenter, _disk.m_fRadius, GetBoundingRect()))
            return false;
        for (const CCollisionDisk& disk : m_vecDisks)
        {
            // Two disks meet when their centres are no farther apart than the sum of their radii,
            // compared squared: radii 1 and 2 with centres 3 apart give 9 <= 9, a touch that
            // counts.
            const float fSum = _disk.m_fRadius + disk.m_fRadius;
            if ((disk.m_vCenter - _disk.m_vCenter).GetNorm2() <= fSum * fSum)
                return true;
        }
        for (const Maths::CRect<float>& rect : m_vecRects)
        {
            if (CircleMeetsRect(_disk.m_vCenter, _disk.m_fRadius, rect))
                return true;
        }
        return false;
    }
}
