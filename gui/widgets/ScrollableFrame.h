#pragma once

#include "base/CRCString.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Frame.h"

namespace GUI
{
    class CScrollBar;

    // A frame whose content may be larger than itself: the scroll bars
    // "HScroll" and "VScroll" follow the extent of the other children, and
    // moving a bar moves the content the opposite way. The wheel over the
    // frame scrolls it. A bar stays shown while the content is scrolled
    // away from the origin, even when the content would fit.
    class CScrollableFrame : public CFrame
    {
        BASE_DECLARE_TYPE(CScrollableFrame, CFrame)
    public:
        explicit CScrollableFrame(const Base::CCRCString& _name);
        ~CScrollableFrame() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        void Update(float _fDt) override;
        // Destroys the content only, then puts both bars back to 0.
        void DestroyAllComponents() override;

        CScrollBar* GetVerticalScrollBar() const { return m_pVerticalBar; }
        CScrollBar* GetHorizontalScrollBar() const { return m_pHorizontalBar; }
        bool IsScrollBar(const CWindow* _pWindow) const;
        void UpdateScrollBars();

        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        void OnScroll(CScrollBar* _pBar);

        Base::CEventMemberSubscriber<CScrollableFrame, void(CScrollBar*)> m_ScrollSubscriber;
        CScrollBar* m_pVerticalBar = nullptr;
        CScrollBar* m_pHorizontalBar = nullptr;
        float m_fVerticalOffset = 0.0f;
        float m_fHorizontalOffset = 0.0f;
    };
}
