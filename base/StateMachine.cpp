#include "base/StateMachine.h"

namespace Base
{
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
        _pState->Init(_pParams);
        PushState(_pState);
    }

    void CStateMachine::PushState(CState* _pState)
    {
        _pState->m_pOwner = this;
        CState* pPrevious = GetCurrentState();
        if (m_bActive)
            _pState->Enter(pPrevious);
        m_States.push_back(_pState);
        OnStateChanged(pPrevious, _pState);
    }

    void CStateMachine::PopState()
    {
        if (m_States.empty())
            return;
        CState* pPopped = m_States.back();
        m_States.pop_back();
        CState* pNewTop = GetCurrentState();
        pPopped->Exit(pNewTop);
        if (pNewTop)
            pNewTop->Enter(pPopped);
        OnStateChanged(pPopped, pNewTop);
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
        CState* pOld = nullptr;
        if (!m_States.empty())
        {
            pOld = m_States.back();
            m_States.pop_back();
            pOld->Exit(_pState);
        }
        _pState->Init(_pParams);
        if (m_bActive)
            _pState->Enter(pOld);
        m_States.push_back(_pState);
        OnStateChanged(pOld, _pState);
        if (pOld)
            m_StatesToDelete.push_back(pOld);
    }

    void CStateMachine::Activate()
    {
        if (m_bActive)
            return;
        m_bActive = true;
        CState* pTop = GetCurrentState();
        if (pTop && !pTop->IsEntered())
            pTop->Enter(nullptr);
        OnActivated();
    }

    void CStateMachine::Deactivate()
    {
        if (!m_bActive)
            return;
        m_bActive = false;
        OnDeactivated();
    }
}
