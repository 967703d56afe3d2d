/*
 * Wires a combo box to two children found by name as they are added: the "DropDownList" list box
 * and the "DownButton" check box, each watched through a member subscriber. Checking the button
 * shows the list and grows the combo box. A selection in the list copies the entry's text, records
 * the entry, raises the selection event and unchecks the button, which closes the list through the
 * same checked-changed path. Mouse input goes to the visible children, last child first, until one
 * takes it.
 */
#include "gui/widgets/ComboBox.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ComboBoxItem.h"
#include "gui/widgets/ListBox.h"

namespace GUI
{
    // Both subscribers are bound to this object here, but are only attached to the children in
    // OnChildAdded.
    CComboBox::CComboBox(const Base::CCRCString& _name)
        : CComponent(_name),
          m_ListSubscriber(this, &CComboBox::OnListSelectionChanged),
          m_ButtonSubscriber(this, &CComboBox::OnDownButtonCheckedChanged)
    {
    }

    CComboBox::~CComboBox()
    {
        // The children hold the subscribers, which go before them.
        if (m_pListBox)
            m_pListBox->UnregisterFromEventSelectionChanged(&m_ListSubscriber);
        if (m_pDownButton)
            m_pDownButton->UnregisterFromEventCheckedChanged(&m_ButtonSubscriber);
        m_pListBox = nullptr;
        m_pDownButton = nullptr;
    }

    void CComboBox::OnChildAdded(CWindow* _pChild)
    {
        CComponent::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        if (_pChild->GetName() == Base::CCRCString("DropDownList"))
        {
            m_pListBox = Base::DynamicCast<CListBox>(_pChild, true);
            m_pListBox->SetSelectionMode(1);
            m_pListBox->RegisterToEventSelectionChanged(&m_ListSubscriber);
            // The list starts hidden; from here on its visibility follows the button's checked
            // state.
            m_pListBox->Hide();
        }
        else if (_pChild->GetName() == Base::CCRCString("DownButton"))
        {
            m_pDownButton = Base::DynamicCast<CCheckBox>(_pChild, true);
            m_pDownButton->RegisterToEventCheckedChanged(&m_ButtonSubscriber);
        }
    }

