#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "game/GameActor.h"
#include "maths/Vector2D.h"
#include "veve/actors/Marvin.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    // Marvin's state ids; the interactive objects choose among them.
    namespace MarvinState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Move = 1,
            Fix = 2,
            Spray = 3,
            Operate = 4,
            Activate = 5,
            Drop = 6,
            Harvest = 7,
            HarvestRotten = 8,
            Dig = 9,
            Seed = 10,
            Water = 11,
            Shake = 12,
            Grab = 13,
            PickUp = 14,
            Cure = 15,
            Count = 16
        };
    }

    // The name Marvin registers the state under; another value is reported
    // and ends the program.
    Base::CString ConvertToString(MarvinState::Type _eState);
    // The id of the exact (case-sensitive) name; another text is reported
    // and ends the program.
    MarvinState::Type ConvertToMarvinState(const Base::CString& _strText);

    // Registers the sixteen states on Marvin, in id order.
    void RegisterMarvinStates(CMarvin& _marvin);

    // What Marvin's states share: the action runs at most once for each
    // "DoEvent" message of the state's animation; the timed states end after
    // their animation's length, some of them spending a use of the carried
    // tool, and go back to Idle.
    class CMarvinState : public Game::CGameActorState<CMarvin>
    {
        BASE_DECLARE_TYPE(CMarvinState, Game::CGameActorState<CMarvin>)
    public:
        using Game::CGameActorState<CMarvin>::CGameActorState;

        // False when the message already ran this state's action; marks it
        // as run otherwise.
        bool TakeMessage(const Engine::CAnimationMessage& _message);
        float GetDuration() const { return m_fAnimationLength; }

    protected:
        // The base update; once the time spent reaches the duration, spends
        // a use of the carried tool (when asked and there is one) and
        // changes to Idle.
        bool UpdateTimed(float _fDt, bool _bSpendsToolUse);
        // Stretches the duration by the bonus and slows the animation to
        // match; a duration of 0 stays 0.
        void ApplyTimeBonus(float _fBonus);
        // The target as the class the action works on; a target of another
        // class ends the program. Null without a target.
        template <class T>
        T* TargetAs() const
        {
            return m_pOwner ? Base::DynamicCast<T>(m_pOwner->GetTarget(), true) : nullptr;
        }

    private:
        std::vector<const Engine::CAnimationMessage*> m_RunMessages;
    };

    // A state whose duration stretches by one of Marvin's time bonuses.
    template <float (CMarvin::*TBonus)() const>
    class CMarvinStretchedState : public CMarvinState
    {
    public:
        using CMarvinState::CMarvinState;
        void Enter(Base::CState* _pPreviousState) override
        {
            CMarvinState::Enter(_pPreviousState);
            if (m_pOwner)
                ApplyTimeBonus((m_pOwner->*TBonus)());
        }
    };
    using CMarvinFixAndGrabState = CMarvinStretchedState<&CMarvin::GetFixAndGrabTimeBonus>;
    using CMarvinHarvestAndWaterState = CMarvinStretchedState<&CMarvin::GetHarvestAndWaterTimeBonus>;

    // Waits for orders; clears the target on entering.
    class CMarvinIdleState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinIdleState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Walks in a straight line to the front order and, there, hands over to
    // its target or takes the next order.
    class CMarvinMoveState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinMoveState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

        const Maths::C2DVector<float>& GetDestination() const { return m_vDestination; }
        const Maths::C2DVector<float>& GetDirection() const { return m_vDirection; }

    private:
        void Arrive();

        Maths::C2DVector<float> m_vDirection{0.0f, 0.0f};
        Maths::C2DVector<float> m_vDestination{0.0f, 0.0f};
    };

    // Stays at a machine until an order comes.
    class CMarvinOperateState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinOperateState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override;
    };

    // Registered, never chosen: lasts until a change from outside.
    class CMarvinShakeState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinShakeState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
    };

    // The timed actions. Those that spend a tool use do so at their end,
    // while a tool is carried. The plot actions work on a plot target:
    // Spray, Dig, Seed (with the tool's resource), Water (a target that is
    // no plot is left as it is), Harvest (the product goes into the cargo)
    // and HarvestRotten (whatever comes is deleted).

    // Asks the target factory for its repair.
    class CMarvinFixState : public CMarvinFixAndGrabState
    {
        BASE_DECLARE_TYPE(CMarvinFixState, CMarvinFixAndGrabState)
    public:
        using CMarvinFixAndGrabState::CMarvinFixAndGrabState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        void Action() override;
    };

    class CMarvinSprayState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinSprayState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        void Action() override;
    };

    // Starts the target factory's next cycle.
    class CMarvinActivateState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinActivateState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
        void Action() override;
    };

    // Hands the cargo to the target (its Drop).
    class CMarvinDropState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinDropState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
        void Action() override;
    };

    class CMarvinHarvestState : public CMarvinHarvestAndWaterState
    {
        BASE_DECLARE_TYPE(CMarvinHarvestState, CMarvinHarvestAndWaterState)
    public:
        using CMarvinHarvestAndWaterState::CMarvinHarvestAndWaterState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
        void Action() override;
    };

    class CMarvinHarvestRottenState : public CMarvinHarvestAndWaterState
    {
        BASE_DECLARE_TYPE(CMarvinHarvestRottenState, CMarvinHarvestAndWaterState)
    public:
        using CMarvinHarvestAndWaterState::CMarvinHarvestAndWaterState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
        void Action() override;
    };

    class CMarvinDigState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinDigState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        void Action() override;
    };

    class CMarvinSeedState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinSeedState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        void Action() override;
    };

    class CMarvinWaterState : public CMarvinHarvestAndWaterState
    {
        BASE_DECLARE_TYPE(CMarvinWaterState, CMarvinHarvestAndWaterState)
    public:
        using CMarvinHarvestAndWaterState::CMarvinHarvestAndWaterState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        // Waters the target plot or refills the target water trough.
        void Action() override;
    };

    // Takes a product from the target (its Grab).
    class CMarvinGrabState : public CMarvinFixAndGrabState
    {
        BASE_DECLARE_TYPE(CMarvinGrabState, CMarvinFixAndGrabState)
    public:
        using CMarvinFixAndGrabState::CMarvinFixAndGrabState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
        void Action() override;
    };

    class CMarvinPickUpState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinPickUpState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, false); }
    };

    class CMarvinCureState : public CMarvinState
    {
        BASE_DECLARE_TYPE(CMarvinCureState, CMarvinState)
    public:
        using CMarvinState::CMarvinState;
        bool Update(float _fDt) override { return UpdateTimed(_fDt, true); }
        // Cures the target animal.
        void Action() override;
    };
}
