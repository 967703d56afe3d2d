/*
 * Keeps a list of entries in the child named ListFrame. AddItem stacks each new entry below the
 * last by tracking the unscrolled offset of the list's end, and RemoveItem closes the gap it
 * leaves. GetItem and GetItemCount walk the frame's children, skipping its scroll bars. Select
 * keeps the selection list and the entries' flags in step and raises the events, and a left
 * release over an entry leads to Select. No entry operation works until the frame has been added
 * as a child.
 */
#include "gui/widgets/ListBox.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/widgets/ListBoxItem.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"

#include <algorithm>
#include <string>

namespace GUI
{
    // With a null item type, AddItem from text reports and makes nothing until SetItemType is
    // called.
    CListBox::CListBox(const Base::CCRCString& _name) : CWindow(_name), m_ItemType(Base::CCRCString::Null()) {}

    CListBox::~CListBox() = default;

    void CListBox::OnChildAdded(CWindow* _pChild)
    {
        CWindow::OnChildAdded(_pChild);
        if (_pChild && _pChild->GetName() == Base::CCRCString("ListFrame"))
            m_pListFrame = Base::DynamicCast<CScrollableFrame>(_pChild, true);
    }

    // The entries go with the frame, so the selection is emptied before the base class runs. The
    // pointer is cleared so later entry calls do nothing.
    void CListBox::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pListFrame)
        {
            m_pListFrame = nullptr;
            m_Selection.clear();
        }
        CWindow::OnChildRemoving(_pChild);
    }

    void CListBox::AddItem(CListBoxItem* _pItem)
    {
        if (!m_pListFrame || !_pItem)
            return;
        // The offset is unscrolled; the frame has moved the entries above by
        // its scroll amount, so the new one goes as far up. Placed before it
        // joins, the frame's range takes it in at once.
        const CScrollBar* pBar = m_pListFrame->GetVerticalScrollBar();
        // With three entries of height 20 the offset is 60. If the list is scrolled by 15, the new
        // entry goes at 45, just under the third entry, which now sits at 25.
        _pItem->SetPosY(m_fNextItemOffset - (pBar ? pBar->GetValue() : 0.0f));
        m_pListFrame->AddChildOnEnd(_pItem);
        // The offset stays unscrolled, so scrolling between additions does not change it.
        m_fNextItemOffset += _pItem->GetHeight();
    }

    CListBoxItem* CListBox::AddItem(const Base::CString& _strText)
    {
        if (!m_pListFrame)
            return nullptr;
        if (!Base::Verify(m_ItemType != Base::CCRCString::Null(), "m_ItemType != CCRCString::Null()",
                          "You must specify an item type via SetItemType if you want to addItem just with text"))
            return nullptr;
        CGuiManager* pManager = GetGuiManager();
        CComponentFactory* pFactory = pManager ? pManager->GetComponentFactory() : nullptr;
        if (!pFactory)
            return nullptr;
        // The name uses the counter before it is increased. A failed creation leaves the counter
        // unchanged, so the next call tries the same name.
        const Base::CCRCString name(Base::CString("Item") + std::to_string(m_uItemCounter).c_str());
        CWindow* pWindow = pFactory->CreateComponent(m_ItemType, name);
        if (!Base::Verify(pWindow != nullptr, "pWindow",
                          Base::CString("Unknown list box item type for '") + _strText + "'"))
            return nullptr;
        CListBoxItem* pItem = Base::DynamicCast<CListBoxItem>(pWindow, true);
        ++m_uItemCounter;
        pItem->SetText(_strText);
        AddItem(pItem);
        return pItem;
    }

    void CListBox::ForgetItem(CWindow* _pWindow)
    {
        // std::list::remove drops every copy of the pointer; an entry not in the selection is
        // ignored.
        m_Selection.remove(static_cast<CListBoxItem*>(_pWindow));
    }

    void CListBox::RemoveItem(CListBoxItem* _pItem)
    {
        if (!m_pListFrame || !_pItem || _pItem->GetParent() != m_pListFrame)
            return;
        // Unselecting and forgetting the entry here raises no selection event.
        _pItem->Unselect();
        ForgetItem(_pItem);
        const float fHeight = _pItem->GetHeight();
        m_fNextItemOffset -= fHeight;
        // With entries of height 20 at 0, 20 and 40, removing the middle one moves the last to 20
        // and the end offset from 60 to 40.
        for (CWindow* pNext = _pItem->GetNextSibling(); pNext; pNext = pNext->GetNextSibling())
            if (!m_pListFrame->IsScrollBar(pNext))
                pNext->SetPosY(pNext->GetPosY() - fHeight);
        m_pListFrame->DestroyChild(_pItem);
    }

    void CListBox::Clear()
    {
        if (!m_pListFrame)
            return;
        // The item counter is not reset, so new names keep counting up.
        m_pListFrame->DestroyAllComponents();
        m_Selection.clear();
        m_fNextItemOffset = 0.0f;
    }

    CListBoxItem* CListBox::GetItem(std::uint32_t _uIndex) const
    {
        if (!m_pListFrame)
            return nullptr;
        // The index counts entries only: with a scroll bar first among the children, index 0 is
        // still the first entry. An index past the end gives null.
        for (CWindow* pChild = m_pListFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (m_pListFrame->IsScrollBar(pChild))
                continue;
            if (_uIndex == 0)
                return Base::DynamicCast<CListBoxItem>(pChild, true);
            --_uIndex;
        }
        return nullptr;
    }

    std::uint32_t CListBox::GetItemCount() const
    {
        if (!m_pListFrame)
            return 0;
        std::uint32_t uCount = 0;
        for (CWindow* pChild = m_pListFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (!m_pListFrame->IsScrollBar(pChild))
                ++uCount;
        return uCount;
    }

    void CListBox::Select(CListBoxItem* _pItem)
    {
        if (!_pItem)
            return;
        // Choosing a selected entry again changes nothing and raises only the reselected event,
        // even in multi-selection mode, so clicking never unselects an entry.
        if (_pItem->IsSelected())
        {
            m_EventItemReselected.Raise(this, _pItem);
            return;
        }
        // Mode 1 unselects and drops every earlier entry first; any other mode appends.
        if (m_iSelectionMode == 1)
        {
            for (CListBoxItem* pSelected : m_Selection)
                pSelected->Unselect();
            m_Selection.clear();
        }
        m_Selection.push_back(_pItem);
        _pItem->Select();
        m_EventSelectionChanged.Raise(this);
    }

    CListBoxItem* CListBox::GetSelectedItem() const
    {
        return m_Selection.empty() ? nullptr : m_Selection.front();
    }

    void CListBox::GetSelectedItems(std::list<CListBoxItem*>& _items) const
    {
        _items.insert(_items.end(), m_Selection.begin(), m_Selection.end());
    }

    template <class TFunction>
    bool CListBox::OfferToScrollBars(TFunction _function)
    {
        if (!m_pListFrame)
            return false;
        // The vertical bar is tried before the horizontal one. Hidden or missing bars are skipped,
        // and the first bar that takes the event ends the search.
        for (CScrollBar* pBar : {m_pListFrame->GetVerticalScrollBar(), m_pListFrame->GetHorizontalScrollBar()})
            if (pBar && pBar->IsVisible() && _function(*pBar))
                return true;
        return false;
    }

    bool CListBox::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsVisible() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        // The bars' answer is ignored: any press inside the box is reported as taken.
        OfferToScrollBars([&](CScrollBar& _bar) { return _bar.OnMouseButtonPressed(_pMouse, _eButton); });
        return true;
    }

    bool CListBox::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsVisible())
            return false;
        // The bars get the release before any position test, even with the pointer outside the
        // box.
        if (OfferToScrollBars([&](CScrollBar& _bar) { return _bar.OnMouseButtonReleased(_pMouse, _eButton); }))
            return true;
        if (_eButton != Engine::MouseButton::LeftButton || !m_pListFrame ||
            !m_pListFrame->ContainsPoint(_pMouse->GetPosition()))
            return false;
        // The first entry in child order under the pointer is selected and the release is taken.
        // Over the frame but on no entry, the release is not taken.
        for (CWindow* pChild = m_pListFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (m_pListFrame->IsScrollBar(pChild) || !pChild->ContainsPoint(_pMouse->GetPosition()))
                continue;
            Select(Base::DynamicCast<CListBoxItem>(pChild, true));
            return true;
        }
        return false;
    }

    bool CListBox::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        // Movement and wheel go to the frame only while the pointer is over the box.
        if (!IsVisible() || !m_pListFrame || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return m_pListFrame->OnMouseMoved(_pMouse, _vMovement);
    }

    bool CListBox::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (!IsVisible() || !m_pListFrame || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return m_pListFrame->OnMouseWheel(_pMouse, _fDelta);
    }
}
