/*
 * Declares the check box, whose only extra state is its checked-changed event; outside code
 * attaches and detaches handlers by subscriber pointer through the Register and Unregister pair,
 * and each handler receives the check box that changed.
 */
#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // A button that toggles Checked on every click; every change of the
    // flag raises EventCheckedChanged once, after the change.
    class CCheckBox : public CButtonBase
    {
        BASE_DECLARE_TYPE(CCheckBox, CButtonBase)
    public:
        using CheckBoxSubscriber = Base::CEventSubscriber<void(CCheckBox*)>;

        explicit CCheckBox(const Base::CCRCString& _name) : CButtonBase(_name) {}
        // Empties the subscriber list in the destructor body, before the members and the
        // CButtonBase part are destroyed.
        ~CCheckBox() override { m_EventCheckedChanged.Clear(); }

        bool IsChecked() const;
        void Check();
        void Uncheck();
        void SetChecked(bool _bChecked);

        void OnClick() override;

        void RegisterToEventCheckedChanged(CheckBoxSubscriber* _pSubscriber)
        {
            m_EventCheckedChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventCheckedChanged(CheckBoxSubscriber* _pSubscriber)
        {
            m_EventCheckedChanged.Unsubscribe(_pSubscriber);
        }

    private:
        Base::CEvent<void(CCheckBox*)> m_EventCheckedChanged;
    };
}
