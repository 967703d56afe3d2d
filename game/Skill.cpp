/*
 * The skill timer: Update adds time, Activate and Deactivate call their hooks only when the state
 * really changes, and CheckEnd restarts the time and notifies.
 */
#include "game/Skill.h"

namespace Game
{
    bool CSkill::Update(float _fTimeStep)
    {
        m_fElapsedTime += _fTimeStep;
        return m_bActive && m_fElapsedTime >= m_fDuration;
    }

    void CSkill::Activate()
    {
        if (m_bActive)
            return;
        m_bActive = true;
        OnActivated();
    }

    void CSkill::Deactivate()
    {
        if (!m_bActive)
            return;
        m_bActive = false;
        OnDeactivated();
    }

    void CSkill::CheckEnd()
    {
        if (!m_bActive || m_fDuration > m_fElapsedTime)
            return;
        m_fElapsedTime = 0.0f;
        // The event is raised before OnEnded, so subscribers already see the elapsed time reset to
        // 0.
        m_SkillEvent.Raise(this);
        OnEnded();
    }
}
