/*
 * Composes a skinned figure out of controllers. Each controller copies its skeleton from its data
 * once that data is ready and plays one track on the application's animation player. Two message
 * types on that track build the composite during the first pass: Import creates an element
 * controller and hangs its skeleton root under a named joint, and SetAnimation starts an animation
 * on the last element or on a named one. The element's track is recorded so that its end event can
 * remove the element. The destructor removes the elements, releases the track and unplugs and
 * deletes the skeleton, in that order.
 */
#include "engine/animation/CompositeController.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/HierarchicalName.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skin.h"
#include "engine/application/Application.h"
#include "maths/MathUtils.h"

#include <algorithm>

namespace Engine
{
    namespace
    {
        // Returns null when there is no application instance, so every caller checks the result.
        CAnimationPlayer* GetPlayer()
        {
            CApplication* pApplication = CApplication::GetInstance();
            return pApplication ? pApplication->GetAnimationPlayer() : nullptr;
        }

        // The parameter at the index; the empty text past the last one (a
        // message made without its handler's pre-processing).
        const Base::CString& Param(const CAnimationMessage& _message, std::size_t _index)
        {
            // Returns a reference either to the stored parameter or to the shared empty text. For
            // example, with two parameters, index 3 yields the empty text.
            return _index < _message.m_ParamArray.size() ? _message.m_ParamArray[_index] : Base::CString::Empty();
        }

        // Unplugs the skeleton's root from the joint it hangs under.
        void Unplug(CSkeleton* _pSkeleton)
        {
            // A controller whose data never became ready has no skeleton, so nothing is unplugged.
            if (!_pSkeleton)
                return;
            CJoint* pRoot = _pSkeleton->GetRootJoint();
            // Only a root that has a parent is detached; a free-standing root is left as it is.
            if (CJoint* pHost = pRoot->GetParent())
                pHost->RemoveChild(pRoot);
        }
    }

    CCompositeController::CCompositeController(const CTypedResourceHandle<CCompositeControllerData>& _hData)
        : m_MessageSubscriber(this, &CCompositeController::OnTrackMessage),
          m_EndSubscriber(this, &CCompositeController::OnTrackEnded),
          m_LoopSubscriber(this, &CCompositeController::OnTrackLooped), m_hData(_hData)
    {
        // With an invalid handle the controller never gets a skeleton, and any track it creates
        // keeps a null target.
        if (!m_hData.IsValidHandle())
            return;
        if (m_hData->IsReady())
        {
            // Data that is already loaded builds the skeleton at once, so no ready subscription is
            // needed.
            OnDataReady();
            return;
        }
        // The subscriber is bound before it is subscribed, so the ready event always reaches this
        // controller.
        m_DataReadySubscriber.Set(this, &CCompositeController::OnDataReady);
        m_hData->SubscribeReady(&m_DataReadySubscriber);
    }

    CCompositeController::~CCompositeController()
    {
        // Unsubscribing here keeps a data load that is still pending from calling a deleted
        // controller.
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        // Elements are removed first, while this skeleton still exists, because their roots hang
        // under its joints and must be unplugged before it is deleted.
        RemoveAllElements();
        // The track targets this skeleton's root joint, so it is given back before the skeleton is
        // deleted.
        ReleaseTrack();
        // An element deleted by someone else than its host must not stay
        // linked into the host's tree.
        Unplug(m_pSkeleton);
        delete m_pSkeleton;
        m_pSkeleton = nullptr;
    }

    void CCompositeController::ReleaseTrack()
    {
        if (!m_pTrack)
            return;
        // All three subscriptions are removed first, so a track whose destruction is deferred
        // raises nothing into this controller.
        m_pTrack->UnsubscribeMessage(&m_MessageSubscriber);
        m_pTrack->UnsubscribeLoop(&m_LoopSubscriber);
        m_pTrack->UnsubscribeEnd(&m_EndSubscriber);
        // When the player is gone, only a track without a parent is deleted here. A track that
        // still has a parent is left to that parent.
        if (CAnimationPlayer* pPlayer = GetPlayer())
            pPlayer->ReleaseTrack(m_pTrack);
        else if (!m_pTrack->GetParent())
            // The player is gone (shut-down): the track is no one's but ours.
            delete m_pTrack;
        m_pTrack = nullptr;
    }

