#pragma once

#include "base/Actor.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationTrack.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CAnimation;
    class IAnimable;

    // The actor that plays animations, and the registry of the animation
    // message handlers. Every playing animation is one of its tracks, a
    // child actor updated in creation order by the player's update. The
    // registry turns message names into type ids while animations are read,
    // and carries out every message that any of its tracks fires: the
    // player subscribes to a track's message event when it creates it, so
    // its handler runs before what the track's owner subscribes afterwards.
    class CAnimationPlayer : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAnimationPlayer, Base::CActor)
    public:
        CAnimationPlayer();
        // Deletes the handlers in the order they were registered. Tracks
        // still held by their owners are left to them, no longer linked to
        // the player.
        ~CAnimationPlayer() override;

        // A new inactive, stopped track under the player, driving the target
        // (which may be null until the track's SetTarget) with the
        // animation. The second form takes any handle, which must hold an
        // animation (another resource ends the program).
        CAnimationTrack* CreateTrack(IAnimable* _pTarget, const CTypedResourceHandle<CAnimation>& _hAnimation);
        CAnimationTrack* CreateTrack(IAnimable* _pTarget, const CResourceHandle& _hAnimation);
        // Gives the track back: it is destroyed at once, at the end of the
        // player's update when that is running, or, when the track is in
        // the middle of its own Play, Stop or Update (a subscriber releasing
        // it from one of its events), as soon as that has returned. Null
        // does nothing.
        void ReleaseTrack(CAnimationTrack* _pTrack);
        // Restarts the track from 0 on the animation when it is another one
        // (an invalid handle on either side counts as another); the same
        // animation keeps the clock.
        void ChangeTrackAnimation(CAnimationTrack* _pTrack, const CTypedResourceHandle<CAnimation>& _hAnimation);

        // Appends the handler; the player owns it from then on. A null
        // handler is reported and ignored.
        void AddHandler(CAnimationMessageHandler* _pHandler);
        std::uint32_t GetHandlerCount() const { return static_cast<std::uint32_t>(m_vecHandlers.size()); }
        // An index not below the handler count ends the program.
        CAnimationMessageHandler* GetHandler(std::uint32_t _index) const;

        // The type id of the first handler whose name is exactly the text.
        // An unknown name is reported and ends the program.
        std::int32_t GetMessageTypeId(const Base::CString& _strName) const;
        // The name of the first handler with that type id. An unknown id is
        // reported and ends the program.
        const Base::CString& GetMessageTypeName(std::int32_t _iTypeId) const;

        // Executes the message with the first handler of its type; a type
        // without handler is ignored.
        void OnTrackMessage(CAnimationTrack* _pTrack, const CAnimationMessage& _message);

        // Updates the tracks, in the order they were created.
        bool Update(float _fDt) override;

    private:
        std::vector<CAnimationMessageHandler*> m_vecHandlers;
        Base::CEventMemberSubscriber<CAnimationPlayer, CAnimationTrack::MessageSignature> m_MessageSubscriber;
    };
}
