/*
 * Runs one visual effect. The constructor waits for its data to be ready, builds the controller
 * from it and registers with the application's effect manager. Launch configures the controller's
 * animation. When the animation ends, the effect unsubscribes, moves to the manager's finished
 * list and raises its ended event. The manager is found through the application instance, so
 * without one the effect is never registered or marked finished.
 */
#include "engine/animation/Vfx.h"

#include "base/Random.h"
#include "base/Range.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/Skin.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/Application.h"
#include "maths/Vector3D.h"

namespace Engine
{
    namespace
    {
        // Null when there is no application instance, so callers skip the manager instead of
        // dereferencing it.
        CVfxManager* GetManager()
        {
            CApplication* pApplication = CApplication::GetInstance();
            return pApplication ? pApplication->GetVfxManager() : nullptr;
        }
    }

    CVfx::CVfx(const CTypedResourceHandle<CVfxData>& _hData)
        : m_ReadySubscriber(this, &CVfx::OnDataReady), m_AnimationEndedSubscriber(this, &CVfx::OnAnimationEnded),
          m_hData(_hData)
    {
        if (m_hData.IsValidHandle())
        {
            // Data that is already ready is handled at once; otherwise the ready event calls
            // OnDataReady later.
            if (m_hData->IsReady())
                OnDataReady();
            else
                m_hData->SubscribeReady(&m_ReadySubscriber);
        }
        if (CVfxManager* pManager = GetManager())
            pManager->Add(this);
    }

    CVfx::~CVfx()
    {
        if (CVfxManager* pManager = GetManager())
            pManager->Remove(this);
        // The ready subscription may still be pending if the data never became ready before
        // deletion.
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_ReadySubscriber);
        if (m_pController)
        {
            // Unsubscribed before the controller is deleted, so no ended event from it reaches
            // this effect afterwards.
            m_pController->UnsubscribeAnimationEnded(&m_AnimationEndedSubscriber);
            delete m_pController;
            m_pController = nullptr;
        }
        m_EventEnded.Clear();
        m_hData.Release();
    }

    void CVfx::OnDataReady()
    {
        // One-shot: the subscription is dropped first, and a call that finds a controller already
        // built returns without making another.
        m_hData->UnsubscribeReady(&m_ReadySubscriber);
        if (m_pController)
            return;
        m_pController = CreateSkin(m_hData->GetCompositeController());
        m_pController->SubscribeAnimationEnded(&m_AnimationEndedSubscriber);
        if (m_bLaunched || m_hData->IsAutoLaunch())
        {
            Launch();
            ClearLaunchFlag();
        }
    }

    void CVfx::Launch()
    {
        m_bLaunched = true;
        if (!m_pController)
            return;
        const CVfxData& data = *m_hData;
        m_pController->SetAnimation(data.GetAnimation(), data.IsLoop());
        // The start time is drawn in the range 0 to the animation's length; with no animation the
        // range is 0 to 0.
        if (data.IsRandomLaunch())
        {
            const CTypedResourceHandle<CAnimation>& hAnimation = m_pController->GetAnimation();
            const float fLength = hAnimation.IsValidHandle() ? hAnimation->GetLength() : 0.0f;
            m_pController->SetAnimationTime(Base::CRandom::GetInstance().Range(Base::CRange<float>(0.0f, fLength)));
        }
        const float fRandomSpeed = data.GetRandomSpeed();
        // A RandomSpeed of 0.2, for example, gives a speed ratio in 0.8 to 1.2; a RandomSpeed of 0
        // leaves the controller's speed untouched.
        if (fRandomSpeed != 0.0f)
            m_pController->SetAnimationSpeed(
                Base::CRandom::GetInstance().Range(Base::CRange<float>(1.0f - fRandomSpeed, 1.0f + fRandomSpeed)));
        SetLaunchFlag();
    }

    void CVfx::Stop()
    {
        ClearLaunchFlag();
        if (m_pController)
            m_pController->StopAnimation();
    }

    void CVfx::OnAnimationEnded()
    {
        // Dropped first, so later ends of the same controller no longer reach this effect.
        m_pController->UnsubscribeAnimationEnded(&m_AnimationEndedSubscriber);
        if (CVfxManager* pManager = GetManager())
            pManager->MarkFinished(this);
        ClearLaunchFlag();
        // Last: a listener may delete the effect.
        m_EventEnded.Raise(this);
    }

    void CVfx::Render(CRenderTarget*& _pTarget)
    {
        if (m_pController)
            m_pController->Render(_pTarget);
    }

    Maths::CRect<float> CVfx::GetBounds() const
    {
        return m_pController ? m_pController->GetBounds() : Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void CVfx::SetPosition(const Maths::C2DVector<float>& _vPosition)
    {
        // The 2D position becomes a 3D one with z set to 0.
        m_Transformation.SetPosition(Maths::C3DVector(_vPosition.x, _vPosition.y, 0.0f));
    }
}
