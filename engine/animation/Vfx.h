#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/animation/VfxData.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"
#include "maths/Transformation.h"
#include "maths/Vector2D.h"

namespace Engine
{
    class CCompositeController;
    class CRenderTarget;

    // A short animation played on a composite controller of its own: an
    // explosion, a puff, a sparkle. Every effect registers with the
    // application's VFX manager when it is made; when its animation ends it
    // raises its ended event and the manager deletes it at the end of its
    // next update. Listeners must drop their pointer at the ended event; a
    // listener may also delete the effect there.
    class CVfx : public IRenderable, public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CVfx, IRenderable, Base::IUncopyable)
    public:
        using EndedSubscriber = Base::CEventSubscriber<void(CVfx*)>;

        explicit CVfx(const CTypedResourceHandle<CVfxData>& _hData);
        ~CVfx() override;

        // Plays the data's animation, at a random time when RandomLaunch is
        // set and at a random speed ratio within 1 +/- RandomSpeed. Before
        // the data is ready the launch is kept for when it is.
        void Launch();
        // Stops the animation, which ends the effect as a natural end does.
        void Stop();

        // The controller draws itself; nothing before the data is ready.
        void Render(CRenderTarget*& _pTarget) override;
        // The controller's bounds; the zero rectangle without controller.
        Maths::CRect<float> GetBounds() const;

        // The effect's own placement; drawing does not use it, the owner
        // places the effect through the target's transformation.
        void SetPosition(const Maths::C2DVector<float>& _vPosition);
        const Maths::CTransformation& GetTransformation() const { return m_Transformation; }
        // Nothing: the animation player moves the effect.
        void Update(float _fDt) { (void)_fDt; }

        void SubscribeEnded(EndedSubscriber* _pSubscriber) { m_EventEnded.Subscribe(_pSubscriber); }
        void UnsubscribeEnded(EndedSubscriber* _pSubscriber) { m_EventEnded.Unsubscribe(_pSubscriber); }

        // Null until the data is ready.
        CCompositeController* GetCompositeController() const { return m_pController; }
        bool IsLaunched() const { return m_bLaunched; }

    protected:
        virtual void ClearLaunchFlag() { m_bLaunched = false; }
        virtual void SetLaunchFlag() { m_bLaunched = true; }

    private:
        void OnDataReady();
        void OnAnimationEnded();

        Maths::CTransformation m_Transformation;
        Base::CEventMemberSubscriber<CVfx, void()> m_ReadySubscriber;
        Base::CEventMemberSubscriber<CVfx, void()> m_AnimationEndedSubscriber;
        Base::CEvent<void(CVfx*)> m_EventEnded;
        CCompositeController* m_pController = nullptr;
        CTypedResourceHandle<CVfxData> m_hData;
        bool m_bLaunched = false;
    };
}
