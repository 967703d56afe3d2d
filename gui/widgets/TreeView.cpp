/*
 * Keeps a tree of CTreeViewNode windows inside the scrollable child frame named "TreeFrame".
 * AddNode builds each node from a template through the GUI manager's component factory, stacks
 * roots one below another and hands children to their parent node, then puts the node flat into
 * the frame and listens to its expand button and mouse events. The nodes lay themselves out; the
 * tree view keeps the root list and the selection, and relays node mouse events to its own
 * subscribers. A node leaving the frame calls back OnNodeLeft, which drops it from the roots and
 * the selection, and drawing and clicks consider only nodes reached through expanded ancestors.
 */
#include "gui/widgets/TreeView.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/TreeViewNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GUI
{
    // Each member subscriber is bound to this tree view and one handler; AddNode registers these
    // same objects on each node it builds (the expand one only when the node has a button), and
    // OnNodeLeft takes them off again.
    CTreeView::CTreeView(const Base::CCRCString& _name)
        : CWindow(_name),
          m_ExpandButtonSubscriber(this, &CTreeView::OnExpandButtonCheckedChanged),
          m_NodeMoveSubscriber(this, &CTreeView::OnNodeMouseMove),
          m_NodeUpSubscriber(this, &CTreeView::OnNodeMouseButtonUp),
          m_NodeDownSubscriber(this, &CTreeView::OnNodeMouseButtonDown)
    {
    }

    CTreeView::~CTreeView()
    {
        // Subscribers go and the root list and selection are emptied before the frame is
        // destroyed, so nodes leaving during that destruction find no root entry or selection to
        // undo in OnNodeLeft.
        m_EventSelectionChanged.Clear();
        m_EventNodeMouseMove.Clear();
        m_EventNodeMouseButtonUp.Clear();
        m_EventNodeMouseButtonDown.Clear();
        m_RootNodes.clear();
        m_pSelectedNode = nullptr;
        // The nodes go while the tree view is whole; once the frame has left
        // it, they no longer report to it.
        if (m_pTreeFrame)
            DestroyChild(m_pTreeFrame);
    }

    void CTreeView::OnChildAdded(CWindow* _pChild)
    {
        CWindow::OnChildAdded(_pChild);
        // The frame is recognised by its name alone; a later child with the same name replaces the
        // reference.
        if (_pChild && _pChild->GetName() == Base::CCRCString("TreeFrame"))
            m_pTreeFrame = Base::DynamicCast<CScrollableFrame>(_pChild, true);
    }

    void CTreeView::OnChildRemoving(CWindow* _pChild)
    {
        if (_pChild && _pChild == m_pTreeFrame)
        {
            // The nodes stay in the frame; the frame's new owner has them.
            m_pTreeFrame = nullptr;
            // The roots lose their m_bListedRoot flag, which Render requires of a topmost node
            // before drawing anything under it.
            m_pSelectedNode = nullptr;
            for (CTreeViewNode* pRoot : m_RootNodes)
                pRoot->m_bListedRoot = false;
            m_RootNodes.clear();
        }
        CWindow::OnChildRemoving(_pChild);
    }

    bool CTreeView::RequireFrame() const
    {
        // Verify gives back the condition and reports the message when it fails; AddNode,
        // RemoveNode and Clear start here and change nothing without a frame.
        return Base::Verify(m_pTreeFrame != nullptr, "m_pTreeFrame",
                            "Treeview's frame is not defined. Please define it in the KVCCI with 'TreeFrame' as name.");
    }

    CTreeViewNode* CTreeView::AddNode(const Base::CCRCString& _templateName, CTreeViewNode* _pParent)
    {
        if (!RequireFrame())
            return nullptr;
        CGuiManager* pManager = GetGuiManager();
        CComponentFactory* pFactory = pManager ? pManager->GetComponentFactory() : nullptr;
        if (!pFactory)
            return nullptr;
        // The counter names the node and grows only after the factory succeeded, so a failed
        // creation reuses the number: after nodes 0 and 1, a failing template leaves the next node
        // still named 2.
        const Base::CCRCString name(std::to_string(m_uNodeCounter).c_str());
        CWindow* pWindow = pFactory->CreateComponent(_templateName, name);
        if (!Base::Verify(pWindow != nullptr, "pWindow", "Unknown tree view node type"))
            return nullptr;
        CTreeViewNode* pNode = Base::DynamicCast<CTreeViewNode>(pWindow, true);
        pNode->SetIndentation(m_fIndentation);
        ++m_uNodeCounter;
        // AddChildNode places the child under the parent's last subtree, indents it and updates
        // the layout above it; the node is not listed as a root.
        if (_pParent)
            _pParent->AddChildNode(pNode);
        else
        {
            // A root stacks under the previous root: with the last root at y 0 and a subtree
            // height of 20, the new one goes to y 20, while the first root keeps its template
            // position. Roots are chained through m_pNextSiblingNode like child nodes, which
            // UpdateLayout and Render's sort walk.
            if (!m_RootNodes.empty())
            {
                CTreeViewNode* pLast = m_RootNodes.back();
                pNode->SetPosY(pLast->GetPosY() + pLast->m_fSubtreeHeight);
                pLast->m_pNextSiblingNode = pNode;
            }
            // Its extent is computed before it is listed, so the next root added lands under its
            // full subtree.
            pNode->ComputeSubtreeHeight();
            m_RootNodes.push_back(pNode);
            pNode->m_bListedRoot = true;
        }
        // Each node built here, whatever its depth, is a direct child of the frame; the hierarchy
        // lives only in the node links.
        m_pTreeFrame->AddChildOnEnd(pNode);
        if (pNode->GetExpandButton())
            pNode->GetExpandButton()->RegisterToEventCheckedChanged(&m_ExpandButtonSubscriber);
        pNode->RegisterToEventMouseMove(&m_NodeMoveSubscriber);
        pNode->RegisterToEventMouseButtonUp(&m_NodeUpSubscriber);
        pNode->RegisterToEventMouseButtonDown(&m_NodeDownSubscriber);
        // The hook runs last, once the node is placed, in the frame and listened to.
        OnNodeAdded(pNode);
        return pNode;
    }

    void CTreeView::DetachFromFrame(CTreeViewNode* _pNode)
    {
        // Children go first; each leaves the frame only while the frame is still its parent, and
        // leaving it runs the node's OnParentChanged, which calls OnNodeLeft.
        for (CTreeViewNode* pChild = _pNode->GetFirstChildNode(); pChild; pChild = pChild->GetNextSiblingNode())
            DetachFromFrame(pChild);
        if (m_pTreeFrame && _pNode->GetParent() == m_pTreeFrame)
            m_pTreeFrame->RemoveChild(_pNode);
    }

    void CTreeView::RemoveNode(CTreeViewNode* _pNode)
    {
        if (!RequireFrame() || !_pNode)
            return;
        // The hook sees the node still linked and in the frame. Unlinking from a parent node
        // closes the gap among its siblings; a root has no parent node and leaves the root list
        // when OnNodeLeft runs.
        OnNodeRemoving(_pNode);
        if (CTreeViewNode* pParent = _pNode->GetParentNode())
            pParent->RemoveChildNode(_pNode);
        DetachFromFrame(_pNode);
    }

    void CTreeView::OnNodeLeft(CTreeViewNode* _pNode)
    {
        if (CCheckBox* pButton = _pNode->GetExpandButton())
            pButton->UnregisterFromEventCheckedChanged(&m_ExpandButtonSubscriber);
        _pNode->UnregisterFromEventMouseMove(&m_NodeMoveSubscriber);
        _pNode->UnregisterFromEventMouseButtonUp(&m_NodeUpSubscriber);
        _pNode->UnregisterFromEventMouseButtonDown(&m_NodeDownSubscriber);
        if (m_pSelectedNode == _pNode)
        {
            _pNode->Unselect();
            m_pSelectedNode = nullptr;
        }
        // Only a listed root has more to undo here; a child node's links belong to its parent
        // node.
        auto it = std::find(m_RootNodes.begin(), m_RootNodes.end(), _pNode);
        if (it == m_RootNodes.end())
            return;
        // The roots after it close up.
        if (it != m_RootNodes.begin())
            (*std::prev(it))->m_pNextSiblingNode = _pNode->m_pNextSiblingNode;
        // Example: roots at y 0 (subtree 20), 20 (subtree 30) and 50; removing the middle one
        // moves the last root and its subtree up by 30, to y 20.
        for (CTreeViewNode* pNext = _pNode->m_pNextSiblingNode; pNext; pNext = pNext->m_pNextSiblingNode)
            pNext->MoveSubtree(-_pNode->m_fSubtreeHeight);
        _pNode->m_pNextSiblingNode = nullptr;
        _pNode->m_bListedRoot = false;
        m_RootNodes.erase(it);
    }

    void CTreeView::Clear()
    {
        if (!RequireFrame())
            return;
        // The roots are unlisted and the selection cleared before the frame destroys its
        // components, so nodes leaving during that destruction find nothing to undo in OnNodeLeft.
        for (CTreeViewNode* pRoot : m_RootNodes)
            pRoot->m_bListedRoot = false;
        m_RootNodes.clear();
        if (m_pSelectedNode)
            m_pSelectedNode->Unselect();
        m_pSelectedNode = nullptr;
        m_pTreeFrame->DestroyAllComponents();
    }

    void CTreeView::SelectNode(CTreeViewNode* _pNode)
    {
        // Selecting the selected node again expands or collapses it instead, with neither the hook
        // nor the selection event.
        if (_pNode && _pNode->IsSelected())
        {
            ToggleNode(_pNode);
            return;
        }
        CTreeViewNode* pPrevious = m_pSelectedNode;
        if (pPrevious)
            pPrevious->Unselect();
        m_pSelectedNode = _pNode;
        if (_pNode)
            _pNode->Select();
        // A null node clears the selection; the hook and the event run even when nothing was
        // selected before.
        OnSelectedNodeChanged(pPrevious, _pNode);
        m_EventSelectionChanged.Raise(this);
    }

    void CTreeView::ExpandNode(CTreeViewNode* _pNode)
    {
        if (_pNode)
            _pNode->Expand();
    }

    void CTreeView::CollapseNode(CTreeViewNode* _pNode)
    {
        if (_pNode)
            _pNode->Collapse();
    }

    void CTreeView::ToggleNode(CTreeViewNode* _pNode)
    {
        if (!_pNode)
            return;
        if (_pNode->IsExpanded())
            _pNode->Collapse();
        else
            _pNode->Expand();
    }

    void CTreeView::RegisterToNodeEvents(NodeMouseMoveSubscriber* _pMove, NodeMouseButtonSubscriber* _pUp,
                                         NodeMouseButtonSubscriber* _pDown)
    {
        // Any of the three may be null and is then skipped, so a caller can listen to only some
        // node events.
        if (_pMove)
            m_EventNodeMouseMove.Subscribe(_pMove);
        if (_pUp)
            m_EventNodeMouseButtonUp.Subscribe(_pUp);
        if (_pDown)
            m_EventNodeMouseButtonDown.Subscribe(_pDown);
    }

    void CTreeView::UnregisterFromNodeEvents(NodeMouseMoveSubscriber* _pMove, NodeMouseButtonSubscriber* _pUp,
                                             NodeMouseButtonSubscriber* _pDown)
    {
        if (_pMove)
            m_EventNodeMouseMove.Unsubscribe(_pMove);
        if (_pUp)
            m_EventNodeMouseButtonUp.Unsubscribe(_pUp);
        if (_pDown)
            m_EventNodeMouseButtonDown.Unsubscribe(_pDown);
    }

    // The node handlers are virtual; an override that does not call the base stops the relay to
    // these events.
    void CTreeView::OnNodeMouseMove(CTreeViewNode* _pNode, const Engine::CMouse& _mouse)
    {
        m_EventNodeMouseMove.Raise(_pNode, _mouse);
    }

    void CTreeView::OnNodeMouseButtonUp(CTreeViewNode* _pNode, const Engine::CMouse& _mouse,
                                        Engine::MouseButton::Type _eButton)
    {
        m_EventNodeMouseButtonUp.Raise(_pNode, _mouse, _eButton);
    }

    void CTreeView::OnNodeMouseButtonDown(CTreeViewNode* _pNode, const Engine::CMouse& _mouse,
                                          Engine::MouseButton::Type _eButton)
    {
        m_EventNodeMouseButtonDown.Raise(_pNode, _mouse, _eButton);
    }

    void CTreeView::OnExpandButtonCheckedChanged(CCheckBox* _pButton)
    {
        // The button's parent is taken as its node. Expand and Collapse return early when the
        // state already matches, so if their own Check or Uncheck of this button raises this event
        // again, the call ends there.
        if (!_pButton || !_pButton->GetParent())
            return;
        CTreeViewNode* pNode = Base::DynamicCast<CTreeViewNode>(_pButton->GetParent(), true);
        if (_pButton->IsChecked())
            pNode->Expand();
        else
            pNode->Collapse();
    }

    void CTreeView::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible() || !m_pTreeFrame || !m_pTreeFrame->IsVisible())
            return;
        // Apart from the nodes, the frame holds only its scroll bars.
        for (CWindow* pBar : {static_cast<CWindow*>(m_pTreeFrame->GetVerticalScrollBar()),
                              static_cast<CWindow*>(m_pTreeFrame->GetHorizontalScrollBar())})
            if (pBar && pBar->IsVisible())
                pBar->Render(_pTarget);
        // Only the nodes that reach into the frame draw anything: those the
        // hierarchy reaches, drawn in its order (each node before its
        // children, children in their order, roots in theirs).
        std::vector<CWindow*> vecInView;
        // The frame hands back its children that reach into its view, flat, nodes of any depth
        // together; each is kept only if the hierarchy reaches it.
        m_pTreeFrame->GetContentInView(vecInView);
        std::vector<std::vector<CTreeViewNode*>> vecPaths;
        for (CWindow* pWindow : vecInView)
        {
            CTreeViewNode* pNode = Base::DynamicCast<CTreeViewNode>(pWindow);
            std::vector<CTreeViewNode*> vecPath;
            // A path runs from the node up to its topmost ancestor: the node must be visible, each
            // ancestor visible and expanded, and the topmost one still listed as a root.
            bool bReached = pNode && pNode->IsVisible();
            for (CTreeViewNode* pAncestor = pNode; bReached && pAncestor; pAncestor = pAncestor->GetParentNode())
            {
                vecPath.push_back(pAncestor);
                if (pAncestor != pNode)
                    bReached = pAncestor->IsVisible() && pAncestor->IsExpanded();
                if (!pAncestor->GetParentNode())
                    bReached = bReached && pAncestor->m_bListedRoot;
            }
            if (!bReached)
                continue;
            // Reversed, each path starts at its root, so two paths can be compared from the top
            // down.
            std::reverse(vecPath.begin(), vecPath.end());
            vecPaths.push_back(std::move(vecPath));
        }
        std::sort(vecPaths.begin(), vecPaths.end(),
                  [](const std::vector<CTreeViewNode*>& _a, const std::vector<CTreeViewNode*>& _b)
                  {
                      // When one path is a prefix of the other, the shorter one, the ancestor,
                      // comes first; two equal paths compare as not less.
                      std::size_t i = 0;
                      while (i < _a.size() && i < _b.size() && _a[i] == _b[i])
                          ++i;
                      if (i == _a.size() || i == _b.size())
                          return _a.size() < _b.size();
                      // Siblings: the one the other is found after, walking
                      // from both at once so that near ones are found soon.
                      const CTreeViewNode* pFromA = _a[i];
                      const CTreeViewNode* pFromB = _b[i];
                      // Example: with siblings A, X, B in that order, the walk from B runs out at
                      // once while the walk from A meets B on its second step, so A comes first.
                      // The loop ends when both chains are exhausted.
                      while (pFromA || pFromB)
                      {
                          if (pFromA && (pFromA = pFromA->GetNextSiblingNode()) == _b[i])
                              return true;
                          if (pFromB && (pFromB = pFromB->GetNextSiblingNode()) == _a[i])
                              return false;
                      }
                      return false;
                  });
        // Each node draws only its own parts here; its children come through their own paths, so
        // the node's recursive Render is not used.
        for (const std::vector<CTreeViewNode*>& vecPath : vecPaths)
            vecPath.back()->RenderParts(_pTarget);
    }

    bool CTreeView::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsVisible())
            return false;
        const Maths::C2DVector<float>& vPosition = _pMouse->GetPosition();
        if (m_pTreeFrame && m_pTreeFrame->IsVisible())
        {
            // The frame, with its scroll bars, gets the press first; only an unhandled press
            // inside the frame selects a node.
            if (m_pTreeFrame->OnMouseButtonPressed(_pMouse, _eButton))
                return true;
            if (m_pTreeFrame->ContainsPoint(vPosition))
                for (CWindow* pChild = m_pTreeFrame->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                {
                    // Apart from the scroll bars the frame holds only nodes, taken in the order
                    // they were added. Hidden children of a collapsed node can lie under later
                    // siblings that moved up, hence the IsShown test before the first match is
                    // selected.
                    if (m_pTreeFrame->IsScrollBar(pChild))
                        continue;
                    CTreeViewNode* pNode = Base::DynamicCast<CTreeViewNode>(pChild, true);
                    if (pNode->IsShown() && pNode->ContainsPoint(vPosition))
                    {
                        SelectNode(pNode);
                        return true;
                    }
                }
        }
        // A press anywhere inside the tree view is taken even when no node was hit.
        return ContainsPoint(vPosition);
    }

    bool CTreeView::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsVisible() || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        // Inside the tree view the release counts as handled whatever the frame answers.
        if (m_pTreeFrame && m_pTreeFrame->IsVisible() && m_pTreeFrame->ContainsPoint(_pMouse->GetPosition()))
            m_pTreeFrame->OnMouseButtonReleased(_pMouse, _eButton);
        return true;
    }

    bool CTreeView::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        // Movement and the wheel reach the frame only while the pointer is over the tree view, and
        // the frame's answer is passed on.
        if (!IsVisible() || !m_pTreeFrame || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return m_pTreeFrame->OnMouseMoved(_pMouse, _vMovement);
    }

    bool CTreeView::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (!IsVisible() || !m_pTreeFrame || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        return m_pTreeFrame->OnMouseWheel(_pMouse, _fDelta);
    }
}
