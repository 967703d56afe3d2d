/*
 * Packs rectangles into a growing bin by guillotine cutting. Each insert walks the node tree
 * depth-first to a free leaf and cuts it into a cell, the element plus spacing, and a remainder.
 * It records the element's rectangle with the spacing removed. How much spacing each side gets
 * depends on the mode and on which sides of a cell touch the bin's edge, so border flags are
 * handed down with each cut. C2DBin keeps an id-ordered map of placements beside the tree. Growing
 * resizes the bin and repacks every element from scratch, committing the new tree and map only
 * when all of them fit.
 */
#include "maths/2DBin.h"

#include <algorithm>

namespace Base
{
    namespace
    {
        // Padded sizes are summed in 64 bits and clamped to this when narrowed back to 32 bits.
        constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;

        // The sides of a cell that keep the spacing, by mode and border flags.
        struct CSides
        {
            bool m_bLeft = false;
            bool m_bRight = false;
            bool m_bTop = false;
            bool m_bBottom = false;
        };

        // Example, mode 2 on a cell touching only the left and top edges: right and bottom are
        // inner sides, so both get spacing, while on the root (all flags set) none do. Mode 3
        // spaces left and top only on the edge, and right and bottom always.
        CSides GetSpacedSides(std::int32_t _iMode, std::int32_t _iFlags)
        {
            const bool bLeftEdge = (_iFlags & BinBorder::Left) != 0;
            const bool bTopEdge = (_iFlags & BinBorder::Top) != 0;
            const bool bRightEdge = (_iFlags & BinBorder::Right) != 0;
            const bool bBottomEdge = (_iFlags & BinBorder::Bottom) != 0;
            CSides sides;
            switch (_iMode)
            {
            case 1:
                sides.m_bLeft = bLeftEdge;
                sides.m_bRight = bRightEdge;
                sides.m_bTop = bTopEdge;
                sides.m_bBottom = bBottomEdge;
                break;
            case 2:
                sides.m_bRight = !bRightEdge;
                sides.m_bBottom = !bBottomEdge;
                break;
            case 3:
                sides.m_bLeft = bLeftEdge;
                sides.m_bRight = true;
                sides.m_bTop = bTopEdge;
                sides.m_bBottom = true;
                break;
            default:
                break;
            }
            return sides;
        }

        // The padded size without wrapping, for comparisons against a node.
        struct CWideSize
        {
            std::uint64_t m_uWidth;
            std::uint64_t m_uHeight;
        };

        // Example: a 10x6 element with spacing 2x1 in mode 3 and flags Left|Top gets spacing on
        // all four sides, giving 14x8. Summing in 64 bits keeps a large spacing from wrapping
        // round to a small size that would seem to fit.
        CWideSize GetWidePaddedSize(const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uSpacingX,
                                    std::uint32_t _uSpacingY, std::int32_t _iMode, std::int32_t _iFlags)
        {
            const CSides sides = GetSpacedSides(_iMode, _iFlags);
            CWideSize padded{_size.width, _size.height};
            if (sides.m_bLeft)
                padded.m_uWidth += _uSpacingX;
            if (sides.m_bRight)
                padded.m_uWidth += _uSpacingX;
            if (sides.m_bTop)
                padded.m_uHeight += _uSpacingY;
            if (sides.m_bBottom)
                padded.m_uHeight += _uSpacingY;
            return padded;
        }

        std::uint32_t Saturate(std::uint64_t _uValue)
        {
            // Clamps instead of truncating the high bits.
            return static_cast<std::uint32_t>(std::min(_uValue, kMaxSize));
        }
    }

    Maths::C2DSize<std::uint32_t> C2DBinNode::GetPaddedSize(const Maths::C2DSize<std::uint32_t>& _size,
                                                            std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                                                            std::int32_t _iMode, std::int32_t _iBorderFlags)
    {
        const CWideSize padded = GetWidePaddedSize(_size, _uSpacingX, _uSpacingY, _iMode, _iBorderFlags);
        return Maths::C2DSize<std::uint32_t>(Saturate(padded.m_uWidth), Saturate(padded.m_uHeight));
    }

