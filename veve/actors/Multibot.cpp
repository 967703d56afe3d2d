/*
 * A machine actor driven by three states. Produce counts down a random time and then moves to
 * Idle; Idle waits for a registered click and puts one product into the store, or goes back to
 * Produce when its time limit runs out; ProductionBlocked waits until the store has room. The
 * click flag is the only state shared between the mouse handler and the states: OnMouseButton sets
 * it, and the states read and clear it. Marvin reaches the store through Interact, which sends him
 * to Grab, and then through Grab, which hands over a product.
 */
#include "veve/actors/Multibot.h"

#include "base/Assert.h"
#include "base/Random.h"
#include "base/Range.h"
#include "engine/animation/Skin.h"
#include "engine/platform/Mouse.h"
#include "game/Game.h"
#include "game/GameObjectData.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/Product.h"

namespace Orx
{
    namespace
    {
        // The order must follow the enum values, since the constructor and both conversions index
        // this array by state id.
        const char* const s_aszStateNames[] = {"Idle", "Produce", "ProductionBlocked"};
    }

    Base::CString ConvertToString(MultibotState::Type _eState)
    {
        // 3 is the number of names in the array above.
        return StateNameOf(s_aszStateNames, 3, _eState, "Cannot convert MultibotState to string");
    }

    MultibotState::Type ConvertToMultibotState(const Base::CString& _strName)
    {
        return static_cast<MultibotState::Type>(StateIdOf(s_aszStateNames, 3, _strName, "Multibot State"));
    }

    CMultibot::CMultibot(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_MouseSubscriber(this, &CMultibot::OnMouseButton),
          m_hData(Game::CastGameData<CMultibotData>(_info.m_hData)), m_OutputZone(Maths::CRect<float>::Zero())
    {
        RegisterState<CMultibotIdleState>(MultibotState::Idle, s_aszStateNames[MultibotState::Idle]);
        RegisterState<CMultibotProduceState>(MultibotState::Produce, s_aszStateNames[MultibotState::Produce]);
        RegisterState<CMultibotProductionBlockedState>(MultibotState::ProductionBlocked,
                                                       s_aszStateNames[MultibotState::ProductionBlocked]);
        Activate();
        // With no application, no subscription is made; the destructor checks the same way before
        // it unsubscribes.
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->RegisterToEventMouseButtonDown(&m_MouseSubscriber);
    }

    CMultibot::~CMultibot()
    {
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->UnregisterFromEventMouseButtonDown(&m_MouseSubscriber);
        // The store owns its products, so they are deleted along with the machine.
        DeleteProducts(m_OutputStore);
        m_hData.Release();
    }

    void CMultibot::OnActivated()
    {
        ChangeState(MultibotState::Produce);
    }

    void CMultibot::OnDataLoaded()
    {
        Game::CGameActor::OnDataLoaded();
        // Without a skin, the zone stays the zero rectangle; with edges included, it then holds
        // only the machine's own world position.
        if (const Engine::CSkin* pSkin = GetSkin())
            m_OutputZone = ComputeOutputZone(*pSkin, m_OutputDummies);
    }

    void CMultibot::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameActor::RenderContent(_pTarget);
        if (!GetSkin() || !m_hData.IsValidHandle())
            return;
        // The picture is chosen by the number of stored products: with 3 products, entry 2 of the
        // list.
        if (const auto* pMaterial = FillPicture(m_hData->m_OutputMaterials, m_OutputStore.size()))
            DrawThroughDummies(_pTarget, *GetSkin(), m_OutputDummies, *pMaterial);
    }

    bool CMultibot::OnMouseButton(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton,
                                  bool _bHandledByGui)
    {
        const Game::CWorldNode* pNode = Game::CGameObject::GetNode();
        const Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr;
        Game::CGame* pGame = Game::CGame::GetInstance();
        // A false return leaves the click to other listeners. Each failed condition also leaves an
        // earlier registered click in place.
        if (_bHandledByGui || !IsActive() || !pWorld || !pWorld->IsActive() || !IsRunningLevelActive() ||
            _eButton != Engine::MouseButton::LeftButton || !_pMouse || !pGame)
            return false;
        const Maths::C2DVector<float> vPoint = pGame->GetWorldPosition(_pMouse->GetPosition());
        // A click in the output zone is never taken here, and it drops any click registered before
        // it.
        if (IsInOutputZone(vPoint))
        {
            m_bClicked = false;
            return false;
        }
        // Once a click is registered, every further click outside the zone is swallowed until a
        // state clears the flag.
        if (m_bClicked)
            return true;
        // A click registers only while the machine waits in Idle; a click on the body in any other
        // state is not registered.
        if (Contains(vPoint) && GetCurrentState() && GetCurrentState()->GetId() == MultibotState::Idle)
        {
            m_bClicked = true;
            return true;
        }
        m_bClicked = false;
        return false;
    }

    bool CMultibot::IsInOutputZone(const Maths::C2DVector<float>& _vPoint) const
    {
        return IsInZone(m_OutputZone, GetWorldPosition(), _vPoint);
    }

    bool CMultibot::HasOutputRoom() const
    {
        // Without data the capacity is 0, so there is never room. With an OutputSize of 5, a store
        // of 4 has room and a store of 5 has none.
        return m_OutputStore.size() < (m_hData.IsValidHandle() ? m_hData->m_uOutputSize : 0u);
    }