    void CCompositeController::OnDataReady()
    {
        // The ready event is needed only once.
        m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        if (m_pSkeleton)
            return;
        m_pSkeleton = new CSkeleton();
        if (const CSkeleton* pSource = m_hData->GetSkeleton())
            m_pSkeleton->CopyFrom(*pSource);
        // A track created before the data was ready has a null target, and its updates return
        // false until it is retargeted here.
        if (m_pTrack)
            m_pTrack->SetTarget(m_pSkeleton->GetRootJoint());
    }

    // Without an animation player nothing plays, which is reported.
    void CCompositeController::SetAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation, bool _bLoop)
    {
        CAnimationPlayer* pPlayer = GetPlayer();
        // Verify returns false when there is no player.
        if (!Base::Verify(pPlayer != nullptr, "pAnimationPlayer", "No animation player to play an animation with"))
            return;
        // Clearing the flag lets the Import and SetAnimation messages of the new animation act
        // again during its first pass.
        m_bLoopedOnce = false;
        if (m_pTrack)
        {
            // A reused track keeps its clock on the same animation and restarts from 0 on a
            // different one.
            pPlayer->ChangeTrackAnimation(m_pTrack, _hAnimation);
        }
        else
        {
            // Without a skeleton yet, the target is null; OnDataReady sets it later.
            m_pTrack = pPlayer->CreateTrack(m_pSkeleton ? m_pSkeleton->GetRootJoint() : nullptr, _hAnimation);
            // These subscriptions come after the player's, so a message's handler runs before this
            // controller sees the message.
            m_pTrack->SubscribeMessage(&m_MessageSubscriber);
            m_pTrack->SubscribeLoop(&m_LoopSubscriber);
            m_pTrack->SubscribeEnd(&m_EndSubscriber);
        }
        // A subscriber may delete this controller while the track plays:
        // nothing of it is touched afterwards.
        m_pTrack->Play(_bLoop);
    }

    // These forwarding calls do nothing until SetAnimation has created a track.
    void CCompositeController::StopAnimation()
    {
        if (m_pTrack)
            m_pTrack->Stop();
    }

    void CCompositeController::PlayAnimation(bool _bLoop)
    {
        if (m_pTrack)
            m_pTrack->Play(_bLoop);
    }

    void CCompositeController::SetAnimationTime(float _fTime)
    {
        if (m_pTrack)
            m_pTrack->SetTime(_fTime);
    }

    void CCompositeController::SetAnimationSpeed(float _fRatio)
    {
        if (m_pTrack)
            m_pTrack->SetSpeedRatio(_fRatio);
    }

    const CTypedResourceHandle<CAnimation>& CCompositeController::GetAnimation() const
    {
        // When there is no track, a reference to this static empty handle is returned.
        static const CTypedResourceHandle<CAnimation> s_hNone;
        return m_pTrack ? m_pTrack->GetAnimationHandle() : s_hNone;
    }

    void CCompositeController::SetPosition(const Maths::C3DVector& _vPosition)
    {
        if (m_pSkeleton)
            m_pSkeleton->GetRootJoint()->SetPosition(_vPosition);
    }

    Maths::C3DVector CCompositeController::GetPivot() const
    {
        // The pivot is the first joint below the root found with the leaf name "Pivot", and its
        // world translation is returned. Without a skeleton or such a joint, the result is the
        // zero vector.
        static const Base::CString s_strPivot("Pivot");
        if (!m_pSkeleton)
            return Maths::C3DVector(0.0f, 0.0f, 0.0f);
        const CJoint* pPivot = m_pSkeleton->GetRootJoint()->FindDescendantByLeafName(s_strPivot);
        if (!pPivot)
            return Maths::C3DVector(0.0f, 0.0f, 0.0f);
        return pPivot->GetWorldMatrix().GetTranslation();
    }

    void CCompositeController::SubscribeAnimationEnded(AnimationEndedSubscriber* _pSubscriber)
    {
        m_EventAnimationEnded.Subscribe(_pSubscriber);
    }

    void CCompositeController::UnsubscribeAnimationEnded(AnimationEndedSubscriber* _pSubscriber)
    {
        m_EventAnimationEnded.Unsubscribe(_pSubscriber);
    }

    void CCompositeController::SubscribeAnimationMessage(AnimationMessageSubscriber* _pSubscriber)
    {
        m_EventAnimationMessage.Subscribe(_pSubscriber);
    }

    void CCompositeController::UnsubscribeAnimationMessage(AnimationMessageSubscriber* _pSubscriber)
    {
        m_EventAnimationMessage.Unsubscribe(_pSubscriber);
    }

    void CCompositeController::OnTrackMessage(CAnimationTrack* _pTrack, const CAnimationMessage& _message)
    {
        (void)_pTrack;
        // Import and SetAnimation act only before the first loop. After it, they fall through and
        // are raised to this controller's message subscribers like any other message.
        if (!m_bLoopedOnce && _message.m_iTypeId == AnimationMessageType::Import)
        {
            // The resource is the element's data; parameter 1 is the host joint and parameter 2 is
            // the instance name.
            ImportElement(CTypedResourceHandle<CCompositeControllerData>(_message.m_ResourceUsed), Param(_message, 1),
                          Param(_message, 2));
            return;
        }
        if (!m_bLoopedOnce && _message.m_iTypeId == AnimationMessageType::SetAnimation)
        {
            // Parameter 1 is the loop flag, parameter 2 is destroy-at-end and parameter 3 is the
            // instance name.
            SetChildAnimation(CTypedResourceHandle<CAnimation>(_message.m_ResourceUsed),
                              Base::ConvertToBool(Param(_message, 1)), Base::ConvertToBool(Param(_message, 2)),
                              Param(_message, 3));
            return;
        }
        // A subscriber may delete this controller: nothing of it is touched
        // afterwards.
        m_EventAnimationMessage.Raise(_message);
    }

    void CCompositeController::OnTrackLooped(CAnimationTrack* _pTrack)
    {
        (void)_pTrack;
        // The flag stays set until the next SetAnimation clears it.
        m_bLoopedOnce = true;
    }

    void CCompositeController::OnTrackEnded(CAnimationTrack* _pTrack)
    {
        // Only this controller's own track raises the ended event; element tracks are handled
        // below.
        if (_pTrack == m_pTrack)
        {
            // A subscriber may delete this controller: nothing of it is
            // touched afterwards.
            m_EventAnimationEnded.Raise();
            return;
        }
        auto it = m_ElementTracks.find(_pTrack);
        if (it == m_ElementTracks.end())
            return;
        CCompositeController* pElement = it->second;
        // The entry is erased before any removal, so each end is acted on once. An element without
        // destroy-at-end stays, but is no longer tracked.
        m_ElementTracks.erase(it);
        if (pElement->m_bDestroyAtEnd)
            RemoveElement(pElement);
    }

    // Ends the program for a joint name the skeleton does not have (also
    // while there is no skeleton yet) and for a unique name already given.
    void CCompositeController::ImportElement(const CTypedResourceHandle<CCompositeControllerData>& _hData,
                                             const Base::CString& _strJointName,
                                             const Base::CString& _strInstanceName)
    {
        CCompositeController* pElement = CreateSkin(_hData);
        // Appending makes this element the last one, which a SetAnimation message without an
        // instance name targets.
        m_Children.push_back(pElement);

        CSkeleton* pElementSkeleton = pElement->m_pSkeleton;
        // The root is offset by minus the pivot. For example, a pivot at (2,0,0) puts the root at
        // (-2,0,0), so the pivot lands on the host joint.
        if (pElementSkeleton)
            pElementSkeleton->GetRootJoint()->SetPosition(-pElement->GetPivot());

        CJoint* pJoint =
            m_pSkeleton ? m_pSkeleton->GetRootJoint()->FindDescendant(Base::CHierarchicalName(_strJointName)) : nullptr;
        Base::VerifyFatal(pJoint != nullptr, "pJoint", "Unkown joint name '" + _strJointName + "' in Import Message ");
        // An element without a skeleton hangs nothing, yet it stays an element.
        if (pElementSkeleton)
            pJoint->AddChildOnEnd(pElementSkeleton->GetRootJoint());

        // An element imported without a name is reachable only while it is the last one.
        if (_strInstanceName.IsEmpty())
            return;
        Base::VerifyFatal(m_NamedChildren.find(_strInstanceName) == m_NamedChildren.end(),
                          "m_NamedChildren.Find(_strInstanceName) == m_NamedChildren.End()",
                          "An element imported named '" + _strInstanceName + "' already exist in the controller!");
        m_NamedChildren[_strInstanceName] = pElement;
    }

    // Ends the program without any element, or without an element of the
    // name.
    void CCompositeController::SetChildAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation, bool _bLoop,
                                                 bool _bDestroyAtEnd, const Base::CString& _strInstanceName)
    {
        Base::VerifyFatal(!m_Children.empty(), "m_Children.GetSize() > 0",
                          "Animation message sent but no skin has been imported");
        CCompositeController* pElement = nullptr;
        if (_strInstanceName.IsEmpty())
        {
            // An empty name selects the most recently imported element.
            pElement = m_Children.back();
        }
        else
        {
            auto it = m_NamedChildren.find(_strInstanceName);
            Base::VerifyFatal(it != m_NamedChildren.end(), "0",
                              "SetAnim message did not found element imported with the name '" + _strInstanceName +
                                  "'");
            pElement = it->second;
        }

        pElement->SetAnimation(_hAnimation, _bLoop);
        // The track is null when the element's SetAnimation found no player.
        if (CAnimationTrack* pTrack = pElement->m_pTrack)
        {
            m_ElementTracks[pTrack] = pElement;
            // Unsubscribing before subscribing keeps a track that is reused by repeated
            // SetAnimation messages from carrying this subscriber twice.
            pTrack->UnsubscribeEnd(&m_EndSubscriber);
            pTrack->SubscribeEnd(&m_EndSubscriber);
        }
        // OnTrackEnded reads this flag when the element's track ends.
        pElement->m_bDestroyAtEnd = _bDestroyAtEnd;
    }

    void CCompositeController::RemoveElement(CCompositeController*& _pElement)
    {
        if (!_pElement)
            return;
        auto itChild = std::find(m_Children.begin(), m_Children.end(), _pElement);
        // A controller that is not an element is reported and nothing is removed.
        if (!Base::Verify(itChild != m_Children.end(), "pElement is an element",
                          "Cannot remove a controller that is not an element of this one"))
            return;

        CCompositeController* pElement = _pElement;
        Unplug(pElement->m_pSkeleton);
        // The element's track stops reporting its end here before the element releases that track.
        if (pElement->m_pTrack)
            pElement->m_pTrack->UnsubscribeEnd(&m_EndSubscriber);
        m_Children.erase(itChild);
        // No entry may outlive the element: a later end event or
        // RemoveAllElements would reach it again.
        for (auto it = m_ElementTracks.begin(); it != m_ElementTracks.end();)
            it = it->second == pElement ? m_ElementTracks.erase(it) : std::next(it);
        for (auto it = m_NamedChildren.begin(); it != m_NamedChildren.end();)
            it = it->second == pElement ? m_NamedChildren.erase(it) : std::next(it);
        // The element's destructor removes its own elements and releases its own track.
        delete pElement;
        _pElement = nullptr;
    }

    void CCompositeController::RemoveAllElements()
    {
        // Tracked elements go first. Each pass erases one entry and then removes that element, and
        // RemoveElement erases the element's other entries too.
        while (!m_ElementTracks.empty())
        {
            CCompositeController* pElement = m_ElementTracks.begin()->second;
            m_ElementTracks.erase(m_ElementTracks.begin());
            RemoveElement(pElement);
        }
        // Each RemoveElement erases the front child, so this loop ends once the untracked elements
        // are gone.
        while (!m_Children.empty())
        {
            CCompositeController* pElement = m_Children.front();
            RemoveElement(pElement);
        }
    }

    void CCompositeController::Render(CRenderTarget*& _pTarget)
    {
        // Only the elements are rendered.
        for (CCompositeController* pElement : m_Children)
            pElement->Render(_pTarget);
    }

    Maths::CRect<float> CCompositeController::GetBounds() const
    {
        std::vector<Maths::CRect<float>> vecBounds;
        vecBounds.reserve(m_Children.size());
        for (const CCompositeController* pElement : m_Children)
            vecBounds.push_back(pElement->GetBounds());
        // The bounds cover the elements only; this controller's own skeleton adds nothing.
        return Maths::GetBoundingRect(vecBounds);
    }
}
