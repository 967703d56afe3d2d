#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/InteractiveStuff.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoint;
}

namespace Orx
{
    class CAnimal;
    class CMarvin;
    class CProduct;

    namespace FactoryState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Produce = 1,
            ProductionBlocked = 2,
            Down = 3,
            Repair = 4
        };
    }

    // The state's name; another id is reported and ends the program.
    Base::CString ConvertToString(FactoryState::Type _eState);
    // The state of the exact name; another text is reported and ends the
    // program.
    FactoryState::Type ConvertToFactoryState(const Base::CString& _strName);

    // Tuning of every factory.
    constexpr std::int32_t FactoryBonusCycles = 0;
    constexpr std::uint32_t FactoryExtraOutputSize = 0;
    constexpr float FactoryCycleLengthBonus = 0.0f;
    // Negative: a broken machine waits for its repair for ever.
    constexpr float FactoryDownDuration = -1.0f;

    // A production machine: Marvin fills its input slots, it turns one set
    // of inputs into one product per cycle, and breaks down now and then
    // until Marvin repairs it. It owns the products in its store: they go
    // with it.
    class CFactory : public Game::CGameActor, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CFactory, Game::CGameActor, IHasGrabAndDrop)
    public:
        explicit CFactory(const Game::CGameObjectInstanceInfo& _info);
        // Deletes the products still in the output store.
        ~CFactory() override;

        // Idle when no state is current.
        void OnActivated() override;
        // Finds the dummy joints and the zones; one empty input stock per
        // input slot of the data, with or without a skin.
        void OnDataLoaded() override;
        // The skin, then the slots', the store's and the signs' pictures.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;
        // The skin's rectangle grown over the input and output zones.
        Maths::CRect<float> GetLocalBounds() const override;

        // Marvin has come, for good; the machine becomes his target.
        void SetAsTarget(CMarvin& _marvin) override;
        // In the output zone: Grab when there is something to take and room
        // for it, else Idle. At a broken machine: Fix with the repair tool.
        // Then Operate, Activate or Drop, whatever the machine can take;
        // else Idle.
        void Interact(CMarvin& _marvin) override;
        // Where Marvin goes for a click: the output zone's centre for a
        // click in it, else the inputs' interaction point; both in the world.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // Takes each carried product whose kind has a slot holding fewer
        // than 3, and deletes it; the others stay with Marvin.
        void Drop(CMarvin& _marvin) override;
        // Gives Marvin the newest stored product; nothing from an empty
        // store.
        void Grab(CMarvin& _marvin) override;

        void RequestRepair() { m_bRepairRequested = true; }
        void SetActivated() { m_bActivated = true; }
        bool IsDown() const { return m_bDown; }
        bool HasOutputRoom() const;
        // One more product in the first input slot; a machine without input
        // slot reports it and changes nothing.
        void AddInput();
        void SetAssignedAnimal(CAnimal* _pAnimal) { m_pAssignedAnimal = _pAnimal; }
        CAnimal* GetAssignedAnimal() const { return m_pAssignedAnimal; }
        float GetEntropyProduced() const;

        // Every stock at least its quantity; true with no inputs.
        bool HasAllInputs() const;
        bool CanStartProduction() const;
        bool CanKeepProducing() const;
        // Starts one cycle: counts it against the breakdown and takes one
        // set of inputs, each stock stopping at 0.
        void StartCycle();
        // Draws the cycles to run before the next breakdown and clears the
        // repair.
        void ResetBreakdown();
        // 1 for a machine that never breaks.
        std::uint32_t GetCyclesBeforeBreakdown() const;
        // Puts a new product into the store and plays the data's sound;
        // nothing without a valid product kind.
        void OutputProduct();

        const Engine::CTypedResourceHandle<CFactoryData>& GetFactoryData() const { return m_hData; }
        const std::vector<std::uint32_t>& GetInputStocks() const { return m_InputStocks; }
        const std::vector<CProduct*>& GetOutputStore() const { return m_OutputStore; }
        const Maths::CRect<float>& GetOutputZone() const { return m_OutputZone; }
        const Maths::CRect<float>& GetInputZone() const { return m_InputZone; }
        bool IsRepairRequested() const { return m_bRepairRequested; }
        bool IsActivated() const { return m_bActivated; }
        bool HasMarvinCome() const { return m_bMarvinHasCome; }

        // For the states.
        void SetDown() { m_bDown = true; }
        bool NeedsMarvin() const;

    private:
        // The first input slot of the product's kind, or -1.
        std::int32_t FindSlot(const CProduct& _product) const;
        void DrawPicture(Engine::CRenderTarget* _pTarget, const std::vector<Engine::CJoint*>& _dummies,
                         const Engine::CTypedResourceHandle<Engine::CMaterial>* _pMaterial) const;

        Engine::CTypedResourceHandle<CFactoryData> m_hData;
        std::uint32_t m_uCyclesBeforeBreakdown = 0;
        std::vector<std::uint32_t> m_InputStocks;
        std::vector<CProduct*> m_OutputStore;
        std::vector<std::vector<Engine::CJoint*>> m_InputDummies;
        std::vector<Engine::CJoint*> m_OutputDummies;
        std::vector<std::vector<Engine::CJoint*>> m_SignDummies;
        Maths::CRect<float> m_OutputZone;
        Maths::CRect<float> m_InputZone;
        Maths::C2DVector<float> m_vInteractionPoint{0.0f, 0.0f};
        CAnimal* m_pAssignedAnimal = nullptr;
        bool m_bRepairRequested = false;
        bool m_bDown = false;
        bool m_bMarvinHasCome = false;
        bool m_bActivated = false;
        // Whether the cycles before breakdown were drawn from the data as
        // its file gives it.
        bool m_bDrawnFromLoadedData = false;
    };

    // The factory's states: entering one plays the animation and the sound
    // named after it.
    class CFactoryState : public Game::CGameActorState<CFactory>
    {
    public:
        using Game::CGameActorState<CFactory>::CGameActorState;
    };

    class CFactoryIdleState : public CFactoryState
    {
    public:
        using CFactoryState::CFactoryState;
        bool Update(float _fDt) override;
    };

    class CFactoryProduceState : public CFactoryState
    {
    public:
        using CFactoryState::CFactoryState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        float m_fBreakdownTimer = -1.0f;
        float m_fCycleTimer = 0.0f;
    };

    class CFactoryProductionBlockedState : public CFactoryState
    {
    public:
        using CFactoryState::CFactoryState;
        bool Update(float _fDt) override;
    };

    class CFactoryDownState : public CFactoryState
    {
    public:
        using CFactoryState::CFactoryState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        float m_fDownTimer = FactoryDownDuration;
    };

    class CFactoryRepairState : public CFactoryState
    {
    public:
        using CFactoryState::CFactoryState;
        bool Update(float _fDt) override;
    };
}
