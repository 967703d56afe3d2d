/*
 * Maps Marvin's state ids to names, registers his states and implements them. Registration pairs
 * each id with the name at the same index of s_aszNames, so the array must follow the enum order.
 * Idle and Operate wait for an order and switch to Move. Move walks to the front order and, on
 * arrival, hands control to the order's target, whose Interact picks the next state. The timed
 * states guard their Action with TakeMessage and fall back to Idle when their time is up.
 */
#include "veve/actors/MarvinStates.h"

#include "base/Assert.h"
#include "veve/actors/Animal.h"
#include "veve/actors/Factory.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Product.h"
#include "veve/actors/StateNames.h"
#include "veve/actors/Trough.h"
#include "veve/actors/VeveLand.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Orx
{
    namespace
    {
        const char* const s_aszNames[MarvinState::Count] = {
            "Idle",    "Move", "Fix",   "Spray", "Operate", "Activate", "Drop",   "Harvest",
            "HarvestRotten", "Dig", "Seed", "Water", "Shake", "Grab", "PickUp", "Cure"};

        template <class T>
        void Register(CMarvin& _marvin, MarvinState::Type _eState)
        {
            // _eState must be below Count, since it indexes s_aszNames directly.
            _marvin.RegisterState<T>(_eState, s_aszNames[_eState]);
        }
    }

    Base::CString ConvertToString(MarvinState::Type _eState)
    {
        return StateNameOf(s_aszNames, _eState, "MarvinState");
    }

    MarvinState::Type ConvertToMarvinState(const Base::CString& _strText)
    {
        return static_cast<MarvinState::Type>(StateIdOf(s_aszNames, _strText, "Marvin State"));
    }

    void RegisterMarvinStates(CMarvin& _marvin)
    {
        Register<CMarvinIdleState>(_marvin, MarvinState::Idle);
        Register<CMarvinMoveState>(_marvin, MarvinState::Move);
        Register<CMarvinFixState>(_marvin, MarvinState::Fix);
        Register<CMarvinSprayState>(_marvin, MarvinState::Spray);
        Register<CMarvinOperateState>(_marvin, MarvinState::Operate);
        Register<CMarvinActivateState>(_marvin, MarvinState::Activate);
        Register<CMarvinDropState>(_marvin, MarvinState::Drop);
        Register<CMarvinHarvestState>(_marvin, MarvinState::Harvest);
        Register<CMarvinHarvestRottenState>(_marvin, MarvinState::HarvestRotten);
        Register<CMarvinDigState>(_marvin, MarvinState::Dig);
        Register<CMarvinSeedState>(_marvin, MarvinState::Seed);
        Register<CMarvinWaterState>(_marvin, MarvinState::Water);
        Register<CMarvinShakeState>(_marvin, MarvinState::Shake);
        Register<CMarvinGrabState>(_marvin, MarvinState::Grab);
        Register<CMarvinPickUpState>(_marvin, MarvinState::PickUp);
        Register<CMarvinCureState>(_marvin, MarvinState::Cure);
    }

    // --- CMarvinState ---------------------------------------------------------

    bool CMarvinState::TakeMessage(const Engine::CAnimationMessage& _message)
    {
        // Messages are compared by address, so the same message object is taken only once by this
        // state object, while an equal message held elsewhere counts as new.
        if (std::find(m_RunMessages.begin(), m_RunMessages.end(), &_message) != m_RunMessages.end())
            return false;
        m_RunMessages.push_back(&_message);
        return true;
    }

    bool CMarvinState::UpdateTimed(float _fDt, bool _bSpendsToolUse)
    {
        // The qualified call runs the shared update rather than the virtual one, which in a timed
        // state would call UpdateTimed again.
        CMarvinState::Update(_fDt);
        // Without an owner, or before the animation length has elapsed, the state keeps running;
        // since the test is on elapsed time, a length of 0 ends on the first update.
        if (!m_pOwner || GetElapsedTime() < m_fAnimationLength)
            return true;
        // The tool use is spent before leaving, so a tool that runs out is dropped while this
        // state is still current.
        if (_bSpendsToolUse && m_pOwner->GetTool())
            m_pOwner->GetTool()->Use();
        m_pOwner->ChangeState(MarvinState::Idle);
        return true;
    }

    void CMarvinState::ApplyTimeBonus(float _fBonus)
    {
        if (!m_pOwner)
            return;
        const float fLength = m_fAnimationLength;
        // Example: length 2 and bonus 1 give ratio 1.5, so the length becomes 3 and the owner's
        // animation speed ratio 1.5; a length of 0 gives ratio 1 and avoids a division by zero.
        const float fRatio = fLength != 0.0f ? (fLength + _fBonus) / fLength : 1.0f;
        m_fAnimationLength = fRatio * fLength;
        m_pOwner->SetAnimationSpeedRatio(fRatio);
    }

    // --- Waiting and walking -------------------------------------------------

    void CMarvinIdleState::Enter(Base::CState* _pPreviousState)
    {
        CMarvinState::Enter(_pPreviousState);
        if (m_pOwner)
            m_pOwner->ClearTarget();
    }

    bool CMarvinIdleState::Update(float _fDt)
    {
        CMarvinState::Update(_fDt);
        // Any queued order starts a walk; an empty queue leaves Marvin idle.
        if (m_pOwner && m_pOwner->HasOrders())
            m_pOwner->ChangeState(MarvinState::Move);
        return true;
    }

    bool CMarvinOperateState::Update(float _fDt)
    {
        CMarvinState::Update(_fDt);
        if (m_pOwner && m_pOwner->HasOrders())
            m_pOwner->ChangeState(MarvinState::Move);
        return true;
    }

    void CMarvinMoveState::Enter(Base::CState* _pPreviousState)
    {
        CMarvinState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        // Without orders the destination is his own position; Update then switches to Idle before
        // moving.
        m_vDestination = m_pOwner->HasOrders() ? m_pOwner->FrontOrder().m_vDestination : m_pOwner->GetWorldPosition();
        m_vDirection = m_vDestination - m_pOwner->GetWorldPosition();
        // Near-zero offsets are left unnormalised to avoid dividing by a zero length, so the step
        // is about zero. Example: an offset of (3, 4) has length 5 and gives direction (0.6, 0.8).
        if (std::fabs(m_vDirection.x) >= 0.000001f || std::fabs(m_vDirection.y) >= 0.000001f)
        {
            const float fLength = std::sqrt(m_vDirection.x * m_vDirection.x + m_vDirection.y * m_vDirection.y);
            m_vDirection = Maths::C2DVector<float>(m_vDirection.x / fLength, m_vDirection.y / fLength);
        }
    }

    bool CMarvinMoveState::Update(float _fDt)
    {
        CMarvinState::Update(_fDt);
        if (!m_pOwner)
            return true;
        const float fStep = _fDt * m_pOwner->GetSpeed();
        const Maths::C2DVector<float> vStep(m_vDirection.x * fStep, m_vDirection.y * fStep);
        const Maths::C2DVector<float> vPosition = m_pOwner->GetWorldPosition();
        const Maths::C2DVector<float> vLeft = m_vDestination - vPosition;
        // Squared lengths are compared so no square root is needed each frame.
        const float fRemaining = vLeft.x * vLeft.x + vLeft.y * vLeft.y;
        // A queue that is empty by this update ends the walk where he stands.
        if (!m_pOwner->HasOrders())
        {
            m_pOwner->ChangeState(MarvinState::Idle);
            return true;
        }
        // Example: speed 50 and a 0.1 s frame give a step of 5; with 3 units left, 25 is not below
        // 9, so Arrive snaps him onto the destination instead of overshooting.
        if (vStep.x * vStep.x + vStep.y * vStep.y < fRemaining)
        {
            m_pOwner->SetWorldPosition(vPosition + vStep);
            return true;
        }
        Arrive();
        return true;
    }

    // The order leaves the queue after its target chose; a target that
    // changed nothing leaves Marvin in this state, which takes the next
    // order from where he stands.
    void CMarvinMoveState::Arrive()
    {
        m_pOwner->SetWorldPosition(m_vDestination);
        IInteractiveStuff* pTarget = m_pOwner->FrontOrder().GetTarget();
        if (pTarget)
        {
            // The target of the last action must not receive what this
            // order's target does not take (an invisible tool sets none).
            m_pOwner->ClearTarget();
            pTarget->SetAsTarget(*m_pOwner);
            pTarget->Interact(*m_pOwner);
            m_pOwner->PopOrder();
            return;
        }
        // A walk order without a target resets the useful-delivery count before the next order
        // starts.
        m_pOwner->ResetUsefulDeliveries();
        m_pOwner->PopOrder();
        m_pOwner->ChangeState(m_pOwner->HasOrders() ? MarvinState::Move : MarvinState::Idle);
    }

    // --- Timed actions ---------------------------------------------------------

    void CMarvinFixState::Action()
    {
        if (CFactory* pFactory = TargetAs<CFactory>())
            pFactory->RequestRepair();
    }

    void CMarvinActivateState::Action()
    {
        if (CFactory* pFactory = TargetAs<CFactory>())
            pFactory->SetActivated();
    }

    void CMarvinDropState::Action()
    {
        // The target decides what a drop means; a tool target does nothing.
        if (IHasGrabAndDrop* pTarget = TargetAs<IHasGrabAndDrop>())
            pTarget->Drop(*m_pOwner);
    }

    void CMarvinGrabState::Action()
    {
        if (IHasGrabAndDrop* pTarget = TargetAs<IHasGrabAndDrop>())
            pTarget->Grab(*m_pOwner);
    }

    void CMarvinSprayState::Action()
    {
        if (CVeveLand* pPlot = TargetAs<CVeveLand>())
            pPlot->Spray();
    }

    void CMarvinHarvestState::Action()
    {
        if (CVeveLand* pPlot = TargetAs<CVeveLand>())
            m_pOwner->AddProduct(pPlot->Harvest());
    }

    void CMarvinHarvestRottenState::Action()
    {
        if (CVeveLand* pPlot = TargetAs<CVeveLand>())
            delete pPlot->Harvest();
    }

    void CMarvinDigState::Action()
    {
        if (CVeveLand* pPlot = TargetAs<CVeveLand>())
            pPlot->Dig();
    }

    void CMarvinSeedState::Action()
    {
        CVeveLand* pPlot = TargetAs<CVeveLand>();
        // Without a carried tool there is no seed resource, so nothing is planted.
        if (pPlot && m_pOwner->GetTool())
            pPlot->PlantSeed(m_pOwner->GetTool()->GetResource());
    }

    // Water serves both plots and water troughs, so a target of another
    // class is left as it is rather than ending the program.
    void CMarvinWaterState::Action()
    {
        if (!m_pOwner)
            return;
        IInteractiveStuff* pTarget = m_pOwner->GetTarget();
        // The non-strict cast yields null on a mismatch, so each branch is tried in turn.
        if (CVeveLand* pPlot = Base::DynamicCast<CVeveLand>(pTarget))
            pPlot->Water();
        else if (CWaterTrough* pTrough = Base::DynamicCast<CWaterTrough>(pTarget))
            pTrough->Refill();
    }

    void CMarvinCureState::Action()
    {
        if (CAnimal* pAnimal = TargetAs<CAnimal>())
            pAnimal->Cure();
    }
}
