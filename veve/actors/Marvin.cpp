/*
 * CMarvin joins input, orders, cargo and pace. Clicks reach OnMouseButton through
 * m_MouseSubscriber, and OrderAt resolves the clicked object in the world's tile cell into an
 * SOrder in m_Orders, which FrontOrder and PopOrder expose to the states registered in the
 * constructor. A product passed to AddProduct starts a traveler flight. A token kept in m_Flights
 * ties the traveler's arrival event back to the product, which then enters m_Cargo and raises
 * CargoChanged. Speed adds the data's base speed, a bonus and a delivery boost that appears once
 * ten useful deliveries are counted without a reset.
 */
#include "veve/actors/Marvin.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Random.h"
#include "engine/platform/Mouse.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundPlayer.h"
#include "game/Game.h"
#include "game/Traveler.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Multibot.h"
#include "veve/actors/Product.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"

#include <algorithm>

namespace Orx
{
    namespace
    {
        // The animation message type id that OnAnimationMessage first offers to the current state.
        constexpr std::int32_t s_iMessageDoEvent = 5;
        // Markers are scattered up to 10 units on each axis around the destination, so repeated
        // orders to one spot show separate ticks.
        constexpr float s_fMarkerSpread = 10.0f;
        // Seconds a product takes to fly to the cargo display, passed to LaunchProductFlight.
        constexpr float s_fFlightDuration = 0.2f;
        // The count is compared with equality, so the boost is assigned once per streak.
        constexpr std::int32_t s_iUsefulDeliveriesForBoost = 10;
    }

    CMarvin::CArrivalSubscriber::~CArrivalSubscriber()
    {
        // Unsubscribe calls back OnUnsubscribed, which erases from m_Events. Iterating a copy
        // keeps the loop's iterators valid while the member shrinks.
        const std::vector<Event*> events = m_Events;
        for (Event* pEvent : events)
            pEvent->Unsubscribe(this);
        m_Events.clear();
    }

    void CMarvin::CArrivalSubscriber::Forget(Event* _pEvent)
    {
        // Reached from both OnUnsubscribed and OnEventDestroyed. Only the first matching entry is
        // removed, and an unknown event does nothing.
        const auto it = std::find(m_Events.begin(), m_Events.end(), _pEvent);
        if (it != m_Events.end())
            m_Events.erase(it);
    }

