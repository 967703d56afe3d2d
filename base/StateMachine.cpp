/*
 * Keeps a stack of owned states and moves them through Init, Enter and Exit as they are pushed,
 * popped or replaced, calling OnStateChanged after each move. A popped state is deleted at once
 * outside Update but queued in m_StatesToDelete while m_bUpdating is set, and every replaced state
 * is queued; Update and the destructor empty that queue. Each mutating method holds a
 * CUnlistedState guard over a state for exactly the stretch in which it is on neither deque.
 */
#include "base/StateMachine.h"

#include <deque>

namespace Base
{
    namespace
    {
        // A state the machine owns while it is on none of its lists (being
        // entered, or left): should a hook of the states or of the machine
        // throw, the state joins those awaiting deletion, so the machine
        // still deletes it and nothing is lost when the error ends the
        // program. Release hands the state back to the caller's care.
        class CUnlistedState
        {
        public:
            CUnlistedState(std::deque<CState*>& _toDelete, CState* _pState)
                : m_ToDelete(_toDelete), m_pState(_pState)
            {
            }
            ~CUnlistedState()
            {
                if (m_pState)
                    m_ToDelete.push_back(m_pState);
            }
            CUnlistedState(const CUnlistedState&) = delete;
            CUnlistedState& operator=(const CUnlistedState&) = delete;

            void Release() { m_pState = nullptr; }

        private:
            std::deque<CState*>& m_ToDelete;
            CState* m_pState;
        };
    }

    CStateMachine::~CStateMachine()
    {
        while (!m_States.empty())
        {
            CState* pState = m_States.back();
            m_States.pop_back();
            DeleteState(pState);
        }
        DeleteQueuedStates();
    }

    void CStateMachine::DeleteState(CState* _pState)
    {
        // Detach runs on the still whole state, right before its deletion.
        _pState->Detach();
        delete _pState;
    }

    void CStateMachine::DeleteQueuedStates()
    {
        while (!m_StatesToDelete.empty())
        {
            CState* pState = m_StatesToDelete.back();
            m_StatesToDelete.pop_back();
            DeleteState(pState);
        }
    }

    bool CStateMachine::Update(float _fDt)
    {
        // Set before the queue is emptied and cleared on each return, so a pop or change made by
        // the top state's own Update defers deleting a state that may still be running.
        m_bUpdating = true;
        DeleteQueuedStates();
        if (!m_bActive)
        {
            m_bUpdating = false;
            return false;
        }
        if (CState* pTop = GetCurrentState())
            pTop->Update(_fDt);
        m_bUpdating = false;
        return true;
    }

    void CStateMachine::PushState(CState* _pState, CStateParams* _pParams)
    {
        _pState->m_pOwner = this;
        CUnlistedState entering(m_StatesToDelete, _pState);
        _pState->Init(_pParams);
        // Released before the other overload builds its own guard; two guards over one state would
        // queue it twice if Enter threw.
        entering.Release();
        PushState(_pState);
    }

    void CStateMachine::PushState(CState* _pState)
    {
        _pState->m_pOwner = this;
        CUnlistedState entering(m_StatesToDelete, _pState);
        CState* pPrevious = GetCurrentState();
        // An inactive machine does not enter the state; Activate enters the top later.
        if (m_bActive)
            _pState->Enter(pPrevious);
        m_States.push_back(_pState);
        // Released only once the state is on the stack, which then owns it, so a throwing
        // OnStateChanged leaves it to the destructor.
        entering.Release();
        OnStateChanged(pPrevious, _pState);
    }

    void CStateMachine::PopState()
    {
        if (m_States.empty())
            return;
        CState* pPopped = m_States.back();
        m_States.pop_back();
        CUnlistedState leaving(m_StatesToDelete, pPopped);
        CState* pNewTop = GetCurrentState();
        pPopped->Exit(pNewTop);
        if (pNewTop)
            pNewTop->Enter(pPopped);
        OnStateChanged(pPopped, pNewTop);
        leaving.Release();
        // While updating, the popped state may be the one whose Update is still on the call stack,
        // so it is queued instead of deleted.
        if (m_bUpdating)
            m_StatesToDelete.push_back(pPopped);
        else
            DeleteState(pPopped);
    }

    void CStateMachine::PopAllStates()
    {
        while (!m_States.empty())
            PopState();
    }

    void CStateMachine::ChangeState(CState* _pState, CStateParams* _pParams)
    {
        _pState->m_pOwner = this;
        CUnlistedState entering(m_StatesToDelete, _pState);
        CState* pOld = nullptr;
        if (!m_States.empty())
        {
            pOld = m_States.back();
            m_States.pop_back();
        }
        CUnlistedState leaving(m_StatesToDelete, pOld);
        if (pOld)
            pOld->Exit(_pState);
        _pState->Init(_pParams);
        if (m_bActive)
            _pState->Enter(pOld);
        m_States.push_back(_pState);
        entering.Release();
        OnStateChanged(pOld, _pState);
        leaving.Release();
        // Queued even outside Update; the next Update or the destructor deletes it.
        if (pOld)
            m_StatesToDelete.push_back(pOld);
    }

    void CStateMachine::Activate()
    {
        if (m_bActive)
            return;
        m_bActive = true;
        CState* pTop = GetCurrentState();
        // A state pushed while the machine was inactive was never entered; it gets no previous
        // state here.
        if (pTop && !pTop->IsEntered())
            pTop->Enter(nullptr);
        OnActivated();
    }

    void CStateMachine::Deactivate()
    {
        if (!m_bActive)
            return;
        m_bActive = false;
        // The top state is not exited; Update merely stops running it.
        OnDeactivated();
    }
}
