#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/InteractiveStuff.h"

#include <cstdint>

namespace Orx
{
    class CAnimalComplex;
    class CMarvin;

    namespace IncubatorState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Produce = 1,
            Break = 2,
            Broken = 3
        };
    }

    // The state's name; another id is reported and ends the program.
    Base::CString ConvertToString(IncubatorState::Type _eState);
    // The state of the exact name; another text is reported and ends the
    // program.
    IncubatorState::Type ConvertToIncubatorState(const Base::CString& _strName);

    // A machine of an animal complex: Marvin drops a product of its input
    // kind into it, and after its production time it hatches a young animal
    // beside itself into the complex. After its cycle count it breaks for
    // good. It keeps no product: the one it takes is deleted at once.
    class CIncubator : public Game::CGameActor, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CIncubator, Game::CGameActor, IHasGrabAndDrop)
    public:
        // Data of another class is reported ("Invalid handle explicit cast");
        // such an incubator cannot hatch. Starts in Idle at once.
        explicit CIncubator(const Game::CGameObjectInstanceInfo& _info);
        ~CIncubator() override;

        void OnActivated() override;

        void SetAsTarget(CMarvin& _marvin) override;
        // Drop when idle, able to hatch and Marvin carries the input kind;
        // else Idle.
        void Interact(CMarvin& _marvin) override;
        // The world position.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // Takes and deletes the first product of the input kind, unless one
        // is waiting already.
        void Drop(CMarvin& _marvin) override;
        // Reports "oh my god!"; nothing changes.
        void Grab(CMarvin& _marvin) override;

        bool HasInput() const { return m_bInput; }
        void ClearInput() { m_bInput = false; }
        std::uint32_t GetHatchedCount() const { return m_uHatchedCount; }
        void SetComplex(CAnimalComplex* _pComplex) { m_pComplex = _pComplex; }
        CAnimalComplex* GetComplex() const { return m_pComplex; }
        const Engine::CTypedResourceHandle<CIncubatorData>& GetIncubatorData() const { return m_hData; }

        // Whether a hatching would make an animal: a complex with a first
        // animal, animal data to hatch and a place in a world.
        bool CanHatch() const;
        // A young animal of the output data at the incubator's place, beside
        // it in its world, with the layer and depth of the complex's first
        // animal, adopted by the complex. Nothing when it cannot hatch.
        void Hatch();

    private:
        Engine::CTypedResourceHandle<CIncubatorData> m_hData;
        CAnimalComplex* m_pComplex = nullptr;
        std::uint32_t m_uHatchedCount = 0;
        bool m_bInput = false;
    };

    class CIncubatorState : public Game::CGameActorState<CIncubator>
    {
        BASE_DECLARE_TYPE(CIncubatorState, Game::CGameActorState<CIncubator>)
    public:
        using Game::CGameActorState<CIncubator>::CGameActorState;
    };

    class CIncubatorIdleState : public CIncubatorState
    {
        BASE_DECLARE_TYPE(CIncubatorIdleState, CIncubatorState)
    public:
        using CIncubatorState::CIncubatorState;
        bool Update(float _fDt) override;
    };

    // Counts down the production time, hatches, and goes back to Idle or,
    // after the last cycle, to Break. A negative time never runs out.
    class CIncubatorProduceState : public CIncubatorState
    {
        BASE_DECLARE_TYPE(CIncubatorProduceState, CIncubatorState)
    public:
        using CIncubatorState::CIncubatorState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        float m_fCountdown = 0.0f;
    };

    class CIncubatorBreakState : public CIncubatorState
    {
        BASE_DECLARE_TYPE(CIncubatorBreakState, CIncubatorState)
    public:
        using CIncubatorState::CIncubatorState;
        bool Update(float _fDt) override;
    };

    // For good.
    class CIncubatorBrokenState : public CIncubatorState
    {
        BASE_DECLARE_TYPE(CIncubatorBrokenState, CIncubatorState)
    public:
        using CIncubatorState::CIncubatorState;
    };
}