    Maths::C2DVector<float>& CMultibot::GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                            const Maths::C2DVector<float>& _vClicked) const
    {
        const Maths::C2DVector<float> vWorld = GetWorldPosition();
        // The zone is relative to the machine: a zone centred at (10, 0) with the machine at (100,
        // 50) gives (110, 50).
        if (IsInOutputZone(_vClicked))
            _vOut = CentreOf(m_OutputZone) + vWorld;
        else
            _vOut = vWorld;
        return _vOut;
    }

    void CMultibot::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    void CMultibot::Interact(CMarvin& _marvin)
    {
        // The test uses Marvin's own position, not the clicked point: he must stand in the zone, a
        // product must wait and he must have room for cargo.
        if (IsInOutputZone(_marvin.Game::CGameObject::GetWorldPosition()) && !m_OutputStore.empty() &&
            _marvin.HasCargoRoom())
        {
            _marvin.ChangeState(MarvinState::Grab);
            _marvin.CountUsefulDelivery();
            return;
        }
        // Any other visit ends his run of useful deliveries.
        _marvin.ChangeState(MarvinState::Idle);
        _marvin.ResetUsefulDeliveries();
    }

    void CMultibot::Drop(CMarvin& _marvin)
    {
        (void)_marvin;
        Base::Verify(false, "0", "W8, wut?!");
    }

    void CMultibot::Grab(CMarvin& _marvin)
    {
        GiveNewest(m_OutputStore, _marvin);
    }

    void CMultibot::OutputProduct()
    {
        if (!m_hData.IsValidHandle())
            return;
        // The store grows only when a product is made, but the entropy step below runs in both
        // cases.
        if (CProduct* pProduct = MakeProduct(*this, m_hData->m_hOutputProduct))
            m_OutputStore.push_back(pProduct);
        const float fEntropy = m_hData->m_fEntropyProduced;
        // With the data's default of -2, the change falls outside this range and nothing is added
        // here.
        if (fEntropy >= -1.0f && fEntropy <= 1.0f)
            AddEntropyToRunningLevel(fEntropy);
    }

    bool CMultibotState::CanWork()
    {
        // The level check comes first, so a full store causes no move to ProductionBlocked while
        // no level is running.
        if (!IsRunningLevelActive())
            return false;
        if (GetActor()->HasOutputRoom())
            return true;
        GetActor()->ChangeState(MultibotState::ProductionBlocked);
        return false;
    }

    void CMultibotIdleState::Enter(Base::CState* _pPreviousState)
    {
        CMultibotState::Enter(_pPreviousState);
        const CMultibotData* pData = GetActor()->GetMultibotData().Get();
        // Without data, -1 is used: the machine waits for the click for ever.
        m_fTimeLeft = pData ? pData->m_fInteractionTimeLimit : -1.0f;
    }

    bool CMultibotIdleState::Update(float _fDt)
    {
        CMultibotState::Update(_fDt);
        if (!CanWork())
            return true;
        CMultibot* pMultibot = GetActor();
        // A limit of 0 or less never counts down. A limit of 3 with steps of 0.5 runs out on the
        // sixth update.
        if (m_fTimeLeft > 0.0f)
        {
            m_fTimeLeft -= _fDt;
            if (m_fTimeLeft <= 0.0f)
            {
                // Too slow: the product is lost.
                m_fTimeLeft = -1.0f;
                pMultibot->ChangeState(MultibotState::Produce);
                return true;
            }
        }
        if (!pMultibot->IsClicked())
            return true;
        // The flag is cleared before output so that the same click cannot make a second product.
        pMultibot->ClearClick();
        pMultibot->OutputProduct();
        // On top of OutputProduct's own change: a click-made product counts
        // its entropy twice when it lies in [-1, 1].
        AddEntropyToRunningLevel(pMultibot->GetMultibotData()->m_fEntropyProduced);
        pMultibot->ChangeState(MultibotState::Produce);
        return true;
    }

    void CMultibotProduceState::Enter(Base::CState* _pPreviousState)
    {
        CMultibotState::Enter(_pPreviousState);
        const CMultibotData* pData = GetActor()->GetMultibotData().Get();
        // The fallbacks match the data's defaults, 5 and 1.
        const float fMin = pData ? pData->m_fMinProductionTime : 5.0f;
        const float fBonus = pData ? pData->m_fMaxBonusProductionTime : 1.0f;
        // The work time is the minimum plus a random share of the bonus: 5 plus 0.4 gives 5.4.
        m_fTimeLeft = fMin + Base::CRandom::GetInstance().Range(Base::CRange<float>(0.0f, fBonus));
        // Any click left over from Idle is dropped, so the next Idle waits for a new click.
        GetActor()->ClearClick();
    }

    bool CMultibotProduceState::Update(float _fDt)
    {
        CMultibotState::Update(_fDt);
        if (!CanWork())
            return true;
        CMultibot* pMultibot = GetActor();
        // The state moves to Idle on the update that takes the time to 0 or below.
        if (m_fTimeLeft >= 0.0f)
        {
            m_fTimeLeft -= _fDt;
            if (m_fTimeLeft <= 0.0f)
                pMultibot->ChangeState(MultibotState::Idle);
        }
        return true;
    }

    bool CMultibotProductionBlockedState::Update(float _fDt)
    {
        CMultibotState::Update(_fDt);
        // Only room is checked here; once back in Produce, CanWork checks the level again.
        if (GetActor()->HasOutputRoom())
            GetActor()->ChangeState(MultibotState::Produce);
        return true;
    }
}
