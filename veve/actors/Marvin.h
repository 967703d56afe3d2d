#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "game/GameObjectHandle.h"
#include "maths/Vector2D.h"
#include "veve/actors/MarvinData.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace Game
{
    class CTraveler;
    class CTravelerManager;
}

namespace Orx
{
    class CMarvinTool;
    class CProduct;
    class IInteractiveStuff;

    // The player's robot. Left clicks on the field queue orders, a right
    // click cancels them; he walks to each order in turn and lets its target
    // choose his action state. He carries products in a cargo of limited
    // size, each taken through a short flight to the cargo display, and at
    // most one tool. He owns the products of his cargo and those in flight
    // to it until he gives them away.
    class CMarvin : public Game::CGameActor
    {
        BASE_DECLARE_TYPE(CMarvin, Game::CGameActor)
    public:
        using CargoSubscriber = Base::CEventSubscriber<void()>;

        struct SOrder
        {
            Maths::C2DVector<float> m_vDestination;
            // Where the order's marker is drawn.
            Maths::C2DVector<float> m_vMarker;
            // Followed through its life: a target destroyed while the order
            // waits leaves a walk order to the same place.
            Game::CGameObjectHandle<IInteractiveStuff> m_hTarget;

            // Null for a walk order.
            IInteractiveStuff* GetTarget() const { return m_hTarget.Get(); }
        };

        // Registers the sixteen states, listens to the mouse and starts in
        // Idle.
        explicit CMarvin(const Game::CGameObjectInstanceInfo& _info);
        // Deletes the products carried and in flight and stops listening to
        // the mouse and to the flights.
        ~CMarvin() override;

        // The actor's update; then, until it is found (and again once it is
        // destroyed), looks up the world's "GameplayZone". False when the
        // state machine did not run.
        bool Update(float _fDt) override;
        // Idle, unless a state is current.
        void OnActivated() override;
        // While a tool is carried, "Idle", "Move" and "PickUp" map to its
        // animations where it names one.
        Base::CString GetAnimationName(const Base::CString& _strName) const override;
        // A "DoEvent" runs a state's action at most once per message of its
        // animation: a looping animation sends it again at each wrap.
        void OnAnimationMessage(const Engine::CAnimationMessage& _message) override;
        // The queued orders' markers, then the skin.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        // --- Cargo ------------------------------------------------------------
        std::uint32_t GetCargoCapacity() const;
        // Products in flight are not counted.
        std::uint32_t GetProductCount() const { return static_cast<std::uint32_t>(m_Cargo.size()); }
        // From the oldest. An index past the cargo is reported and gives
        // null.
        CProduct* GetProduct(std::uint32_t _uIndex) const;
        bool HasCargoRoom() const;
        std::uint32_t GetProductsInFlight() const { return static_cast<std::uint32_t>(m_Flights.size()); }
        // Takes the product (and its ownership) through a flight to the
        // next cargo image; it enters the cargo when it arrives. When the
        // flight cannot be made (no running level, no cargo image), it
        // enters at once.
        void AddProduct(CProduct* _pProduct);
        // Takes the first cargo entry equal to the product out, if any, and
        // raises CargoChanged in every case. The product is the caller's.
        void RemoveProduct(CProduct* _pProduct);
        void RegisterToEventCargoChanged(CargoSubscriber* _pSubscriber) { m_EventCargoChanged.Subscribe(_pSubscriber); }
        void UnregisterFromEventCargoChanged(CargoSubscriber* _pSubscriber)
        {
            m_EventCargoChanged.Unsubscribe(_pSubscriber);
        }

        // --- Target and tool -------------------------------------------------
        // The target is followed through its life: once it is destroyed
        // there is none.
        void SetTarget(IInteractiveStuff& _target);
        void ClearTarget() { m_hTarget.Reset(); }
        IInteractiveStuff* GetTarget() const { return m_hTarget.Get(); }
        // Resets the uses of the tool carried so far; then carries nothing
        // when it was this tool, else this tool (becoming its holder). The
        // tool becomes the target in both cases.
        void SetTool(CMarvinTool& _tool);
        CMarvinTool* GetTool() const { return m_pTool; }
        void DropTool() { m_pTool = nullptr; }

