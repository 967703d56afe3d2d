/*
 * Runs a crop actor through growth, harvest and infestation. Plant sets the stage duration, the
 * water rate and the infestation countdown; the Idle state then drinks plot water and advances
 * stages through a pushed Transition state. Update counts the countdown down, then spreads
 * infestation to nearby plots once the crop has been infested long enough, while Idle switches to
 * Eaten. Harvest makes a product from the data and replants on the same plot or, with no cycles
 * left, leaves it.
 */
#include "veve/actors/Seed.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Random.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "engine/render/RenderTarget.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/Product.h"
#include "veve/actors/StateNames.h"
#include "veve/actors/VeveLand.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Orx
{
    namespace
    {
        // Indexed by SeedState values, so the order must follow the enumeration; these names are
        // both the registered state names and the prefixes of the animation names.
        const char* const s_aszNames[SeedState::Count] = {"Idle", "Transition", "Eaten"};

        float RandomUpTo(float _fBonus)
        {
            return Base::CRandom::GetInstance().Range(Base::CRange<float>(0.0f, _fBonus));
        }
    }

    Base::CString ConvertToString(SeedState::Type _eState)
    {
        return StateNameOf(s_aszNames, _eState, "SeedState");
    }

    SeedState::Type ConvertToSeedState(const Base::CString& _strText)
    {
        return static_cast<SeedState::Type>(StateIdOf(s_aszNames, _strText, "Seed State"));
    }

    CSeed::CSeed(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_hData(Game::CastGameData<CSeedData>(_info.m_hData))
    {
        RegisterState<CSeedIdleState>(SeedState::Idle, s_aszNames[SeedState::Idle]);
        RegisterState<CSeedTransitionState>(SeedState::Transition, s_aszNames[SeedState::Transition]);
        RegisterState<CSeedEatenState>(SeedState::Eaten, s_aszNames[SeedState::Eaten]);
    }

    CSeed::~CSeed()
    {
        m_pPlot = nullptr;
        m_hData.Release();
    }

    const CSeedData& CSeed::Data() const
    {
        static const CSeedData s_Defaults;
        return m_hData.IsValidHandle() ? *m_hData : s_Defaults;
    }

    bool CSeed::Update(float _fDt)
    {
        if (!Game::CGameActor::Update(_fDt))
            return false;
        if (!m_bInfested)
        {
            // A negative countdown means none is pending. Example: a countdown of 0.5 with steps
            // of 0.3 infests on the second step.
            if (m_fInfestationCountdown >= 0.0f)
            {
                m_fInfestationCountdown -= _fDt;
                if (m_fInfestationCountdown <= 0.0f)
                    Infest();
            }
        }
        else
        {
            m_fInfestedTime += _fDt;
            // Once the infested time reaches InfestationTime, spreading repeats on every update
            // while the crop stays infested.
            if (Data().m_fInfestationTime <= m_fInfestedTime)
                SpreadInfestation();
        }
        return true;
    }

    Base::CString CSeed::GetAnimationName(const Base::CString& _strName) const
    {
        // Example: Idle in stage 2 gives Idle2, matching the data's animation names.
        return _strName + Base::ConvertToString(m_iGrowthStage);
    }

    void CSeed::OnDataLoaded()
    {
        Game::CGameActor::OnDataLoaded();
        Engine::CSkin* pSkin = GetSkin();
        if (!pSkin)
            return;
        // In 64 bits: a "BonusCycles" of 4294967295 must not make the
        // modulus 0, nor a large "MinCycles" overflow.
        const std::uint64_t uRandom = static_cast<std::uint64_t>(Base::CRandom::GetInstance().Rand());
        // Example: BonusCycles 5 and MinCycles 5 take Rand modulo 6, which is 0 to 5, plus 5, so 5
        // to 10 harvests are left.
        const std::int64_t iCycles = static_cast<std::int64_t>(uRandom % (std::uint64_t(Data().m_uBonusCycles) + 1)) +
                                     Data().m_iMinCycles;
        // Clamped only at the top, so a negative MinCycles can still give a negative count, which
        // Harvest treats like 0.
        m_iCycles = static_cast<std::int32_t>(std::min<std::int64_t>(iCycles, std::numeric_limits<std::int32_t>::max()));

        Engine::CJoint* pRoot = pSkin->GetSkeleton() ? pSkin->GetSkeleton()->GetRootJoint() : nullptr;
        // Joints DUMMY_ALERT_0 to DUMMY_ALERT_3 of the skeleton; any joint not found, or a missing
        // skeleton, stays null and disables the alert.
        for (std::size_t i = 0; i < m_AlertJoints.size(); ++i)
            m_AlertJoints[i] =
                pRoot ? pRoot->FindDescendantByLeafName("DUMMY_ALERT_" + Base::ConvertToString(std::int32_t(i))) : nullptr;
    }

    void CSeed::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameActor::RenderContent(_pTarget);
        const CSeedData& data = Data();
        const Engine::CTypedResourceHandle<Engine::CMaterial>* pMaterial = nullptr;
        // Thirst wins over infestation when both apply; a crop without a plot can show only the
        // infestation alert.
        if (m_pPlot && m_pPlot->GetWater() == 0.0f)
            pMaterial = &data.m_hThirstAlertMaterial;
        else if (m_bInfested)
            pMaterial = &data.m_hInfestedAlertMaterial;
        Engine::CSkin* pSkin = GetSkin();
        if (!pMaterial || !pMaterial->IsValidHandle() || !pSkin || !_pTarget)
            return;
        if (std::any_of(m_AlertJoints.begin(), m_AlertJoints.end(), [](const Engine::CJoint* _p) { return !_p; }))
            return;
        const Maths::C3DVector vPivot = pSkin->GetPivot();
        std::array<Maths::C2DVector<float>, 4> corners;
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            const Maths::C3DVector vJoint = m_AlertJoints[i]->GetWorldMatrix().GetTranslation();
            // Corners are taken relative to the skin's pivot, and depth is dropped.
            corners[i] = Maths::C2DVector<float>(vJoint.x - vPivot.x, vJoint.y - vPivot.y);
        }
        _pTarget->DrawQuadrilateral(corners[0], corners[1], corners[2], corners[3], *pMaterial, Base::CColor::White());
    }

    float CSeed::GetStageDuration() const
    {
        // Example: MinGrowTime 5 and BonusGrowTime 5 give a duration from 5 to 10 seconds.
        return Data().m_fMinGrowTime + RandomUpTo(Data().m_fBonusGrowTime);
    }

    void CSeed::DrawInfestationCountdown()
    {
        const CSeedData& data = Data();
        // InfestationRisk is the chance that a countdown is drawn at all; otherwise -1 means none
        // is pending.
        if (Base::CRandom::GetInstance().Chance(data.m_fInfestationRisk))
            m_fInfestationCountdown = data.m_fMinTimeBeforeInfestation + RandomUpTo(data.m_fBonusTimeBeforeInfestation);
        else
            m_fInfestationCountdown = -1.0f;
    }

    void CSeed::Plant(CVeveLand& _plot)
    {
        const CSeedData& data = Data();
        m_iGrowthStage = 0;
        m_fStageDuration = GetStageDuration();
        // A stage without duration is over at once: it has no time to drink
        // in, and a rate over zero would make the plot's water not a number.
        const float fWaterNeeded = data.m_fMinWaterNeeded + RandomUpTo(data.m_fBonusWaterNeeded);
        // Example: 7.5 water over a 5 second stage gives a rate of 1.5 per second, which Idle
        // consumes while the crop grows.
        m_fWaterRate = m_fStageDuration > 0.0f ? fWaterNeeded / m_fStageDuration : 0.0f;
        m_pPlot = &_plot;
        Activate();
        ChangeState(SeedState::Idle);
        m_fGrowthFactor = 1.0f;
        DrawInfestationCountdown();
    }

    CProduct* CSeed::Harvest()
    {
        CProduct* pProduct = nullptr;
        Game::CGame* pGame = Game::CGame::GetInstance();
        // Without a grown crop, product data or game, no product is made, but a cycle is still
        // spent below.
        if (IsGrown() && Data().m_hProductGrown.IsValidHandle() && pGame)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_vPosition = GetPosition();
            info.m_fLifeTime = -1.0f;
            info.m_hData = Data().m_hProductGrown;
            info.m_Depth = GetDepth();
            info.m_strTypeName = "Product";
            info.m_bVisible = true;
            info.m_bActive = true;
            pProduct = Base::DynamicCast<CProduct>(pGame->CreateGameObject(info), true);
        }
        // Example: with 1 cycle left, the first harvest replants and drops the count to 0; the
        // next one removes the crop from its plot.
        if (m_iCycles <= 0)
        {
            // Removes only when the plot still holds this crop, so a crop that has already been
            // replaced does not clear its successor.
            if (m_pPlot && m_pPlot->GetSeed() == this)
                m_pPlot->RemoveSeed();
        }
        else
        {
            --m_iCycles;
            if (m_pPlot)
                Plant(*m_pPlot);
        }
        return pProduct;
    }

    void CSeed::Cure()
    {
        m_bInfested = false;
        DrawInfestationCountdown();
    }

    void CSeed::Infest()
    {
        m_fInfestedTime = 0.0f;
        m_bInfested = true;
    }

    bool CSeed::CanGrow() const
    {
        // Stages 0 to 2 always grow; a grown crop grows into rotting only when the data allows it,
        // and stage 5 never grows.
        if (m_iGrowthStage >= 0 && m_iGrowthStage <= 2)
            return true;
        return (m_iGrowthStage == 3 || m_iGrowthStage == 4) && Data().m_bCanRot;
    }

    void CSeed::NextStage()
    {
        if (!CanGrow())
            return;
        ++m_iGrowthStage;
        m_fStageDuration = GetStageDuration();
        if (IsGrown())
            m_fStageDuration = Data().m_fTimeToRot * 0.5f;
    }

    float CSeed::GetGrowthFactor() const
    {
        // A grown crop ignores the factor; every other stage, rotten included, uses it.
        return IsGrown() ? 1.0f : m_fGrowthFactor;
    }

    void CSeed::SpreadInfestation()
    {
        Game::CWorldNode* pNode = m_pPlot ? m_pPlot->GetNode() : nullptr;
        Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr;
        // Only plots listed in the tile manager's first cell are examined.
        if (!pWorld || !pWorld->GetTileManager() || pWorld->GetTileManager()->GetCellCount() == 0)
            return;
        const Maths::CRect<float> own = m_pPlot->GetWorldBounds();
        const float fWidth = own.right - own.left;
        const float fX = (own.left + own.right) * 0.5f;
        const float fY = (own.top + own.bottom) * 0.5f;
        for (Game::CGameObject* pObject : pWorld->GetTileManager()->GetCellAt(0))
        {
            CVeveLand* pPlot = Base::DynamicCast<CVeveLand>(pObject);
            if (!pPlot)
                continue;
            const Maths::CRect<float> bounds = pPlot->GetWorldBounds();
            const float fDx = (bounds.left + bounds.right) * 0.5f - fX;
            const float fDy = (bounds.top + bounds.bottom) * 0.5f - fY;
            // Example: an own width of 2 reaches centres up to 2 away, such as 1.5 (2.25 ≤ 4); the
            // own plot, at distance 0, qualifies too if it is listed.
            if (fDx * fDx + fDy * fDy <= fWidth * fWidth)
                pPlot->Infest();
        }
    }

    // --- States --------------------------------------------------------------------

    void CSeedIdleState::Enter(Base::CState* _pPreviousState)
    {
        CSeedState::Enter(_pPreviousState);
        m_fProgress = 0.0f;
    }

    bool CSeedIdleState::Update(float _fDt)
    {
        CSeedState::Update(_fDt);
        CSeed* pSeed = m_pOwner;
        if (!pSeed)
            return true;
        // The infested time, not the infested flag, decides when the crop is eaten.
        if (pSeed->GetInfestedTime() >= pSeed->Data().m_fInfestationTime)
        {
            pSeed->ChangeState(SeedState::Eaten);
            return true;
        }
        CVeveLand* pPlot = pSeed->GetPlot();
        // A dry plot, or no plot, halts both progress and drinking; the eaten check above still
        // runs.
        if (!pPlot || pPlot->GetWater() == 0.0f)
            return true;
        // Progress accumulates before the CanGrow check, so it keeps rising in a stage that cannot
        // advance.
        m_fProgress += _fDt * pSeed->GetGrowthFactor();
        if (!pSeed->CanGrow())
            return true;
        // Only stages 0 to 2 drink; grown and rotten crops take no water.
        if (!pSeed->IsGrown() && !pSeed->IsRotten())
            pPlot->ConsumeWater(_fDt * pSeed->GetWaterRate());
        // Transition is pushed on top of Idle, so popping it in Transition's update hands control
        // back to Idle.
        if (pSeed->GetCurrentStageDuration() <= m_fProgress)
        {
            pSeed->NextStage();
            pSeed->PushState(SeedState::Transition);
        }
        return true;
    }

    bool CSeedTransitionState::Update(float _fDt)
    {
        CSeedState::Update(_fDt);
        if (m_pOwner && GetElapsedTime() >= m_fAnimationLength)
            m_pOwner->PopState();
        return true;
    }

    bool CSeedEatenState::Update(float _fDt)
    {
        CSeedState::Update(_fDt);
        if (!m_pOwner || GetElapsedTime() < m_fAnimationLength)
            return true;
        CVeveLand* pPlot = m_pOwner->GetPlot();
        if (pPlot && pPlot->GetSeed() == m_pOwner)
            pPlot->RemoveSeed();
        // False after the crop leaves its plot, on this update and every later one.
        return false;
    }
}
