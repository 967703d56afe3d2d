#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/widgets/Component.h"

#include <cstdint>

namespace GUI
{
    class CCheckBox;
    class CComboBoxItem;
    class CListBox;

    // A component that shows its chosen entry as its text. Checking its
    // "DownButton" check box opens its "DropDownList" list box below it:
    // the combo box grows by the list's height so that the list's clicks
    // reach it. Choosing an entry closes the list. The entry operations need
    // the list; without it they report the fault and do nothing.
    class CComboBox : public CComponent, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CComboBox, CComponent, Engine::IHandlesMouseEvents)
    public:
        using SelectionChangedSubscriber = Base::CEventSubscriber<void(CComboBox*)>;

        explicit CComboBox(const Base::CCRCString& _name);
        ~CComboBox() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void SetItemType(const Base::CCRCString& _type);
        void AddItem(CComboBoxItem* _pItem);
        CComboBoxItem* AddItem(const Base::CString& _strText);
        // Removing or clearing the chosen entry forgets it; the text stays.
        void RemoveItem(CComboBoxItem* _pItem);
        void Select(CComboBoxItem* _pItem);
        CComboBoxItem* GetItem(std::uint32_t _uIndex);
        void Clear();
        CComboBoxItem* GetSelectedItem() const { return m_pSelectedItem; }
        CListBox* GetListBox() const { return m_pListBox; }
        CCheckBox* GetDownButton() const { return m_pDownButton; }

        void RegisterToEventSelectionChanged(SelectionChangedSubscriber* _pSubscriber)
        {
            m_EventSelectionChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventSelectionChanged(SelectionChangedSubscriber* _pSubscriber)
        {
            m_EventSelectionChanged.Unsubscribe(_pSubscriber);
        }

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        void OnListSelectionChanged(CListBox* _pList);
        void OnDownButtonCheckedChanged(CCheckBox* _pButton);
        bool RequireList() const;
        void CloseList();
        template <class TFunction>
        bool OfferToChildren(TFunction _function);

        Base::CEventMemberSubscriber<CComboBox, void(CListBox*)> m_ListSubscriber;
        Base::CEventMemberSubscriber<CComboBox, void(CCheckBox*)> m_ButtonSubscriber;
        Base::CEvent<void(CComboBox*)> m_EventSelectionChanged;
        CComboBoxItem* m_pSelectedItem = nullptr;
        CListBox* m_pListBox = nullptr;
        CCheckBox* m_pDownButton = nullptr;
        // Until the list first opens, the height it closes to is the
        // template's.
        float m_fCollapsedHeight = -1.0f;
    };
}
