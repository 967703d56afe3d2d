/*
 * Runs an incubator machine as a four-state cycle. Idle waits until Drop has taken a product from
 * Marvin. Produce counts down the production time and hatches an animal into the owning complex,
 * and once the data's cycle count is reached the machine passes through Break into Broken. The
 * actor and its states share m_bInput and m_uHatchedCount through the accessors: Drop sets the
 * flag, Produce clears it on entry, and Hatch counts only the animals it actually made.
 */
#include "veve/actors/Incubator.h"

#include "base/Assert.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/Animal.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"

namespace Orx
{
    namespace
    {
        // Indexed by IncubatorState value, and s_iStateCount must equal its length, so both
        // conversions and the registrations below depend on this order matching the enum.
        const char* const s_aszStateNames[] = {"Idle", "Produce", "Break", "Broken"};
        constexpr std::int32_t s_iStateCount = 4;
    }

    Base::CString ConvertToString(IncubatorState::Type _eState)
    {
        return StateNameOf(s_aszStateNames, s_iStateCount, _eState, "Cannot convert IncubatorState to string");
    }

    IncubatorState::Type ConvertToIncubatorState(const Base::CString& _strName)
    {
        return static_cast<IncubatorState::Type>(StateIdOf(s_aszStateNames, s_iStateCount, _strName, "Incubator State"));
    }

    CIncubator::CIncubator(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_hData(Game::CastGameData<CIncubatorData>(_info.m_hData))
    {
        // Each state is registered under its id, with its name from the table, before Activate is
        // called.
        RegisterState<CIncubatorIdleState>(IncubatorState::Idle, s_aszStateNames[IncubatorState::Idle]);
        RegisterState<CIncubatorProduceState>(IncubatorState::Produce, s_aszStateNames[IncubatorState::Produce]);
        RegisterState<CIncubatorBreakState>(IncubatorState::Break, s_aszStateNames[IncubatorState::Break]);
        RegisterState<CIncubatorBrokenState>(IncubatorState::Broken, s_aszStateNames[IncubatorState::Broken]);
        Activate();
    }

    CIncubator::~CIncubator()
    {
        // Releases the data handle taken in the constructor.
        m_hData.Release();
    }

    void CIncubator::OnActivated()
    {
        ChangeState(IncubatorState::Idle);
    }

    void CIncubator::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    void CIncubator::Interact(CMarvin& _marvin)
    {
        const Base::CState* pState = GetCurrentState();
        // Marvin is told to drop only when all of these hold; short-circuiting means FindCarried
        // is not asked while the incubator is busy or cannot hatch.
        const bool bTakes = pState && pState->GetId() == IncubatorState::Idle && CanHatch() &&
                            FindCarried(_marvin, m_hData->m_hProductInput);
        AnswerMarvin(_marvin, bTakes ? MarvinState::Drop : MarvinState::Idle);
    }

    Maths::C2DVector<float>& CIncubator::GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                             const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vOut = GetWorldPosition();
        return _vOut;
    }

    void CIncubator::Drop(CMarvin& _marvin)
    {
        // At most one product waits: a second drop made before Produce clears the flag takes
        // nothing.
        if (m_bInput || !m_hData.IsValidHandle())
            return;
        m_bInput = ConsumeCarried(_marvin, m_hData->m_hProductInput);
    }

    void CIncubator::Grab(CMarvin& _marvin)
    {
        (void)_marvin;
        Base::Verify(false, "0", "oh my god!");
    }

    bool CIncubator::CanHatch() const
    {
        const Game::CWorldNode* pNode = Game::CGameObject::GetNode();
        // A game instance is needed to create the animal, and a node in a world to place it.
        return m_hData.IsValidHandle() && m_hData->m_hAnimalOutput.IsValidHandle() && m_pComplex &&
               m_pComplex->GetAnimal(0) && pNode && pNode->GetWorld() && Game::CGame::GetInstance();
    }

    void CIncubator::Hatch()
    {
        if (!CanHatch())
            return;
        const CAnimal& model = *m_pComplex->GetAnimal(0);
        CAnimalInstanceInfo info;
        info.m_fLifeTime = Game::CGameObject::s_fLifeTimeUnlimited;
        info.m_bVisible = true;
        info.m_bActive = true;
        info.m_DisplayLayer = model.GetDisplayLayer();
        info.m_Depth = model.GetDepth();
        // The local position is used, and the animal is added under the incubator's parent node,
        // so it stands at the incubator's place as its sibling.
        info.m_vPosition = GetPosition();
        info.m_hData = m_hData->m_hAnimalOutput;
        info.m_strTypeName = "Animal";
        info.m_bStartAsGrownUp = true;
        Game::CGameObject* pObject = Game::CGame::GetInstance()->CreateGameObject(info);
        // An object that is not an animal is deleted, and nothing is counted.
        CAnimal* pAnimal = Base::DynamicCast<CAnimal>(pObject, true);
        if (!pAnimal)
        {
            delete pObject;
            return;
        }
        m_pComplex->AddAnimal(*pAnimal);
        Game::CWorldNode* pNode = Game::CGameObject::GetNode();
        pNode->GetWorld()->AddObject(pNode->GetParentNode(), pAnimal);
        // Counted only after a successful hatch, so a failed one does not use up a cycle.
        ++m_uHatchedCount;
    }

    bool CIncubatorIdleState::Update(float _fDt)
    {
        CIncubatorState::Update(_fDt);
        if (m_pOwner && m_pOwner->HasInput())
            m_pOwner->ChangeState(IncubatorState::Produce);
        return true;
    }

    void CIncubatorProduceState::Enter(Base::CState* _pPreviousState)
    {
        CIncubatorState::Enter(_pPreviousState);
        if (!m_pOwner)
            return;
        const CIncubatorData* pData = m_pOwner->GetIncubatorData().Get();
        // A fresh CIncubatorData supplies the default time when the data is missing. Clearing the
        // input keeps Idle from going back to Produce on the same product.
        m_fCountdown = pData ? pData->m_fProductionTime : CIncubatorData().m_fProductionTime;
        m_pOwner->ClearInput();
    }

    bool CIncubatorProduceState::Update(float _fDt)
    {
        CIncubatorState::Update(_fDt);
        if (!m_pOwner || m_fCountdown < 0.0f)
            return true;
        // Example: a time of 5 with steps of 2 leaves 3, then 1, then -1, so the animal hatches on
        // the third update.
        m_fCountdown -= _fDt;
        if (m_fCountdown > 0.0f)
            return true;
        m_pOwner->Hatch();
        const CIncubatorData* pData = m_pOwner->GetIncubatorData().Get();
        const std::uint32_t uCycles = pData ? pData->m_uCycleCount : CIncubatorData().m_uCycleCount;
        // With a cycle count of 3, the third successful hatch makes the count 3, not below 3, so
        // the machine goes to Break. A failed hatch leaves the count unchanged and returns to
        // Idle.
        m_pOwner->ChangeState(m_pOwner->GetHatchedCount() < uCycles ? IncubatorState::Idle : IncubatorState::Break);
        return true;
    }

    bool CIncubatorBreakState::Update(float _fDt)
    {
        CIncubatorState::Update(_fDt);
        // Waits until m_fAnimationLength of time has elapsed in this state, then enters Broken,
        // which has no update of its own.
        if (m_pOwner && GetElapsedTime() >= m_fAnimationLength)
            m_pOwner->ChangeState(IncubatorState::Broken);
        return true;
    }
}
