/*
 * Holds the parameters and logging helpers shared by start-up actions. Init takes ownership of the
 * parameters, Detach or the destructor deletes them, and Finish pops the action from the state
 * machine that owns it.
 */
#include "engine/application/InitAction.h"

#include "base/Logger.h"
#include "base/StateMachine.h"

namespace Engine
{
    CInitAction::~CInitAction()
    {
        delete m_pParams;
    }

    void CInitAction::Init(Base::CStateParams* _pParams)
    {
        Base::CState::Init(_pParams);
        CInitActionParams* pParams = Base::DynamicCast<CInitActionParams>(_pParams, true);
        // Passing the same parameters again must not delete what is about to be kept.
        if (pParams != m_pParams)
            delete m_pParams;
        m_pParams = pParams;
    }

    void CInitAction::Detach()
    {
        delete m_pParams;
        m_pParams = nullptr;
        Base::CState::Detach();
    }

    std::uint32_t CInitAction::GetLogSystemsMask() const
    {
        return m_pParams ? m_pParams->GetLogSystemsMask() : 0;
    }

    void CInitAction::Log(const Base::CString& _strText, std::int32_t _iLevel) const
    {
        Base::CLogger::GetInstance().Log(_strText, _iLevel, GetLogSystemsMask());
    }

    void CInitAction::Finish(const Base::CString& _strStartedLine)
    {
        // Read before the pop, which may delete this action together with its parameters.
        const std::uint32_t uMask = GetLogSystemsMask();
        if (Base::CStateMachine* pOwner = GetOwner())
            pOwner->PopState();
        if (!_strStartedLine.IsEmpty())
            Base::CLogger::GetInstance().Log(_strStartedLine, 0, uMask);
    }
}
