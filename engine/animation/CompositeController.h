#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationTrack.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"
#include "maths/Vector3D.h"

#include <map>
#include <vector>

namespace Engine
{
    class CRenderTarget;

    // The live instance of a composite-controller data resource: its own
    // copy of the data's skeleton, made when the data is ready, animated by
    // one track of the animation player at a time, and a list of elements,
    // other controllers that the animation imports with Import messages,
    // plugs onto its joints and animates with SetAnimation messages. Both
    // kinds of message are carried out during the animation's first pass
    // only; every other message, and those two after the first wrap, are
    // handed on through the animation-message event.
    //
    // A bare controller draws only its elements; skins derive from it and
    // draw a mesh as well.
    class CCompositeController : public IRenderable
    {
        BASE_DECLARE_TYPE(CCompositeController, IRenderable)
    public:
        using AnimationEndedSubscriber = Base::CEventSubscriber<void()>;
        using AnimationMessageSubscriber = Base::CEventSubscriber<void(const CAnimationMessage&)>;

        // Builds the skeleton at once when the data is ready, otherwise as
        // soon as it becomes ready.
        explicit CCompositeController(const CTypedResourceHandle<CCompositeControllerData>& _hData);
        // Deletes the elements, gives the track back to the player and
        // deletes the skeleton.
        ~CCompositeController() override;

        // Plays the animation on the skeleton through the controller's own
        // track, made by the first call. Another animation starts from 0;
        // the one already playing keeps its clock. Either way Import and
        // SetAnimation messages are carried out again until the next wrap.
        // Before the data is ready the track waits, its clock at 0.
        void SetAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation, bool _bLoop);
        // Stops the track; the animation-ended event is raised before this
        // returns (once: a stopped track raises nothing).
        void StopAnimation();
        // Resumes the track from its clock.
        void PlayAnimation(bool _bLoop);
        void SetAnimationTime(float _fTime);
        void SetAnimationSpeed(float _fRatio);
        // The track's animation; an invalid handle before the first
        // SetAnimation.
        const CTypedResourceHandle<CAnimation>& GetAnimation() const;
        CAnimationTrack* GetTrack() const { return m_pTrack; }

        // Replaces the translation of the root joint; nothing before the
        // skeleton exists.
        void SetPosition(const Maths::C3DVector& _vPosition);

        // Null until the data is ready.
        CSkeleton* GetSkeleton() { return m_pSkeleton; }
        const CSkeleton* GetSkeleton() const { return m_pSkeleton; }
        const CTypedResourceHandle<CCompositeControllerData>& GetDataHandle() const { return m_hData; }

        // The world position of the joint whose last name component is
        // "Pivot"; (0, 0, 0) without one, or without skeleton.
        Maths::C3DVector GetPivot() const;

        void SubscribeAnimationEnded(AnimationEndedSubscriber* _pSubscriber);
        void UnsubscribeAnimationEnded(AnimationEndedSubscriber* _pSubscriber);
        void SubscribeAnimationMessage(AnimationMessageSubscriber* _pSubscriber);
        void UnsubscribeAnimationMessage(AnimationMessageSubscriber* _pSubscriber);

        // Import: creates an element for the data, shifts its root so that
        // its pivot lands on the joint of the given full name and plugs it
        // there; an element whose data has no skeleton yet stays unplugged.
        // A name that no joint has, and a unique name already given, end
        // the program; an empty unique name registers nothing.
        void ImportElement(const CTypedResourceHandle<CCompositeControllerData>& _hData,
                           const Base::CString& _strJointName, const Base::CString& _strInstanceName);
        // SetAnimation message: plays the animation on the element of that
        // unique name (the last imported one for an empty name); with
        // destroy at end, the element is removed when that animation ends.
        // Without any element, or without an element of that name, the
        // program ends.
        void SetChildAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation, bool _bLoop, bool _bDestroyAtEnd,
                               const Base::CString& _strInstanceName);
        // Unplugs and deletes the element and clears the caller's pointer.
        // Null does nothing; a controller that is not an element of this one
        // is reported and left alone.
        void RemoveElement(CCompositeController*& _pElement);
        void RemoveAllElements();
        // The elements in import order.
        const std::vector<CCompositeController*>& GetElements() const { return m_Children; }

        // Draws the elements, in import order.
        void Render(CRenderTarget*& _pTarget) override;
        // The rectangle around the elements' bounds; the zero rectangle
        // without element.
        virtual Maths::CRect<float> GetBounds() const;

    private:
        using TrackSubscriber = Base::CEventMemberSubscriber<CCompositeController, CAnimationTrack::TrackSignature>;
        using MessageSubscriber =
            Base::CEventMemberSubscriber<CCompositeController, CAnimationTrack::MessageSignature>;

        void OnDataReady();
        void OnTrackMessage(CAnimationTrack* _pTrack, const CAnimationMessage& _message);
        void OnTrackEnded(CAnimationTrack* _pTrack);
        void OnTrackLooped(CAnimationTrack* _pTrack);
        // Takes the track's subscribers off and gives it back.
        void ReleaseTrack();

        CSkeleton* m_pSkeleton = nullptr;
        CAnimationTrack* m_pTrack = nullptr;
        MessageSubscriber m_MessageSubscriber;
        TrackSubscriber m_EndSubscriber;
        TrackSubscriber m_LoopSubscriber;
        Base::CEventMemberSubscriber<CCompositeController, void()> m_DataReadySubscriber;
        Base::CEvent<void()> m_EventAnimationEnded;
        Base::CEvent<void(const CAnimationMessage&)> m_EventAnimationMessage;
        CTypedResourceHandle<CCompositeControllerData> m_hData;
        std::vector<CCompositeController*> m_Children;
        std::map<CAnimationTrack*, CCompositeController*> m_ElementTracks;
        std::map<Base::CString, CCompositeController*> m_NamedChildren;
        bool m_bLoopedOnce = false;
        bool m_bDestroyAtEnd = false;
    };
}
