#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace GUI
{
    class CButton;
    class CFrame;
    class CSubMenuItem;

    // A pop-up menu: its child "MenuFrame" holds a column of items, each
    // right below the previous one. Clicking an item raises the
    // item-clicked event and closes the menu; a press outside it or any
    // other loss of activation closes it too. Shown at a point, it sizes
    // itself to its items and, as a top-level form, stays on the screen.
    // The item operations need the menu frame and end the program without.
    class CSubMenu : public CForm
    {
        BASE_DECLARE_TYPE(CSubMenu, CForm)
    public:
        using ItemClickedSubscriber = Base::CEventSubscriber<void(CSubMenuItem*)>;

        explicit CSubMenu(const Base::CCRCString& _name);
        ~CSubMenu() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void SetItemType(const Base::CCRCString& _type) { m_ItemType = _type; }
        std::uint32_t GetItemCount() const;
        CFrame* GetMenuFrame() const { return m_pMenuFrame; }
        void AddItem(CSubMenuItem* _pItem);
        // Made from the item type and named Item0, Item1 and so on. Without
        // an item type, or with one the factory does not know, the fault is
        // reported and nothing is made (null).
        CSubMenuItem* AddItem(const Base::CString& _strText);
        void RemoveItem(CSubMenuItem* _pItem);
        // With false the items are detached, not destroyed: their owner is
        // whoever holds them.
        void Clear(bool _bDestroyItems);
        void ShowAt(const Maths::C2DVector<float>& _vPosition);

        void RegisterToEventItemClicked(ItemClickedSubscriber* _pSubscriber)
        {
            m_EventItemClicked.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventItemClicked(ItemClickedSubscriber* _pSubscriber)
        {
            m_EventItemClicked.Unsubscribe(_pSubscriber);
        }

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;

    protected:
        void OnDeactivated() override;

    private:
        using ClickSubscriber = Base::CEventMemberSubscriber<CSubMenu, void(CButton*)>;

        void OnItemClicked(CButton* _pButton);
        CFrame* RequireMenuFrame(const char* _szOperation) const;

        Base::CEvent<void(CSubMenuItem*)> m_EventItemClicked;
        ClickSubscriber m_ItemClickSubscriber;
        Base::CCRCString m_ItemType;
        std::uint32_t m_uItemCounter = 0;
        CFrame* m_pMenuFrame = nullptr;
    };
}
