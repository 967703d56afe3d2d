#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/core/Window.h"

#include <cstdint>
#include <list>

namespace GUI
{
    class CCheckBox;
    class CScrollableFrame;
    class CTreeViewNode;

    // A hierarchy of nodes inside its child "TreeFrame", a scrollable
    // frame. Nodes are built from their templates by AddNode and named 0, 1,
    // 2 and so on. A click selects a node; a click on the selected node or
    // on a node's expand button expands or collapses it. Only shown nodes
    // (below expanded ones) are drawn and hit. The node operations need the
    // frame; without it they report the fault and change nothing.
    class CTreeView : public CWindow, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CTreeView, CWindow, Engine::IHandlesMouseEvents)
    public:
        using SelectionChangedSubscriber = Base::CEventSubscriber<void(CTreeView*)>;
        using NodeMouseMoveSubscriber = Base::CEventSubscriber<void(CTreeViewNode*, const Engine::CMouse&)>;
        using NodeMouseButtonSubscriber =
            Base::CEventSubscriber<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)>;

        explicit CTreeView(const Base::CCRCString& _name);
        ~CTreeView() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        // The frame's scroll bars, then the root nodes with what they show.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // A root (null parent) goes below the previous root's subtree.
        CTreeViewNode* AddNode(const Base::CCRCString& _templateName, CTreeViewNode* _pParent);
        // Takes the node and its descendants out of the frame without
        // destroying them; the caller owns the node afterwards.
        void RemoveNode(CTreeViewNode* _pNode);
        void Clear();
        void SelectNode(CTreeViewNode* _pNode);
        CTreeViewNode* GetSelectedNode() const { return m_pSelectedNode; }
        void ExpandNode(CTreeViewNode* _pNode);
        void CollapseNode(CTreeViewNode* _pNode);
        void ToggleNode(CTreeViewNode* _pNode);
        const std::list<CTreeViewNode*>& GetRootNodes() const { return m_RootNodes; }
        CScrollableFrame* GetTreeFrame() const { return m_pTreeFrame; }

        void RegisterToEventSelectionChanged(SelectionChangedSubscriber* _p) { m_EventSelectionChanged.Subscribe(_p); }
        void UnregisterFromEventSelectionChanged(SelectionChangedSubscriber* _p)
        {
            m_EventSelectionChanged.Unsubscribe(_p);
        }
        void RegisterToNodeEvents(NodeMouseMoveSubscriber* _pMove, NodeMouseButtonSubscriber* _pUp,
                                  NodeMouseButtonSubscriber* _pDown);
        void UnregisterFromNodeEvents(NodeMouseMoveSubscriber* _pMove, NodeMouseButtonSubscriber* _pUp,
                                      NodeMouseButtonSubscriber* _pDown);

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    protected:
        virtual void OnNodeMouseMove(CTreeViewNode* _pNode, const Engine::CMouse& _mouse);
        virtual void OnNodeMouseButtonUp(CTreeViewNode* _pNode, const Engine::CMouse& _mouse,
                                         Engine::MouseButton::Type _eButton);
        virtual void OnNodeMouseButtonDown(CTreeViewNode* _pNode, const Engine::CMouse& _mouse,
                                           Engine::MouseButton::Type _eButton);
        virtual void OnNodeAdded(CTreeViewNode* _pNode) { (void)_pNode; }
        virtual void OnNodeRemoving(CTreeViewNode* _pNode) { (void)_pNode; }
        virtual void OnSelectedNodeChanged(CTreeViewNode* _pPrevious, CTreeViewNode* _pNew)
        {
            (void)_pPrevious;
            (void)_pNew;
        }

    private:
        friend class CTreeViewNode;

        bool RequireFrame() const;
        void OnExpandButtonCheckedChanged(CCheckBox* _pButton);
        // A node leaving the frame, by removal or destruction: it leaves the
        // roots and the selection, quietly, and is no longer listened to.
        void OnNodeLeft(CTreeViewNode* _pNode);
        void DetachFromFrame(CTreeViewNode* _pNode);

        Base::CEvent<void(CTreeView*)> m_EventSelectionChanged;
        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&)> m_EventNodeMouseMove;
        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)> m_EventNodeMouseButtonUp;
        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)> m_EventNodeMouseButtonDown;
        Base::CEventMemberSubscriber<CTreeView, void(CCheckBox*)> m_ExpandButtonSubscriber;
        Base::CEventMemberSubscriber<CTreeView, void(CTreeViewNode*, const Engine::CMouse&)> m_NodeMoveSubscriber;
        Base::CEventMemberSubscriber<CTreeView, void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)>
            m_NodeUpSubscriber;
        Base::CEventMemberSubscriber<CTreeView, void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)>
            m_NodeDownSubscriber;
        std::list<CTreeViewNode*> m_RootNodes;
        CScrollableFrame* m_pTreeFrame = nullptr;
        CTreeViewNode* m_pSelectedNode = nullptr;
        float m_fIndentation = 10.0f;
        std::uint64_t m_uNodeCounter = 0;
    };
}
