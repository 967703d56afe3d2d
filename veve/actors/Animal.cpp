/*
 * An animal actor run by a twelve-state machine whose states the constructor registers.
 * OnDataLoaded finds the alert dummies on the skin and activates the animal, and OnActivated
 * changes it to Idle. Each update while the level is active drains food and water, makes a grown
 * animal sick at zero, and counts down to one pending product in a production state. It also ages
 * a young animal while it is fed and watered. Marvin cures a sick animal carrying the right tool,
 * and a pending product makes the animal want its complex's factory.
 */
#include "veve/actors/Animal.h"

#include "base/Convert.h"
#include "base/Random.h"
#include "base/Range.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/AnimalStates.h"
#include "veve/actors/Factory.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"

namespace Orx
{
    namespace
    {
        // Indexed by AnimalState values: the order must match the enumeration, and s_iStateCount
        // must equal the number of names.
        const char* const s_aszStateNames[] = {"Idle",  "Wander",    "GoToWater", "GoToFood", "GoToMachine", "Drink",
                                               "Eat",   "Harvested", "GetSick",   "Sick",     "GetBetter",   "GrowUp"};
        constexpr std::int32_t s_iStateCount = 12;

        // The rates an animal without data lives by.
        const CAnimalData& DataOf(const Engine::CTypedResourceHandle<CAnimalData>& _hData)
        {
            // Built once on first use. An invalid handle yields these defaults, so callers read
            // rates without testing the handle.
            static const CAnimalData s_Defaults;
            return _hData.IsValidHandle() ? *_hData : s_Defaults;
        }
    }

    Base::CString ConvertToString(AnimalState::Type _eState)
    {
        return StateNameOf(s_aszStateNames, s_iStateCount, _eState, "Cannot convert AnimalState to string");
    }

    AnimalState::Type ConvertToAnimalState(const Base::CString& _strName)
    {
        return static_cast<AnimalState::Type>(StateIdOf(s_aszStateNames, s_iStateCount, _strName, "Animal State"));
    }

    void RegisterAnimalStates(CAnimal& _animal)
    {
        _animal.RegisterState<CAnimalIdleState>(AnimalState::Idle, s_aszStateNames[AnimalState::Idle]);
        _animal.RegisterState<CAnimalWanderState>(AnimalState::Wander, s_aszStateNames[AnimalState::Wander]);
        _animal.RegisterState<CAnimalGoToWaterState>(AnimalState::GoToWater, s_aszStateNames[AnimalState::GoToWater]);
        _animal.RegisterState<CAnimalGoToFoodState>(AnimalState::GoToFood, s_aszStateNames[AnimalState::GoToFood]);
        _animal.RegisterState<CAnimalGoToMachineState>(AnimalState::GoToMachine,
                                                       s_aszStateNames[AnimalState::GoToMachine]);
        _animal.RegisterState<CAnimalDrinkState>(AnimalState::Drink, s_aszStateNames[AnimalState::Drink]);
        _animal.RegisterState<CAnimalEatState>(AnimalState::Eat, s_aszStateNames[AnimalState::Eat]);
        _animal.RegisterState<CAnimalHarvestedState>(AnimalState::Harvested, s_aszStateNames[AnimalState::Harvested]);
        _animal.RegisterState<CAnimalGetSickState>(AnimalState::GetSick, s_aszStateNames[AnimalState::GetSick]);
        _animal.RegisterState<CAnimalSickState>(AnimalState::Sick, s_aszStateNames[AnimalState::Sick]);
        _animal.RegisterState<CAnimalGetBetterState>(AnimalState::GetBetter, s_aszStateNames[AnimalState::GetBetter]);
        _animal.RegisterState<CAnimalGrowUpState>(AnimalState::GrowUp, s_aszStateNames[AnimalState::GrowUp]);
    }

