/*
 * Plays a cut-scene's scenes in order on a composite controller that is built from the data once
 * the data is ready. The controller's animation-ended event drives the sequence: OnAnimationEnded
 * moves on through NextScene, or on the last scene it stops, rewinds to scene 0 and raises both
 * end events. Every raise goes through a CRaiseGuard, so a listener deleting the cut-scene is
 * noticed and the calling method returns without touching members. m_bStopping mutes the animation
 * end that stopping the controller itself causes.
 */
#include "engine/animation/Rtc.h"

#include "base/Color.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/Skin.h"
#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace Engine
{
    CRtc::CRtc(const CTypedResourceHandle<CRtcData>& _hData)
        : m_ReadySubscriber(this, &CRtc::OnDataReady), m_hData(_hData),
          m_AnimationEndedSubscriber(this, &CRtc::OnAnimationEnded)
    {
        if (!m_hData.IsValidHandle())
            return;
        if (m_hData->IsReady())
            OnDataReady();
        else
            m_hData->SubscribeReady(&m_ReadySubscriber);
    }

    CRtc::~CRtc()
    {
        // Marks every running raise, from innermost to outermost, so that each raise returning to
        // its caller reports the deletion.
        for (CRaiseGuard* pGuard = m_pRaiseGuard; pGuard; pGuard = pGuard->m_pOuter)
            pGuard->m_bDestroyed = true;
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_ReadySubscriber);
        if (m_pController)
            m_pController->UnsubscribeAnimationEnded(&m_AnimationEndedSubscriber);
        m_EventRtcSceneEnded.Clear();
        delete m_pController;
        m_pController = nullptr;
    }

    void CRtc::OnDataReady()
    {
        m_hData->UnsubscribeReady(&m_ReadySubscriber);
        // A second ready call builds no second controller.
        if (m_pController)
            return;
        m_pController = CreateSkin(m_hData->GetCompositeController());
        m_pController->SubscribeAnimationEnded(&m_AnimationEndedSubscriber);
        // A Play made before the data was ready is carried out here, as is the data's AutoPlay.
        if (m_bPlaying || m_hData->IsAutoPlay())
        {
            m_bPlaying = true;
            StartScene(m_uCurrentScene);
        }
    }

    void CRtc::StartScene(std::uint32_t _uScene)
    {
        if (!IsDataReady() || !m_pController || _uScene >= m_hData->GetSceneCount())
            return;
        const CRtcScene& scene = m_hData->GetScene(_uScene);
        m_pController->SetAnimation(scene.m_hAnimation, scene.m_bLoop);
    }

    bool CRtc::RaiseSceneEnded(std::uint32_t _uNextScene)
    {
        CRaiseGuard guard(*this);
        m_EventRtcSceneEnded.Raise(this, _uNextScene);
        return !guard.m_bDestroyed;
    }

    bool CRtc::RaiseEnded()
    {
        CRaiseGuard guard(*this);
        m_EventRtcEnded.Raise(this);
        return !guard.m_bDestroyed;
    }

    void CRtc::Play()
    {
        m_bPlaying = true;
        if (IsDataReady())
            StartScene(m_uCurrentScene);
    }

    void CRtc::Stop()
    {
        m_bPlaying = false;
        if (IsDataReady() && m_pController)
        {
            // The animation end raised from inside StopAnimation then returns early in
            // OnAnimationEnded.
            m_bStopping = true;
            m_pController->StopAnimation();
            m_bStopping = false;
        }
        m_uCurrentScene = 0;
    }

    bool CRtc::NextScene()
    {
        // Example: with 3 scenes, current scene 2 gives 3 >= 3, so the method returns false and
        // does nothing.
        if (!IsDataReady() || m_uCurrentScene + 1 >= m_hData->GetSceneCount())
            return false;
        if (m_hData->GetScene(m_uCurrentScene).m_bCleanAtEnd && m_pController)
            m_pController->RemoveAllElements();
        // Listeners hear of the move while the current index still names the scene that ends; when
        // one of them deleted the cut-scene, true is returned at once without touching members.
        if (!RaiseSceneEnded(m_uCurrentScene + 1))
            return true;
        ++m_uCurrentScene;
        StartScene(m_uCurrentScene);
        return true;
    }

    void CRtc::GoToScene(std::uint32_t _uScene)
    {
        if (!IsDataReady() || _uScene >= m_hData->GetSceneCount())
            return;
        // Unlike NextScene, this removes the elements whatever the scene's clean flag says.
        if (m_pController)
            m_pController->RemoveAllElements();
        if (!RaiseSceneEnded(_uScene))
            return;
        m_uCurrentScene = _uScene;
        StartScene(m_uCurrentScene);
    }

    bool CRtc::IsLastScene() const
    {
        const std::uint32_t uCount = IsDataReady() ? m_hData->GetSceneCount() : 0;
        // With no scene the count is 0, and 0 + 1 >= 0 makes any index the last.
        return m_uCurrentScene + 1 >= uCount;
    }

    void CRtc::OnAnimationEnded()
    {
        if (m_bStopping)
            return;
        // A listener of the move may have deleted the cut-scene: nothing of
        // it is touched after NextScene succeeded.
        if (NextScene())
            return;
        m_bPlaying = false;
        if (IsDataReady() && m_pController)
        {
            m_bStopping = true;
            m_pController->StopAnimation();
            m_bStopping = false;
        }
        m_uCurrentScene = 0;
        // NoScene is raised with the cut-scene already stopped and back at scene 0; RtcEnded
        // follows only if no listener deleted it.
        if (!RaiseSceneEnded(NoScene))
            return;
        RaiseEnded();
    }

    Maths::CRect<float> CRtc::GetBounds() const
    {
        if (!IsDataReady() || !m_pController || m_uCurrentScene >= m_hData->GetSceneCount())
            return Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        const Maths::CRect<float> controllerBounds = m_pController->GetBounds();
        if (!m_hData->GetScene(m_uCurrentScene).m_hBackground.IsValidHandle())
            return controllerBounds;
        const Maths::CRect<float>& rect = m_hData->GetRect();
        // Example: rectangle (0, 0, 100, 50) and controller bounds (-10, 5, 80, 60) join to (-10,
        // 0, 100, 60).
        return Maths::CRect<float>(std::min(rect.left, controllerBounds.left), std::min(rect.top, controllerBounds.top),
                                   std::max(rect.right, controllerBounds.right),
                                   std::max(rect.bottom, controllerBounds.bottom));
    }

    void CRtc::Render(CRenderTarget*& _pTarget)
    {
        if (!m_pController)
            return;
        if (m_uCurrentScene < m_hData->GetSceneCount())
        {
            const CRtcScene& scene = m_hData->GetScene(m_uCurrentScene);
            // The background is drawn first, in plain white, so the controller draws over it.
            if (scene.m_hBackground.IsValidHandle())
                _pTarget->DrawQuad(m_hData->GetRect(), scene.m_hBackground, Base::CColor::White());
        }
        m_pController->Render(_pTarget);
    }
}
