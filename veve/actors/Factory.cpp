/*
 * Runs a production machine as a small state stack. Idle starts a cycle when the rules allow it,
 * and Produce turns one set of input stocks into one stored product before handing back to Idle. A
 * breakdown pushes Down over Produce. Once the repair is requested, Repair plays its animation,
 * draws a new breakdown count and pops back to Produce. Interact reads the stocks, store, down
 * flag and Marvin's tool to choose Marvin's next state, and Drop and Grab then move the products.
 */
#include "veve/actors/Factory.h"

#include "base/Assert.h"
#include "base/Random.h"
#include "base/Range.h"
#include "engine/animation/Skin.h"
#include "engine/application/Application.h"
#include "engine/sound/SoundPlayer.h"
#include "game/GameObjectData.h"
#include "maths/MathUtils.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Product.h"

namespace Orx
{
    namespace
    {
        // Indexed by FactoryState id, both at registration and in the conversions, so the order
        // must follow the enum.
        const char* const s_aszStateNames[] = {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"};
        // What one input slot takes from Marvin at the most, whatever its
        // quantity.
        constexpr std::uint32_t s_uMaxDropped = 3;
    }

    Base::CString ConvertToString(FactoryState::Type _eState)
    {
        // 5 is the length of s_aszStateNames and must change with it.
        return StateNameOf(s_aszStateNames, 5, _eState, "Cannot convert FactoryState to string");
    }

    FactoryState::Type ConvertToFactoryState(const Base::CString& _strName)
    {
        return static_cast<FactoryState::Type>(StateIdOf(s_aszStateNames, 5, _strName, "Factory State"));
    }

    CFactory::CFactory(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_hData(Game::CastGameData<CFactoryData>(_info.m_hData)),
          m_OutputZone(Maths::CRect<float>::Zero()), m_InputZone(Maths::CRect<float>::Zero())
    {
        // Before the data is loaded this draws from the defaults, giving 2 + Rand() % 3, so 2 to 4
        // cycles; OnDataLoaded draws again once the data is there.
        ResetBreakdown();
        RegisterState<CFactoryIdleState>(FactoryState::Idle, s_aszStateNames[FactoryState::Idle]);
        RegisterState<CFactoryProduceState>(FactoryState::Produce, s_aszStateNames[FactoryState::Produce]);
        RegisterState<CFactoryProductionBlockedState>(FactoryState::ProductionBlocked,
                                                      s_aszStateNames[FactoryState::ProductionBlocked]);
        RegisterState<CFactoryDownState>(FactoryState::Down, s_aszStateNames[FactoryState::Down]);
        RegisterState<CFactoryRepairState>(FactoryState::Repair, s_aszStateNames[FactoryState::Repair]);
        Activate();
    }

    CFactory::~CFactory()
    {
        // The store owns its products, so they are deleted here; products given to Marvin by Grab
        // are no longer in it.
        DeleteProducts(m_OutputStore);
        m_hData.Release();
    }

    void CFactory::OnActivated()
    {
        // A reactivated factory keeps the state it was in.
        if (!GetCurrentState())
            ChangeState(FactoryState::Idle);
    }

    void CFactory::OnDataLoaded()
    {
        Game::CGameActor::OnDataLoaded();
        // The draw at construction saw the defaults when the data came later.
        if (m_hData.IsValidHandle() && !m_bDrawnFromLoadedData)
            ResetBreakdown();
        // Each load resets every slot to an empty stock, one per input kind, or none without data;
        // this happens before the skin check, so a skinless machine still has slots.
        const std::size_t uInputCount = m_hData.IsValidHandle() ? m_hData->m_InputProducts.size() : 0;
        m_InputStocks.assign(uInputCount, 0);
        const Engine::CSkin* pSkin = GetSkin();
        if (!pSkin)
            return;

        m_OutputZone = ComputeOutputZone(*pSkin, m_OutputDummies);
        std::vector<Maths::C2DVector<float>> points;
        m_InputDummies.clear();
        m_SignDummies.clear();
        for (std::size_t i = 0; i < uInputCount; ++i)
        {
            // Slot 1 looks for joints named from "DUMMY_IN_1_" and "DUMMY_SIGN_1_".
            const Base::CString strIndex = Base::ConvertToString(static_cast<std::uint32_t>(i)) + "_";
            // Only the input dummies add their corners to points; the signs pass null and do not
            // widen the input zone.
            m_InputDummies.push_back(FindCornerDummies(*pSkin, "DUMMY_IN_" + strIndex, &points));
            m_SignDummies.push_back(FindCornerDummies(*pSkin, "DUMMY_SIGN_" + strIndex, nullptr));
        }
        // The input zone is the box round every input slot's corners, in local space; Marvin is
        // sent to its centre unless he clicks the output zone.
        m_InputZone = Maths::ComputeBoundingBox(points);
        m_vInteractionPoint = CentreOf(m_InputZone);
    }

    void CFactory::DrawPicture(Engine::CRenderTarget* _pTarget, const std::vector<Engine::CJoint*>& _dummies,
                               const Engine::CTypedResourceHandle<Engine::CMaterial>* _pMaterial) const
    {
        // A null material from FillPicture draws nothing.
        if (_pMaterial)
            DrawThroughDummies(_pTarget, *GetSkin(), _dummies, *_pMaterial);
    }

    void CFactory::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameActor::RenderContent(_pTarget);
        if (!GetSkin() || !m_hData.IsValidHandle())
            return;
        const CFactoryData& data = *m_hData;
        for (std::size_t i = 0; i < m_InputStocks.size() && i < m_InputDummies.size(); ++i)
        {
            if (i < data.m_InputMaterials.size())
                DrawPicture(_pTarget, m_InputDummies[i], FillPicture(data.m_InputMaterials[i], m_InputStocks[i]));
        }
        // The output picture is chosen by the number of products in the store.
        DrawPicture(_pTarget, m_OutputDummies, FillPicture(data.m_OutputMaterials, m_OutputStore.size()));
        for (std::size_t i = 0; i < m_InputStocks.size() && i < m_SignDummies.size() && i < data.m_Quantities.size();
             ++i)
        {
            // Signed 64-bit, so a stock above its quantity gives a negative count instead of
            // wrapping. With quantity 3 and stock 1, 2 are missing and the sign shows that
            // picture; with stock 3 or more it shows the OK material.
            const std::int64_t iMissing =
                static_cast<std::int64_t>(data.m_Quantities[i]) - static_cast<std::int64_t>(m_InputStocks[i]);
            if (iMissing <= 0)
                DrawPicture(_pTarget, m_SignDummies[i], &data.m_hMaterialOK);
            else
                DrawPicture(_pTarget, m_SignDummies[i],
                            FillPicture(data.m_SignMaterials, static_cast<std::size_t>(iMissing)));
        }
    }

