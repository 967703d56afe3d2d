#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // A disk of a collision shape: centre, then radius.
    struct CCollisionDisk
    {
        Maths::C2DVector<float> m_vCenter;
        float m_fRadius = 0.0f;

        CCollisionDisk() = default;
        CCollisionDisk(const Maths::C2DVector<float>& _vCenter, float _fRadius)
            : m_vCenter(_vCenter), m_fRadius(_fRadius)
        {
        }
    };

    // The solid area of a game object in its own coordinates: disks and
    // axis-aligned rectangles, in the order added. The queries are
    // inclusive (shapes that only touch meet) and single precision; a NaN
    // anywhere in a comparison counts as outside. A bounding rectangle,
    // recomputed only after an addition, rejects far queries quickly.
    class C2DCollisionData : public IResource
    {
        BASE_DECLARE_TYPE(C2DCollisionData, IResource)
    public:
        C2DCollisionData() = default;
        ~C2DCollisionData() override = default;

        // The resource factory: no shape.
        static C2DCollisionData* Create();

        void AddRect(const Maths::CRect<float>& _rect);
        void AddDisk(const CCollisionDisk& _disk);

        std::uint32_t GetRectCount() const { return static_cast<std::uint32_t>(m_vecRects.size()); }
        // An index not below the count ends the program.
        const Maths::CRect<float>& GetRect(std::uint32_t _index) const;
        std::uint32_t GetDiskCount() const { return static_cast<std::uint32_t>(m_vecDisks.size()); }
        // An index not below the count ends the program.
        const CCollisionDisk& GetDisk(std::uint32_t _index) const;

        // The rectangles' bounding rectangle joined with that of the disks'
        // squares. Without rectangles the first part is (0, 0, 0, 0), so the
        // bounds then also cover the origin.
        const Maths::CRect<float>& GetBoundingRect() const;

        bool Contains(const Maths::C2DVector<float>& _vPoint) const;
        bool Intersects(const Maths::CRect<float>& _rect) const;
        bool IntersectsDisk(const CCollisionDisk& _disk) const;

    private:
        void ComputeBounds() const;

        std::vector<Maths::CRect<float>> m_vecRects;
        std::vector<CCollisionDisk> m_vecDisks;
        mutable Maths::CRect<float> m_rectBounds;
        mutable bool m_bBoundsValid = false;
    };
}
