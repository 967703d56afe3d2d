/*
 * Scrolls a frame's content by moving every child that is not a bar whenever one of its two bars,
 * "HScroll" or "VScroll", changes, and keeps the bars' ranges fitted to the content. Two caches
 * spare full walks over the children. Per-axis edge ranges (the greatest and least right and
 * bottom edges, with counts) let UpdateScrollBars size the bars. An index of children sorted by
 * top edge lets Update and Render touch only the children near the visible band, plus those that
 * tick. Adding, removing, resizing and scrolling children either patch these caches or mark them
 * for a rebuild on next use, and m_pWalked lets a removal during a walk null the child in the list
 * being walked.
 */
#include "gui/widgets/ScrollableFrame.h"

#include "engine/platform/Mouse.h"
#include "gui/core/Orientation.h"
#include "gui/widgets/ListBoxItem.h"
#include "gui/widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GUI
{
    namespace
    {
        // How far one notch of the wheel scrolls.
        constexpr float s_fWheelStep = 50.0f;

        // Edges are measured in the frame's own coordinates, the positions the children hold.
        float RightOf(const CWindow* _pWindow) { return _pWindow->GetPosX() + _pWindow->GetWidth(); }
        float BottomOf(const CWindow* _pWindow) { return _pWindow->GetPosY() + _pWindow->GetHeight(); }
    }

    // Infinite starting extremes make the first Add take both ends; an empty range has its maximum
    // below its minimum.
    void CScrollableFrame::CEdgeRange::Reset()
    {
        m_fMax = -std::numeric_limits<float>::infinity();
        m_fMin = std::numeric_limits<float>::infinity();
        m_uAtMax = 0;
        m_uAtMin = 0;
        m_bMaxIsBound = false;
        m_bMinIsBound = false;
    }

    // An edge that is not a number takes part in no comparison, as in the
    // walk over the content.
    void CScrollableFrame::CEdgeRange::Add(float _fEdge)
    {
        // Counts the children that sit exactly on each extreme, so Remove can tell when the last
        // one leaves. Example: adding 100, 100 and 80 gives a maximum of 100 with a count of 2 and
        // a minimum of 80 with a count of 1.
        if (_fEdge > m_fMax)
        {
            m_fMax = _fEdge;
            m_uAtMax = 1;
            m_bMaxIsBound = false;
        }
        else if (_fEdge == m_fMax && !m_bMaxIsBound)
            ++m_uAtMax;
        if (_fEdge < m_fMin)
        {
            m_fMin = _fEdge;
            m_uAtMin = 1;
            m_bMinIsBound = false;
        }
        else if (_fEdge == m_fMin && !m_bMinIsBound)
            ++m_uAtMin;
    }

    // Removing the last child at an extreme does not search for the next one. The old value stays
    // as a bound that the true extreme can only lie within, and counting stops at that end until
    // Add passes the bound. Example: with a maximum of 100 and a count of 2, removing both
    // children at 100 leaves 100 marked as a bound.
    void CScrollableFrame::CEdgeRange::Remove(float _fEdge)
    {
        if (_fEdge == m_fMax && !m_bMaxIsBound && --m_uAtMax == 0)
            m_bMaxIsBound = true;
        if (_fEdge == m_fMin && !m_bMinIsBound && --m_uAtMin == 0)
            m_bMinIsBound = true;
    }

    CScrollableFrame::CScrollableFrame(const Base::CCRCString& _name)
        : CFrame(_name), m_ScrollSubscriber(this, &CScrollableFrame::OnScroll)
    {
        // The scroll range follows the content on every update.
        SetTicking(true);
        // Both ranges start empty, with infinite extremes.
        m_RightEdges.Reset();
        m_BottomEdges.Reset();
    }

    CScrollableFrame::~CScrollableFrame()
    {
        // The bars hold the subscriber, which goes before the frame's own
        // destruction of the children.
        if (m_pVerticalBar)
            m_pVerticalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
        if (m_pHorizontalBar)
            m_pHorizontalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
        // With both pointers cleared, the removal hooks run during the base destruction treat the
        // bars as ordinary content and touch no unsubscribed bar.
        m_pVerticalBar = nullptr;
        m_pHorizontalBar = nullptr;
        CFrame::DestroyAllComponents();
    }

    bool CScrollableFrame::IsScrollBar(const CWindow* _pWindow) const
    {
        return _pWindow && (_pWindow == m_pVerticalBar || _pWindow == m_pHorizontalBar);
    }

    void CScrollableFrame::OnChildAdded(CWindow* _pChild)
    {
        CFrame::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        // Children whose subtree ticks are kept in a set, so Update reaches them even when they
        // are out of view.
        if (_pChild->IsTickingSubtree())
            m_setTicking.insert(_pChild);
        // The bars are recognised by name and are given their orientation here, whatever they were
        // built with. A bar returns before UpdateScrollBars, so the ranges are refitted at the
        // next update.
        if (_pChild->GetName() == Base::CCRCString("HScroll"))
        {
            m_pHorizontalBar = Base::DynamicCast<CScrollBar>(_pChild, true);
            m_pHorizontalBar->SetOrientation(Orientation::LeftToRight);
            m_pHorizontalBar->RegisterToEventScroll(&m_ScrollSubscriber);
            // It no longer counts as content.
            m_bEdgesValid = false;
            m_bIndexValid = false;
            return;
        }
        if (_pChild->GetName() == Base::CCRCString("VScroll"))
        {
            m_pVerticalBar = Base::DynamicCast<CScrollBar>(_pChild, true);
            m_pVerticalBar->SetOrientation(Orientation::TopToBottom);
            m_pVerticalBar->RegisterToEventScroll(&m_ScrollSubscriber);
            m_bEdgesValid = false;
            m_bIndexValid = false;
            return;
        }

        // A valid edge range is patched with the new child; an invalid one is left for
        // ComputeEdges to rebuild.
        if (m_bEdgesValid)
        {
            m_RightEdges.Add(RightOf(_pChild));
            m_BottomEdges.Add(BottomOf(_pChild));
        }
        if (m_bIndexValid)
        {
            // Entries appended below the last one keep the order as they
            // come; anything else is sorted when next needed.
            const float fTop = _pChild->GetPosY();
            const float fHeight = _pChild->GetHeight();
            // Self-comparison rejects a top or height that is not a number. Example: with tops 0
            // and 40 indexed, a child at 80 or 40 is appended, while one at 20 invalidates the
            // index.
            if (fTop == fTop && fHeight == fHeight && (m_vecIndex.empty() || fTop >= m_vecIndex.back().m_fTop))
            {
                m_vecIndex.push_back(CIndexEntry{fTop, _pChild});
                m_fIndexHeight = std::max(m_fIndexHeight, fHeight);
                // Any content other than a list-box item counts as unclipped, which makes Render
                // draw the whole frame.
                if (!Base::DynamicCast<CListBoxItem>(_pChild))
                    ++m_uUnclippedContent;
            }
            else
                m_bIndexValid = false;
        }
        UpdateScrollBars();
    }

    void CScrollableFrame::OnChildRemoving(CWindow* _pChild)
    {
        // A walk over a snapshot list may be under way in ForEachStillChild; the removed child is
        // nulled there, so the walk skips it.
        if (_pChild && m_pWalked)
            std::replace(m_pWalked->begin(), m_pWalked->end(), _pChild, static_cast<CWindow*>(nullptr));
        if (_pChild)
            m_setTicking.erase(_pChild);
        if (_pChild && _pChild == m_pHorizontalBar)
        {
            m_pHorizontalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
            m_pHorizontalBar = nullptr;
            m_bEdgesValid = false;
            m_bIndexValid = false;
        }
        else if (_pChild && _pChild == m_pVerticalBar)
        {
            m_pVerticalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
            m_pVerticalBar = nullptr;
            m_bEdgesValid = false;
            m_bIndexValid = false;
        }
        else if (_pChild)
        {
            // The child still counts here.
            UpdateScrollBars();
            // The edges are taken out after the bars are refitted. Remove only lowers the counts,
            // so an extreme may turn into a bound.
            if (m_bEdgesValid)
            {
                m_RightEdges.Remove(RightOf(_pChild));
                m_BottomEdges.Remove(BottomOf(_pChild));
            }
            if (m_bIndexValid)
            {
                // Only the last index entry can be popped cheaply; removing any other child leaves
                // the index to RefreshIndex, which also recounts the unclipped content.
                if (!m_vecIndex.empty() && m_vecIndex.back().m_pWindow == _pChild)
                {
                    m_vecIndex.pop_back();
                    if (!Base::DynamicCast<CListBoxItem>(_pChild))
                        --m_uUnclippedContent;
                }
                else
                    m_bIndexValid = false;
            }
        }
        CFrame::OnChildRemoving(_pChild);
    }

    void CScrollableFrame::OnChildGeometryChanged(CWindow* _pChild, const Maths::C2DVector<float>& _vPreviousPosition,
                                                  const Maths::C2DSize<float>& _previousSize)
    {
        (void)_vPreviousPosition;
        (void)_previousSize;
        // Moves made by OnScroll itself are ignored, because OnScroll updates the caches
        // afterwards; a child for which IsContent is false changes nothing.
        if (m_bMovingContent || !IsContent(_pChild))
            return;
        m_bEdgesValid = false;
        m_bIndexValid = false;
    }

    void CScrollableFrame::OnChildTickingChanged(CWindow* _pChild)
    {
        // Only direct children are tracked; a notification from deeper in the tree is ignored.
        if (!_pChild || _pChild->GetParent() != this)
            return;
        if (_pChild->IsTickingSubtree())
            m_setTicking.insert(_pChild);
        else
            m_setTicking.erase(_pChild);
    }

    template <class TFunction>
    void CScrollableFrame::ForEachStillChild(std::vector<CWindow*>& _vecWindows, TFunction _function)
    {
        // The previous list is restored afterwards, so after a nested walk, removals again null
        // entries in the outer list.
        std::vector<CWindow*>* pOuter = m_pWalked;
        m_pWalked = &_vecWindows;
        for (std::size_t i = 0; i < _vecWindows.size(); ++i)
            if (CWindow* pWindow = _vecWindows[i])
                _function(pWindow);
        m_pWalked = pOuter;
    }

    void CScrollableFrame::Update(float _fDt)
    {
        // Out of view, a child that does not tick has nothing to update.
        std::vector<CWindow*> vecWindows;
        GetContentInView(vecWindows);
        // Children near the visible band and all ticking children are combined; a child in both
        // lists is kept once after sorting.
        vecWindows.insert(vecWindows.end(), m_setTicking.begin(), m_setTicking.end());
        // SortInChildOrder also adds the bars, so they are updated on every update.
        SortInChildOrder(vecWindows);
        ForEachStillChild(vecWindows, [_fDt](CWindow* _pWindow) { _pWindow->Update(_fDt); });
        // The ranges are refitted to whatever the updates moved or resized.
        UpdateScrollBars();
    }

    void CScrollableFrame::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible())
            return;
        // The index is rebuilt first, so the unclipped count is current.
        RefreshIndex();
        // With any child other than a list-box item, the whole frame renders as a plain frame.
        if (m_uUnclippedContent != 0)
        {
            CFrame::Render(_pTarget);
            return;
        }
        // Out of view, a list entry draws nothing.
        std::vector<CWindow*> vecWindows;
        GetContentInView(vecWindows);
        SortInChildOrder(vecWindows);
        ForEachStillChild(vecWindows,
                          [&_pTarget](CWindow* _pWindow)
                          {
                              if (_pWindow->IsVisible())
                                  _pWindow->Render(_pTarget);
                          });
    }

    void CScrollableFrame::SortInChildOrder(std::vector<CWindow*>& _vecWindows) const
    {
        for (CWindow* pBar : {static_cast<CWindow*>(m_pVerticalBar), static_cast<CWindow*>(m_pHorizontalBar)})
            if (pBar)
                _vecWindows.push_back(pBar);
        std::sort(_vecWindows.begin(), _vecWindows.end(), [](const CWindow* _pA, const CWindow* _pB)
                  { return _pA->GetSiblingOrder() < _pB->GetSiblingOrder(); });
        // std::unique removes the copies that the sort left side by side, such as a child that is
        // both in view and ticking.
        _vecWindows.erase(std::unique(_vecWindows.begin(), _vecWindows.end()), _vecWindows.end());
    }

    // Destroys the content children one at a time, rescanning from the first child after each
    // destruction because the sibling chain changes; the bars stay and are scrolled back to 0.
    void CScrollableFrame::DestroyAllComponents()
    {
        for (;;)
        {
            CWindow* pContent = GetFirstChild();
            while (pContent && IsScrollBar(pContent))
                pContent = pContent->GetNextSibling();
            if (!pContent)
                break;
            DestroyChild(pContent);
        }
        if (m_pHorizontalBar)
            m_pHorizontalBar->SetValue(0.0f);
        if (m_pVerticalBar)
            m_pVerticalBar->SetValue(0.0f);
    }

    // Rebuilds from scratch: afterwards the counts are exact and neither extreme is a bound, so
    // fold cannot fail on these ranges.
    void CScrollableFrame::ComputeEdges()
    {
        m_RightEdges.Reset();
        m_BottomEdges.Reset();
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (IsScrollBar(pChild))
                continue;
            m_RightEdges.Add(RightOf(pChild));
            m_BottomEdges.Add(BottomOf(pChild));
        }
        m_bEdgesValid = true;
    }

    // Children whose top or height is not a number cannot be ordered; they go to m_vecUnordered,
    // which GetContentInView always returns. m_fIndexHeight, the height of the tallest indexed
    // child, bounds how far above the frame a top can be while its child still shows.
    void CScrollableFrame::RefreshIndex()
    {
        if (m_bIndexValid)
            return;
        m_vecIndex.clear();
        m_vecUnordered.clear();
        m_fIndexHeight = 0.0f;
        m_uUnclippedContent = 0;
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (IsScrollBar(pChild))
                continue;
            if (!Base::DynamicCast<CListBoxItem>(pChild))
                ++m_uUnclippedContent;
            const float fTop = pChild->GetPosY();
            const float fHeight = pChild->GetHeight();
            if (fTop != fTop || fHeight != fHeight)
            {
                m_vecUnordered.push_back(pChild);
                continue;
            }
            m_vecIndex.push_back(CIndexEntry{fTop, pChild});
            m_fIndexHeight = std::max(m_fIndexHeight, fHeight);
        }
        auto byTop = [](const CIndexEntry& _a, const CIndexEntry& _b) { return _a.m_fTop < _b.m_fTop; };
        // The stable sort keeps sibling order among equal tops; the check skips the sort when the
        // children are already laid out in order.
        if (!std::is_sorted(m_vecIndex.begin(), m_vecIndex.end(), byTop))
            std::stable_sort(m_vecIndex.begin(), m_vecIndex.end(), byTop);
        m_bIndexValid = true;
    }

    void CScrollableFrame::GetContentInView(std::vector<CWindow*>& _vecOut)
    {
        RefreshIndex();
        _vecOut.insert(_vecOut.end(), m_vecUnordered.begin(), m_vecUnordered.end());
        // Whether a child shows is decided by the absolute rectangles of the
        // child and its ancestors, sums that round differently from the
        // frame's own coordinates: the margin takes in every child that could
        // touch the frame, and the child itself decides.
        const float fHeight = GetHeight();
        // Example: a frame 300 high at absolute y 100, with a tallest child of 40, gives a margin
        // of 2 + 1e-5 * 440 = 2.0044, so tops from -42.0044 to 302.0044 are taken.
        const float fMargin =
            2.0f + 1e-5f * (std::fabs(GetAbsolutePosition().y) + std::fabs(fHeight) + std::fabs(m_fIndexHeight));
        const float fLowest = -fMargin - m_fIndexHeight;
        const float fHighest = fHeight + fMargin;
        // The negated test also catches a band that is not a number; then every indexed child is
        // returned.
        if (!(fLowest <= fHighest))
        {
            for (const CIndexEntry& entry : m_vecIndex)
                _vecOut.push_back(entry.m_pWindow);
            return;
        }
        // A binary search finds the first top at or above the low end, and a scan then runs until
        // the tops pass the high end; this relies on m_vecIndex being sorted by top.
        auto it = std::lower_bound(m_vecIndex.begin(), m_vecIndex.end(), fLowest,
                                   [](const CIndexEntry& _entry, float _fTop) { return _entry.m_fTop < _fTop; });
        for (; it != m_vecIndex.end() && it->m_fTop <= fHighest; ++it)
            _vecOut.push_back(it->m_pWindow);
    }

    void CScrollableFrame::UpdateScrollBars()
    {
        // The bars' current values are read first: the least edges are measured against the
        // negative of these values, the part scrolled off to the top or left.
        const float fValueX = m_pHorizontalBar ? m_pHorizontalBar->GetValue() : 0.0f;
        const float fValueY = m_pVerticalBar ? m_pVerticalBar->GetValue() : 0.0f;
        if (!m_bEdgesValid)
            ComputeEdges();
        // The extent starts at (0, 0) for the greatest edges and at the
        // scrolled-away part for the least. An extreme that is only a bound
        // is good enough when it does not reach past that start.
        float fMaxX = 0.0f;
        float fMaxY = 0.0f;
        float fMinX = -fValueX;
        float fMinY = -fValueY;
        // Widens [min, max] with a cached range. It fails only when widening would use an extreme
        // that is merely a bound. Example: a bound maximum of 500 against an fMax of 0 fails,
        // while a bound maximum of -10 is never used, since 0 already covers it.
        auto fold = [](const CEdgeRange& _edges, float& _fMax, float& _fMin)
        {
            if (_edges.m_fMax > _fMax)
            {
                if (_edges.m_bMaxIsBound)
                    return false;
                _fMax = _edges.m_fMax;
            }
            if (_edges.m_fMin < _fMin)
            {
                if (_edges.m_bMinIsBound)
                    return false;
                _fMin = _edges.m_fMin;
            }
            return true;
        };
        // A bar held below 0 puts the start past the origin, where the order
        // of the children counts: then the content is walked as it lies.
        const bool bStartPastOrigin = fValueX < 0.0f || fValueY < 0.0f;
        // On a failed fold the edges are recomputed, which makes both ends exact, and the fold
        // runs again from the same start.
        if (bStartPastOrigin || !fold(m_RightEdges, fMaxX, fMinX) || !fold(m_BottomEdges, fMaxY, fMinY))
        {
            if (!bStartPastOrigin)
                ComputeEdges();
            fMaxX = 0.0f;
            fMaxY = 0.0f;
            fMinX = -fValueX;
            fMinY = -fValueY;
            if (bStartPastOrigin)
            {
                for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                {
                    if (IsScrollBar(pChild))
                        continue;
                    const float fRight = RightOf(pChild);
                    const float fBottom = BottomOf(pChild);
                    if (fRight > fMaxX)
                        fMaxX = fRight;
                    else if (fRight < fMinX)
                        fMinX = fRight;
                    if (fBottom > fMaxY)
                        fMaxY = fBottom;
                    else if (fBottom < fMinY)
                        fMinY = fBottom;
                }
            }
            else
            {
                fold(m_RightEdges, fMaxX, fMinX);
                fold(m_BottomEdges, fMaxY, fMinY);
            }
        }
        // The range is how far the content overhangs the frame. Example: content from -100 (100
        // scrolled away) to 500 in a frame 300 high gives 500 + 100 - 300 = 300.
        float fRangeX = fMaxX - fMinX - GetWidth();
        float fRangeY = fMaxY - fMinY - GetHeight();
        if (fRangeX < 0.0f)
            fRangeX = 0.0f;
        if (fRangeY < 0.0f)
            fRangeY = 0.0f;

        // A bar is hidden only when the content's far edge fits in the frame and nothing is
        // scrolled away on that axis. Otherwise its value is lowered to the range before the
        // maximum is set; that SetValue raises the scroll event, which moves the content through
        // OnScroll.
        auto follow = [](CScrollBar* _pBar, bool _bFits, float _fOffset, float _fRange) {
            if (!_pBar)
                return;
            if (_bFits && _fOffset == 0.0f)
            {
                _pBar->Hide();
                return;
            }
            _pBar->Show();
            if (_pBar->GetValue() > _fRange)
                _pBar->SetValue(_fRange);
            _pBar->SetMaxValue(_fRange);
        };
        follow(m_pHorizontalBar, GetWidth() >= fMaxX, m_fHorizontalOffset, fRangeX);
        follow(m_pVerticalBar, GetHeight() >= fMaxY, m_fVerticalOffset, fRangeY);
    }

    void CScrollableFrame::OnScroll(CScrollBar* _pBar)
    {
        // Events from any other bar are ignored.
        const bool bVertical = _pBar == m_pVerticalBar;
        if (!bVertical && _pBar != m_pHorizontalBar)
            return;
        float& fOffset = bVertical ? m_fVerticalOffset : m_fHorizontalOffset;
        // The delta is the old offset minus the new value. Example: scrolling the vertical bar
        // from 0 to 30 moves every child up by 30.
        const float fDelta = fOffset - _pBar->GetValue();
        fOffset = _pBar->GetValue();
        if (fDelta == 0.0f)
            return;
        // Every child moves by the same amount, which keeps their order by
        // top edge; the edges are taken again afterwards.
        m_bMovingContent = true;
        // m_bMovingContent makes OnChildGeometryChanged ignore these moves, which would otherwise
        // invalidate both caches once per child.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (IsScrollBar(pChild))
                continue;
            if (bVertical)
                pChild->SetPosY(pChild->GetPosY() + fDelta);
            else
                pChild->SetPosX(pChild->GetPosX() + fDelta);
        }
        m_bMovingContent = false;
        m_bEdgesValid = false;
        // A horizontal scroll leaves the tops untouched. After a vertical one, the index is kept
        // only if the re-read tops are still sorted and are all numbers.
        if (bVertical && m_bIndexValid)
        {
            for (CIndexEntry& entry : m_vecIndex)
                entry.m_fTop = entry.m_pWindow->GetPosY();
            const bool bOrdered =
                std::is_sorted(m_vecIndex.begin(), m_vecIndex.end(),
                               [](const CIndexEntry& _a, const CIndexEntry& _b) { return _a.m_fTop < _b.m_fTop; });
            m_bIndexValid = bOrdered && std::none_of(m_vecIndex.begin(), m_vecIndex.end(),
                                                     [](const CIndexEntry& _entry) { return _entry.m_fTop != _entry.m_fTop; });
        }
    }

    bool CScrollableFrame::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (ContainsPoint(_pMouse->GetPosition()))
        {
            // The vertical bar takes the wheel when it is shown, otherwise the horizontal bar
            // does. One notch with a delta of 1 lowers the vertical value by 50 but raises the
            // horizontal value by 50.
            if (m_pVerticalBar && m_pVerticalBar->IsVisible())
            {
                m_pVerticalBar->SetValue(m_pVerticalBar->GetValue() - s_fWheelStep * _fDelta);
                return true;
            }
            if (m_pHorizontalBar && m_pHorizontalBar->IsVisible())
            {
                m_pHorizontalBar->SetValue(m_pHorizontalBar->GetValue() + s_fWheelStep * _fDelta);
                return true;
            }
        }
        // Outside the frame, or with no bar shown, the base frame handles the wheel.
        return CFrame::OnMouseWheel(_pMouse, _fDelta);
    }
}
