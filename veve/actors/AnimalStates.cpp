/*
 * Runs the animal's states as a loop. Each frame, Idle and Wander pick the next state from
 * sickness, growth, hunger, thirst and a pending product. The GoTo states reserve a trough or the
 * factory and walk there with CAnimalWalk, then enter Drink, Eat or Harvested. Those states
 * release the reservation and return to Wander. Idle, Wander and the GoTo states build on
 * CAnimalProductionState, the others on CAnimalState. Every lookup tolerates a missing complex or
 * member by walking to the current position or skipping the reservation.
 */
#include "veve/actors/AnimalStates.h"

#include "base/Random.h"
#include "base/Range.h"
#include "game/GameZone.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/Factory.h"
#include "veve/actors/Trough.h"

#include <cmath>

namespace Orx
{
    namespace
    {
        // Null at any missing link: no animal, no complex, or a member the complex did not find
        // when it loaded.
        CTrough* WaterTroughOf(const CAnimal* _pAnimal)
        {
            const CAnimalComplex* pComplex = _pAnimal ? _pAnimal->GetComplex() : nullptr;
            return pComplex ? pComplex->GetWaterTrough() : nullptr;
        }

        CTrough* FoodTroughOf(const CAnimal* _pAnimal)
        {
            const CAnimalComplex* pComplex = _pAnimal ? _pAnimal->GetComplex() : nullptr;
            return pComplex ? pComplex->GetFoodTrough() : nullptr;
        }

        CFactory* FactoryOf(const CAnimal* _pAnimal)
        {
            const CAnimalComplex* pComplex = _pAnimal ? _pAnimal->GetComplex() : nullptr;
            return pComplex ? pComplex->GetFactory() : nullptr;
        }

        // A missing trough is as good as a busy one: the animal waits.
        bool IsAvailable(const CTrough* _pTrough)
        {
            return _pTrough && !_pTrough->IsInUse() && !_pTrough->IsEmpty();
        }

        // Cases 1 to 5 of what Idle and Wander do next: true when the animal
        // changed state or must stay where it is.
        bool DecideNeeds(CAnimal& _animal, bool _bYoungAtEntry)
        {
            // The order is the priority: sickness, then growing up, hunger before thirst, then the
            // factory.
            if (_animal.IsSick())
            {
                _animal.ChangeState(AnimalState::GetSick);
                return true;
            }
            // Growing up is seen as a change since the state was entered: an animal that was young
            // at entry and is no longer young. An animal that entered already grown never triggers
            // it.
            if (_bYoungAtEntry && !_animal.IsYoung())
            {
                _animal.ChangeState(AnimalState::GrowUp);
                return true;
            }
            if (_animal.IsHungry())
            {
                if (IsAvailable(FoodTroughOf(&_animal)))
                    _animal.ChangeState(AnimalState::GoToFood);
                // A hungry animal whose food trough is busy still returns true, so it stands still
                // and thirst is not looked at in that frame.
                return true;
            }
            if (_animal.IsThirsty())
            {
                if (IsAvailable(WaterTroughOf(&_animal)))
                    _animal.ChangeState(AnimalState::GoToWater);
                return true;
            }
            const CFactory* pFactory = FactoryOf(&_animal);
            // An animal already assigned to the factory holds it, so this one goes on with Idle or
            // Wander.
            if (_animal.WantsMachine() && pFactory && !pFactory->GetAssignedAnimal())
            {
                _animal.ChangeState(AnimalState::GoToMachine);
                return true;
            }
            return false;
        }
    }

    // --- Shared ---------------------------------------------------------------

    void CAnimalState::Enter(Base::CState* _pPreviousState)
    {
        Game::CGameActorBaseState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        // The name looked up from the state's id chooses both the animation and the sound.
        const Base::CString strName = m_pOwner->GetStateName(GetId());
        // The scope lasts to the end of Enter, so it covers both the animation and the sound.
        const Game::CGameActor::CEnteringScope entering(*m_pOwner, this);
        // Idle, Wander and the feed states time themselves against this returned length.
        m_fAnimationLength = m_pOwner->SetAnimation(strName);
        m_pOwner->PlayStateSfx(strName);
    }

    void CAnimalWalk::Start(CAnimal& _animal, const Maths::C2DVector<float>& _vTarget)
    {
        m_vTarget = _vTarget;
        // The direction is taken from the world position and normalised, so Step can scale it by
        // the speed.
        m_vDirection = _vTarget - _animal.GetWorldPosition();
        const float fLength2 = m_vDirection.x * m_vDirection.x + m_vDirection.y * m_vDirection.y;
        if (fLength2 > 0.0f)
        {
            const float fLength = std::sqrt(fLength2);
            m_vDirection = Maths::C2DVector<float>(m_vDirection.x / fLength, m_vDirection.y / fLength);
        }
        else
        {
            // At zero distance the direction is zero, and the first Step reports arrival because a
            // zero step reaches a zero remainder.
            m_vDirection = Maths::C2DVector<float>(0.0f, 0.0f);
        }
        // Mirrored exactly when walking left; a zero direction counts as facing right.
        if ((m_vDirection.x < 0.0f) != _animal.IsMirrorred())
            _animal.Mirror();
    }

