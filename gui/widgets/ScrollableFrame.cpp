#include "gui/widgets/ScrollableFrame.h"

#include "engine/platform/Mouse.h"
#include "gui/core/Orientation.h"
#include "gui/widgets/ScrollBar.h"

namespace GUI
{
    namespace
    {
        // How far one notch of the wheel scrolls.
        constexpr float s_fWheelStep = 50.0f;
    }

    CScrollableFrame::CScrollableFrame(const Base::CCRCString& _name)
        : CFrame(_name), m_ScrollSubscriber(this, &CScrollableFrame::OnScroll)
    {
    }

    CScrollableFrame::~CScrollableFrame()
    {
        // The bars hold the subscriber, which goes before the frame's own
        // destruction of the children.
        if (m_pVerticalBar)
            m_pVerticalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
        if (m_pHorizontalBar)
            m_pHorizontalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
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
        if (_pChild->GetName() == Base::CCRCString("HScroll"))
        {
            m_pHorizontalBar = Base::DynamicCast<CScrollBar>(_pChild, true);
            m_pHorizontalBar->SetOrientation(Orientation::LeftToRight);
            m_pHorizontalBar->RegisterToEventScroll(&m_ScrollSubscriber);
        }
        else if (_pChild->GetName() == Base::CCRCString("VScroll"))
        {
            m_pVerticalBar = Base::DynamicCast<CScrollBar>(_pChild, true);
            m_pVerticalBar->SetOrientation(Orientation::TopToBottom);
            m_pVerticalBar->RegisterToEventScroll(&m_ScrollSubscriber);
        }
        else
            UpdateScrollBars();
    }

    void CScrollableFrame::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pHorizontalBar)
        {
            m_pHorizontalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
            m_pHorizontalBar = nullptr;
        }
        else if (_pChild && _pChild == m_pVerticalBar)
        {
            m_pVerticalBar->UnregisterFromEventScroll(&m_ScrollSubscriber);
            m_pVerticalBar = nullptr;
        }
        else if (_pChild)
            UpdateScrollBars();
        CFrame::OnChildRemoving(_pChild);
    }

    void CScrollableFrame::Update(float _fDt)
    {
        CWindow::Update(_fDt);
        UpdateScrollBars();
    }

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

    void CScrollableFrame::UpdateScrollBars()
    {
        float fMaxX = 0.0f;
        float fMaxY = 0.0f;
        float fMinX = m_pHorizontalBar ? -m_pHorizontalBar->GetValue() : 0.0f;
        float fMinY = m_pVerticalBar ? -m_pVerticalBar->GetValue() : 0.0f;
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (IsScrollBar(pChild))
                continue;
            const float fRight = pChild->GetPosX() + pChild->GetWidth();
            const float fBottom = pChild->GetPosY() + pChild->GetHeight();
            if (fRight > fMaxX)
                fMaxX = fRight;
            else if (fRight < fMinX)
                fMinX = fRight;
            if (fBottom > fMaxY)
                fMaxY = fBottom;
            else if (fBottom < fMinY)
                fMinY = fBottom;
        }
        float fRangeX = fMaxX - fMinX - GetWidth();
        float fRangeY = fMaxY - fMinY - GetHeight();
        if (fRangeX < 0.0f)
            fRangeX = 0.0f;
        if (fRangeY < 0.0f)
            fRangeY = 0.0f;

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
        const bool bVertical = _pBar == m_pVerticalBar;
        if (!bVertical && _pBar != m_pHorizontalBar)
            return;
        float& fOffset = bVertical ? m_fVerticalOffset : m_fHorizontalOffset;
        const float fDelta = fOffset - _pBar->GetValue();
        fOffset = _pBar->GetValue();
        if (fDelta == 0.0f)
            return;
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (IsScrollBar(pChild))
                continue;
            if (bVertical)
                pChild->SetPosY(pChild->GetPosY() + fDelta);
            else
                pChild->SetPosX(pChild->GetPosX() + fDelta);
        }
    }

    bool CScrollableFrame::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (ContainsPoint(_pMouse->GetPosition()))
        {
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
        return CFrame::OnMouseWheel(_pMouse, _fDelta);
    }
}