    void CComboBox::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pListBox)
        {
            // Unregistered while the pointer is still known; the chosen entry is dropped too, as
            // it was an entry of this list.
            m_pListBox->UnregisterFromEventSelectionChanged(&m_ListSubscriber);
            m_pListBox = nullptr;
            m_pSelectedItem = nullptr;
        }
        else if (_pChild && _pChild == m_pDownButton)
        {
            m_pDownButton->UnregisterFromEventCheckedChanged(&m_ButtonSubscriber);
            m_pDownButton = nullptr;
        }
        CComponent::OnChildRemoving(_pChild);
    }

    bool CComboBox::RequireList() const
    {
        return Base::Verify(m_pListBox != nullptr, "m_pListBox",
                            "You must define a listbox named 'DropDownList' in the comboBox kvcci");
    }

    void CComboBox::SetItemType(const Base::CCRCString& _type)
    {
        // Unlike the other entry operations, a missing list is passed over here without the Verify
        // report.
        if (m_pListBox)
            m_pListBox->SetItemType(_type);
    }

    void CComboBox::AddItem(CComboBoxItem* _pItem)
    {
        if (RequireList())
            m_pListBox->AddItem(_pItem);
    }

    CComboBoxItem* CComboBox::AddItem(const Base::CString& _strText)
    {
        if (!RequireList())
            return nullptr;
        CListBoxItem* pItem = m_pListBox->AddItem(_strText);
        return pItem ? Base::DynamicCast<CComboBoxItem>(pItem, true) : nullptr;
    }

    void CComboBox::RemoveItem(CComboBoxItem* _pItem)
    {
        if (!RequireList())
            return;
        // Forgotten before the list removes the entry, so the pointer never outlives it.
        if (_pItem && _pItem == m_pSelectedItem)
            m_pSelectedItem = nullptr;
        m_pListBox->RemoveItem(_pItem);
    }

    void CComboBox::Select(CComboBoxItem* _pItem)
    {
        if (!RequireList())
            return;
        m_pListBox->Select(_pItem);
    }

    CComboBoxItem* CComboBox::GetItem(std::uint32_t _uIndex)
    {
        if (!RequireList())
            return nullptr;
        CListBoxItem* pItem = m_pListBox->GetItem(_uIndex);
        return pItem ? Base::DynamicCast<CComboBoxItem>(pItem, true) : nullptr;
    }

    void CComboBox::Clear()
    {
        if (!RequireList())
            return;
        m_pSelectedItem = nullptr;
        m_pListBox->Clear();
        // Closed after clearing, so an open list shrinks back to the collapsed height.
        CloseList();
    }

    void CComboBox::CloseList()
    {
        // Unchecking lets OnDownButtonCheckedChanged hide the list and restore the height; without
        // a button the height was never grown, so hiding alone is enough.
        if (m_pDownButton)
            m_pDownButton->Uncheck();
        else if (m_pListBox)
            m_pListBox->Hide();
    }

    void CComboBox::OnDownButtonCheckedChanged(CCheckBox* _pButton)
    {
        if (!m_pListBox || !_pButton)
            return;
        const bool bOpen = _pButton->IsChecked();
        // Skips events that would not change visibility: with a height of 20 and a list of 100, a
        // second open would otherwise grow 120 to 220.
        if (bOpen == m_pListBox->IsVisible())
            return;
        m_pListBox->SetVisible(bOpen);
        // Opening saves the current height before growing by the list's height; closing restores
        // it only once a height has been saved, as the -1 initial value means the list never
        // opened.
        if (bOpen)
        {
            m_fCollapsedHeight = GetHeight();
            SetHeight(GetHeight() + m_pListBox->GetHeight());
        }
        else if (m_fCollapsedHeight >= 0.0f)
            SetHeight(m_fCollapsedHeight);
    }

    void CComboBox::OnListSelectionChanged(CListBox* _pList)
    {
        CListBoxItem* pItem = _pList ? _pList->GetSelectedItem() : nullptr;
        if (pItem)
        {
            // Both text parts must exist, since GetText and SetText end the program when their
            // part is missing.
            if (GetTextComponent() && pItem->GetTextComponent())
                SetText(pItem->GetText());
            if (pItem != m_pSelectedItem)
            {
                m_pSelectedItem = Base::DynamicCast<CComboBoxItem>(pItem, true);
                m_EventSelectionChanged.Raise(this);
            }
        }
        // Any selection change closes the list, even one that leaves nothing selected.
        if (m_pDownButton)
            m_pDownButton->Uncheck();
    }

    template <class TFunction>
    bool CComboBox::OfferToChildren(TFunction _function)
    {
        // Goes from the last child back to the first; hidden children and those not handling mouse
        // events are skipped.
        for (CWindow* pChild = GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
        {
            if (!pChild->IsVisible())
                continue;
            auto* pListener = Base::DynamicCast<Engine::IHandlesMouseEvents>(pChild);
            if (pListener && _function(*pListener))
                return true;
        }
        return false;
    }

    bool CComboBox::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // Presses and releases need the pointer inside the combo box; moves and wheel turns are
        // offered whenever it is visible.
        if (!IsVisible() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonPressed(_pMouse, _eButton); });
    }

    bool CComboBox::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsVisible() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonReleased(_pMouse, _eButton); });
    }

    bool CComboBox::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        if (!IsVisible())
            return false;
        return OfferToChildren(
            [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseMoved(_pMouse, _vMovement); });
    }

    bool CComboBox::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (!IsVisible())
            return false;
        return OfferToChildren([&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseWheel(_pMouse, _fDelta); });
    }
}
