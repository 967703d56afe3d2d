#include "engine/animation/AnimationTrack.h"

#include "base/Assert.h"
#include "engine/animation/Animable.h"
#include "engine/animation/Joint.h"

namespace Engine
{
    CAnimationTrack::CAnimationTrack(IAnimable* _pTarget, const CTypedResourceHandle<CAnimation>& _hAnimation)
        : m_pTarget(_pTarget), m_hAnimation(_hAnimation)
    {
        Deactivate();
    }

    CAnimationTrack::~CAnimationTrack() = default;

    // The last of the nested operations carries out a release asked for
    // meanwhile; the track is gone once the operation that made this scope
    // has returned, so nothing may touch it after its scope ends.
    CAnimationTrack::CBusyScope::~CBusyScope()
    {
        if (--m_Track.m_uBusyDepth > 0 || !m_Track.m_bReleased)
            return;
        CAnimationTrack* pTrack = &m_Track;
        if (Base::CActor* pParent = pTrack->GetParent())
            pParent->DestroyChild(pTrack);
        else
            delete pTrack;
    }

    void CAnimationTrack::MarkReleased()
    {
        m_bReleased = true;
        m_pTarget = nullptr;
        Deactivate();
    }

    void CAnimationTrack::RewindCursors()
    {
        m_uKeyCursor = 0;
        m_uMessageCursor = 0;
        ++m_uRewinds;
    }

    void CAnimationTrack::ChangeAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation)
    {
        m_fTime = 0.0f;
        RewindCursors();
        m_hAnimation = _hAnimation;
    }

    void CAnimationTrack::Play(bool _bLoop)
    {
        CBusyScope busy(*this);
        Activate();
        m_bStopped = false;
        m_bLoop = _bLoop;
        Apply();
    }

    void CAnimationTrack::Stop()
    {
        if (m_bStopped)
            return;
        CBusyScope busy(*this);
        m_bStopped = true;
        Deactivate();
        m_fTime = 0.0f;
        RewindCursors();
        m_EventEnd.Raise(this);
    }

    void CAnimationTrack::Pause()
    {
        Deactivate();
    }

    // Ignores a time at or past the animation's length, and any time while
    // there is no animation.
    void CAnimationTrack::SetTime(float _fTime)
    {
        if (!m_hAnimation.IsValidHandle() || !(_fTime < m_hAnimation->GetLength()))
            return;
        if (_fTime < m_fTime)
        {
            m_fTime = 0.0f;
            RewindCursors();
        }
        m_fTime = _fTime;
    }

    void CAnimationTrack::ResetTime()
    {
        m_fTime = 0.0f;
        RewindCursors();
    }

    // Reports a negative ratio (not fatal) and stores it all the same.
    void CAnimationTrack::SetSpeedRatio(float _fRatio)
    {
        Base::Verify(_fRatio >= 0.0f, "_fRatio >= 0.0f", "Cannot set a negative animation speed ratio");
        m_fSpeedRatio = _fRatio;
    }

    // False while inactive, without target, or while the animation is
    // missing or still loading: the clock does not move then.
    bool CAnimationTrack::Update(float _fDt)
    {
        CBusyScope busy(*this);
        if (!CActor::Update(_fDt))
            return false;
        if (!m_pTarget || !m_hAnimation.IsValidHandle() || !m_hAnimation->IsReady())
            return false;

        // The end is looked for before the clock moves, so the step that
        // passes the length still applies everything up to its new time.
        const float fLength = m_hAnimation->GetLength();
        if (m_fTime > fLength)
        {
            if (!m_bLoop)
            {
                Stop();
                return true;
            }
            m_fTime -= fLength;
            RewindCursors();
            m_EventLoop.Raise(this);
            // A subscriber may have stopped, paused or released the track.
            if (m_bReleased || !IsActive())
                return true;
        }
        m_fTime += _fDt * m_fSpeedRatio;
        Apply();
        return true;
    }

    // The target itself when the name is its own, else the descendant of
    // that name; null when there is none. A joint tree is searched by the
    // key's name as it is, without making a copy of the text.
    IAnimable* CAnimationTrack::FindJoint(const Base::CHierarchicalName& _name) const
    {
        if (m_pTarget->GetName() == _name)
            return m_pTarget;
        if (CJoint* pJoint = Base::DynamicCast<CJoint>(m_pTarget))
            return pJoint->FindDescendant(_name);
        return m_pTarget->FindAnimable(_name.GetString());
    }

    // A key whose joint the target does not have ends the program.
    void CAnimationTrack::Apply()
    {
        if (!m_pTarget || !m_hAnimation.IsValidHandle() || !m_hAnimation->IsReady())
            return;
        // Held here so that a subscriber that changes the track's animation
        // cannot free the records being walked.
        const CTypedResourceHandle<CAnimation> hAnimation = m_hAnimation;
        const CAnimation& animation = *hAnimation;
        const float fTime = m_fTime;

        std::uint32_t uKeyEnd = m_uKeyCursor;
        while (uKeyEnd < animation.GetKeyCount() && animation.GetKey(uKeyEnd).m_fTime <= fTime)
            ++uKeyEnd;
        std::uint32_t uMessageEnd = m_uMessageCursor;
        while (uMessageEnd < animation.GetMessageCount() && animation.GetMessage(uMessageEnd).m_fTime <= fTime)
            ++uMessageEnd;

        for (; m_uKeyCursor < uKeyEnd; ++m_uKeyCursor)
        {
            const CAnimationKey& key = animation.GetKey(m_uKeyCursor);
            IAnimable* pJoint = FindJoint(key.m_JointName);
            if (!pJoint)
                Base::VerifyFatal(false, "pJoint",
                                  "Joint Named " + key.m_JointName.GetString() +
                                      " is not found in the skin while playing " +
                                      animation.GetFileName().GetFullFileName());
            pJoint->SetTransform(key.m_mTransformation);
            pJoint->SetColor(key.m_Color);
        }

        // Subscribers may stop, rewind, re-target or release the track:
        // the step then ends, and what it did not fire is fired again from
        // the rewound cursor by later steps.
        const std::uint32_t uRewinds = m_uRewinds;
        while (m_uMessageCursor < uMessageEnd)
        {
            const CAnimationMessage& message = animation.GetMessage(m_uMessageCursor);
            ++m_uMessageCursor;
            m_EventMessage.Raise(this, message);
            if (m_bReleased || m_uRewinds != uRewinds || m_hAnimation.Get() != &animation)
                return;
        }
    }
}
