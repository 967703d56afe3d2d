/*
 * Runs a pop-up menu whose items live in a child frame named "MenuFrame", which OnChildAdded and
 * OnChildRemoving track and every item operation demands through RequireMenuFrame. AddItem stacks
 * each item under the frame's last child and routes its click to one member subscriber, which
 * re-raises it as the item event and hides the menu. ShowAt sizes the menu to its items' text and
 * pulls a top-level menu back inside the screen's right and bottom edges. A press the form does
 * not take, or any deactivation, hides the menu too.
 */
#include "gui/widgets/SubMenu.h"

#include "base/Assert.h"
#include "gui/core/AnchorType.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Frame.h"
#include "gui/widgets/SubMenuItem.h"
#include "gui/widgets/Text.h"

#include <algorithm>
#include <string>

namespace GUI
{
    namespace
    {
        // A text part's size: its font's own when it has none (-1).
        float TextHeight(const CText* _pText)
        {
            if (!_pText)
                return 0.0f;
            const float fSize = _pText->GetFontSize();
            if (fSize > 0.0f)
                return fSize;
            return _pText->GetFont().IsValidHandle() ? _pText->GetFont()->GetSize() : 0.0f;
        }
    }

    // A null item type makes the text form of AddItem refuse until SetItemType is called.
    CSubMenu::CSubMenu(const Base::CCRCString& _name)
        : CForm(_name), m_ItemClickSubscriber(this, &CSubMenu::OnItemClicked), m_ItemType(Base::CCRCString::Null())
    {
    }

    CSubMenu::~CSubMenu()
    {
        // The items go before the subscriber they hold.
        DestroyAllComponents();
    }

    void CSubMenu::OnChildAdded(CWindow* _pChild)
    {
        CForm::OnChildAdded(_pChild);
        // A later child with the same name takes over as the tracked frame.
        if (_pChild && _pChild->GetName() == Base::CCRCString("MenuFrame"))
            m_pMenuFrame = Base::DynamicCast<CFrame>(_pChild, true);
    }

    void CSubMenu::OnChildRemoving(CWindow* _pChild)
    {
        // Cleared before the form detaches the frame, so no item operation reaches it afterwards.
        if (_pChild && _pChild == m_pMenuFrame)
            m_pMenuFrame = nullptr;
        CForm::OnChildRemoving(_pChild);
    }

    CFrame* CSubMenu::RequireMenuFrame(const char* _szOperation) const
    {
        // Checked before anything else, so even a null item ends the program when the frame is
        // missing.
        Base::VerifyFatal(m_pMenuFrame != nullptr, "m_pMenuFrame",
                          Base::CString("The sub-menu has no \"MenuFrame\" child for ") + _szOperation);
        return m_pMenuFrame;
    }

    std::uint32_t CSubMenu::GetItemCount() const
    {
        return m_pMenuFrame ? m_pMenuFrame->GetChildCount() : 0;
    }

    void CSubMenu::AddItem(CSubMenuItem* _pItem)
    {
        CFrame* pFrame = RequireMenuFrame("AddItem");
        if (!_pItem)
            return;
        _pItem->RegisterToEventClick(&m_ItemClickSubscriber);
        // Each item starts where the last child ends: a last child at y 20 and 16 high puts the
        // new item at y 36.
        if (CWindow* pLast = pFrame->GetLastChild())
            _pItem->SetPosY(pLast->GetPosY() + pLast->GetHeight());
        pFrame->AddChildOnEnd(_pItem);
        _pItem->SetHeight(TextHeight(_pItem->GetTextComponent()));
        _pItem->SetAnchors(CAnchorType::Left | CAnchorType::Top | CAnchorType::Right);
    }