    bool CAnimalWalk::Step(CAnimal& _animal, float _fDt) const
    {
        // For example, dt 0.1 s at speed 30 gives a step of 3 units.
        const float fStep = _fDt * _animal.GetWalkSpeed();
        const Maths::C2DVector<float> vStep(m_vDirection.x * fStep, m_vDirection.y * fStep);
        const Maths::C2DVector<float> vRemaining = m_vTarget - _animal.GetWorldPosition();
        const float fStep2 = vStep.x * vStep.x + vStep.y * vStep.y;
        // Squared lengths are compared to avoid square roots. A step that reaches or passes the
        // target snaps to it exactly: a step of 3 with 2 remaining lands on the target.
        if (fStep2 >= vRemaining.x * vRemaining.x + vRemaining.y * vRemaining.y)
        {
            _animal.SetWorldPosition(m_vTarget);
            return true;
        }
        // The step is added to the local position, while the arrival test uses the world position.
        const float fLength = std::sqrt(fStep2);
        const Maths::C2DVector<float> vPosition = _animal.GetPosition();
        _animal.SetPosition(Maths::C2DVector<float>(vPosition.x + m_vDirection.x * fLength,
                                                    vPosition.y + m_vDirection.y * fLength));
        return false;
    }

    // --- Idle and Wander -----------------------------------------------------

    void CAnimalIdleState::Enter(Base::CState* _pPreviousState)
    {
        CAnimalProductionState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        // Captured on each entry for the growth test in DecideNeeds.
        m_bYoungAtEntry = m_pOwner->IsYoung();
        // Animals placed together must not move in step.
        if (!_pPreviousState)
        {
            // Only for a first state, with no previous one: start at a random point in the
            // animation and shorten the wait to match. A length of 2 s and a cursor of 0.5 s leave
            // 1.5 s before Wander.
            const float fCursor = Base::CRandom::GetInstance().Range(Base::CRange<float>(0.0f, m_fAnimationLength));
            m_pOwner->SetAnimationCursor(fCursor);
            m_fAnimationLength -= fCursor;
        }
    }

    bool CAnimalIdleState::Update(float _fDt)
    {
        CAnimalProductionState::Update(_fDt);
        // A need takes precedence over the idle timer.
        if (!m_pOwner || DecideNeeds(*m_pOwner, m_bYoungAtEntry))
            return true;
        // Idle lasts the animation's remaining length, then the animal wanders.
        if (GetElapsedTime() >= m_fAnimationLength)
            m_pOwner->ChangeState(AnimalState::Wander);
        return true;
    }

    void CAnimalWanderState::Enter(Base::CState* _pPreviousState)
    {
        CAnimalProductionState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        m_bYoungAtEntry = m_pOwner->IsYoung();
        DrawTarget();
        // The duration is the animation length times a random integer drawn from Range(1, 3); a
        // draw of 2 with a 1.5 s animation gives 3 s.
        m_fWanderDuration = m_fAnimationLength * static_cast<float>(Base::CRandom::GetInstance().Range(
                                                     Base::CRange<std::int32_t>(1, 3)));
    }

    void CAnimalWanderState::DrawTarget()
    {
        const CAnimalComplex* pComplex = m_pOwner->GetComplex();
        const Game::CGameZone* pArea = pComplex ? pComplex->GetWanderArea() : nullptr;
        Maths::C2DVector<float> vTarget = m_pOwner->GetWorldPosition();
        // Without a wander area the target is the current position, so each Step arrives at once
        // and draws the same target again.
        if (pArea)
        {
            const Maths::CRect<float> bounds = pArea->GetWorldBounds();
            Base::CRandom& random = Base::CRandom::GetInstance();
            // A random point within the area's world bounds, drawn separately on each axis.
            vTarget.x = random.Range(Base::CRange<float>(bounds.left, bounds.right));
            vTarget.y = random.Range(Base::CRange<float>(bounds.top, bounds.bottom));
        }
        m_Walk.Start(*m_pOwner, vTarget);
    }

    bool CAnimalWanderState::Update(float _fDt)
    {
        CAnimalProductionState::Update(_fDt);
        if (!m_pOwner)
            return true;
        // Reaching a target draws a new one, so the animal keeps walking until the duration ends
        // or a need intervenes.
        if (m_Walk.Step(*m_pOwner, _fDt))
            DrawTarget();
        // Needs are checked after moving, so this frame's step is taken even when the state then
        // changes.
        if (DecideNeeds(*m_pOwner, m_bYoungAtEntry))
            return true;
        if (GetElapsedTime() >= m_fWanderDuration)
            m_pOwner->ChangeState(AnimalState::Idle);
        return true;
    }