    Maths::CRect<float> CFactory::GetLocalBounds() const
    {
        return Maths::GetBoundingRect({m_InputZone, m_OutputZone, Game::CGameActor::GetLocalBounds()});
    }

    Maths::C2DVector<float>& CFactory::GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                           const Maths::C2DVector<float>& _vClicked) const
    {
        const Maths::C2DVector<float> vWorld = GetWorldPosition();
        // Both zones are local, so the world position is added before comparing with the click and
        // when giving the point.
        if (IsInZone(m_OutputZone, vWorld, _vClicked))
            _vOut = CentreOf(m_OutputZone) + vWorld;
        else
            _vOut = m_vInteractionPoint + vWorld;
        return _vOut;
    }

    void CFactory::SetAsTarget(CMarvin& _marvin)
    {
        // Nothing in this code clears the flag again, so a machine that needs Marvin can start and
        // keep producing from then on.
        m_bMarvinHasCome = true;
        _marvin.SetTarget(*this);
    }

    void CFactory::Interact(CMarvin& _marvin)
    {
        _marvin.CountUsefulDelivery();
        const Maths::C2DSize<float> zoneSize = m_OutputZone.GetSize();
        // A zero-area output zone, such as one without output dummies, never catches Marvin, so he
        // is always handled as being at the inputs.
        if (zoneSize.width * zoneSize.height != 0.0f &&
            IsInZone(m_OutputZone, GetWorldPosition(), _marvin.Game::CGameObject::GetWorldPosition()))
        {
            // In the output zone Marvin only grabs or goes idle; the repair, operate and drop
            // cases below are never reached from there.
            if (!m_OutputStore.empty() && _marvin.HasCargoRoom())
            {
                _marvin.ChangeState(MarvinState::Grab);
                return;
            }
            _marvin.ChangeState(MarvinState::Idle);
            _marvin.ResetUsefulDeliveries();
            return;
        }
        const CFactoryData* pData = m_hData.Get();
        // At a broken machine without the right tool, Operate and Activate are skipped, but Marvin
        // may still drop products below.
        if (m_bDown)
        {
            // An unset tool name names no tool: a nameless tool repairs
            // nothing.
            const CMarvinTool* pTool = _marvin.GetTool();
            if (pTool && pData && !pData->m_strRepairToolName.IsEmpty() &&
                pTool->GetName() == pData->m_strRepairToolName)
            {
                _marvin.ChangeState(MarvinState::Fix);
                return;
            }
        }
        else if (NeedsMarvin() && HasOutputRoom() && HasAllInputs())
        {
            _marvin.ChangeState(MarvinState::Operate);
            return;
        }
        else if (HasOutputRoom() && pData && pData->m_InputProducts.empty() && GetCurrentState() &&
                 GetCurrentState()->GetId() == FactoryState::Idle)
        {
            _marvin.ChangeState(MarvinState::Activate);
            return;
        }

        // This uses the same test as Drop, so choosing Drop means at least one carried product
        // will be taken.
        for (std::uint32_t i = 0; i < _marvin.GetProductCount(); ++i)
        {
            const std::int32_t iSlot = FindSlot(*_marvin.GetProduct(i));
            if (iSlot >= 0 && m_InputStocks[iSlot] < s_uMaxDropped)
            {
                _marvin.ChangeState(MarvinState::Drop);
                return;
            }
        }
        _marvin.ChangeState(MarvinState::Idle);
        _marvin.ResetUsefulDeliveries();
    }