    CMarvin::CMarvin(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameActor(_info), m_MouseSubscriber(this, &CMarvin::OnMouseButton), m_ArrivalSubscriber(*this),
          m_hData(Game::CastGameData<CMarvinData>(_info.m_hData))
    {
        // The states exist before Activate, since OnActivated changes to Idle when no state is
        // current.
        RegisterMarvinStates(*this);
        // Without an application instance no clicks are ever received.
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->RegisterToEventMouseButtonDown(&m_MouseSubscriber);
        Activate();
    }

    CMarvin::~CMarvin()
    {
        // Mouse events stop first, so no click reaches Marvin while his members are being torn
        // down.
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->UnregisterFromEventMouseButtonDown(&m_MouseSubscriber);
        // Products in flight are still Marvin's. The arrival subscriber's destructor runs after
        // this body and leaves the travelers still flying, so a later arrival cannot reach a
        // deleted Marvin.
        for (const auto& flight : m_Flights)
            delete flight.second;
        m_Flights.clear();
        for (CProduct* pProduct : m_Cargo)
            delete pProduct;
        m_Cargo.clear();
        m_Orders.clear();
        m_hData.Release();
    }

    bool CMarvin::Update(float _fDt)
    {
        if (!Game::CGameActor::Update(_fDt))
            return false;
        // The handle reads null again once the zone is destroyed, so the lookup repeats on each
        // update until a zone is found. A missing zone leaves an empty handle.
        if (!m_hGameplayZone.Get())
        {
            Game::CWorldNode* pNode = Game::CGameObject::GetNode();
            if (Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr)
            {
                Game::CGameObject* pZone = pWorld->GetGameObject("GameplayZone");
                m_hGameplayZone = Game::CGameObjectHandle<Game::CGameObject>(pZone, pZone);
            }
        }
        return true;
    }

    void CMarvin::OnActivated()
    {
        // A state already chosen is kept, for instance when Marvin is activated again.
        if (!GetCurrentState())
            ChangeState(MarvinState::Idle);
    }

    Base::CString CMarvin::GetAnimationName(const Base::CString& _strName) const
    {
        // Without a tool, or with a tool whose data is invalid, names pass through.
        if (!m_pTool || !m_pTool->GetToolData().IsValidHandle())
            return _strName;
        const CMarvinToolData& tool = *m_pTool->GetToolData();
        const Base::CString* pMapped = nullptr;
        if (_strName == "Idle")
            pMapped = &tool.m_strMarvinIdleAnim;
        else if (_strName == "Move")
            pMapped = &tool.m_strMarvinMoveAnim;
        else if (_strName == "PickUp")
            pMapped = &tool.m_strMarvinPickUpAnim;
        // Names other than the three, and a mapping left empty, fall back to the name asked for.
        return pMapped && !pMapped->IsEmpty() ? *pMapped : _strName;
    }

    void CMarvin::OnAnimationMessage(const Engine::CAnimationMessage& _message)
    {
        if (_message.m_iTypeId == s_iMessageDoEvent)
        {
            CMarvinState* pState = Base::DynamicCast<CMarvinState>(GetMessageState());
            // When the state declines the message, the base handler is skipped, so the action does
            // not run again. Other message types, or no message state, always reach the base
            // handler.
            if (pState && !pState->TakeMessage(_message))
                return;
        }
        Game::CGameActor::OnAnimationMessage(_message);
    }

    void CMarvin::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        if (m_hData.IsValidHandle() && m_hData->m_hTickMaterial.IsValidHandle() && _pTarget)
        {
            const Maths::C2DSize<std::uint32_t> size = m_hData->m_hTickMaterial->GetPixelSize();
            // Integer division rounds down, so a 33-pixel tick has a half width of 16.
            const Maths::C2DVector<float> vHalf(static_cast<float>(size.width / 2), static_cast<float>(size.height / 2));
            const Maths::C2DVector<float> vOrigin = GetWorldPosition();
            for (const SOrder& order : m_Orders)
            {
                // Markers are in world space, while drawing is relative to Marvin. A marker at
                // (500,300), Marvin at (450,280) and a 32x32 tick give a rect from (34,4) to
                // (66,36).
                const Maths::C2DVector<float> vTopLeft = order.m_vMarker - vOrigin - vHalf;
                const Maths::CRect<float> rect(vTopLeft.x, vTopLeft.y, vTopLeft.x + static_cast<float>(size.width),
                                               vTopLeft.y + static_cast<float>(size.height));
                // A walk order, and an order whose target was destroyed, both draw the inactive
                // tick.
                _pTarget->DrawQuad(rect, order.GetTarget() ? m_hData->m_hTickMaterial : m_hData->m_hInactiveTickMaterial,
                                   Base::CColor::White());
            }
        }
        // The skin is drawn after the markers.
        Game::CGameActor::RenderContent(_pTarget);
    }

    // --- Cargo --------------------------------------------------------------------

    std::uint32_t CMarvin::GetCargoCapacity() const
    {
        // Without data the capacity is zero.
        return m_hData.IsValidHandle() ? m_hData->m_uCargoSize : 0;
    }

    CProduct* CMarvin::GetProduct(std::uint32_t _uIndex) const
    {
        // Verify reports the bad index and yields false, so the caller gets null.
        if (!Base::Verify(_uIndex < m_Cargo.size(), "_uIndex < GetProductCount()",
                          "Marvin carries no product at index " + Base::ConvertToString(_uIndex)))
            return nullptr;
        return m_Cargo[_uIndex];
    }

    bool CMarvin::HasCargoRoom() const
    {
        // Products in flight take up room as well. With capacity 3, no extra room, 2 carried and 1
        // in flight, 3 < 3 is false and there is no room.
        return GetProductCount() + GetProductsInFlight() < GetCargoCapacity() + m_uExtraCargoRoom;
    }

