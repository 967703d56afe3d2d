#pragma once

#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CStateMachine;

    // Base of the parameters handed to a state when it is pushed or changed
    // to. The caller keeps ownership; the machine never deletes them.
    class CStateParams
    {
        BASE_DECLARE_ROOT_TYPE(CStateParams)
    public:
        CStateParams() = default;
        virtual ~CStateParams() = default;
    };

    // One state of a state machine. Only the top state of its machine is
    // updated; it is entered when it becomes the top of an active machine and
    // exited when it leaves the top by a pop or a change.
    class CState
    {
        BASE_DECLARE_ROOT_TYPE(CState)
    public:
        CState() = default;
        explicit CState(std::int32_t _iId) : m_iId(_iId) {}
        virtual ~CState() = default;
        CState(const CState&) = delete;
        CState& operator=(const CState&) = delete;

        // Receives the parameters given to the push or change; nothing here.
        virtual void Init(CStateParams* _pParams);
        // Counts the time spent in the state and returns true.
        virtual bool Update(float _fDt);
        // Forgets the owner; called just before the machine deletes the state.
        virtual void Detach();
        // Marks the state entered and restarts its elapsed time.
        virtual void Enter(CState* _pPreviousState);
        virtual void Exit(CState* _pNextState);

        std::int32_t GetId() const { return m_iId; }
        CStateMachine* GetOwner() const { return m_pOwner; }
        bool IsEntered() const { return m_bEntered; }
        float GetElapsedTime() const { return m_fElapsedTime; }

    private:
        friend class CStateMachine;

        float m_fElapsedTime = 0.0f;
        CStateMachine* m_pOwner = nullptr;
        std::int32_t m_iId = -1;
        bool m_bEntered = false;
    };
}