    std::int32_t CFactory::FindSlot(const CProduct& _product) const
    {
        if (!m_hData.IsValidHandle() || !_product.GetData().IsValidHandle())
            return -1;
        const auto& kinds = m_hData->m_InputProducts;
        // Only slots that have a stock: the data may name more than the
        // machine has set up.
        for (std::size_t i = 0; i < kinds.size() && i < m_InputStocks.size(); ++i)
        {
            // The first matching kind wins, so a kind named twice in the data only ever fills its
            // first slot.
            if (kinds[i] == _product.GetData())
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    void CFactory::Drop(CMarvin& _marvin)
    {
        std::uint32_t i = 0;
        // i advances only past a product that stays; after a removal the same index is read again,
        // for the product that now sits there, if any.
        while (i < _marvin.GetProductCount())
        {
            CProduct* pProduct = _marvin.GetProduct(i);
            const std::int32_t iSlot = FindSlot(*pProduct);
            if (iSlot < 0 || m_InputStocks[iSlot] >= s_uMaxDropped)
            {
                ++i;
                continue;
            }
            // The product is taken off Marvin before it is deleted, and only the slot's count
            // remembers it.
            _marvin.RemoveProduct(pProduct);
            delete pProduct;
            ++m_InputStocks[iSlot];
            // Marks a delivery; StartCycle clears it.
            m_bActivated = true;
        }
    }

    void CFactory::Grab(CMarvin& _marvin)
    {
        GiveNewest(m_OutputStore, _marvin);
    }

    bool CFactory::HasOutputRoom() const
    {
        const std::uint32_t uSize = m_hData.IsValidHandle() ? m_hData->m_uOutputSize : 0;
        // With an output size of 2 and no extra, there is room while the store holds 0 or 1;
        // without data the size is 0 and there is never room. Widening to 64 bits keeps the sum
        // from wrapping.
        return m_OutputStore.size() < static_cast<std::uint64_t>(uSize) + FactoryExtraOutputSize;
    }

    void CFactory::AddInput()
    {
        if (!Base::Verify(!m_InputStocks.empty(), "!m_InputStocks.empty()",
                          "A product was added to a factory without input slot"))
            return;
        ++m_InputStocks[0];
    }

    float CFactory::GetEntropyProduced() const
    {
        return m_hData.IsValidHandle() ? m_hData->m_fEntropyProduced : 0.0f;
    }

    bool CFactory::NeedsMarvin() const
    {
        // Without data the machine counts as needing Marvin.
        return !m_hData.IsValidHandle() || m_hData->m_bNeedsMarvin;
    }

    bool CFactory::HasAllInputs() const
    {
        // Slot count and quantity count must agree; with both empty the loop is skipped and the
        // result is true.
        if (!m_hData.IsValidHandle() || m_InputStocks.size() != m_hData->m_Quantities.size())
            return false;
        for (std::size_t i = 0; i < m_InputStocks.size(); ++i)
        {
            if (m_InputStocks[i] < m_hData->m_Quantities[i])
                return false;
        }
        return true;
    }

    bool CFactory::CanStartProduction() const
    {
        // A Marvin machine starts once Marvin has come. A machine without slots and without a
        // Marvin requirement starts once activated. Any machine with slots starts once every stock
        // reaches its quantity, even without Marvin.
        if (NeedsMarvin() && m_bMarvinHasCome)
            return true;
        if (!NeedsMarvin() && m_bActivated && m_InputStocks.empty())
            return true;
        return !m_InputStocks.empty() && HasAllInputs();
    }

    bool CFactory::CanKeepProducing() const
    {
        // When this turns false mid-cycle, Produce pushes Idle over itself.
        return !NeedsMarvin() || m_bMarvinHasCome;
    }

    void CFactory::StartCycle()
    {
        // Produce arranges a breakdown once this reaches 0 at the start of a cycle.
        --m_uCyclesBeforeBreakdown;
        for (std::size_t i = 0; i < m_InputStocks.size(); ++i)
        {
            const std::uint32_t uQuantity = i < m_hData->m_Quantities.size() ? m_hData->m_Quantities[i] : 0;
            // std::min stops each stock at 0: a stock of 1 against a quantity of 3 loses 1 and
            // ends at 0, and a slot with no quantity loses nothing.
            m_InputStocks[i] -= std::min(m_InputStocks[i], uQuantity);
        }
        m_bActivated = false;
    }

    void CFactory::ResetBreakdown()
    {
        const std::uint32_t uMin = m_hData.IsValidHandle() ? m_hData->m_uMinCycleCount : 2;
        const std::uint32_t uMaxBonus = m_hData.IsValidHandle() ? m_hData->m_uMaxBonusCycleCount : 2;
        // 64 bits: a bonus of 4294967295 must not make the divisor 0.
        const std::uint64_t uSpan = static_cast<std::uint64_t>(uMaxBonus) + 1;
        const std::uint64_t uRandom = static_cast<std::uint64_t>(Base::CRandom::GetInstance().Rand());
        m_uCyclesBeforeBreakdown =
            uMin + static_cast<std::uint32_t>(uRandom % uSpan) + static_cast<std::uint32_t>(FactoryBonusCycles);
        // Lets OnDataLoaded know whether this draw must be redone once the data arrives.
        m_bDrawnFromLoadedData = IsDataReady();
        m_bRepairRequested = false;
        m_bDown = false;
    }

    std::uint32_t CFactory::GetCyclesBeforeBreakdown() const
    {
        // A machine without data or not breakable reports 1, so Produce never sees 0 and never
        // breaks down.
        return m_hData.IsValidHandle() && m_hData->m_bBreakable ? m_uCyclesBeforeBreakdown : 1;
    }

    void CFactory::OutputProduct()
    {
        if (!m_hData.IsValidHandle() || !m_hData->m_hOutputProduct.IsValidHandle())
            return;
        CProduct* pProduct = MakeProduct(*this, m_hData->m_hOutputProduct);
        if (!pProduct)
            return;
        // The store is not checked for room here; Idle only enters Produce when HasOutputRoom
        // holds.
        m_OutputStore.push_back(pProduct);
        Engine::CSoundPlayer* pPlayer = Engine::CApplication::GetInstance()->GetSoundPlayer();
        if (pPlayer && m_hData->m_hSound.IsValidHandle())
            pPlayer->Play(m_hData->m_hSound, false, 0.0f);
    }

    bool CFactoryIdleState::Update(float _fDt)
    {
        CFactoryState::Update(_fDt);
        CFactory* pFactory = GetActor();
        if (pFactory->CanStartProduction())
        {
            // A deeper stack means this Idle was pushed over a running Produce, so popping resumes
            // that cycle instead of starting a new one.
            if (pFactory->GetStateCount() > 1)
            {
                pFactory->PopState();
                return true;
            }
            if (pFactory->HasOutputRoom())
            {
                pFactory->ChangeState(FactoryState::Produce);
                return true;
            }
        }
        // Blocking depends only on room, whether or not production could start.
        if (!pFactory->HasOutputRoom())
            pFactory->ChangeState(FactoryState::ProductionBlocked);
        return true;
    }

    void CFactoryProduceState::Enter(Base::CState* _pPreviousState)
    {
        CFactoryState::Enter(_pPreviousState);
        CFactory* pFactory = GetActor();
        const CFactoryData* pData = pFactory->GetFactoryData().Get();
        m_fBreakdownTimer = -1.0f;
        // The cycle lasts 6 seconds plus the bonus when there is no data.
        m_fCycleTimer = (pData ? pData->m_fCycleLength : 6.0f) + FactoryCycleLengthBonus;
        if (pFactory->GetCyclesBeforeBreakdown() == 0)
        {
            // The breakdown comes a whole number of quarters into the cycle: with an 8-second
            // cycle and 2 quarters, after 4 seconds.
            const std::int32_t iQuarters = Base::CRandom::GetInstance().Range(Base::CRange<std::int32_t>(1, 3));
            m_fBreakdownTimer = static_cast<float>(iQuarters) * m_fCycleTimer * 0.25f;
        }
        // A repaired cycle starts again on the inputs it took already.
        if (!_pPreviousState || _pPreviousState->GetId() != FactoryState::Repair)
            pFactory->StartCycle();
    }

    bool CFactoryProduceState::Update(float _fDt)
    {
        CFactoryState::Update(_fDt);
        CFactory* pFactory = GetActor();
        // A negative timer means this cycle has no breakdown.
        if (m_fBreakdownTimer >= 0.0f)
        {
            m_fBreakdownTimer -= _fDt;
            if (m_fBreakdownTimer <= 0.0f)
            {
                // Pushed rather than changed, so Produce stays underneath with its timers and is
                // returned to after the repair.
                pFactory->PushState(FactoryState::Down);
                return true;
            }
        }
        if (pFactory->GetEntropyProduced() != 0.0f)
            AddEntropyToRunningLevel(pFactory->GetEntropyProduced() * _fDt);
        if (!pFactory->CanKeepProducing())
        {
            pFactory->PushState(FactoryState::Idle);
            return true;
        }
        if (m_fCycleTimer >= 0.0f)
        {
            m_fCycleTimer -= _fDt;
            if (m_fCycleTimer <= 0.0f)
            {
                pFactory->OutputProduct();
                // Replacing Produce with Idle ends the cycle; the next one starts only when Idle
                // allows it.
                pFactory->ChangeState(FactoryState::Idle);
            }
        }
        return true;
    }

    bool CFactoryProductionBlockedState::Update(float _fDt)
    {
        CFactoryState::Update(_fDt);
        if (GetActor()->HasOutputRoom())
            GetActor()->ChangeState(FactoryState::Idle);
        return true;
    }

    void CFactoryDownState::Enter(Base::CState* _pPreviousState)
    {
        CFactoryState::Enter(_pPreviousState);
        // Interact asks for the repair tool while this flag is set, and ResetBreakdown clears it.
        GetActor()->SetDown();
        m_fDownTimer = FactoryDownDuration;
    }

    bool CFactoryDownState::Update(float _fDt)
    {
        CFactoryState::Update(_fDt);
        // With a negative FactoryDownDuration this timer never runs, so only a repair request
        // leaves Down.
        if (m_fDownTimer >= 0.0f)
        {
            m_fDownTimer -= _fDt;
            if (m_fDownTimer <= 0.0f)
            {
                GetActor()->ChangeState(FactoryState::Idle);
                return true;
            }
        }
        if (GetActor()->IsRepairRequested())
            GetActor()->ChangeState(FactoryState::Repair);
        return true;
    }

    bool CFactoryRepairState::Update(float _fDt)
    {
        CFactoryState::Update(_fDt);
        // After the repair animation, a new breakdown count is drawn and the flags are cleared
        // before the machine returns to the state beneath; Produce's Enter then skips StartCycle.
        if (GetElapsedTime() >= GetAnimationLength())
        {
            GetActor()->ResetBreakdown();
            GetActor()->PopState();
        }
        return true;
    }
}
