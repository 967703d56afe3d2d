#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/core/Window.h"

#include <cstdint>
#include <list>

namespace GUI
{
    class CListBoxItem;
    class CScrollableFrame;

    // A vertical list of selectable entries inside its child "ListFrame",
    // a scrollable frame that holds the entries and its scroll bars. Entries
    // are stacked from the top in the order they were appended. The
    // selection is kept oldest first; in single-selection mode (1) a new
    // selection replaces the old one, in any other mode it only grows.
    class CListBox : public CWindow, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CListBox, CWindow, Engine::IHandlesMouseEvents)
    public:
        using ItemReselectedSubscriber = Base::CEventSubscriber<void(CListBox*, CListBoxItem*)>;
        using SelectionChangedSubscriber = Base::CEventSubscriber<void(CListBox*)>;

        explicit CListBox(const Base::CCRCString& _name);
        ~CListBox() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void SetItemType(const Base::CCRCString& _type) { m_ItemType = _type; }
        const Base::CCRCString& GetItemType() const { return m_ItemType; }
        void SetSelectionMode(std::int32_t _iMode) { m_iSelectionMode = _iMode; }
        std::int32_t GetSelectionMode() const { return m_iSelectionMode; }
        CScrollableFrame* GetListFrame() const { return m_pListFrame; }
        float GetNextItemOffset() const { return m_fNextItemOffset; }

        // The entry operations need the list frame; without it they do
        // nothing (null, for those that return an entry).
        void AddItem(CListBoxItem* _pItem);
        // Made from the item type and named Item0, Item1 and so on, the
        // counter never going back. Without an item type, or with one the
        // factory does not know, the fault is reported and nothing is made.
        CListBoxItem* AddItem(const Base::CString& _strText);
        void RemoveItem(CListBoxItem* _pItem);
        void Clear();
        CListBoxItem* GetItem(std::uint32_t _uIndex) const;
        std::uint32_t GetItemCount() const;

        void Select(CListBoxItem* _pItem);
        CListBoxItem* GetSelectedItem() const;
        std::uint32_t GetSelectedItemCount() const { return static_cast<std::uint32_t>(m_Selection.size()); }
        // Appends to the list without emptying it.
        void GetSelectedItems(std::list<CListBoxItem*>& _items) const;

        void RegisterToEventItemReselected(ItemReselectedSubscriber* _pSubscriber)
        {
            m_EventItemReselected.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventItemReselected(ItemReselectedSubscriber* _pSubscriber)
        {
            m_EventItemReselected.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventSelectionChanged(SelectionChangedSubscriber* _pSubscriber)
        {
            m_EventSelectionChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventSelectionChanged(SelectionChangedSubscriber* _pSubscriber)
        {
            m_EventSelectionChanged.Unsubscribe(_pSubscriber);
        }

        // A press inside is taken; a left release over an entry selects it.
        // The frame's shown scroll bars get presses and releases first.
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        // An entry leaving the frame by any path leaves the selection.
        void ForgetItem(CWindow* _pWindow);
        template <class TFunction>
        bool OfferToScrollBars(TFunction _function);

        Base::CEvent<void(CListBox*, CListBoxItem*)> m_EventItemReselected;
        Base::CEvent<void(CListBox*)> m_EventSelectionChanged;
        CScrollableFrame* m_pListFrame = nullptr;
        std::int32_t m_iSelectionMode = 1;
        Base::CCRCString m_ItemType;
        std::uint32_t m_uItemCounter = 0;
        float m_fNextItemOffset = 0.0f;
        std::list<CListBoxItem*> m_Selection;
    };
}
