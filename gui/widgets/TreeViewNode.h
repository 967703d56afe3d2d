#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/widgets/Component.h"

#include <cstdint>

namespace GUI
{
    class CCheckBox;
    class CTreeView;

    // One node of a tree view. Whatever its depth, a node is a window child
    // of the tree frame; the node hierarchy is kept in its own links. A
    // node's children sit below it, one indentation step further right per
    // level, each right below the previous child's subtree; they are shown
    // and drawn only while the node is expanded. The subtree height (own
    // height plus, when expanded, the children's) is kept current up to the
    // root, so that a change moves the later nodes by exactly what it adds.
    class CTreeViewNode : public CComponent, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CTreeViewNode, CComponent, Engine::IHandlesMouseEvents)
    public:
        using MouseMoveSubscriber = Base::CEventSubscriber<void(CTreeViewNode*, const Engine::CMouse&)>;
        using MouseButtonSubscriber =
            Base::CEventSubscriber<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)>;

        explicit CTreeViewNode(const Base::CCRCString& _name);
        // Destroys the child nodes and leaves the parent node.
        ~CTreeViewNode() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        // Leaving the tree frame takes the node out of its tree view.
        void OnParentChanged(CWindow* _pPreviousParent) override;
        void Update(float _fDt) override;
        void OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize) override;
        // The node's parts, then, when expanded, its child nodes.
        void Render(Engine::CRenderTarget*& _pTarget) override;
        // The node's parts alone, when any of the node is left by clipping.
        void RenderParts(Engine::CRenderTarget*& _pTarget);

        // A failed check is reported and links nothing.
        void AddChildNode(CTreeViewNode* _pChild);
        void RemoveChildNode(CTreeViewNode* _pChild);
        void DestroyChildNode(CTreeViewNode* _pChild);
        void DestroyAllChildNodes();

        void Expand();
        void Collapse();
        bool IsExpanded() const { return (GetStateFlags() & WindowState::Expanded) != 0; }
        bool IsSelected() const { return (GetStateFlags() & WindowState::Selected) != 0; }
        void Select();
        void Unselect();
        bool IsExpandable() const { return m_pFirstChildNode && m_pExpandButton; }
        // A root when its window is visible, another node when its parent
        // is shown and expanded.
        bool IsShown() const;

        CTreeViewNode* GetParentNode() const { return m_pParentNode; }
        CTreeViewNode* GetFirstChildNode() const { return m_pFirstChildNode; }
        CTreeViewNode* GetLastChildNode() const { return m_pLastChildNode; }
        CTreeViewNode* GetNextSiblingNode() const { return m_pNextSiblingNode; }
        std::int32_t GetChildNodeCount() const { return m_iChildCount; }
        CCheckBox* GetExpandButton() const { return m_pExpandButton; }
        float GetSubtreeHeight() const { return m_fSubtreeHeight; }
        float GetHoverTime() const { return m_fHoverTime; }
        std::uint32_t GetLevel() const { return m_uLevel; }
        void SetLevel(std::uint32_t _uLevel);
        void SetIndentation(float _fIndentation) { m_fIndentation = _fIndentation; }

        void RegisterToEventMouseMove(MouseMoveSubscriber* _p) { m_EventMouseMove.Subscribe(_p); }
        void UnregisterFromEventMouseMove(MouseMoveSubscriber* _p) { m_EventMouseMove.Unsubscribe(_p); }
        void RegisterToEventMouseButtonUp(MouseButtonSubscriber* _p) { m_EventMouseButtonUp.Subscribe(_p); }
        void UnregisterFromEventMouseButtonUp(MouseButtonSubscriber* _p) { m_EventMouseButtonUp.Unsubscribe(_p); }
        void RegisterToEventMouseButtonDown(MouseButtonSubscriber* _p) { m_EventMouseButtonDown.Subscribe(_p); }
        void UnregisterFromEventMouseButtonDown(MouseButtonSubscriber* _p) { m_EventMouseButtonDown.Unsubscribe(_p); }

        // Presses and releases reach the parts; one no part takes raises the
        // node's event and is left to the tree view.
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

        // Recomputes the subtree height and moves the later nodes by its
        // change, up to the root or to the first collapsed ancestor.
        void UpdateLayout();
        // Moves the node with all its descendants.
        void MoveSubtree(float _fShift);

    private:
        friend class CTreeView;

        float ComputeSubtreeHeight();
        template <class TFunction>
        bool OfferToParts(TFunction _function);

        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&)> m_EventMouseMove;
        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)> m_EventMouseButtonUp;
        Base::CEvent<void(CTreeViewNode*, const Engine::CMouse&, Engine::MouseButton::Type)> m_EventMouseButtonDown;
        CTreeViewNode* m_pFirstChildNode = nullptr;
        CTreeViewNode* m_pLastChildNode = nullptr;
        CTreeViewNode* m_pNextSiblingNode = nullptr;
        CTreeViewNode* m_pParentNode = nullptr;
        CCheckBox* m_pExpandButton = nullptr;
        std::int32_t m_iChildCount = 0;
        float m_fSubtreeHeight = 0.0f;
        float m_fIndentation = 0.0f;
        float m_fHoverTime = -1.0f;
        std::uint32_t m_uLevel = 0;
        // In its tree view's list of roots.
        bool m_bListedRoot = false;
    };
}
