#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/animation/RtcData.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"

#include <cstdint>

namespace Engine
{
    class CCompositeController;
    class CRenderTarget;

    // A cut-scene: the scenes of its data played one after the other on one
    // composite controller, each scene an animation of it, optionally over a
    // background picture. The end of a scene's animation moves to the next
    // scene; after the last one the cut-scene ends and goes back to scene 0.
    //
    // Listeners hear of every move (RtcSceneEnded, with the index of the
    // scene that comes next, NoScene after the last) and of the end
    // (RtcEnded). A listener may delete the cut-scene from inside either
    // event: the event then reports its own destruction, and the cut-scene
    // touches nothing of itself afterwards.
    class CRtc : public IRenderable, public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CRtc, IRenderable, Base::IUncopyable)
    public:
        using EndedSubscriber = Base::CEventSubscriber<void(CRtc*)>;
        using SceneEndedSubscriber = Base::CEventSubscriber<void(CRtc*, std::uint32_t)>;

        // The scene index RtcSceneEnded gives after the last scene.
        static constexpr std::uint32_t NoScene = 0xFFFFFFFFu;

        explicit CRtc(const CTypedResourceHandle<CRtcData>& _hData);
        ~CRtc() override;

        // Starts or resumes the current scene; before the data is ready the
        // request is kept and carried out when it is.
        void Play();
        // Stops the controller's animation and goes back to scene 0, not
        // playing. The animation end this causes starts no scene and raises
        // nothing.
        void Stop();
        // Leaves the current scene (removing the imported elements when it
        // cleans at its end) for the next one. False, with nothing done,
        // before the data is ready and on the last scene.
        bool NextScene();
        // Removes every imported element and starts the scene; nothing before
        // the data is ready or for an index at or past the scene count.
        void GoToScene(std::uint32_t _uScene);
        // True on the last scene, and when there is no scene or no data yet.
        bool IsLastScene() const;
        std::uint32_t GetCurrentSceneIndex() const { return m_uCurrentScene; }
        bool IsPlaying() const { return m_bPlaying; }

        // Null until the data is ready.
        CCompositeController* GetCompositeController() const { return m_pController; }
        const CTypedResourceHandle<CRtcData>& GetDataHandle() const { return m_hData; }

        void RegisterToEventRtcEnded(EndedSubscriber* _pSubscriber) { m_EventRtcEnded.Subscribe(_pSubscriber); }
        void UnregisterFromEventRtcEnded(EndedSubscriber* _pSubscriber) { m_EventRtcEnded.Unsubscribe(_pSubscriber); }
        void RegisterToEventRtcSceneEnded(SceneEndedSubscriber* _pSubscriber)
        {
            m_EventRtcSceneEnded.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventRtcSceneEnded(SceneEndedSubscriber* _pSubscriber)
        {
            m_EventRtcSceneEnded.Unsubscribe(_pSubscriber);
        }

        // The data's rectangle when the current scene has a background,
        // joined with the controller's bounds; the zero rectangle before the
        // data is ready or without a current scene.
        Maths::CRect<float> GetBounds() const;
        // The current scene's background over the data's rectangle, then the
        // controller; nothing without controller.
        void Render(CRenderTarget*& _pTarget) override;

    private:
        // One per running raise of an own event, so that a listener deleting
        // the cut-scene tells every running raise to stop at once.
        struct CRaiseGuard
        {
            explicit CRaiseGuard(CRtc& _rtc) : m_pRtc(&_rtc), m_pOuter(_rtc.m_pRaiseGuard)
            {
                _rtc.m_pRaiseGuard = this;
            }
            ~CRaiseGuard()
            {
                if (!m_bDestroyed)
                    m_pRtc->m_pRaiseGuard = m_pOuter;
            }
            CRaiseGuard(const CRaiseGuard&) = delete;
            CRaiseGuard& operator=(const CRaiseGuard&) = delete;

            CRtc* m_pRtc;
            CRaiseGuard* m_pOuter;
            bool m_bDestroyed = false;
        };

        void OnDataReady();
        void OnAnimationEnded();
        bool IsDataReady() const { return m_hData.IsValidHandle() && m_hData->IsReady(); }
        // Plays the scene's animation on the controller; nothing before the
        // data is ready or past the last scene.
        void StartScene(std::uint32_t _uScene);
        // Raise the events; false when a listener deleted the cut-scene.
        bool RaiseSceneEnded(std::uint32_t _uNextScene);
        bool RaiseEnded();

        Base::CEventMemberSubscriber<CRtc, void()> m_ReadySubscriber;
        CCompositeController* m_pController = nullptr;
        std::uint32_t m_uCurrentScene = 0;
        CTypedResourceHandle<CRtcData> m_hData;
        Base::CEventMemberSubscriber<CRtc, void()> m_AnimationEndedSubscriber;
        Base::CEvent<void(CRtc*)> m_EventRtcEnded;
        Base::CEvent<void(CRtc*, std::uint32_t)> m_EventRtcSceneEnded;
        bool m_bPlaying = false;
        // Set while Stop stops the controller's animation.
        bool m_bStopping = false;
        CRaiseGuard* m_pRaiseGuard = nullptr;
    };
}