    CAnimal::CAnimal(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_hData(Game::CastGameData<CAnimalData>(_info.m_hData))
    {
        // Starts with a full production period, so the first product takes one whole
        // m_fProductionTime.
        m_fProductionCountdown = DataOf(m_hData).m_fProductionTime;
        RegisterAnimalStates(*this);
    }

    CAnimal::~CAnimal()
    {
        m_AlertJoints.clear();
        m_hData.Release();
    }

    bool CAnimal::Update(float _fDt)
    {
        if (!Game::CGameActor::Update(_fDt))
            return false;
        // While the level is not active, needs, production and growth all pause.
        if (!IsRunningLevelActive())
            return true;
        const CAnimalData& data = DataOf(m_hData);
        const Base::CState* pState = GetCurrentState();
        const CAnimalState* pAnimalState = Base::DynamicCast<CAnimalState>(pState);

        // A sick animal without state (one without skin) keeps its needs.
        if ((!m_bSick && !pState) || (pAnimalState && pAnimalState->ConsumesNeeds()))
        {
            // For example, with m_fFood at 1 and a hunger rate of 0.1 per second, food reaches 0
            // after 10 s of need-consuming updates and is then held at 0.
            m_fFood -= data.m_fHungerRate * _fDt;
            if (m_fFood <= 0.0f)
            {
                m_fFood = 0.0f;
                if (!IsYoung())
                    m_bSick = true;
            }
            m_fWater -= data.m_fThirstRate * _fDt;
            if (m_fWater <= 0.0f)
            {
                m_fWater = 0.0f;
                if (!IsYoung())
                    m_bSick = true;
            }
        }

        // IsTypeOf also matches states derived from the production state. The countdown runs only
        // for a healthy, grown animal with no product waiting, so at most one product is ever
        // pending.
        if (pState && pState->IsTypeOf(CAnimalProductionState::GetStaticType()) && !m_bSick && !IsYoung() &&
            m_uPendingProducts == 0)
        {
            m_fProductionCountdown -= _fDt;
            if (m_fProductionCountdown <= 0.0f)
            {
                m_uPendingProducts = 1;
                // The countdown restarts at the full time, dropping any overshoot from this frame.
                m_fProductionCountdown = data.m_fProductionTime;
            }
        }

        // Growth accrues only while both needs are above zero. Once the accrued time reaches the
        // data's growth time, the animal stops being young.
        if (IsYoung() && m_fFood > 0.0f && m_fWater > 0.0f)
        {
            m_fGrowthTime += _fDt;
            if (data.m_fGrowthTime <= m_fGrowthTime)
                SetYoung(false);
        }
        return true;
    }

    void CAnimal::OnActivated()
    {
        ChangeState(AnimalState::Idle);
    }

    // For example, a young animal asked for Idle gets IdleYoung followed by a random number from
    // the range 1 to 2. The test reads _strName, so the Young suffix does not stop the number
    // being added.
    Base::CString CAnimal::GetAnimationName(const Base::CString& _strName) const
    {
        if (m_bPlainNames)
            return _strName;
        Base::CString strName = _strName;
        if (IsYoung())
            strName += "Young";
        if (_strName == "Idle")
            strName += Base::ConvertToString(Base::CRandom::GetInstance().Range(Base::CRange<std::int32_t>(1, 2)));
        return strName;
    }

    void CAnimal::PlayStateSfx(const Base::CString& _strName)
    {
        // The flag makes any GetAnimationName call during PlaySfx return the name unchanged, so
        // sound names get no Young or number suffix.
        m_bPlainNames = true;
        PlaySfx(_strName);
        m_bPlainNames = false;
    }

    Game::CGameObjectInstanceInfo* CAnimal::CloneInstanceInfo() const
    {
        const CAnimalInstanceInfo* pInfo = Base::DynamicCast<CAnimalInstanceInfo>(GetInstanceInfo(), true);
        // Copies the animal info when the current info is one; otherwise falls back to the base
        // actor's clone.
        return pInfo ? new CAnimalInstanceInfo(*pInfo) : Game::CGameActor::CloneInstanceInfo();
    }

    Game::CGameObjectInstanceInfo* CAnimal::CreateInstanceInfo(const Game::CGameObjectInstanceInfo& _info) const
    {
        if (const CAnimalInstanceInfo* pAnimal = Base::DynamicCast<CAnimalInstanceInfo>(&_info))
            return new CAnimalInstanceInfo(*pAnimal);
        // The placement of a plain info is kept, not only its name and data:
        // an animal made from one stands where it was asked to.
        CAnimalInstanceInfo* pInfo = new CAnimalInstanceInfo();
        // Only the base part is assigned, so the animal-specific fields keep their defaults.
        static_cast<Game::CGameObjectInstanceInfo&>(*pInfo) = _info;
        return pInfo;
    }

    void CAnimal::OnDataLoaded()
    {
        Game::CGameActor::OnDataLoaded();
        const Engine::CSkin* pSkin = GetSkin();
        // Without a skin the animal is never activated and so never enters a state.
        if (!pSkin)
            return;
        m_AlertJoints = FindCornerDummies(*pSkin, "DUMMY_ALERT_", nullptr);
        Activate();
    }

    void CAnimal::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameActor::RenderContent(_pTarget);
        // The sick icon is drawn after the actor's own content; the handle test guards the
        // m_hSickMaterial dereference.
        if (m_bSick && GetSkin() && m_hData.IsValidHandle())
            DrawThroughDummies(_pTarget, *GetSkin(), m_AlertJoints, m_hData->m_hSickMaterial);
    }

