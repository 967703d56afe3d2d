/*
 * Declares the clickable button, a CButtonBase whose OnClick override passes each click on to the
 * subscribers of its own event.
 */
#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // The clickable button: every click raises EventClick with the button.
    class CButton : public CButtonBase
    {
        BASE_DECLARE_TYPE(CButton, CButtonBase)
    public:
        using ClickSubscriber = Base::CEventSubscriber<void(CButton*)>;

        explicit CButton(const Base::CCRCString& _name) : CButtonBase(_name) {}
        // Unsubscribes everyone before the event goes.
        ~CButton() override { m_EventClick.Clear(); }

        void OnClick() override;

        // Each registered subscriber is called with this button on every click, after
        // CButtonBase::OnClick has run.
        void RegisterToEventClick(ClickSubscriber* _pSubscriber) { m_EventClick.Subscribe(_pSubscriber); }
        void UnregisterFromEventClick(ClickSubscriber* _pSubscriber) { m_EventClick.Unsubscribe(_pSubscriber); }

    private:
        // The destructor clears this event before the button goes.
        Base::CEvent<void(CButton*)> m_EventClick;
    };
}
