/*
 * Keeps actors in a tree of data nodes whose payload points back to each actor, so an actor's node
 * leads to its children in update order. Update runs the actor's own state machine, then walks the
 * child links. Removals and destructions asked for during that walk are deferred: the child stays
 * linked, is deactivated, and is queued in m_PendingChildren. Destroyed children are also flagged
 * dead, and the queue is settled after the walk. State ids map to factories in m_StateInfos, and
 * PushState or ChangeState build a fresh state from the matching factory.
 */
#include "base/Actor.h"

#include "base/Assert.h"

#include <algorithm>

namespace Base
{
    CActor::CActor() : m_pNode(new ActorNode())
    {
        // The payload lets GetParent and the child walks get back from a node to its actor.
        m_pNode->GetData() = this;
    }

    CActor::~CActor()
    {
        for (CStateInfo& info : m_StateInfos)
            delete info.m_pFactory;

        if (ActorNode* pParentNode = m_pNode->GetParent())
        {
            if (CActor* pParent = pParentNode->GetData())
            {
                // A queued pointer left behind would be read by the parent's next Update after
                // this actor is freed.
                std::vector<CActor*>& pending = pParent->m_PendingChildren;
                pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
            }
            pParentNode->RemoveChild(m_pNode);
        }
        // Children are only unlinked, not deleted, and are left without a parent.
        while (ActorNode* pChildNode = m_pNode->GetFirstChild())
            m_pNode->RemoveChild(pChildNode);

        m_pNode->GetData() = nullptr;
        delete m_pNode;
    }

    bool CActor::Update(float _fDt)
    {
        if (!CStateMachine::Update(_fDt))
            return false;

        // While set, RemoveChild and DestroyChild leave nodes linked, so the walk's current node
        // and its next link stay valid.
        m_bUpdatingChildren = true;
        // The next link is read after the child's update, so a child appended
        // meanwhile is reached in this pass; removed children stay linked.
        for (ActorNode* pChildNode = m_pNode->GetFirstChild(); pChildNode;)
        {
            pChildNode->GetData()->Update(_fDt);
            pChildNode = pChildNode->GetNextSibling();
        }
        m_bUpdatingChildren = false;

        // The queue is taken over and emptied before it is processed, so the next pass starts with
        // an empty list.
        std::vector<CActor*> pending;
        pending.swap(m_PendingChildren);
        for (CActor* pChild : pending)
        {
            // Dead children are unlinked and deleted here. The others were only deferred removals
            // and are unlinked only if they are still this actor's children.
            if (pChild->m_bDead)
                DeleteChildNow(pChild);
            else if (IsOwnChild(pChild))
                m_pNode->RemoveChild(pChild->m_pNode);
        }
        return true;
    }

    void CActor::OnStateChanged(CState* _pPreviousState, CState* _pNewState)
    {
        m_EventStateChanged.Raise(_pPreviousState ? _pPreviousState->GetId() : -1,
                                  _pNewState ? _pNewState->GetId() : -1);
    }

    void CActor::RegisterToEventStateChanged(StateChangedSubscriber* _pSubscriber)
    {
        m_EventStateChanged.Subscribe(_pSubscriber);
    }

    void CActor::UnregisterFromEventStateChanged(StateChangedSubscriber* _pSubscriber)
    {
        m_EventStateChanged.Unsubscribe(_pSubscriber);
    }

    // Linear search that returns the entry count when the id is missing. For example, with ids {3,
    // 7}, id 7 gives 1 and id 9 gives 2, which callers read as not found.
    std::uint32_t CActor::FindStateInfo(std::int32_t _iId) const
    {
        std::uint32_t i = 0;
        while (i < m_StateInfos.size() && m_StateInfos[i].m_iId != _iId)
            ++i;
        return i;
    }

    const CStateInfo& CActor::GetStateInfo(std::int32_t _iId) const
    {
        // One record is shared by every actor for all unregistered ids.
        static const CStateInfo s_Unregistered;
        std::uint32_t i = FindStateInfo(_iId);
        return i < m_StateInfos.size() ? m_StateInfos[i] : s_Unregistered;
    }

    const CString& CActor::GetStateName(std::int32_t _iId) const
    {
        std::uint32_t i = FindStateInfo(_iId);
        return i < m_StateInfos.size() ? m_StateInfos[i].m_strName : CString::Empty();
    }

    // Ends the program when the id is not registered.
    void CActor::PushState(std::int32_t _iId, CStateParams* _pParams)
    {
        std::uint32_t i = FindStateInfo(_iId);
        VerifyFatal(i < m_StateInfos.size(), "i < m_StateInfos.GetSize()", "PushState did not found stateID");
        // Each push creates a new state object from the registered factory.
        CStateMachine::PushState(m_StateInfos[i].m_pFactory->Create(_iId), _pParams);
    }

