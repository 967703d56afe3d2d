/*
 * Plays animation tracks as child actors of the player and carries out the messages they fire
 * through a list of registered handlers. Each track is created with the player's single member
 * subscriber already on its message event, and ReleaseTrack takes that subscriber off before the
 * track is destroyed. A busy track is only marked, and its own busy scope destroys it once it is
 * no longer busy. Handlers are kept in one owned vector that is scanned in registration order, and
 * a lookup by name or by id that finds no handler is fatal.
 */
#include "engine/animation/AnimationPlayer.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/animation/Animation.h"

namespace Engine
{
    // This one subscriber is bound to the player and put on every track's message event, so
    // unsubscribing it cuts a track off from the player.
    CAnimationPlayer::CAnimationPlayer() : m_MessageSubscriber(this, &CAnimationPlayer::OnTrackMessage) {}

    CAnimationPlayer::~CAnimationPlayer()
    {
        // A track that outlives the player must not call it any more.
        for (ActorNode* pNode = GetNode()->GetFirstChild(); pNode; pNode = pNode->GetNextSibling())
        {
            // Only children that are tracks carry the subscriber; the cast skips every other kind
            // of child.
            if (CAnimationTrack* pTrack = Base::DynamicCast<CAnimationTrack>(pNode->GetData()))
                pTrack->UnsubscribeMessage(&m_MessageSubscriber);
        }
        for (CAnimationMessageHandler* pHandler : m_vecHandlers)
            delete pHandler;
        m_vecHandlers.clear();
    }

    CAnimationTrack* CAnimationPlayer::CreateTrack(IAnimable* _pTarget,
                                                   const CTypedResourceHandle<CAnimation>& _hAnimation)
    {
        CAnimationTrack* pTrack = new CAnimationTrack(_pTarget, _hAnimation);
        // As a child of the player, the track is driven by the player's update.
        AddChild(pTrack);
        // The track is subscribed before its pointer is handed back, so the player's handler is
        // always its first message subscriber.
        pTrack->SubscribeMessage(&m_MessageSubscriber);
        return pTrack;
    }

    // Ends the program when the handle holds a resource that is not an
    // animation.
    CAnimationTrack* CAnimationPlayer::CreateTrack(IAnimable* _pTarget, const CResourceHandle& _hAnimation)
    {
        // The untyped handle is turned into a typed one here, and the typed form does the work.
        return CreateTrack(_pTarget, CTypedResourceHandle<CAnimation>(_hAnimation));
    }

    void CAnimationPlayer::ReleaseTrack(CAnimationTrack* _pTrack)
    {
        if (!_pTrack)
            return;
        // The subscriber is removed in both branches, so a track whose destruction is deferred no
        // longer reaches the player's handlers.
        _pTrack->UnsubscribeMessage(&m_MessageSubscriber);
        // A track is busy while its Play, Stop or Update is on the stack. Destroying it now would
        // free it under its running method, so MarkReleased clears its target and deactivates it
        // instead, and its outermost busy scope destroys it.
        if (_pTrack->IsBusy())
        {
            _pTrack->MarkReleased();
            return;
        }
        DestroyChild(_pTrack);
    }

    void CAnimationPlayer::ChangeTrackAnimation(CAnimationTrack* _pTrack,
                                                const CTypedResourceHandle<CAnimation>& _hAnimation)
    {
        // When the handle is equal, the track keeps its clock and cursors. When it differs,
        // ChangeAnimation sets the clock to 0 and rewinds the cursors.
        if (_pTrack->GetAnimationHandle() == _hAnimation)
            return;
        _pTrack->ChangeAnimation(_hAnimation);
    }

    // Reports a null handler and registers nothing.
    void CAnimationPlayer::AddHandler(CAnimationMessageHandler* _pHandler)
    {
        // Verify returns false for null, so nothing is pushed.
        if (!Base::Verify(_pHandler != nullptr, "_pHandler", "Cannot register a NULL animation message handler"))
            return;
        m_vecHandlers.push_back(_pHandler);
    }

    // Ends the program for an index past the last handler.
    CAnimationMessageHandler* CAnimationPlayer::GetHandler(std::uint32_t _index) const
    {
        Base::VerifyFatal(_index < m_vecHandlers.size(), "_index < GetHandlerCount()",
                          "Animation message handler index out of range");
        return m_vecHandlers[_index];
    }

    // Ends the program when no handler has the name.
    std::int32_t CAnimationPlayer::GetMessageTypeId(const Base::CString& _strName) const
    {
        for (const CAnimationMessageHandler* pHandler : m_vecHandlers)
            if (pHandler->GetName() == _strName)
                return pHandler->GetTypeId();
        // The return of -1 only completes the function; the fatal check ends the program first.
        Base::VerifyFatal(false, "0", "'" + _strName + "' is an unknown messageType");
        return -1;
    }

    // Ends the program when no handler has the id.
    const Base::CString& CAnimationPlayer::GetMessageTypeName(std::int32_t _iTypeId) const
    {
        for (const CAnimationMessageHandler* pHandler : m_vecHandlers)
            if (pHandler->GetTypeId() == _iTypeId)
                return pHandler->GetName();
        Base::VerifyFatal(false, "0", "Type " + Base::ConvertToString(_iTypeId) + " is an unknown message Type ID");
        return Base::CString::Empty();
    }

    void CAnimationPlayer::OnTrackMessage(CAnimationTrack* _pTrack, const CAnimationMessage& _message)
    {
        (void)_pTrack;
        // Only the first handler with a matching id runs, so later handlers with the same id never
        // execute.
        for (CAnimationMessageHandler* pHandler : m_vecHandlers)
        {
            if (pHandler->GetTypeId() == _message.m_iTypeId)
            {
                pHandler->Execute(_message);
                return;
            }
        }
    }

    bool CAnimationPlayer::Update(float _fDt)
    {
        // The player does no work of its own; the base update drives the child tracks.
        return CActor::Update(_fDt);
    }
}
