/*
 * Keeps a scroll value clamped to [0, maximum] and mirrors it across up to three named children:
 * two buttons that step the value and a slider that shows and sets it. Every change goes through
 * SetValue, which clamps the value, drops no-ops, pushes the value into the slider and raises the
 * scroll event. A change made on the slider comes back through OnScrollAreaValueChanged into
 * SetValue, where the equality check ends the round trip. Parts are wired as they are added and
 * unwired when they are removed or the bar is destroyed.
 */
#include "gui/widgets/ScrollBar.h"

#include "engine/platform/Mouse.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Slider.h"

namespace GUI
{
    CScrollBar::CScrollBar(const Base::CCRCString& _name)
        : CWindow(_name),
          m_IncreaseSubscriber(this, &CScrollBar::OnIncreaseScroll),
          m_DecreaseSubscriber(this, &CScrollBar::OnDecreaseScroll),
          m_ScrollAreaSubscriber(this, &CScrollBar::OnScrollAreaValueChanged)
    {
    }

    CScrollBar::~CScrollBar()
    {
        // The parts may outlive the bar's own fields while the tree takes
        // them down: leave their events first.
        if (m_pIncreaseButton)
            m_pIncreaseButton->UnregisterFromEventClick(&m_IncreaseSubscriber);
        if (m_pDecreaseButton)
            m_pDecreaseButton->UnregisterFromEventClick(&m_DecreaseSubscriber);
        if (m_pScrollArea)
            m_pScrollArea->UnregisterFromEventValueChanged(&m_ScrollAreaSubscriber);
        // The bar's own subscribers are dropped after the parts can no longer call back into it.
        m_EventScroll.Clear();
    }

    void CScrollBar::OnChildAdded(CWindow* _pChild)
    {
        CWindow::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        // Function-local statics build each name's CRC string once, on the first added child.
        static const Base::CCRCString s_increaseName("IncreaseScroll");
        static const Base::CCRCString s_decreaseName("DecreaseScroll");
        static const Base::CCRCString s_scrollAreaName("ScrollArea");
        if (_pChild->GetName() == s_increaseName)
        {
            // A second part with the same name replaces the first, which is unsubscribed first so
            // it can no longer step this bar.
            if (m_pIncreaseButton)
                m_pIncreaseButton->UnregisterFromEventClick(&m_IncreaseSubscriber);
            m_pIncreaseButton = Base::DynamicCast<CButton>(_pChild, true);
            m_pIncreaseButton->RegisterToEventClick(&m_IncreaseSubscriber);
        }
        else if (_pChild->GetName() == s_decreaseName)
        {
            if (m_pDecreaseButton)
                m_pDecreaseButton->UnregisterFromEventClick(&m_DecreaseSubscriber);
            m_pDecreaseButton = Base::DynamicCast<CButton>(_pChild, true);
            m_pDecreaseButton->RegisterToEventClick(&m_DecreaseSubscriber);
        }
        else if (_pChild->GetName() == s_scrollAreaName)
        {
            if (m_pScrollArea)
                m_pScrollArea->UnregisterFromEventValueChanged(&m_ScrollAreaSubscriber);
            m_pScrollArea = Base::DynamicCast<CSlider>(_pChild, true);
            // A new slider is given the bar's range and value before its event is subscribed, so
            // these initial settings do not call back into SetValue.
            m_pScrollArea->SetMinValue(0.0f);
            m_pScrollArea->SetValue(m_fValue);
            m_pScrollArea->SetMaxValue(m_fMaxValue);
            m_pScrollArea->RegisterToEventValueChanged(&m_ScrollAreaSubscriber);
        }
    }

    void CScrollBar::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild)
        {
            // Each part is unsubscribed before its pointer is cleared; other children pass through
            // untouched.
            if (_pChild == m_pIncreaseButton)
            {
                m_pIncreaseButton->UnregisterFromEventClick(&m_IncreaseSubscriber);
                m_pIncreaseButton = nullptr;
            }
            else if (_pChild == m_pDecreaseButton)
            {
                m_pDecreaseButton->UnregisterFromEventClick(&m_DecreaseSubscriber);
                m_pDecreaseButton = nullptr;
            }
            else if (_pChild == m_pScrollArea)
            {
                m_pScrollArea->UnregisterFromEventValueChanged(&m_ScrollAreaSubscriber);
                m_pScrollArea = nullptr;
            }
        }
        CWindow::OnChildRemoving(_pChild);
    }

    void CScrollBar::SetValue(float _fValue)
    {
        float fValue = _fValue;
        // Clamping comes before the equality check. Example: with a maximum of 10 and a value
        // already at 10, SetValue(15) clamps to 10 and raises nothing.
        if (fValue > m_fMaxValue)
            fValue = m_fMaxValue;
        else if (fValue < 0.0f)
            fValue = 0.0f;
        // Not a number compares unequal to everything: it is no value.
        if (fValue != fValue || fValue == m_fValue)
            return;
        m_fValue = fValue;
        // The slider is updated before the event is raised; when the slider calls back, SetValue
        // receives an equal value and stops.
        if (m_pScrollArea)
            m_pScrollArea->SetValue(fValue);
        m_EventScroll.Raise(this);
    }

    void CScrollBar::SetMaxValue(float _fMaxValue)
    {
        // Stored as given, with no scroll event raised and no clamping of the current value.
        m_fMaxValue = _fMaxValue;
        if (m_pScrollArea)
            m_pScrollArea->SetMaxValue(_fMaxValue);
    }

    void CScrollBar::SetScrollStep(float _fStep)
    {
        // A zero step is accepted; the buttons then do nothing, because SetValue drops an
        // unchanged value.
        if (_fStep < 0.0f)
            return;
        m_fScrollStep = _fStep;
    }

    void CScrollBar::SetOrientation(Orientation::Type _eOrientation)
    {
        // OnChildAdded does not pass the orientation on, so a slider added after this call keeps
        // its own orientation.
        if (m_pScrollArea)
            m_pScrollArea->SetOrientation(_eOrientation);
        m_eOrientation = _eOrientation;
    }

    void CScrollBar::OnIncreaseScroll(CButton* _pButton)
    {
        (void)_pButton;
        // Example: a value of 9.5 with a step of 1 and a maximum of 10 gives 10.5, which is
        // limited here to 10.
        float fValue = m_fValue + m_fScrollStep;
        if (fValue > m_fMaxValue)
            fValue = m_fMaxValue;
        SetValue(fValue);
    }

    void CScrollBar::OnDecreaseScroll(CButton* _pButton)
    {
        (void)_pButton;
        // Going below 0 is left to SetValue's clamp: a value of 0.5 with a step of 1 gives -0.5,
        // which is stored as 0.
        float fValue = m_fValue - m_fScrollStep;
        if (fValue > m_fMaxValue)
            fValue = m_fMaxValue;
        SetValue(fValue);
    }

    void CScrollBar::OnScrollAreaValueChanged(CGauge* _pGauge)
    {
        // The slider's value goes through SetValue, so it is clamped to [0, maximum] and raises
        // the scroll event only when the value changes.
        SetValue(_pGauge->GetValue());
    }

    bool CScrollBar::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // A press outside the bar is refused at once and is offered to no child.
        if (!ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonPressed(_pMouse, _eButton); });
    }

    bool CScrollBar::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonReleased(_pMouse, _eButton); });
    }

    bool CScrollBar::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        // Moves and wheel turns are offered to the children with no position test, unlike presses
        // and releases.
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseMoved(_pMouse, _vMovement); });
    }

    bool CScrollBar::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        return OfferToChildren([&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseWheel(_pMouse, _fDelta); });
    }
}