    void CMarvin::AddProduct(CProduct* _pProduct)
    {
        if (!_pProduct)
            return;
        Game::CTraveler* pTraveler = LaunchFlight(*_pProduct);
        if (!pTraveler)
        {
            // Without a flight the product enters now, and CargoChanged is raised as usual.
            EnterCargo(_pProduct);
            return;
        }
        const std::uint32_t uToken = NextFlightToken();
        // The entry exists before the subscription, so an arrival always finds its product.
        m_Flights[uToken] = _pProduct;
        pTraveler->SetUserValue(uToken);
        pTraveler->RegisterToEventArrived(&m_ArrivalSubscriber);
    }

    std::uint32_t CMarvin::NextFlightToken()
    {
        // Zero and tokens still in flight are skipped. After 4294967295 the counter wraps to 0,
        // which is skipped, giving 1 unless 1 is still flying.
        do
            ++m_uLastFlightToken;
        while (m_uLastFlightToken == 0 || m_Flights.count(m_uLastFlightToken) != 0);
        return m_uLastFlightToken;
    }

    void CMarvin::OnProductArrived(std::uint32_t _uToken)
    {
        const auto it = m_Flights.find(_uToken);
        // A token already handled, or never issued, is ignored.
        if (it == m_Flights.end())
            return;
        CProduct* pProduct = it->second;
        // The entry is erased before EnterCargo, so CargoChanged handlers see the in-flight count
        // already lowered.
        m_Flights.erase(it);
        EnterCargo(pProduct);
    }

    void CMarvin::EnterCargo(CProduct* _pProduct)
    {
        m_Cargo.push_back(_pProduct);
        m_EventCargoChanged.Raise();
    }

    void CMarvin::RemoveProduct(CProduct* _pProduct)
    {
        const auto it = std::find(m_Cargo.begin(), m_Cargo.end(), _pProduct);
        // CargoChanged is raised even when the product was not in the cargo.
        if (it != m_Cargo.end())
            m_Cargo.erase(it);
        m_EventCargoChanged.Raise();
    }

    Game::CTraveler* CMarvin::LaunchFlight(const CProduct& _product)
    {
        CHaldrun* pGame = GetGame();
        CLevel* pLevel = pGame ? pGame->GetCurrentLevel() : nullptr;
        if (!pLevel)
            return nullptr;
        // The target image is named after the current cargo count: with 2 products carried it is
        // "CargoImage2". The last argument is the report text for an image that cannot be found.
        return pLevel->LaunchProductFlight(_product.GetData(), GetPosition(), "MarvinCargo",
                                           "CargoImage" + Base::ConvertToString(GetProductCount()),
                                           s_fFlightDuration, "the product enters Marvin's cargo at once");
    }

    // --- Target and tool ----------------------------------------------------------

    void CMarvin::SetTool(CMarvinTool& _tool)
    {
        // The old tool's uses are reset whether it is put down or replaced.
        if (m_pTool)
            m_pTool->ResetUses();
        if (m_pTool == &_tool)
        {
            // Picking the carried tool again puts it down. Its holder is not cleared here.
            m_pTool = nullptr;
        }
        else
        {
            m_pTool = &_tool;
            _tool.SetHolder(this);
        }
        SetTarget(_tool);
    }

    void CMarvin::SetTarget(IInteractiveStuff& _target)
    {
        // The cast gives the handle the game-object side of the target, which it uses to follow
        // the target's life. It is null for a target that is not a game object.
        m_hTarget = Game::CGameObjectHandle<IInteractiveStuff>(&_target, dynamic_cast<Game::CGameObject*>(&_target));
    }

    void CMarvin::PopOrder()
    {
        // Popping an empty queue does nothing.
        if (!m_Orders.empty())
            m_Orders.pop_front();
    }

    // --- Pace -----------------------------------------------------------------------

    float CMarvin::GetSpeed() const
    {
        // Without data the speed is just the bonus and the boost.
        const float fSpeed = m_hData.IsValidHandle() ? m_hData->m_fSpeed : 0.0f;
        return fSpeed + m_fSpeedBonus + m_fDeliveryBoost;
    }

