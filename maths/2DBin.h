#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Base
{
    // Which sides of a bin node's rectangle lie on the bin's edge.
    namespace BinBorder
    {
        enum Type
        {
            Left = 1,
            Top = 2,
            Right = 4,
            Bottom = 8
        };
    }

    // One node of a bin's guillotine tree: a free leaf (id -1), a leaf that
    // holds exactly one element's cell (the element plus its spacing), or an
    // inner node with two children that holds nothing itself.
    struct C2DBinNode
    {
        Maths::CRect<std::uint32_t> m_Rect;
        std::int32_t m_iId = -1;
        // BinBorder bits; the root has all bits set.
        std::int32_t m_iBorderFlags = -1;
        std::unique_ptr<C2DBinNode> m_pFirst;
        std::unique_ptr<C2DBinNode> m_pSecond;

        bool HasChildren() const { return m_pFirst != nullptr; }

        // The element's size grown by the spacing the mode keeps on each side
        // of a cell with the given border flags. Mode bits: 1 keeps the
        // spacing from the bin's edges, 2 between neighbours; other modes add
        // nothing.
        static Maths::C2DSize<std::uint32_t> GetPaddedSize(const Maths::C2DSize<std::uint32_t>& _size,
                                                           std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                                                           std::int32_t _iMode, std::int32_t _iBorderFlags);
        Maths::C2DSize<std::uint32_t> GetPaddedSize(const Maths::C2DSize<std::uint32_t>& _size,
                                                    std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                                                    std::int32_t _iMode) const
        {
            return GetPaddedSize(_size, _uSpacingX, _uSpacingY, _iMode, m_iBorderFlags);
        }
        // The node's rectangle shrunk by the same spacing: where the element
        // of a cell lies.
        Maths::CRect<std::uint32_t> GetPlacedRect(std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                                                  std::int32_t _iMode) const;

        // Places the element in the first free leaf, depth-first, that can
        // take it, cutting that leaf into the element's cell and the rest.
        // Returns the leaf that took the id; null when no leaf can.
        C2DBinNode* Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uSpacingX,
                           std::uint32_t _uSpacingY, std::int32_t _iMode);

        // The placed rectangles and the ids of the occupied leaves,
        // depth-first, first child before second child.
        void CollectRects(std::vector<Maths::CRect<std::uint32_t>>& _vecRects, std::uint32_t _uSpacingX,
                          std::uint32_t _uSpacingY, std::int32_t _iMode) const;
        void CollectIds(std::vector<std::int32_t>& _vecIds) const;
    };

    // One bin (texture) of the packer: a guillotine tree of cells and where
    // each element lies. Only the packer's current bin grows.
    class C2DBin : public IUncopyable
    {
        BASE_DECLARE_TYPE(C2DBin, IUncopyable)
    public:
        C2DBin(const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
               std::int32_t _iMode);
        ~C2DBin() override = default;

        // Returns false when no free cell can take the element. Placing an id
        // again keeps the earlier cell occupied and records the new place.
        bool Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size);

        const Maths::C2DSize<std::uint32_t>& GetSize() const { return m_Size; }

        // Returns false, leaving the output alone, when the id is not placed
        // in this bin; the output may be null.
        bool GetPlacement(std::int32_t _iId, Maths::CRect<std::uint32_t>* _pRect = nullptr) const;
        bool GetPosition(std::int32_t _iId, Maths::C2DVector<std::uint32_t>* _pPosition = nullptr) const;
        // The id of the index-th placement in ascending id order; -1 for an
        // index at or past the number of placements.
        std::int32_t GetIdAt(std::uint32_t _uIndex) const;
        std::uint32_t GetPlacementCount() const { return static_cast<std::uint32_t>(m_Placements.size()); }

        // Doubles the width when the grow-width-next flag is set, else the
        // height (each saturating at the largest 32-bit value).
        Maths::C2DSize<std::uint32_t> GetNextSize() const;
        // Takes the next size and packs every element again. An empty bin
        // that grows in width goes back to its initial height. Returns false,
        // leaving the bin exactly as it was, when an element would lose its
        // place in the larger bin.
        bool Grow();
        // Packs every element again into a tree of the current size, in
        // depth-first order of the old tree. Returns false, leaving the old
        // tree and placements, when an element no longer fits.
        bool Rebuild();

    private:
        std::map<std::int32_t, Maths::CRect<std::uint32_t>> m_Placements;
        Maths::C2DSize<std::uint32_t> m_Size;
        std::uint32_t m_uSpacingX;
        std::uint32_t m_uSpacingY;
        [[maybe_unused]] std::uint32_t m_uInitialWidth;
        std::uint32_t m_uInitialHeight;
        std::int32_t m_iSpacingMode;
        std::unique_ptr<C2DBinNode> m_pRoot;
        bool m_bGrowWidthNext = true;
    };
}
