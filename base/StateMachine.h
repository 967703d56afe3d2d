#pragma once

#include "base/State.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <deque>

namespace Base
{
    // A stack of owned states of which only the top one is updated. A state
    // that leaves the stack while the machine is updating (a state popping or
    // replacing itself) is kept until the start of the next update, so it
    // may still run to the end of its own Update. When a hook throws (a
    // state's Init, Enter or Exit, or OnStateChanged), a state that is on
    // neither list at that moment joins those awaiting deletion: the
    // machine keeps owning every state it was given.
    class CStateMachine : public IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CStateMachine)
    public:
        CStateMachine() = default;
        // Deletes the stacked states from the top down (without Exit) and the
        // states awaiting deletion.
        ~CStateMachine() override;

        // Deletes the states that left the stack since the last update, then
        // updates the top state. Returns false, without updating any state,
        // while the machine is inactive.
        virtual bool Update(float _fDt);

        virtual void OnActivated() {}
        virtual void OnDeactivated() {}
        virtual void OnStateChanged(CState* _pPreviousState, CState* _pNewState)
        {
            (void)_pPreviousState;
            (void)_pNewState;
        }

        // The machine takes ownership of the state.
        void PushState(CState* _pState);
        void PushState(CState* _pState, CStateParams* _pParams);
        // Removes the top state; an empty stack is left as it is.
        void PopState();
        void PopAllStates();
        // Replaces the top state; the old one is deleted by the next Update.
        void ChangeState(CState* _pState, CStateParams* _pParams = nullptr);

        void Activate();
        void Deactivate();
        bool IsActive() const { return m_bActive; }

        CState* GetCurrentState() const { return m_States.empty() ? nullptr : m_States.back(); }
        std::uint32_t GetStateCount() const { return static_cast<std::uint32_t>(m_States.size()); }

    private:
        static void DeleteState(CState* _pState);
        void DeleteQueuedStates();

        std::deque<CState*> m_States;
        std::deque<CState*> m_StatesToDelete;
        bool m_bActive = false;
        bool m_bUpdating = false;
    };
}
