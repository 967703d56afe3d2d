#pragma once

#include "base/CRCString.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Frame.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace GUI
{
    class CScrollBar;

    // A frame whose content may be larger than itself: the scroll bars
    // "HScroll" and "VScroll" follow the extent of the other children, and
    // moving a bar moves the content the opposite way. The wheel over the
    // frame scrolls it. A bar stays shown while the content is scrolled
    // away from the origin, even when the content would fit.
    //
    // The extent of the content is kept up to date as children come, go and
    // change, and the content is kept ordered by its top edge, so that a
    // frame costs what the part in view costs: children out of view are
    // updated only when they tick (IsTickingSubtree) and, when all of them
    // are list entries that clip themselves, not drawn at all.
    class CScrollableFrame : public CFrame
    {
        BASE_DECLARE_TYPE(CScrollableFrame, CFrame)
    public:
        explicit CScrollableFrame(const Base::CCRCString& _name);
        ~CScrollableFrame() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        void OnChildGeometryChanged(CWindow* _pChild, const Maths::C2DVector<float>& _vPreviousPosition,
                                    const Maths::C2DSize<float>& _previousSize) override;
        void OnChildTickingChanged(CWindow* _pChild) override;
        // The children in view and those that tick, in child order, then
        // UpdateScrollBars.
        void Update(float _fDt) override;
        void Render(Engine::CRenderTarget*& _pTarget) override;
        // Destroys the content only, then puts both bars back to 0.
        void DestroyAllComponents() override;

        CScrollBar* GetVerticalScrollBar() const { return m_pVerticalBar; }
        CScrollBar* GetHorizontalScrollBar() const { return m_pHorizontalBar; }
        bool IsScrollBar(const CWindow* _pWindow) const;
        void UpdateScrollBars();
        // Appends the content children whose rectangle may reach into the
        // frame vertically, in no particular order; every other content
        // child surely lies above or below it.
        void GetContentInView(std::vector<CWindow*>& _vecOut);

        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        // The greatest and least of one edge (right or bottom) over the
        // content, each with the number of children at it. Once the last
        // child at an extreme is gone, that extreme is only a bound: the
        // content lies at or inside it.
        struct CEdgeRange
        {
            float m_fMax;
            float m_fMin;
            std::uint32_t m_uAtMax;
            std::uint32_t m_uAtMin;
            bool m_bMaxIsBound;
            bool m_bMinIsBound;

            void Reset();
            void Add(float _fEdge);
            void Remove(float _fEdge);
        };
        // A content child by its top edge.
        struct CIndexEntry
        {
            float m_fTop;
            CWindow* m_pWindow;
        };

        void OnScroll(CScrollBar* _pBar);
        bool IsContent(const CWindow* _pWindow) const { return _pWindow && !IsScrollBar(_pWindow); }
        // Walks the content for the edge ranges.
        void ComputeEdges();
        // Rebuilds the index when it is not up to date.
        void RefreshIndex();
        // Adds the bars to the windows, drops repeats and puts them in child
        // order.
        void SortInChildOrder(std::vector<CWindow*>& _vecWindows) const;
        // Calls _function with each window of the list that is still a child
        // when its turn comes.
        template <class TFunction>
        void ForEachStillChild(std::vector<CWindow*>& _vecWindows, TFunction _function);

        Base::CEventMemberSubscriber<CScrollableFrame, void(CScrollBar*)> m_ScrollSubscriber;
        CScrollBar* m_pVerticalBar = nullptr;
        CScrollBar* m_pHorizontalBar = nullptr;
        float m_fVerticalOffset = 0.0f;
        float m_fHorizontalOffset = 0.0f;

        CEdgeRange m_RightEdges{};
        CEdgeRange m_BottomEdges{};
        bool m_bEdgesValid = false;
        // Content children ordered by their top edge, and those whose top or
        // height is not a number, which are always taken as in view.
        std::vector<CIndexEntry> m_vecIndex;
        std::vector<CWindow*> m_vecUnordered;
        // At least the greatest height in the index.
        float m_fIndexHeight = 0.0f;
        bool m_bIndexValid = false;
        // Set while the frame moves its own content.
        bool m_bMovingContent = false;
        std::unordered_set<CWindow*> m_setTicking;
        // Content children that may draw outside their own rectangle, kept
        // with the index.
        std::uint32_t m_uUnclippedContent = 0;
        // The list being walked by Update or Render: a child that leaves
        // meanwhile is taken out of it.
        std::vector<CWindow*>* m_pWalked = nullptr;
    };
}
