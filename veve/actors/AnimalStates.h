#pragma once

#include "base/TypeInfo.h"
#include "game/GameActor.h"
#include "maths/Vector2D.h"
#include "veve/actors/Animal.h"

namespace Orx
{
    class CFactory;
    class CTrough;

    // Registers the twelve states on the animal, in id order.
    void RegisterAnimalStates(CAnimal& _animal);

    // What the animal's states share: entering one plays the animation the
    // animal names for the state and the sound of the plain state name.
    // Missing members of the complex never crash a state: a missing trough
    // counts as in use, a missing factory as down, and without a wander
    // area the animal stays where it is.
    class CAnimalState : public Game::CGameActorState<CAnimal>
    {
        BASE_DECLARE_TYPE(CAnimalState, Game::CGameActorState<CAnimal>)
    public:
        using Game::CGameActorState<CAnimal>::CGameActorState;
        void Enter(Base::CState* _pPreviousState) override;
        // Whether the animal's food and water fall in this state.
        virtual bool ConsumesNeeds() const { return false; }
    };

    // The states in which the animal's production countdown runs.
    class CAnimalProductionState : public CAnimalState
    {
        BASE_DECLARE_TYPE(CAnimalProductionState, CAnimalState)
    public:
        using CAnimalState::CAnimalState;
    };

    // A straight walk to a target at the animal's walking speed; a target
    // on the animal gives a null direction, and the walk has arrived.
    class CAnimalWalk
    {
    public:
        // Heads for the target, mirroring the animal to face it.
        void Start(CAnimal& _animal, const Maths::C2DVector<float>& _vTarget);
        // One step; true once the animal stands on the target.
        bool Step(CAnimal& _animal, float _fDt) const;

    private:
        Maths::C2DVector<float> m_vTarget{0.0f, 0.0f};
        Maths::C2DVector<float> m_vDirection{0.0f, 0.0f};
    };

    class CAnimalIdleState : public CAnimalProductionState
    {
        BASE_DECLARE_TYPE(CAnimalIdleState, CAnimalProductionState)
    public:
        using CAnimalProductionState::CAnimalProductionState;
        // The first Idle after the start begins at a random point of its
        // animation and ends as much earlier.
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
        bool ConsumesNeeds() const override { return true; }

    private:
        bool m_bYoungAtEntry = false;
    };

    class CAnimalWanderState : public CAnimalProductionState
    {
        BASE_DECLARE_TYPE(CAnimalWanderState, CAnimalProductionState)
    public:
        using CAnimalProductionState::CAnimalProductionState;
        // Lasts one to three lengths of its animation.
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
        bool ConsumesNeeds() const override { return true; }

    private:
        // A random point of the wander area; the animal's own place without
        // one.
        void DrawTarget();

        CAnimalWalk m_Walk;
        float m_fWanderDuration = 0.0f;
        bool m_bYoungAtEntry = false;
    };

    // Reserves the trough on entering and walks to its grabbing point.
    class CAnimalGoToTroughState : public CAnimalProductionState
    {
        BASE_DECLARE_TYPE(CAnimalGoToTroughState, CAnimalProductionState)
    public:
        using CAnimalProductionState::CAnimalProductionState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    protected:
        virtual CTrough* GetTrough() const = 0;
        virtual std::int32_t GetArrivalState() const = 0;

    private:
        CAnimalWalk m_Walk;
        CTrough* m_pTrough = nullptr;
    };

    class CAnimalGoToWaterState : public CAnimalGoToTroughState
    {
        BASE_DECLARE_TYPE(CAnimalGoToWaterState, CAnimalGoToTroughState)
    public:
        using CAnimalGoToTroughState::CAnimalGoToTroughState;

    protected:
        CTrough* GetTrough() const override;
        std::int32_t GetArrivalState() const override { return AnimalState::Drink; }
    };

    class CAnimalGoToFoodState : public CAnimalGoToTroughState
    {
        BASE_DECLARE_TYPE(CAnimalGoToFoodState, CAnimalGoToTroughState)
    public:
        using CAnimalGoToTroughState::CAnimalGoToTroughState;

    protected:
        CTrough* GetTrough() const override;
        std::int32_t GetArrivalState() const override { return AnimalState::Eat; }
    };

    // Reserves the factory on entering and walks to it.
    class CAnimalGoToMachineState : public CAnimalProductionState
    {
        BASE_DECLARE_TYPE(CAnimalGoToMachineState, CAnimalProductionState)
    public:
        using CAnimalProductionState::CAnimalProductionState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        CAnimalWalk m_Walk;
        CFactory* m_pFactory = nullptr;
    };

    // Each "DoEvent" fills the need and takes a portion of the trough; at
    // the end of the animation the trough is released.
    class CAnimalFeedState : public CAnimalState
    {
        BASE_DECLARE_TYPE(CAnimalFeedState, CAnimalState)
    public:
        using CAnimalState::CAnimalState;
        bool Update(float _fDt) override;
        void Action() override;

    protected:
        virtual CTrough* GetTrough() const = 0;
        virtual void Fill(CAnimal& _animal) const = 0;
    };

    class CAnimalDrinkState : public CAnimalFeedState
    {
        BASE_DECLARE_TYPE(CAnimalDrinkState, CAnimalFeedState)
    public:
        using CAnimalFeedState::CAnimalFeedState;

    protected:
        CTrough* GetTrough() const override;
        void Fill(CAnimal& _animal) const override { _animal.Drink(); }
    };

    class CAnimalEatState : public CAnimalFeedState
    {
        BASE_DECLARE_TYPE(CAnimalEatState, CAnimalFeedState)
    public:
        using CAnimalFeedState::CAnimalFeedState;

    protected:
        CTrough* GetTrough() const override;
        void Fill(CAnimal& _animal) const override { _animal.Eat(); }
    };

    // Hands the product to the factory and waits there until it has made it.
    class CAnimalHarvestedState : public CAnimalState
    {
        BASE_DECLARE_TYPE(CAnimalHarvestedState, CAnimalState)
    public:
        using CAnimalState::CAnimalState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Plays its animation once, then goes on to the next state.
    template <AnimalState::Type TNext>
    class CAnimalTimedState : public CAnimalState
    {
    public:
        using CAnimalState::CAnimalState;
        bool Update(float _fDt) override
        {
            CAnimalState::Update(_fDt);
            if (m_pOwner && GetElapsedTime() >= m_fAnimationLength)
                m_pOwner->ChangeState(TNext);
            return true;
        }
    };

    class CAnimalGetSickState : public CAnimalTimedState<AnimalState::Sick>
    {
        BASE_DECLARE_TYPE(CAnimalGetSickState, CAnimalState)
    public:
        using CAnimalTimedState<AnimalState::Sick>::CAnimalTimedState;
    };

    // Until Marvin cures the animal.
    class CAnimalSickState : public CAnimalState
    {
        BASE_DECLARE_TYPE(CAnimalSickState, CAnimalState)
    public:
        using CAnimalState::CAnimalState;
        bool Update(float _fDt) override;
    };

    class CAnimalGetBetterState : public CAnimalTimedState<AnimalState::Wander>
    {
        BASE_DECLARE_TYPE(CAnimalGetBetterState, CAnimalState)
    public:
        using CAnimalTimedState<AnimalState::Wander>::CAnimalTimedState;
    };

    class CAnimalGrowUpState : public CAnimalTimedState<AnimalState::Wander>
    {
        BASE_DECLARE_TYPE(CAnimalGrowUpState, CAnimalState)
    public:
        using CAnimalTimedState<AnimalState::Wander>::CAnimalTimedState;
    };
}
