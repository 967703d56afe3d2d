#pragma once

#include "base/Actor.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>

namespace Engine
{
    class IAnimable;
    class CAnimationPlayer;

    // One playing animation: a child actor of the animation player that
    // drives one animable (the root joint of a skeleton) with one
    // animation. Each update adds the frame time times the speed ratio to
    // the track's clock, then applies, in list order, every key whose time
    // the clock has reached (no interpolation) and fires every message
    // whose time has come. The end of the animation is noticed one update
    // after the clock passed it: a non-looping track stops, a looping one
    // wraps.
    //
    // A track is created inactive and stopped; Play starts it and Stop or
    // Pause halts it. Tracks belong to the player and are given back with
    // its ReleaseTrack.
    class CAnimationTrack : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAnimationTrack, Base::CActor)
    public:
        using TrackSignature = void(CAnimationTrack*);
        using MessageSignature = void(CAnimationTrack*, const CAnimationMessage&);
        using TrackSubscriber = Base::CEventSubscriber<TrackSignature>;
        using MessageSubscriber = Base::CEventSubscriber<MessageSignature>;

        // Inactive, stopped, looping, clock at 0, speed ratio 1. The target
        // may be null: nothing advances until it is set.
        CAnimationTrack(IAnimable* _pTarget, const CTypedResourceHandle<CAnimation>& _hAnimation);
        ~CAnimationTrack() override;

        // Starts or resumes from the current clock (0 after a stop) and
        // applies at once what is due at that time.
        void Play(bool _bLoop);
        // Halts, puts the clock back to 0 and raises the end event; nothing
        // when already stopped. The joints keep their pose.
        void Stop();
        // Halts without touching the clock.
        void Pause();
        bool IsStopped() const { return m_bStopped && !IsActive(); }
        bool IsPaused() const { return !m_bStopped && !IsActive(); }
        bool IsLooping() const { return m_bLoop; }

        // Moves the clock; a time not below the animation's length is
        // ignored. Going backwards starts the pass again, so keys and
        // messages up to the new time are applied again by the next update.
        // Nothing is applied before that update.
        void SetTime(float _fTime);
        void ResetTime();
        float GetTime() const { return m_fTime; }
        // A negative ratio is reported and stored all the same (the clock
        // then runs backwards and the animation never ends).
        void SetSpeedRatio(float _fRatio);
        float GetSpeedRatio() const { return m_fSpeedRatio; }
        void SetTarget(IAnimable* _pTarget) { m_pTarget = _pTarget; }
        IAnimable* GetTarget() const { return m_pTarget; }
        const CTypedResourceHandle<CAnimation>& GetAnimationHandle() const { return m_hAnimation; }

        // Subscriptions changed while the event is raised take effect at
        // the end of that raise.
        void SubscribeEnd(TrackSubscriber* _pSubscriber) { m_EventEnd.Subscribe(_pSubscriber); }
        void UnsubscribeEnd(TrackSubscriber* _pSubscriber) { m_EventEnd.Unsubscribe(_pSubscriber); }
        void SubscribeLoop(TrackSubscriber* _pSubscriber) { m_EventLoop.Subscribe(_pSubscriber); }
        void UnsubscribeLoop(TrackSubscriber* _pSubscriber) { m_EventLoop.Unsubscribe(_pSubscriber); }
        void SubscribeMessage(MessageSubscriber* _pSubscriber) { m_EventMessage.Subscribe(_pSubscriber); }
        void UnsubscribeMessage(MessageSubscriber* _pSubscriber) { m_EventMessage.Unsubscribe(_pSubscriber); }

        // Advances the clock and applies what became due. False, with the
        // clock left alone, while the track is inactive, has no target, or
        // its animation is missing or not ready.
        bool Update(float _fDt) override;

    private:
        friend class CAnimationPlayer;

        // Keeps the track alive while one of its own operations raises its
        // events: a release asked for meanwhile is carried out when the
        // outermost operation has returned.
        class CBusyScope
        {
        public:
            explicit CBusyScope(CAnimationTrack& _track) : m_Track(_track) { ++m_Track.m_uBusyDepth; }
            ~CBusyScope();
            CBusyScope(const CBusyScope&) = delete;
            CBusyScope& operator=(const CBusyScope&) = delete;

        private:
            CAnimationTrack& m_Track;
        };

        // Applies the keys and fires the messages due at the current time.
        // A key whose joint the target does not have ends the program.
        void Apply();
        IAnimable* FindJoint(const Base::CHierarchicalName& _name) const;
        // Both cursors back to the start of the list; a step that is firing
        // messages stops there.
        void RewindCursors();
        // The player's ChangeTrackAnimation: a new animation from its start.
        void ChangeAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation);
        bool IsBusy() const { return m_uBusyDepth > 0; }
        // Called by the player's ReleaseTrack while the track is busy: the
        // track stops driving anything and is destroyed when it is no
        // longer busy.
        void MarkReleased();

        IAnimable* m_pTarget;
        CTypedResourceHandle<CAnimation> m_hAnimation;
        float m_fTime = 0.0f;
        float m_fSpeedRatio = 1.0f;
        std::uint32_t m_uKeyCursor = 0;
        std::uint32_t m_uMessageCursor = 0;
        Base::CEvent<TrackSignature> m_EventEnd;
        Base::CEvent<TrackSignature> m_EventLoop;
        Base::CEvent<MessageSignature> m_EventMessage;
        bool m_bStopped = true;
        bool m_bLoop = true;
        bool m_bReleased = false;
        std::uint32_t m_uBusyDepth = 0;
        std::uint32_t m_uRewinds = 0;
    };
}
