#pragma once

#include "base/Actor.h"
#include "base/EventSubscriber.h"
#include "base/State.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "game/GameObjectData.h"

#include <map>

namespace Engine
{
    class CSkin;
    class CSoundTrack;
}

namespace Game
{
    class CGameActorBaseState;

    // A game object with a state machine that shows the skin of its actor
    // data, plays the data's animations and sounds by name and reacts to the
    // messages its animations emit.
    class CGameActor : public Base::CActor, public CGameObject
    {
        BASE_DECLARE_TYPE(CGameActor, Base::CActor, CGameObject)
    public:
        explicit CGameActor(const CGameObjectInstanceInfo& _info);
        // Leaves the remembered looping sounds to the sound player.
        ~CGameActor() override;

        // The state machine first; the object's life time only when that
        // succeeded.
        bool Update(float _fDt) override;

        // Maps a state or sound name to the name looked up in the data.
        virtual Base::CString GetAnimationName(const Base::CString& _strName) const { return _strName; }
        virtual void OnActorHook() {}
        // A "DoEvent" runs the action of GetMessageState; a "PlayVfx" starts
        // the effect beside the actor.
        virtual void OnAnimationMessage(const Engine::CAnimationMessage& _message);
        // The state a message of the animation belongs to: the state being
        // entered while its Enter runs (it is not on the stack yet, and its
        // animation may send a message as it starts), else the current one.
        // Null when neither is a game actor state.
        CGameActorBaseState* GetMessageState() const;

        // The animation's length in seconds, 0 when nothing was started.
        float SetAnimation(const Base::CString& _strAnimationName);
        void StopAnimation();
        void PlaySfx(const Base::CString& _strSfxName);
        void StopSfx(const Base::CString& _strSfxName);
        void SetAnimationCursor(float _fTime);
        float GetAnimationLength() const;
        void SetAnimationSpeedRatio(float _fRatio);
        // Flips the skin horizontally around its pivot.
        void Mirror();
        bool IsMirrorred() const { return m_bMirrored; }
        void Scale(float _fScale);
        float GetScale() const;
        bool IsActive() const { return Base::CActor::IsActive(); }

        Engine::CSkin* GetSkin() const { return m_pSkin; }
        const Engine::CTypedResourceHandle<CGameActorData>& GetActorData() const { return m_hActorData; }

        Maths::CRect<float> GetLocalBounds() const override;
        bool Contains(const Maths::C2DVector<float>& _vPoint) const override;
        bool IntersectsCircle(const Maths::C2DVector<float>& _vCentre, float _fRadius) const override;
        bool Overlaps(const Maths::CRect<float>& _rect) const override;
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        // While it lives, messages go to the state it names; nested scopes
        // give it back to the outer one.
        class CEnteringScope
        {
        public:
            CEnteringScope(CGameActor& _actor, CGameActorBaseState* _pState)
                : m_Actor(_actor), m_pOuter(_actor.m_pEnteringState)
            {
                m_Actor.m_pEnteringState = _pState;
            }
            ~CEnteringScope() { m_Actor.m_pEnteringState = m_pOuter; }
            CEnteringScope(const CEnteringScope&) = delete;
            CEnteringScope& operator=(const CEnteringScope&) = delete;

        private:
            CGameActor& m_Actor;
            CGameActorBaseState* m_pOuter;
        };

    private:
        // Puts the message's effect into the actor's world, next to the actor.
        void LaunchVfx(const Engine::CAnimationMessage& _message);
        // The collision data's space: minus the world position, plus the
        // skin's pivot.
        Maths::C2DVector<float> CollisionOffset() const;

        Engine::CTypedResourceHandle<CGameActorData> m_hActorData;
        Engine::CSkin* m_pSkin = nullptr;
        Base::CEventMemberSubscriber<CGameActor, void(const Engine::CAnimationMessage&)> m_MessageSubscriber;
        std::map<Base::CString, Engine::CSoundTrack*> m_PlayingSounds;
        bool m_bMirrored = false;
        CGameActorBaseState* m_pEnteringState = nullptr;
    };

    // A state of a game actor: what it does when the animation emits a
    // "DoEvent" message.
    class CGameActorBaseState : public Base::CState
    {
        BASE_DECLARE_TYPE(CGameActorBaseState, Base::CState)
    public:
        using Base::CState::CState;
        virtual void Action() = 0;
    };

    // Entering plays the animation and the sound named after the state.
    template <class T>
    class CGameActorState : public CGameActorBaseState
    {
    public:
        using CGameActorBaseState::CGameActorBaseState;
        void Init(Base::CStateParams* _pParams) override
        {
            CGameActorBaseState::Init(_pParams);
            m_pOwner = Base::DynamicCast<T>(GetOwner(), true);
        }

        void Enter(Base::CState* _pPreviousState) override
        {
            CGameActorBaseState::Enter(_pPreviousState);
            if (!m_pOwner)
                return;
            const Base::CString strName = m_pOwner->GetStateName(GetId());
            const CGameActor::CEnteringScope entering(*m_pOwner, this);
            m_fAnimationLength = m_pOwner->SetAnimation(strName);
            m_pOwner->PlaySfx(strName);
        }

        void Action() override {}

        T* GetActor() const { return m_pOwner; }
        float GetAnimationLength() const { return m_fAnimationLength; }

    protected:
        T* m_pOwner = nullptr;
        float m_fAnimationLength = 0.0f;
    };
}
