#pragma once

#include "base/Actor.h"
#include "base/Event.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class CTravelerManager;

    // A textured rectangle that moves in a straight line from its start to
    // its end in a given time, drawn through the application's third render
    // layer, and raises its arrived event once it is there. Made and owned
    // by a traveler manager.
    class CTraveler : public Engine::IRenderableHelper
    {
        BASE_DECLARE_TYPE(CTraveler, Engine::IRenderableHelper)
    public:
        using ArrivedSignature = void(std::uint32_t);
        using ArrivedSubscriber = Base::CEventSubscriber<ArrivedSignature>;

        CTraveler(CTravelerManager* _pManager, const Maths::C2DVector<float>& _vStart,
                  const Maths::C2DVector<float>& _vEnd, float _fDuration);
        ~CTraveler() override = default;

        // Moves on by the time step. Once the elapsed time has reached the
        // duration it stands at its end and raises the arrived event on
        // every update; with remove-on-arrival it asks its manager to
        // delete it.
        virtual void Update(float _fDt);
        // A white quad of its size at its current position, with its
        // material. Nothing without a target.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        void RegisterToEventArrived(ArrivedSubscriber* _pSubscriber) { m_EventArrived.Subscribe(_pSubscriber); }
        void UnregisterFromEventArrived(ArrivedSubscriber* _pSubscriber) { m_EventArrived.Unsubscribe(_pSubscriber); }

        void SetSize(const Maths::C2DSize<float>& _size) { m_Size = _size; }
        const Maths::C2DSize<float>& GetSize() const { return m_Size; }
        void SetMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial) { m_hMaterial = _hMaterial; }
        const Engine::CTypedResourceHandle<Engine::CMaterial>& GetMaterial() const { return m_hMaterial; }
        void SetUserValue(std::uint32_t _uValue) { m_uUserValue = _uValue; }
        std::uint32_t GetUserValue() const { return m_uUserValue; }
        void SetRemoveOnArrival(bool _bRemove) { m_bRemoveOnArrival = _bRemove; }
        bool IsRemovedOnArrival() const { return m_bRemoveOnArrival; }

        const Maths::C2DVector<float>& GetStart() const { return m_vStart; }
        const Maths::C2DVector<float>& GetEnd() const { return m_vEnd; }
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }
        float GetDuration() const { return m_fDuration; }
        float GetElapsedTime() const { return m_fElapsed; }

    private:
        Maths::C2DVector<float> m_vStart;
        Maths::C2DVector<float> m_vEnd;
        Maths::C2DSize<float> m_Size;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterial;
        float m_fDuration;
        std::uint32_t m_uUserValue = 0;
        bool m_bRemoveOnArrival = true;
        CTravelerManager* m_pManager;
        Base::CEvent<ArrivedSignature> m_EventArrived;
        float m_fElapsed = 0.0f;
        Maths::C2DVector<float> m_vPosition;
    };

    // Creates travelers, updates them every frame as an actor and deletes
    // those that arrived at its next update. Active from construction.
    class CTravelerManager : public Base::CActor
    {
        BASE_DECLARE_TYPE(CTravelerManager, Base::CActor)
    public:
        CTravelerManager();
        // Deletes every traveler it still owns, each first taken out of the
        // application's third render layer.
        ~CTravelerManager() override;

        // Deletes the travelers queued for removal, then updates the others
        // in the order of creation. False, doing nothing, while inactive.
        bool Update(float _fDt) override;

        // A new traveler, owned by the manager and drawn in the third render
        // layer from now on; the caller sets its size, material and user
        // value.
        CTraveler* CreateTraveler(const Maths::C2DVector<float>& _vStart, const Maths::C2DVector<float>& _vEnd,
                                  float _fDuration);
        // Takes the traveler out of the third render layer and deletes it at
        // the next update. A traveler queued already, or one this manager
        // does not own, is left as it is.
        void QueueRemoval(CTraveler* _pTraveler);

        const std::vector<CTraveler*>& GetTravelers() const { return m_Travelers; }

    private:
        std::vector<CTraveler*> m_Travelers;
        std::vector<CTraveler*> m_RemovalQueue;
    };
}
