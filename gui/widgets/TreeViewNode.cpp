/*
 * Lays out tree nodes as a vertical stack: each node links to its parent, first and last child and
 * next sibling, and caches the height of its subtree, its own row plus, when expanded, its
 * children's subtrees. Adding, removing, resizing, expanding or collapsing a node recomputes that
 * height, and UpdateLayout pushes the difference to the siblings below and up through expanded
 * ancestors, so positions stay gapless without a full relayout. An optional expand button child
 * follows the expanded state and is shown while there are children. Mouse input goes to the node's
 * visible parts first and is otherwise raised as the node's own events, and leaving a tree view's
 * frame calls that tree view's OnNodeLeft.
 */
#include "gui/widgets/TreeViewNode.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/core/ComponentFactory.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/TreeView.h"

namespace GUI
{
    CTreeViewNode::CTreeViewNode(const Base::CCRCString& _name) : CComponent(_name)
    {
        // Starts as its own row, a negative height counting as 0; AddChildNode and AddNode
        // recompute it before placing the node.
        m_fSubtreeHeight = GetHeight() > 0.0f ? GetHeight() : 0.0f;
    }

    CTreeViewNode::~CTreeViewNode()
    {
        // Events go first, then each child node is unlinked and destroyed, and only then does this
        // node leave its own parent, which moves the siblings below it up. A child destroyed here
        // is unlinked before DestroyComponent, so its destructor finds no parent to leave again.
        m_EventMouseMove.Clear();
        m_EventMouseButtonUp.Clear();
        m_EventMouseButtonDown.Clear();
        DestroyAllChildNodes();
        if (m_pParentNode)
            m_pParentNode->RemoveChildNode(this);
    }

    void CTreeViewNode::OnChildAdded(CWindow* _pChild)
    {
        CComponent::OnChildAdded(_pChild);
        if (_pChild && _pChild->GetName() == Base::CCRCString("ExpandButton"))
        {
            m_pExpandButton = Base::DynamicCast<CCheckBox>(_pChild, true);
            // Shown only while there is something to expand.
            m_pExpandButton->SetVisible(m_iChildCount > 0);
        }
    }

