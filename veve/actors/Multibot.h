#pragma once

#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/application/Application.h"
#include "engine/platform/InputListeners.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/MultibotData.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoint;
    class CMouse;
}

namespace Orx
{
    class CMarvin;
    class CProduct;

    namespace MultibotState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Produce = 1,
            ProductionBlocked = 2
        };
    }

    // The state's name; another id is reported and ends the program.
    Base::CString ConvertToString(MultibotState::Type _eState);
    // The state of the exact name; another text is reported and ends the
    // program.
    MultibotState::Type ConvertToMultibotState(const Base::CString& _strName);

    // A machine that works for a while, then waits for the player's click
    // on its body to put one product into its store; each click-made
    // product changes the running level's entropy. Nothing runs while no
    // level is being played. It owns the products in its store: they go
    // with it.
    class CMultibot : public Game::CGameActor, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CMultibot, Game::CGameActor, IHasGrabAndDrop)
    public:
        explicit CMultibot(const Game::CGameObjectInstanceInfo& _info);
        // Leaves the mouse event and deletes the products still stored.
        ~CMultibot() override;

        // Produce, whatever the current state.
        void OnActivated() override;
        // Finds the output dummies and the output zone.
        void OnDataLoaded() override;
        // The skin, then the store's picture.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        // The click rule: a left click on the waiting machine's body
        // registers; a click in the output zone cancels a registered one.
        bool OnMouseButton(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton, bool _bHandledByGui);
        // Whether the world point lies in the output zone, edges included.
        bool IsInOutputZone(const Maths::C2DVector<float>& _vPoint) const;
        bool HasOutputRoom() const;
        // The machine becomes Marvin's target.
        void SetAsTarget(CMarvin& _marvin) override;
        // Grab for Marvin in the output zone with room, a product waiting;
        // else Idle.
        void Interact(CMarvin& _marvin) override;
        // Where Marvin goes for a click: the output zone's centre for a
        // click in it, else the machine's place; both in the world.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // Marvin never drops at a multibot: reported, nothing changes.
        void Drop(CMarvin& _marvin) override;
        // Gives Marvin the newest stored product; nothing from an empty
        // store.
        void Grab(CMarvin& _marvin) override;
        // A new product into the store (none without a valid product kind),
        // and, for an entropy change between -1 and 1, that change to the
        // running level.
        void OutputProduct();

        const Engine::CTypedResourceHandle<CMultibotData>& GetMultibotData() const { return m_hData; }
        const std::vector<CProduct*>& GetOutputStore() const { return m_OutputStore; }
        const Maths::CRect<float>& GetOutputZone() const { return m_OutputZone; }

        // For the states.
        bool IsClicked() const { return m_bClicked; }
        void ClearClick() { m_bClicked = false; }

    private:
        Base::CEventMemberSubscriber<CMultibot, Engine::CApplication::MouseButtonEventSignature> m_MouseSubscriber;
        Engine::CTypedResourceHandle<CMultibotData> m_hData;
        std::vector<Engine::CJoint*> m_OutputDummies;
        std::vector<CProduct*> m_OutputStore;
        Maths::CRect<float> m_OutputZone;
        bool m_bClicked = false;
    };

    class CMultibotState : public Game::CGameActorState<CMultibot>
    {
    public:
        using Game::CGameActorState<CMultibot>::CGameActorState;

    protected:
        // Nothing works while no level is being played; a full store moves
        // the machine to ProductionBlocked. False in both cases.
        bool CanWork();
    };

    // Waits for the click, as long as the data's limit allows.
    class CMultibotIdleState : public CMultibotState
    {
    public:
        using CMultibotState::CMultibotState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        float m_fTimeLeft = -1.0f;
    };

    // Works for a random time.
    class CMultibotProduceState : public CMultibotState
    {
    public:
        using CMultibotState::CMultibotState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        float m_fTimeLeft = 0.0f;
    };

    class CMultibotProductionBlockedState : public CMultibotState
    {
    public:
        using CMultibotState::CMultibotState;
        bool Update(float _fDt) override;
    };
}
