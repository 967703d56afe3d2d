#pragma once

#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"

namespace Engine
{
    // A visual effect's data ("ahsvfx"): the composite controller that plays
    // it, the animation played, and how it is launched. The effect that
    // plays it gives the launch options their meaning.
    class CVfxData : public IResource
    {
        BASE_DECLARE_TYPE(CVfxData, IResource)
    public:
        // No controller, no animation, RandomSpeed 0, every flag false.
        CVfxData() = default;
        ~CVfxData() override = default;

        // An empty effect, for the resource manager's GetOrCreateResource.
        static CVfxData* Create() { return new CVfxData(); }

        const CTypedResourceHandle<CCompositeControllerData>& GetCompositeController() const
        {
            return m_hCompositeController;
        }
        void SetCompositeController(const CTypedResourceHandle<CCompositeControllerData>& _hController)
        {
            m_hCompositeController = _hController;
        }
        const CTypedResourceHandle<CAnimation>& GetAnimation() const { return m_hAnimation; }
        void SetAnimation(const CTypedResourceHandle<CAnimation>& _hAnimation) { m_hAnimation = _hAnimation; }

        float GetRandomSpeed() const { return m_fRandomSpeed; }
        void SetRandomSpeed(float _fRandomSpeed) { m_fRandomSpeed = _fRandomSpeed; }
        bool IsAutoLaunch() const { return m_bAutoLaunch; }
        void SetAutoLaunch(bool _bAutoLaunch) { m_bAutoLaunch = _bAutoLaunch; }
        bool IsRandomLaunch() const { return m_bRandomLaunch; }
        void SetRandomLaunch(bool _bRandomLaunch) { m_bRandomLaunch = _bRandomLaunch; }
        bool IsLoop() const { return m_bLoop; }
        void SetLoop(bool _bLoop) { m_bLoop = _bLoop; }

    private:
        CTypedResourceHandle<CCompositeControllerData> m_hCompositeController;
        CTypedResourceHandle<CAnimation> m_hAnimation;
        float m_fRandomSpeed = 0.0f;
        bool m_bAutoLaunch = false;
        bool m_bRandomLaunch = false;
        bool m_bLoop = false;
    };
}