    void CMarvin::CountUsefulDelivery()
    {
        ++m_iUsefulDeliveries;
        // With a boost value of 0.5 the boost becomes 0.5 on the tenth delivery, and the eleventh
        // changes nothing. The default of -1 disables it.
        if (m_iUsefulDeliveries == s_iUsefulDeliveriesForBoost && m_fDeliveryBoostValue > -1.0f)
            m_fDeliveryBoost = m_fDeliveryBoostValue;
    }

    void CMarvin::ResetUsefulDeliveries()
    {
        m_iUsefulDeliveries = 0;
        m_fDeliveryBoost = 0.0f;
    }

    // --- Orders -----------------------------------------------------------------------

    bool CMarvin::OnMouseButton(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton,
                                bool _bHandledByGui)
    {
        Game::CWorldNode* pNode = Game::CGameObject::GetNode();
        Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr;
        if (_bHandledByGui || !IsActive() || !pWorld || !pWorld->IsActive())
            return false;
        // A left click with no mouse object queues nothing but still counts as handled.
        if (_eButton == Engine::MouseButton::LeftButton && _pMouse)
            OrderAt(_pMouse->GetPosition());
        else if (_eButton == Engine::MouseButton::RightButton)
            m_Orders.clear();
        // Other buttons are also reported as handled without any action.
        return true;
    }

    void CMarvin::OrderAt(const Maths::C2DVector<float>& _vScreenPosition)
    {
        Game::CGame* pGame = Game::CGame::GetInstance();
        Game::CWorld* pWorld = Game::CGameObject::GetNode()->GetWorld();
        // Without a game instance the screen position is taken as the world position.
        const Maths::C2DVector<float> vPoint = pGame ? pGame->GetWorldPosition(_vScreenPosition) : _vScreenPosition;

        SOrder order;
        // A click on a multibot's body is the multibot's own (it waits for
        // it); Marvin is sent there only to collect from its output zone.
        bool bAllowed = true;
        // Objects of the cell are tried in order, and the first interactive one that contains the
        // point takes the click.
        for (Game::CGameObject* pObject : pWorld->GetTileManager()->GetCell(vPoint))
        {
            IInteractiveStuff* pStuff = dynamic_cast<IInteractiveStuff*>(pObject);
            if (!pStuff || !pObject->Contains(vPoint))
                continue;
            pStuff->GetInteractionPoint(order.m_vDestination, vPoint);
            Base::CRandom& random = Base::CRandom::GetInstance();
            const Base::CRange<float> spread(-s_fMarkerSpread, s_fMarkerSpread);
            const float fX = random.Range(spread);
            const float fY = random.Range(spread);
            order.m_vMarker = order.m_vDestination + Maths::C2DVector<float>(fX, fY);
            const CMultibot* pMultibot = Base::DynamicCast<CMultibot>(pObject);
            // A multibot clicked away from its output zone is skipped. If no later object takes
            // the click, it is dropped rather than becoming a walk order.
            if (pMultibot && !pMultibot->IsInOutputZone(order.m_vDestination))
            {
                bAllowed = false;
                continue;
            }
            order.m_hTarget = Game::CGameObjectHandle<IInteractiveStuff>(pStuff, pObject);
            break;
        }
        if (!order.GetTarget())
        {
            if (!bAllowed)
                return;
            const Game::CGameObject* pZone = m_hGameplayZone.Get();
            // The base class's Contains is called directly. Without a gameplay zone, any point
            // becomes a walk order.
            if (pZone && !pZone->Game::CGameObject::Contains(vPoint))
                return;
            order.m_vDestination = vPoint;
            // The marker of a walk order is not scattered.
            order.m_vMarker = vPoint;
        }
        m_Orders.push_back(order);

        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        Engine::CSoundPlayer* pPlayer = pGame ? pGame->GetSoundPlayer() : nullptr;
        // The click sound needs both the resource manager and the sound player. The order is
        // queued either way.
        if (pManager && pPlayer)
        {
            const Engine::CTypedResourceHandle<Engine::CSound> hSound = Game::CastGameData<Engine::CSound>(
                pManager->LoadResource(Base::CFileName("Data/Entities/Marvin/SFX/TicOrder.ogg")));
            pPlayer->Play(hSound, false, 0.0f);
        }
    }
}