    void CAnimal::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    void CAnimal::Interact(CMarvin& _marvin)
    {
        // The animal is cured only when it is sick and Marvin carries the tool named in the data;
        // otherwise Marvin is answered with Idle.
        const bool bCures = m_bSick && CarriesTool(_marvin, DataOf(m_hData).m_strCurringToolName);
        AnswerMarvin(_marvin, bCures ? MarvinState::Cure : MarvinState::Idle);
    }

    Maths::C2DVector<float>& CAnimal::GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                          const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        // Always the animal's own position; the clicked point is ignored.
        _vOut = GetWorldPosition();
        return _vOut;
    }

    void CAnimal::Cure()
    {
        m_bSick = false;
        // Raises each need to at least 0.5 so a cured animal does not fall sick again at once: 0.8
        // stays 0.8, and 0 becomes 0.5.
        m_fFood = std::max(m_fFood, 0.5f);
        m_fWater = std::max(m_fWater, 0.5f);
    }

    bool CAnimal::IsYoung() const
    {
        // True only for an animal instance info with m_bStartAsGrownUp set. Any other info counts
        // as not young, and SetYoung then writes nothing.
        const CAnimalInstanceInfo* pInfo = Base::DynamicCast<CAnimalInstanceInfo>(GetInstanceInfo());
        return pInfo && pInfo->m_bStartAsGrownUp;
    }

    void CAnimal::SetYoung(bool _bYoung)
    {
        if (CAnimalInstanceInfo* pInfo = Base::DynamicCast<CAnimalInstanceInfo>(GetInstanceInfo()))
            pInfo->m_bStartAsGrownUp = _bYoung;
    }

    void CAnimal::TakeProduct()
    {
        if (m_uPendingProducts > 0)
            --m_uPendingProducts;
    }

    bool CAnimal::WantsMachine() const
    {
        const CFactory* pFactory = m_pComplex ? m_pComplex->GetFactory() : nullptr;
        // Needs a pending product and a complex whose factory exists, is not down and has room for
        // output.
        return m_uPendingProducts > 0 && pFactory && !pFactory->IsDown() && pFactory->HasOutputRoom();
    }

    float CAnimal::GetWalkSpeed() const
    {
        const CAnimalData& data = DataOf(m_hData);
        return IsYoung() ? data.m_fYoungWalkSpeed : data.m_fWalkSpeed;
    }
}
