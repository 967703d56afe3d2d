#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // A button selected alone among the radio buttons that share its parent
    // window: selecting it unselects its selected siblings first, each with
    // its own event, in sibling order. Nothing but the parent makes a group.
    class CRadioButton : public CButtonBase
    {
        BASE_DECLARE_TYPE(CRadioButton, CButtonBase)
    public:
        using RadioButtonSubscriber = Base::CEventSubscriber<void(CRadioButton*)>;

        explicit CRadioButton(const Base::CCRCString& _name) : CButtonBase(_name) {}
        ~CRadioButton() override
        {
            m_EventSelected.Clear();
            m_EventUnselected.Clear();
        }

        bool IsSelected() const;
        // Nothing when already selected.
        void Select();
        // Leaves the group with no selected member.
        void Unselect();

        void OnClick() override { Select(); }

        void RegisterToEventSelected(RadioButtonSubscriber* _pSubscriber) { m_EventSelected.Subscribe(_pSubscriber); }
        void UnregisterFromEventSelected(RadioButtonSubscriber* _pSubscriber)
        {
            m_EventSelected.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventUnselected(RadioButtonSubscriber* _pSubscriber)
        {
            m_EventUnselected.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventUnselected(RadioButtonSubscriber* _pSubscriber)
        {
            m_EventUnselected.Unsubscribe(_pSubscriber);
        }

    private:
        Base::CEvent<void(CRadioButton*)> m_EventSelected;
        Base::CEvent<void(CRadioButton*)> m_EventUnselected;
    };
}
