#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"

namespace Game
{
    // A timed ability that can be switched on and off. Its owner updates it
    // and calls CheckEnd: each time its duration has passed while it is
    // active, the elapsed time starts again from 0 and subscribers hear of
    // it. The skill stays active; switching it off is left to them or to the
    // OnEnded hook of a derived skill.
    class CSkill
    {
        BASE_DECLARE_ROOT_TYPE(CSkill)
    public:
        using SkillEvent = Base::CEvent<void(CSkill*)>;
        using SkillEventSubscriber = Base::CEventSubscriber<void(CSkill*)>;

        CSkill() = default;
        CSkill(const CSkill&) = delete;
        CSkill& operator=(const CSkill&) = delete;
        virtual ~CSkill() = default;

        // Counts the time whether or not the skill is active. True when it is
        // active and its time is up; neither raises the event nor resets the
        // time.
        virtual bool Update(float _fTimeStep);

        void Activate();
        void Deactivate();
        bool IsActive() const { return m_bActive; }

        float GetDuration() const { return m_fDuration; }
        void SetDuration(float _fDuration) { m_fDuration = _fDuration; }
        float GetElapsedTime() const { return m_fElapsedTime; }

        bool IsRunning() const { return m_fDuration > m_fElapsedTime; }
        // The time is up at the next test.
        void Expire() { m_fElapsedTime = m_fDuration + 1.0f; }
        void CheckEnd();

        void RegisterToEvent(SkillEventSubscriber* _pSubscriber) { m_SkillEvent.Subscribe(_pSubscriber); }
        void UnregisterFromEvent(SkillEventSubscriber* _pSubscriber) { m_SkillEvent.Unsubscribe(_pSubscriber); }

    protected:
        virtual void OnActivated() {}
        virtual void OnDeactivated() {}
        virtual void OnEnded() {}

    private:
        float m_fDuration = 0.0f;
        float m_fElapsedTime = 0.0f;
        SkillEvent m_SkillEvent;
        bool m_bActive = false;
    };
}
