#pragma once

#include "base/DataNode.h"
#include "base/Event.h"
#include "base/StateFactory.h"
#include "base/StateMachine.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Base
{
    // A state machine with child actors and a registry of the states it can
    // create by id. Updating an actor updates its own top state and then its
    // children in order, so the actor tree is the frame's update order.
    // Children removed or destroyed while their parent updates them stay
    // linked until the end of the parent's pass.
    class CActor : public CStateMachine
    {
        BASE_DECLARE_TYPE(CActor, CStateMachine)
    public:
        using StateChangedSignature = void(std::int32_t, std::int32_t);
        using StateChangedSubscriber = CEventSubscriber<StateChangedSignature>;
        using ActorNode = CDataNode<CActor*>;

        CActor();
        // Frees the registry's factories and the node. An actor still linked
        // into a tree is unlinked from its parent, and its children are
        // unlinked from it (they stay alive), so no link to freed memory
        // remains.
        ~CActor() override;

        // Updates the own state, then every child in order, then carries out
        // the removals and destructions requested meanwhile. Returns false,
        // with no child updated, while the actor is inactive.
        bool Update(float _fDt) override;

        // Raises the state-changed event with the ids of both states, -1 for
        // a missing one.
        void OnStateChanged(CState* _pPreviousState, CState* _pNewState) override;

        virtual void RegisterToEventStateChanged(StateChangedSubscriber* _pSubscriber);
        virtual void UnregisterFromEventStateChanged(StateChangedSubscriber* _pSubscriber);

        virtual void OnParentChanged(CActor* _pPreviousParent) { (void)_pPreviousParent; }
        virtual void OnChildAdded(CActor* _pChild) { (void)_pChild; }
        virtual void OnChildRemoved(CActor* _pChild) { (void)_pChild; }

        // Makes the state class T creatable under the id; registering an id
        // again replaces its name and factory.
        template <class T>
        void RegisterState(std::int32_t _iId, const CString& _strName);

        // The entry of the id, or a shared record with id -1, an empty name
        // and no factory when the id is not registered.
        const CStateInfo& GetStateInfo(std::int32_t _iId) const;
        // The name of the id, or an empty string.
        const CString& GetStateName(std::int32_t _iId) const;

        using CStateMachine::ChangeState;
        using CStateMachine::PushState;
        // Create the registered state of the id and push it or change to it.
        // An unregistered id ends the program.
        void PushState(std::int32_t _iId, CStateParams* _pParams = nullptr);
        void ChangeState(std::int32_t _iId, CStateParams* _pParams = nullptr);

        // Appends the child. A null child, a child that already has a parent,
        // or the actor itself is reported and not added.
        void AddChild(CActor* _pChild);
        // Takes the child out of the tree (deferred to the end of the pass
        // while this actor updates its children). A null child is ignored; an
        // actor that is not a child of this one is reported and left alone.
        void RemoveChild(CActor* _pChild);
        // Removes the child and destroys it with its subtree (deletion
        // deferred to the end of the pass while this actor updates its
        // children). Null and foreign actors as for RemoveChild.
        void DestroyChild(CActor* _pChild);
        void DestroyAllChildren();
        // Moves the child to the end of the update order; no hook is called.
        void MoveChildToEnd(CActor* _pChild);

        ActorNode* GetNode() const { return m_pNode; }
        CActor* GetParent() const;

    private:
        // Finds the registry entry of the id; the entry count when absent.
        std::uint32_t FindStateInfo(std::int32_t _iId) const;
        bool IsOwnChild(const CActor* _pChild) const;
        // Unlinks and deletes a child without deferral.
        void DeleteChildNow(CActor* _pChild);

        CEvent<StateChangedSignature> m_EventStateChanged;
        ActorNode* m_pNode;
        std::vector<CActor*> m_PendingChildren;
        std::vector<CStateInfo> m_StateInfos;
        bool m_bDead = false;
        bool m_bUpdatingChildren = false;
    };

    template <class T>
    void CActor::RegisterState(std::int32_t _iId, const CString& _strName)
    {
        std::uint32_t i = FindStateInfo(_iId);
        if (i < m_StateInfos.size())
        {
            delete m_StateInfos[i].m_pFactory;
            m_StateInfos[i].m_pFactory = nullptr;
        }
        else
        {
            m_StateInfos.emplace_back();
            m_StateInfos.back().m_iId = _iId;
        }
        m_StateInfos[i].m_strName = _strName;
        m_StateInfos[i].m_pFactory = new CTypedStateFactory<T>();
    }
}