    // Ends the program when the id is not registered.
    void CActor::ChangeState(std::int32_t _iId, CStateParams* _pParams)
    {
        std::uint32_t i = FindStateInfo(_iId);
        VerifyFatal(i < m_StateInfos.size(), "i < m_StateInfos.GetSize()", "ChangeState did not found stateID");
        CStateMachine::ChangeState(m_StateInfos[i].m_pFactory->Create(_iId), _pParams);
    }

    bool CActor::IsOwnChild(const CActor* _pChild) const
    {
        return _pChild->m_pNode->GetParent() == m_pNode;
    }

    // Reports (through the node's checks) and adds nothing when the child is
    // null, already has a parent or is this actor.
    void CActor::AddChild(CActor* _pChild)
    {
        if (!_pChild)
        {
            m_pNode->AddChildOnEnd(nullptr);
            return;
        }
        // The parent is read before linking so it can be passed to the hook.
        CActor* pPreviousParent = _pChild->GetParent();
        if (!m_pNode->AddChildOnEnd(_pChild->m_pNode))
            return;
        _pChild->OnParentChanged(pPreviousParent);
        OnChildAdded(_pChild);
    }

    // Ignores null; reports (through the node's checks) and does nothing when
    // the actor is not a child of this one.
    void CActor::RemoveChild(CActor* _pChild)
    {
        if (!_pChild)
            return;
        if (!IsOwnChild(_pChild))
        {
            m_pNode->RemoveChild(_pChild->m_pNode);
            return;
        }
        if (m_bUpdatingChildren)
        {
            // The child stays linked and is still visited in this pass. Deactivating it makes its
            // Update return false before it reaches its children. The find keeps a child from
            // being queued twice.
            _pChild->Deactivate();
            if (std::find(m_PendingChildren.begin(), m_PendingChildren.end(), _pChild) == m_PendingChildren.end())
                m_PendingChildren.push_back(_pChild);
        }
        else
        {
            m_pNode->RemoveChild(_pChild->m_pNode);
        }
        // This actor is the previous parent handed to the hook, whether or not the unlink was
        // deferred.
        _pChild->OnParentChanged(this);
        OnChildRemoved(_pChild);
    }

    // Ignores null; reports (through the node's checks) and destroys nothing
    // when the actor is not a child of this one.
    void CActor::DestroyChild(CActor* _pChild)
    {
        if (!_pChild)
            return;
        if (!IsOwnChild(_pChild))
        {
            m_pNode->RemoveChild(_pChild->m_pNode);
            return;
        }
        RemoveChild(_pChild);
        // The subtree goes first, while the child is still alive. The child is not walking its own
        // children, so its subtree is deleted at once.
        _pChild->DestroyAllChildren();
        if (m_bUpdatingChildren)
        {
            // Popping the states and deactivating the child keeps the rest of the pass from
            // running it. The dead flag makes the end of Update delete it.
            _pChild->PopAllStates();
            _pChild->Deactivate();
            _pChild->m_bDead = true;
        }
        else
        {
            delete _pChild;
        }
    }

    void CActor::DestroyAllChildren()
    {
        if (m_bUpdatingChildren)
        {
            // Children stay linked during the pass, so looping on the first child would never end.
            // A copy of the list is walked instead.
            std::vector<CActor*> children;
            for (ActorNode* pChildNode = m_pNode->GetFirstChild(); pChildNode; pChildNode = pChildNode->GetNextSibling())
                children.push_back(pChildNode->GetData());
            for (CActor* pChild : children)
                DestroyChild(pChild);
        }
        else
        {
            // Each DestroyChild unlinks the first child, so the loop stops once none are left.
            while (ActorNode* pChildNode = m_pNode->GetFirstChild())
                DestroyChild(pChildNode->GetData());
        }
    }

    void CActor::DeleteChildNow(CActor* _pChild)
    {
        // A dead child may still be linked because its removal was deferred.
        if (IsOwnChild(_pChild))
            m_pNode->RemoveChild(_pChild->m_pNode);
        _pChild->DestroyAllChildren();
        delete _pChild;
    }

    // Reports (through the node's checks) and moves nothing when the actor is
    // null or not a child of this one.
    void CActor::MoveChildToEnd(CActor* _pChild)
    {
        if (!_pChild)
        {
            m_pNode->RemoveChild(nullptr);
            return;
        }
        // The child is appended only when the unlink succeeded, which means it was this actor's
        // child.
        if (m_pNode->RemoveChild(_pChild->m_pNode))
            m_pNode->AddChildOnEnd(_pChild->m_pNode);
    }

    CActor* CActor::GetParent() const
    {
        ActorNode* pParentNode = m_pNode->GetParent();
        return pParentNode ? pParentNode->GetData() : nullptr;
    }
}
