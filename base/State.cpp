/*
 * Base state: Enter marks it entered and restarts the elapsed-time count, Update adds each step's
 * time, Exit clears the mark, and Detach forgets the owner.
 */
#include "base/State.h"

namespace Base
{
    void CState::Init(CStateParams* _pParams)
    {
        (void)_pParams;
    }

    bool CState::Update(float _fDt)
    {
        m_fElapsedTime += _fDt;
        // The base state never asks to stop.
        return true;
    }

    void CState::Detach()
    {
        m_pOwner = nullptr;
    }

    void CState::Enter(CState* _pPreviousState)
    {
        (void)_pPreviousState;
        m_bEntered = true;
        // Elapsed time counts from entry, not from creation.
        m_fElapsedTime = 0.0f;
    }

    void CState::Exit(CState* _pNextState)
    {
        (void)_pNextState;
        m_bEntered = false;
    }
}