    // --- Walking to a trough or the factory ----------------------------------

    void CAnimalGoToTroughState::Enter(Base::CState* _pPreviousState)
    {
        CAnimalProductionState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        // Reserving the trough makes IsAvailable false for other animals until the feed state
        // releases it.
        m_pTrough = GetTrough();
        if (m_pTrough)
            m_pTrough->SetUser(m_pOwner);
        // Without a trough the target is the current position, so the next Step arrives and the
        // arrival state follows.
        m_Walk.Start(*m_pOwner, m_pTrough ? m_pTrough->GetGrabbingPoint() : m_pOwner->GetWorldPosition());
    }

    bool CAnimalGoToTroughState::Update(float _fDt)
    {
        CAnimalProductionState::Update(_fDt);
        // The arrival state follows in the same update in which the walk arrives.
        if (m_pOwner && m_Walk.Step(*m_pOwner, _fDt))
            m_pOwner->ChangeState(GetArrivalState());
        return true;
    }

    CTrough* CAnimalGoToWaterState::GetTrough() const
    {
        return WaterTroughOf(m_pOwner);
    }

    CTrough* CAnimalGoToFoodState::GetTrough() const
    {
        return FoodTroughOf(m_pOwner);
    }

    void CAnimalGoToMachineState::Enter(Base::CState* _pPreviousState)
    {
        CAnimalProductionState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        m_pFactory = FactoryOf(m_pOwner);
        // Assigning the animal marks the factory as taken, so DecideNeeds sends no other animal
        // there.
        if (m_pFactory)
            m_pFactory->SetAssignedAnimal(m_pOwner);
        m_Walk.Start(*m_pOwner, m_pFactory ? m_pFactory->GetWorldPosition() : m_pOwner->GetWorldPosition());
    }

    bool CAnimalGoToMachineState::Update(float _fDt)
    {
        CAnimalProductionState::Update(_fDt);
        // Reaching the factory starts the harvest.
        if (m_pOwner && m_Walk.Step(*m_pOwner, _fDt))
            m_pOwner->ChangeState(AnimalState::Harvested);
        return true;
    }

    // --- At the trough and the factory ---------------------------------------

    bool CAnimalFeedState::Update(float _fDt)
    {
        CAnimalState::Update(_fDt);
        // Feeding lasts one play of the animation; the need itself is filled in Action, not here.
        if (!m_pOwner || GetElapsedTime() < m_fAnimationLength)
            return true;
        // The trough is looked up again rather than kept, and is released so other animals may use
        // it.
        if (CTrough* pTrough = GetTrough())
            pTrough->SetUser(nullptr);
        m_pOwner->ChangeState(AnimalState::Wander);
        return true;
    }

    void CAnimalFeedState::Action()
    {
        if (!m_pOwner)
            return;
        // The need is filled first, then the trough is consumed.
        Fill(*m_pOwner);
        if (CTrough* pTrough = GetTrough())
            pTrough->Consume();
    }

    CTrough* CAnimalDrinkState::GetTrough() const
    {
        return WaterTroughOf(m_pOwner);
    }

    CTrough* CAnimalEatState::GetTrough() const
    {
        return FoodTroughOf(m_pOwner);
    }

    void CAnimalHarvestedState::Enter(Base::CState* _pPreviousState)
    {
        CAnimalState::Enter(_pPreviousState);
        if (CFactory* pFactory = FactoryOf(m_pOwner))
        {
            // Arrival hands the input to the factory and starts its production.
            pFactory->AddInput();
            pFactory->ChangeState(FactoryState::Produce);
        }
    }

    bool CAnimalHarvestedState::Update(float _fDt)
    {
        CAnimalState::Update(_fDt);
        if (!m_pOwner)
            return true;
        CFactory* pFactory = FactoryOf(m_pOwner);
        const Base::CState* pFactoryState = pFactory ? pFactory->GetCurrentState() : nullptr;
        // The animal waits while the factory is in Produce; any other state, or no factory, ends
        // the harvest.
        if (pFactoryState && pFactoryState->GetId() == FactoryState::Produce)
            return true;
        // The pending product is counted as taken, and the factory is freed for the next animal.
        m_pOwner->TakeProduct();
        if (pFactory)
            pFactory->SetAssignedAnimal(nullptr);
        m_pOwner->ChangeState(AnimalState::Wander);
        return true;
    }

    // --- Sickness ----------------------------------------------------------------

    bool CAnimalSickState::Update(float _fDt)
    {
        CAnimalState::Update(_fDt);
        // Sick lasts until something clears the flag, such as Cure, and then GetBetter follows.
        if (m_pOwner && !m_pOwner->IsSick())
            m_pOwner->ChangeState(AnimalState::GetBetter);
        return true;
    }
}