        // --- Orders -------------------------------------------------------------
        bool HasOrders() const { return !m_Orders.empty(); }
        // Only with orders queued.
        const SOrder& FrontOrder() const { return m_Orders.front(); }
        void PopOrder();
        const std::deque<SOrder>& GetOrders() const { return m_Orders; }

        // --- Pace -----------------------------------------------------------------
        float GetSpeed() const;
        float GetFixAndGrabTimeBonus() const { return m_fFixAndGrabTimeBonus; }
        float GetHarvestAndWaterTimeBonus() const { return m_fHarvestAndWaterTimeBonus; }
        void CountUsefulDelivery();
        void ResetUsefulDeliveries();
        std::int32_t GetUsefulDeliveries() const { return m_iUsefulDeliveries; }

        const Engine::CTypedResourceHandle<CMarvinData>& GetMarvinData() const { return m_hData; }
        // Null until found, and again once destroyed.
        Game::CGameObject* GetGameplayZone() const { return m_hGameplayZone.Get(); }

        // The application's mouse-button-down event: true unless the GUI
        // took the click or Marvin or his world is inactive.
        bool OnMouseButton(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton, bool _bHandledByGui);

    private:
        // Listens to the flights' arrivals and remembers the travelers' events
        // it is subscribed to, so that Marvin leaves those still flying when
        // he goes first.
        class CArrivalSubscriber : public Base::CEventSubscriber<void(std::uint32_t)>
        {
        public:
            explicit CArrivalSubscriber(CMarvin& _owner) : m_Owner(_owner) {}
            ~CArrivalSubscriber() override;
            CArrivalSubscriber(const CArrivalSubscriber&) = delete;
            CArrivalSubscriber& operator=(const CArrivalSubscriber&) = delete;

            void Invoke(std::uint32_t _uToken) override { m_Owner.OnProductArrived(_uToken); }
            bool TracksEvents() const override { return true; }
            void OnSubscribed(Event* _pEvent) override { m_Events.push_back(_pEvent); }
            void OnUnsubscribed(Event* _pEvent) override { Forget(_pEvent); }
            void OnEventDestroyed(Event* _pEvent) override { Forget(_pEvent); }

        private:
            void Forget(Event* _pEvent);

            CMarvin& m_Owner;
            std::vector<Event*> m_Events;
        };

        // A flight's arrival: the product its token names enters the cargo.
        void OnProductArrived(std::uint32_t _uToken);
        // Queues the order for a left click at the screen position, unless
        // it falls outside the gameplay zone or on a multibot away from its
        // output zone.
        void OrderAt(const Maths::C2DVector<float>& _vScreenPosition);
        // The running level's flight of the product from Marvin to the next
        // cargo image; null without a running level, and null after a report
        // when the image cannot be found.
        Game::CTraveler* LaunchFlight(const CProduct& _product);
        void EnterCargo(CProduct* _pProduct);
        std::uint32_t NextFlightToken();

        float m_fSpeedBonus = 0.0f;
        std::uint32_t m_uExtraCargoRoom = 0;
        float m_fFixAndGrabTimeBonus = 0.0f;
        float m_fHarvestAndWaterTimeBonus = 0.0f;
        float m_fDeliveryBoostValue = -1.0f;
        Base::CEventMemberSubscriber<CMarvin, Engine::CApplication::MouseButtonEventSignature> m_MouseSubscriber;
        CArrivalSubscriber m_ArrivalSubscriber;
        Base::CEvent<void()> m_EventCargoChanged;
        CMarvinTool* m_pTool = nullptr;
        std::deque<SOrder> m_Orders;
        std::deque<CProduct*> m_Cargo;
        Engine::CTypedResourceHandle<CMarvinData> m_hData;
        Game::CGameObjectHandle<IInteractiveStuff> m_hTarget;
        // By the token their traveler carries (a traveler's value cannot
        // hold a pointer); never 0.
        std::map<std::uint32_t, CProduct*> m_Flights;
        std::uint32_t m_uLastFlightToken = 0;
        Game::CGameObjectHandle<Game::CGameObject> m_hGameplayZone;
        std::int32_t m_iUsefulDeliveries = 0;
        float m_fDeliveryBoost = 0.0f;
    };
}
