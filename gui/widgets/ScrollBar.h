#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/core/Orientation.h"
#include "gui/core/Window.h"

namespace GUI
{
    class CButton;
    class CGauge;
    class CSlider;

    // Keeps a scroll value in [0, maximum], moved by the step through the
    // optional buttons "IncreaseScroll" and "DecreaseScroll" and shown and
    // set through the optional slider "ScrollArea". Whatever changes the
    // value keeps the slider in step and raises EventScroll. The bar only
    // passes the mouse on to its children; it is no component. It starts
    // TopToBottom. Its type identity answers for the mouse interface, by
    // which frames find the children they pass the mouse to: without it
    // the bar's buttons and slider would never be reached.
    class CScrollBar : public CWindow, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CScrollBar, CWindow, Engine::IHandlesMouseEvents)
    public:
        using ScrollSubscriber = Base::CEventSubscriber<void(CScrollBar*)>;

        explicit CScrollBar(const Base::CCRCString& _name);
        ~CScrollBar() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void SetValue(float _fValue);
        float GetValue() const { return m_fValue; }
        // Passed on to the slider; the value is clamped again only by the
        // next SetValue.
        void SetMaxValue(float _fMaxValue);
        float GetMaxValue() const { return m_fMaxValue; }
        // A negative step is ignored.
        void SetScrollStep(float _fStep);
        float GetScrollStep() const { return m_fScrollStep; }
        void SetOrientation(Orientation::Type _eOrientation);
        Orientation::Type GetOrientation() const { return m_eOrientation; }

        void RegisterToEventScroll(ScrollSubscriber* _pSubscriber) { m_EventScroll.Subscribe(_pSubscriber); }
        void UnregisterFromEventScroll(ScrollSubscriber* _pSubscriber) { m_EventScroll.Unsubscribe(_pSubscriber); }

        void OnIncreaseScroll(CButton* _pButton);
        void OnDecreaseScroll(CButton* _pButton);
        void OnScrollAreaValueChanged(CGauge* _pGauge);

        CButton* GetIncreaseButton() const { return m_pIncreaseButton; }
        CButton* GetDecreaseButton() const { return m_pDecreaseButton; }
        CSlider* GetScrollArea() const { return m_pScrollArea; }

        // Presses and releases reach the children only inside the bar.
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        // Offers the event to the listening children, first to last, visible
        // or not, until one takes it.
        template <class TFunction>
        bool OfferToChildren(TFunction _function)
        {
            for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                Engine::IHandlesMouseEvents* pListener = Base::DynamicCast<Engine::IHandlesMouseEvents>(pChild);
                if (pListener && _function(*pListener))
                    return true;
            }
            return false;
        }

        Base::CEventMemberSubscriber<CScrollBar, void(CButton*)> m_IncreaseSubscriber;
        Base::CEventMemberSubscriber<CScrollBar, void(CButton*)> m_DecreaseSubscriber;
        Base::CEventMemberSubscriber<CScrollBar, void(CGauge*)> m_ScrollAreaSubscriber;
        Base::CEvent<void(CScrollBar*)> m_EventScroll;
        CButton* m_pIncreaseButton = nullptr;
        CButton* m_pDecreaseButton = nullptr;
        CSlider* m_pScrollArea = nullptr;
        Orientation::Type m_eOrientation = Orientation::TopToBottom;
        float m_fScrollStep = 1.0f;
        float m_fValue = 0.0f;
        float m_fMaxValue = 1.0f;
    };
}