    // Reverses the padding using the node's own flags, so a leaf cut to exactly the padded size
    // yields a rectangle of exactly the element's size.
    Maths::CRect<std::uint32_t> C2DBinNode::GetPlacedRect(std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                                                          std::int32_t _iMode) const
    {
        const CSides sides = GetSpacedSides(_iMode, m_iBorderFlags);
        Maths::CRect<std::uint32_t> rect = m_Rect;
        if (sides.m_bLeft)
            rect.left += _uSpacingX;
        if (sides.m_bRight)
            rect.right -= _uSpacingX;
        if (sides.m_bTop)
            rect.top += _uSpacingY;
        if (sides.m_bBottom)
            rect.bottom -= _uSpacingY;
        return rect;
    }

    // Returns null when no free leaf below this node can take the element.
    C2DBinNode* C2DBinNode::Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size,
                                   std::uint32_t _uSpacingX, std::uint32_t _uSpacingY, std::int32_t _iMode)
    {
        // Inner nodes hold nothing. The first child is tried recursively, and on failure the walk
        // goes on into the second child, so free space is searched depth-first, first child before
        // second.
        C2DBinNode* pNode = this;
        while (pNode->HasChildren())
        {
            if (C2DBinNode* pPlaced = pNode->m_pFirst->Insert(_iId, _size, _uSpacingX, _uSpacingY, _iMode))
                return pPlaced;
            pNode = pNode->m_pSecond.get();
        }
        // An occupied leaf is never reused; only a leaf with id -1 is free.
        if (pNode->m_iId != -1)
            return nullptr;

        // The padding uses this leaf's own flags, since whether a side needs spacing depends on
        // whether it lies on the bin's edge.
        const std::int32_t iFlags = pNode->m_iBorderFlags;
        const CWideSize padded = GetWidePaddedSize(_size, _uSpacingX, _uSpacingY, _iMode, iFlags);
        const Maths::CRect<std::uint32_t>& rect = pNode->m_Rect;
        const std::uint64_t uWidth = rect.right - rect.left;
        const std::uint64_t uHeight = rect.bottom - rect.top;
        if (uWidth < padded.m_uWidth || uHeight < padded.m_uHeight)
            return nullptr;
        // Exact fit: the leaf becomes the element's cell with no further cut.
        if (uWidth == padded.m_uWidth && uHeight == padded.m_uHeight)
        {
            pNode->m_iId = _iId;
            return pNode;
        }

        auto pFirst = std::make_unique<C2DBinNode>();
        auto pSecond = std::make_unique<C2DBinNode>();
        // The cut goes across the axis with more spare room. Example: a 64x32 leaf and a 10x6
        // padded element leave 54 spare in width and 26 in height. A vertical cut at the cell's
        // width makes a first child as tall as the leaf, which the later insert cuts horizontally,
        // with 0 spare width, into the exact cell.
        if (uHeight - padded.m_uHeight < uWidth - padded.m_uWidth)
        {
            // The first child keeps the left edge but loses the right one, so its padded width is
            // recomputed and can be wider than the parent's.
            pFirst->m_iBorderFlags = iFlags & (BinBorder::Left | BinBorder::Top | BinBorder::Bottom);
            const CWideSize cell = GetWidePaddedSize(_size, _uSpacingX, _uSpacingY, _iMode, pFirst->m_iBorderFlags);
            // A cell that leaves the bin's edge gains the spacing between
            // neighbours; when that runs past the leaf (spacing between
            // neighbours of more than one pixel), the leaf cannot take it.
            if (cell.m_uWidth > uWidth)
                return nullptr;
            const std::uint32_t uCut = rect.left + static_cast<std::uint32_t>(cell.m_uWidth);
            pFirst->m_Rect = Maths::CRect<std::uint32_t>(rect.left, rect.top, uCut, rect.bottom);
            // The remainder keeps the right edge and loses the left one.
            pSecond->m_iBorderFlags = iFlags & (BinBorder::Top | BinBorder::Right | BinBorder::Bottom);
            pSecond->m_Rect = Maths::CRect<std::uint32_t>(uCut, rect.top, rect.right, rect.bottom);
        }
        else
        {
            // Horizontal cut: the first child loses the bottom edge and the remainder loses the
            // top edge.
            pFirst->m_iBorderFlags = iFlags & (BinBorder::Left | BinBorder::Top | BinBorder::Right);
            const CWideSize cell = GetWidePaddedSize(_size, _uSpacingX, _uSpacingY, _iMode, pFirst->m_iBorderFlags);
            if (cell.m_uHeight > uHeight)
                return nullptr;
            const std::uint32_t uCut = rect.top + static_cast<std::uint32_t>(cell.m_uHeight);
            pFirst->m_Rect = Maths::CRect<std::uint32_t>(rect.left, rect.top, rect.right, uCut);
            pSecond->m_iBorderFlags = iFlags & (BinBorder::Left | BinBorder::Right | BinBorder::Bottom);
            pSecond->m_Rect = Maths::CRect<std::uint32_t>(rect.left, uCut, rect.right, rect.bottom);
        }
        pNode->m_pFirst = std::move(pFirst);
        pNode->m_pSecond = std::move(pSecond);
        // The first child matches the cell on the cut axis, so this call either fits exactly or
        // makes one more cut along the other axis, ending in one of the new leaves.
        return pNode->m_pFirst->Insert(_iId, _size, _uSpacingX, _uSpacingY, _iMode);
    }

    // Visits leaves in the same order as CollectIds, so for Rebuild the two vectors line up index
    // by index.
    void C2DBinNode::CollectRects(std::vector<Maths::CRect<std::uint32_t>>& _vecRects, std::uint32_t _uSpacingX,
                                  std::uint32_t _uSpacingY, std::int32_t _iMode) const
    {
        if (HasChildren())
        {
            m_pFirst->CollectRects(_vecRects, _uSpacingX, _uSpacingY, _iMode);
            m_pSecond->CollectRects(_vecRects, _uSpacingX, _uSpacingY, _iMode);
        }
        else if (m_iId != -1)
            _vecRects.push_back(GetPlacedRect(_uSpacingX, _uSpacingY, _iMode));
    }

    void C2DBinNode::CollectIds(std::vector<std::int32_t>& _vecIds) const
    {
        if (HasChildren())
        {
            m_pFirst->CollectIds(_vecIds);
            m_pSecond->CollectIds(_vecIds);
        }
        else if (m_iId != -1)
            _vecIds.push_back(m_iId);
    }

    // The root spans the whole bin and keeps the default border flags, all bits set, so every side
    // counts as the bin's edge.
    C2DBin::C2DBin(const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uSpacingX, std::uint32_t _uSpacingY,
                   std::int32_t _iMode)
        : m_Size(_size), m_uSpacingX(_uSpacingX), m_uSpacingY(_uSpacingY), m_uInitialWidth(_size.width),
          m_uInitialHeight(_size.height), m_iSpacingMode(_iMode), m_pRoot(std::make_unique<C2DBinNode>())
    {
        m_pRoot->m_Rect = Maths::CRect<std::uint32_t>(0, 0, _size.width, _size.height);
    }

    // Returns false when no free cell can take the element.
    bool C2DBin::Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size)
    {
        const C2DBinNode* pCell = m_pRoot->Insert(_iId, _size, m_uSpacingX, m_uSpacingY, m_iSpacingMode);
        if (!pCell)
            return false;
        // Stores the rectangle without spacing, not the cell. An id already present is overwritten
        // in the map while its old leaf stays occupied in the tree.
        m_Placements[_iId] = pCell->GetPlacedRect(m_uSpacingX, m_uSpacingY, m_iSpacingMode);
        return true;
    }

    // Returns false when the id is not placed here.
    bool C2DBin::GetPlacement(std::int32_t _iId, Maths::CRect<std::uint32_t>* _pRect) const
    {
        const auto it = m_Placements.find(_iId);
        if (it == m_Placements.end())
            return false;
        if (_pRect)
            *_pRect = it->second;
        return true;
    }

    // Returns false when the id is not placed here.
    bool C2DBin::GetPosition(std::int32_t _iId, Maths::C2DVector<std::uint32_t>* _pPosition) const
    {
        const auto it = m_Placements.find(_iId);
        if (it == m_Placements.end())
            return false;
        // The position is the top-left corner of the placed rectangle.
        if (_pPosition)
            *_pPosition = Maths::C2DVector<std::uint32_t>(it->second.left, it->second.top);
        return true;
    }

    // Returns -1 for an index at or past the number of placements.
    std::int32_t C2DBin::GetIdAt(std::uint32_t _uIndex) const
    {
        if (_uIndex >= m_Placements.size())
            return -1;
        // std::map iterates in ascending key order, and advancing is linear in the index.
        auto it = m_Placements.begin();
        std::advance(it, _uIndex);
        return it->first;
    }

    Maths::C2DSize<std::uint32_t> C2DBin::GetNextSize() const
    {
        if (m_bGrowWidthNext)
            return Maths::C2DSize<std::uint32_t>(Saturate(2ull * m_Size.width), m_Size.height);
        return Maths::C2DSize<std::uint32_t>(m_Size.width, Saturate(2ull * m_Size.height));
    }

    // Returns false, with size, flag and content unchanged, when an element
    // would lose its place.
    bool C2DBin::Grow()
    {
        // Size and flag are saved so that a failed repack restores them; Rebuild leaves the old
        // tree and map alone on its own.
        const Maths::C2DSize<std::uint32_t> previousSize = m_Size;
        const bool bPreviousGrowWidthNext = m_bGrowWidthNext;
        if (m_bGrowWidthNext)
        {
            m_Size.width = Saturate(2ull * m_Size.width);
            // Only an empty bin resets its height; with elements present the height is kept so
            // they still fit.
            if (m_Placements.empty())
                m_Size.height = m_uInitialHeight;
            m_bGrowWidthNext = false;
        }
        else
        {
            m_Size.height = Saturate(2ull * m_Size.height);
            // The height doubles until it reaches the width, then the next growth goes to the
            // width. Example: 512x128 grows to 512x256 (flag stays clear), then to 512x512 (flag
            // set), then to 1024x512.
            m_bGrowWidthNext = m_Size.height == m_Size.width;
        }
        if (Rebuild())
            return true;
        m_Size = previousSize;
        m_bGrowWidthNext = bPreviousGrowWidthNext;
        return false;
    }

    // Returns false, keeping the old tree and placements, when an element
    // does not fit the new tree.
    bool C2DBin::Rebuild()
    {
        // Each element's size is recovered from its placed rectangle, which has the spacing
        // removed.
        std::vector<Maths::CRect<std::uint32_t>> vecRects;
        std::vector<std::int32_t> vecIds;
        m_pRoot->CollectRects(vecRects, m_uSpacingX, m_uSpacingY, m_iSpacingMode);
        m_pRoot->CollectIds(vecIds);

        // The new tree is built aside, so a failure returns without touching m_pRoot or
        // m_Placements.
        auto pRoot = std::make_unique<C2DBinNode>();
        pRoot->m_iBorderFlags = m_pRoot->m_iBorderFlags;
        pRoot->m_Rect = Maths::CRect<std::uint32_t>(0, 0, m_Size.width, m_Size.height);
        std::map<std::int32_t, Maths::CRect<std::uint32_t>> placements;
        // Elements are reinserted in the order the old tree holds them, not by id.
        for (std::size_t i = 0; i < vecIds.size(); ++i)
        {
            const C2DBinNode* pCell =
                pRoot->Insert(vecIds[i], vecRects[i].GetSize(), m_uSpacingX, m_uSpacingY, m_iSpacingMode);
            if (!pCell)
                return false;
            placements[vecIds[i]] = pCell->GetPlacedRect(m_uSpacingX, m_uSpacingY, m_iSpacingMode);
        }
        // Committed only after every element has found a place.
        m_pRoot = std::move(pRoot);
        m_Placements.swap(placements);
        return true;
    }
}