    CSubMenuItem* CSubMenu::AddItem(const Base::CString& _strText)
    {
        RequireMenuFrame("AddItem");
        if (!Base::Verify(m_ItemType != Base::CCRCString::Null(), "m_ItemType != CCRCString::Null()",
                          "You must specify an item type via SetItemType if you want to addItem just with text"))
            return nullptr;
        CGuiManager* pManager = GetGuiManager();
        CComponentFactory* pFactory = pManager ? pManager->GetComponentFactory() : nullptr;
        if (!pFactory)
            return nullptr;
        // The counter is raised only after creation succeeds, so a failed type uses no number.
        // Removal never lowers it, so names are not reused.
        const Base::CCRCString name(Base::CString("Item") + std::to_string(m_uItemCounter).c_str());
        CWindow* pWindow = pFactory->CreateComponent(m_ItemType, name);
        if (!Base::Verify(pWindow != nullptr, "pWindow",
                          Base::CString("Unknown sub-menu item type for '") +
                              _strText + "'"))
            return nullptr;
        CSubMenuItem* pItem = Base::DynamicCast<CSubMenuItem>(pWindow, true);
        ++m_uItemCounter;
        pItem->SetText(_strText);
        AddItem(pItem);
        return pItem;
    }

    void CSubMenu::RemoveItem(CSubMenuItem* _pItem)
    {
        CFrame* pFrame = RequireMenuFrame("RemoveItem");
        if (!_pItem)
            return;
        // Unsubscribed while the item still exists, then destroyed by the frame.
        _pItem->UnregisterFromEventClick(&m_ItemClickSubscriber);
        pFrame->DestroyChild(_pItem);
    }

    void CSubMenu::Clear(bool _bDestroyItems)
    {
        CFrame* pFrame = RequireMenuFrame("Clear");
        if (_bDestroyItems)
            pFrame->DestroyAllComponents();
        else
            while (CWindow* pChild = pFrame->GetFirstChild())
            {
                if (CSubMenuItem* pItem = Base::DynamicCast<CSubMenuItem>(pChild))
                    pItem->UnregisterFromEventClick(&m_ItemClickSubscriber);
                pFrame->RemoveChild(pChild);
            }
        // Shrinks to the margin around the frame: a 120 by 100 menu with a 110 by 90 frame becomes
        // 10 by 10.
        SetSize(Maths::C2DSize<float>(GetWidth() - pFrame->GetWidth(), GetHeight() - pFrame->GetHeight()));
    }

    void CSubMenu::ShowAt(const Maths::C2DVector<float>& _vPosition)
    {
        CFrame* pFrame = RequireMenuFrame("ShowAt");
        Show();
        const float fMarginX = GetWidth() - pFrame->GetWidth();
        const float fMarginY = GetHeight() - pFrame->GetHeight();
        float fContentWidth = 0.0f;
        float fContentHeight = 0.0f;
        for (CWindow* pChild = pFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            // Every frame child must be a component; the widest text sets the width and the text
            // heights add up to the height.
            const CText* pText = Base::DynamicCast<CComponent>(pChild, true)->GetTextComponent();
            const float fHeight = TextHeight(pText);
            float fWidth = 0.0f;
            if (pText && pText->GetFont().IsValidHandle())
                fWidth = pText->GetFont()->GetTextWidth(pText->GetText(), fHeight);
            fContentWidth = std::max(fContentWidth, fWidth);
            fContentHeight += fHeight;
        }
        SetSize(Maths::C2DSize<float>(fContentWidth + fMarginX, fContentHeight + fMarginY));
        // A menu inside another window is sized but not moved.
        if (GetParent() || !GetModule())
            return;
        const Maths::C2DSize<float> screen = GetModule()->GetScreenDesignSize();
        const float fScreenWidth = screen.width;
        const float fScreenHeight = screen.height;
        // An 800 wide screen, a 150 wide menu and x 700 give x 650, which keeps the right edge on
        // screen, while x 600 stays as it is; y works the same with the height.
        const float fX =
            fScreenWidth > GetWidth() + _vPosition.x ? _vPosition.x : fScreenWidth - GetWidth();
        const float fY =
            fScreenHeight > GetHeight() + _vPosition.y ? _vPosition.y : fScreenHeight - GetHeight();
        SetPosition(Maths::C2DVector<float>(fX, fY));
    }

    void CSubMenu::OnItemClicked(CButton* _pButton)
    {
        m_EventItemClicked.Raise(Base::DynamicCast<CSubMenuItem>(_pButton, true));
        Hide();
    }

    bool CSubMenu::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        const bool bTaken = CForm::OnMouseButtonPressed(_pMouse, _eButton);
        // A press the form does not take ends the menu's activation, and it is still reported as
        // not taken.
        if (!bTaken)
            Deactivate();
        return bTaken;
    }

    void CSubMenu::OnDeactivated()
    {
        Hide();
    }
}