    void CTreeViewNode::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pExpandButton)
            m_pExpandButton = nullptr;
        CComponent::OnChildRemoving(_pChild);
    }

    void CTreeViewNode::OnParentChanged(CWindow* _pPreviousParent)
    {
        CComponent::OnParentChanged(_pPreviousParent);
        // Nodes sit directly in the frame, so the previous parent is checked against the frame of
        // the tree view that owns it.
        if (!_pPreviousParent || _pPreviousParent == GetParent())
            return;
        CTreeView* pTree = Base::DynamicCast<CTreeView>(_pPreviousParent->GetParent());
        if (pTree && pTree->GetTreeFrame() == _pPreviousParent)
            pTree->OnNodeLeft(this);
    }

    void CTreeViewNode::Update(float _fDt)
    {
        CComponent::Update(_fDt);
        // A negative hover time means the pointer is not over the node; OnMouseMoved starts it at
        // 0 and keeps ticking on only while it counts.
        if (m_fHoverTime >= 0.0f)
            m_fHoverTime += _fDt;
    }

    void CTreeViewNode::OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize)
    {
        CComponent::OnResized(_previousSize, _newSize);
        // A new height changes the subtree extent, so the nodes below move by the difference.
        UpdateLayout();
    }

    void CTreeViewNode::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible())
            return;
        // Draws the node and, only when expanded, its children recursively; CTreeView::Render uses
        // RenderParts instead and orders the nodes itself.
        RenderParts(_pTarget);
        if (!IsExpanded())
            return;
        for (CTreeViewNode* pChild = m_pFirstChildNode; pChild; pChild = pChild->m_pNextSiblingNode)
            pChild->Render(_pTarget);
    }

    void CTreeViewNode::RenderParts(Engine::CRenderTarget*& _pTarget)
    {
        // The parts are clipped by the node: scrolled out of the frame, none
        // of them would draw anything.
        Maths::CRect<float> clipped;
        if (ComputeClippedRect(clipped))
            CComponent::Render(_pTarget);
    }

    void CTreeViewNode::AddChildNode(CTreeViewNode* _pChild)
    {
        // The same-hierarchy check comes before the other-hierarchy one so a repeated add gets its
        // own message; any failed check leaves both nodes unchanged.
        if (!Base::Verify(_pChild != nullptr, "_pChild != NULL", "Can't add NULL child") ||
            !Base::Verify(_pChild->m_pParentNode != this, "_pChild->m_pParentNode != this",
                          "Add a child that already belong to hierarchy") ||
            !Base::Verify(_pChild->m_pParentNode == nullptr, "_pChild->m_pParentNode == NULL",
                          "Add a child that already belong to another hierarchy") ||
            !Base::Verify(_pChild != this, "_pChild != this", "Can't add itself"))
            return;
        // The child's extent is refreshed first, since children added after it are placed under
        // that extent.
        _pChild->ComputeSubtreeHeight();
        // Example: a parent at y 10 with height 20 puts its first child at 30; if that child's
        // subtree is 40 high, the next child goes to 70.
        if (m_pLastChildNode)
        {
            _pChild->SetPosY(m_pLastChildNode->GetPosY() + m_pLastChildNode->m_fSubtreeHeight);
            m_pLastChildNode->m_pNextSiblingNode = _pChild;
        }
        else
        {
            _pChild->SetPosY(GetPosY() + GetHeight());
            m_pFirstChildNode = _pChild;
        }
        m_pLastChildNode = _pChild;
        _pChild->m_pNextSiblingNode = nullptr;
        _pChild->m_pParentNode = this;
        // SetLevel indents the child one step deeper than this node.
        _pChild->SetLevel(m_uLevel + 1);
        ++m_iChildCount;
        if (m_pExpandButton)
            m_pExpandButton->Show();
        // When this node is expanded its subtree grows by the child's and the nodes below move
        // down; when collapsed its height stays its own row and nothing moves.
        UpdateLayout();
    }

    void CTreeViewNode::RemoveChildNode(CTreeViewNode* _pChild)
    {
        if (!Base::Verify(_pChild != nullptr, "_pChild != NULL", "Can't remove NULL child") ||
            !Base::Verify(_pChild->m_pParentNode == this, "_pChild->m_pParentNode == this",
                          "Removing a child that does not belong to current hierarchy") ||
            !Base::Verify(_pChild != this, "_pChild != this", "Can't remove itself"))
            return;
        CTreeViewNode* pPrevious = nullptr;
        // The walk finds the child's predecessor; the conditional then picks which pointer to
        // relink, the predecessor's next or the first-child pointer.
        for (CTreeViewNode* pNode = m_pFirstChildNode; pNode && pNode != _pChild; pNode = pNode->m_pNextSiblingNode)
            pPrevious = pNode;
        (pPrevious ? pPrevious->m_pNextSiblingNode : m_pFirstChildNode) = _pChild->m_pNextSiblingNode;
        // Example for the closing up below: children at y 30 (subtree 40), 70 (subtree 20) and 90;
        // removing the middle one moves the last to 70.
        if (m_pLastChildNode == _pChild)
            m_pLastChildNode = pPrevious;
        // The later children close up, so that the stack stays gapless.
        for (CTreeViewNode* pNode = _pChild->m_pNextSiblingNode; pNode; pNode = pNode->m_pNextSiblingNode)
            pNode->MoveSubtree(-_pChild->m_fSubtreeHeight);
        _pChild->m_pNextSiblingNode = nullptr;
        _pChild->m_pParentNode = nullptr;
        // The detached child goes back to level 0 and x 0, ready to become a root or another
        // node's child; its own children stay linked to it.
        _pChild->m_uLevel = 0;
        _pChild->SetPosX(0.0f);
        if (--m_iChildCount == 0 && m_pExpandButton)
            m_pExpandButton->Hide();
        // When this node is expanded its extent shrinks and the change spreads upward.
        UpdateLayout();
    }

    void CTreeViewNode::DestroyChildNode(CTreeViewNode* _pChild)
    {
        // A null or foreign child goes through RemoveChildNode only so that its checks report the
        // fault; nothing is destroyed.
        if (!_pChild || _pChild->m_pParentNode != this)
        {
            RemoveChildNode(_pChild);
            return;
        }
        RemoveChildNode(_pChild);
        CComponentFactory::DestroyComponent(_pChild);
    }

    void CTreeViewNode::DestroyAllChildNodes()
    {
        // Each pass unlinks the first child, so the loop ends once none is left.
        while (m_pFirstChildNode)
            DestroyChildNode(m_pFirstChildNode);
    }

    void CTreeViewNode::Expand()
    {
        if (IsExpanded())
            return;
        // The flag is set before the button is checked, so if checking raises the button's event
        // and the tree view calls Expand back, the early return stops it.
        AddStateFlags(WindowState::Expanded);
        if (m_pExpandButton)
            m_pExpandButton->Check();
        UpdateLayout();
    }

    void CTreeViewNode::Collapse()
    {
        if (!IsExpanded())
            return;
        RemoveStateFlags(WindowState::Expanded);
        if (m_pExpandButton)
            m_pExpandButton->Uncheck();
        UpdateLayout();
    }

    void CTreeViewNode::Select()
    {
        // Selection is only a state flag here; CTreeView::SelectNode runs the hook and the event.
        if (!IsSelected())
            AddStateFlags(WindowState::Selected);
    }

    void CTreeViewNode::Unselect()
    {
        if (IsSelected())
            RemoveStateFlags(WindowState::Selected);
    }

    bool CTreeViewNode::IsShown() const
    {
        // Each ancestor must be expanded; only the topmost node's visibility is tested.
        for (const CTreeViewNode* pNode = this;; pNode = pNode->m_pParentNode)
        {
            if (!pNode->m_pParentNode)
                return pNode->IsVisible();
            if (!pNode->m_pParentNode->IsExpanded())
                return false;
        }
    }

    void CTreeViewNode::SetLevel(std::uint32_t _uLevel)
    {
        m_uLevel = _uLevel;
        // With an indentation of 10, level 2 sits at x 20.
        SetPosX(m_fIndentation * static_cast<float>(_uLevel));
    }

    float CTreeViewNode::ComputeSubtreeHeight()
    {
        // A collapsed node counts only its own row and leaves its children's cached heights as
        // they are.
        float fHeight = GetHeight() > 0.0f ? GetHeight() : 0.0f;
        if (IsExpanded())
            for (CTreeViewNode* pChild = m_pFirstChildNode; pChild; pChild = pChild->m_pNextSiblingNode)
                fHeight += pChild->ComputeSubtreeHeight();
        m_fSubtreeHeight = fHeight;
        return fHeight;
    }

    void CTreeViewNode::UpdateLayout()
    {
        // Only this node is recomputed; its ancestors are adjusted by the difference. Example: a
        // child growing from 20 to 40 gives a shift of 20, its later siblings move down 20, its
        // expanded parent's subtree height grows by 20, then the parent's later siblings move, and
        // so on up.
        const float fPrevious = m_fSubtreeHeight;
        const float fShift = ComputeSubtreeHeight() - fPrevious;
        if (fShift == 0.0f)
            return;
        // For a root, m_pNextSiblingNode chains the tree view's roots, so the roots below it move
        // too.
        for (CTreeViewNode* pNode = this; pNode; pNode = pNode->m_pParentNode)
        {
            for (CTreeViewNode* pNext = pNode->m_pNextSiblingNode; pNext; pNext = pNext->m_pNextSiblingNode)
                pNext->MoveSubtree(fShift);
            // Below a collapsed node nothing else changes its extent.
            CTreeViewNode* pParent = pNode->m_pParentNode;
            if (!pParent || !pParent->IsExpanded())
                break;
            pParent->m_fSubtreeHeight += fShift;
        }
    }

    void CTreeViewNode::MoveSubtree(float _fShift)
    {
        // Hidden descendants move too, so they are in place when their parent expands.
        SetPosY(GetPosY() + _fShift);
        for (CTreeViewNode* pChild = m_pFirstChildNode; pChild; pChild = pChild->m_pNextSiblingNode)
            pChild->MoveSubtree(_fShift);
    }

    template <class TFunction>
    bool CTreeViewNode::OfferToParts(TFunction _function)
    {
        // Parts are the node's visible child windows that handle mouse events, asked in child
        // order until one takes the event.
        for (CWindow* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (!pChild->IsVisible())
                continue;
            auto* pListener = Base::DynamicCast<Engine::IHandlesMouseEvents>(pChild);
            if (pListener && _function(*pListener))
                return true;
        }
        return false;
    }

    bool CTreeViewNode::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsShown() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        // A press that no part takes raises the node's event yet returns false, so the caller
        // treats it as unhandled; the tree view selects a node only when its frame reports the
        // press unhandled.
        if (OfferToParts([&](Engine::IHandlesMouseEvents& _part) { return _part.OnMouseButtonPressed(_pMouse, _eButton); }))
            return true;
        m_EventMouseButtonDown.Raise(this, *_pMouse, _eButton);
        return false;
    }

    bool CTreeViewNode::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsShown() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        if (OfferToParts(
                [&](Engine::IHandlesMouseEvents& _part) { return _part.OnMouseButtonReleased(_pMouse, _eButton); }))
            return true;
        m_EventMouseButtonUp.Raise(this, *_pMouse, _eButton);
        return false;
    }

    bool CTreeViewNode::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        if (!IsShown())
            return false;
        const bool bInside = ContainsPoint(_pMouse->GetPosition());
        // Leaving sets the hover time to -1, entering starts it at 0, and staying inside keeps it
        // counting.
        if (!bInside)
            m_fHoverTime = -1.0f;
        else if (m_fHoverTime < 0.0f)
            m_fHoverTime = 0.0f;
        // The hover time goes on in or out of the frame's view.
        SetTicking(m_fHoverTime >= 0.0f);
        // Parts are asked even when the pointer is outside, so they also see it leave; only inside
        // is the node's event raised and the move taken.
        if (OfferToParts([&](Engine::IHandlesMouseEvents& _part) { return _part.OnMouseMoved(_pMouse, _vMovement); }))
            return true;
        if (!bInside)
            return false;
        m_EventMouseMove.Raise(this, *_pMouse);
        return true;
    }

    bool CTreeViewNode::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        // The wheel skips the shown and position checks and goes only to the parts; the node
        // raises no wheel event.
        return OfferToParts([&](Engine::IHandlesMouseEvents& _part) { return _part.OnMouseWheel(_pMouse, _fDelta); });
    }
}
