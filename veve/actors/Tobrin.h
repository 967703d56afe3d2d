#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "game/GameActor.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/TobrinData.h"

#include <cstdint>

namespace Orx
{
    // The buyer's state ids.
    namespace TobrinState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            ReceiveProduct = 1,
            DestroyProduct = 2,
            Count = 3
        };
    }

    // The name the buyer registers the state under; another value is
    // reported and ends the program.
    Base::CString ConvertToString(TobrinState::Type _eState);
    // The id of the exact (case-sensitive) name; another text is reported
    // and ends the program.
    TobrinState::Type ConvertToTobrinState(const Base::CString& _strText);

    // The buyer. Every product Marvin brings him goes to the running level
    // and is destroyed; he is pleased when the level needs one of them.
    class CTobrin : public Game::CGameActor, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CTobrin, Game::CGameActor, IHasGrabAndDrop)
    public:
        // Registers the three states and starts in Idle.
        explicit CTobrin(const Game::CGameObjectInstanceInfo& _info);
        ~CTobrin() override = default;

        // Idle, unless a state is current.
        void OnActivated() override;

        void SetAsTarget(CMarvin& _marvin) override;
        // With products: Marvin drops them, and Tobrin receives them when
        // the level needs one (a useful action) or destroys them otherwise
        // (a reset). Without: Marvin goes Idle after a reset.
        void Interact(CMarvin& _marvin) override;
        // His position.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // Delivers every product Marvin carries to the running level (when
        // there is one) and deletes it.
        void Drop(CMarvin& _marvin) override;
        // Not supported: reported, nothing changes.
        void Grab(CMarvin& _marvin) override;
    };

    // What the buyer's states share.
    class CTobrinState : public Game::CGameActorState<CTobrin>
    {
        BASE_DECLARE_TYPE(CTobrinState, Game::CGameActorState<CTobrin>)
    public:
        using Game::CGameActorState<CTobrin>::CGameActorState;

    protected:
        // The base update; once the time in the state exceeds its
        // animation's length, back to Idle.
        bool UpdateOnce(float _fDt);
    };

    class CTobrinIdleState : public CTobrinState
    {
        BASE_DECLARE_TYPE(CTobrinIdleState, CTobrinState)
    public:
        using CTobrinState::CTobrinState;
    };

    class CTobrinReceiveProductState : public CTobrinState
    {
        BASE_DECLARE_TYPE(CTobrinReceiveProductState, CTobrinState)
    public:
        using CTobrinState::CTobrinState;
        bool Update(float _fDt) override { return UpdateOnce(_fDt); }
    };

    class CTobrinDestroyProductState : public CTobrinState
    {
        BASE_DECLARE_TYPE(CTobrinDestroyProductState, CTobrinState)
    public:
        using CTobrinState::CTobrinState;
        bool Update(float _fDt) override { return UpdateOnce(_fDt); }
    };
}
