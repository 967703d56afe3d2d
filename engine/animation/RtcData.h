#pragma once

#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/render/Material.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // One scene of a cut-scene: an animation of the cut-scene's controller,
    // drawn over an optional background.
    class CRtcScene
    {
    public:
        // No background, no animation, neither flag.
        CRtcScene() = default;

        CTypedResourceHandle<CMaterial> m_hBackground;
        CTypedResourceHandle<CAnimation> m_hAnimation;
        bool m_bLoop = false;
        bool m_bCleanAtEnd = false;
    };

    // A cut-scene's data ("ahsrtc"): the rectangle its backgrounds are
    // drawn in, the composite controller that plays the scenes, whether it
    // starts by itself, and the scenes in playing order.
    class CRtcData : public IResource
    {
        BASE_DECLARE_TYPE(CRtcData, IResource)
    public:
        // Rectangle (0, 0, 0, 0), no controller, AutoPlay, no scene.
        CRtcData() = default;
        ~CRtcData() override = default;

        // An empty cut-scene, for the resource manager's GetOrCreateResource.
        static CRtcData* Create() { return new CRtcData(); }

        const Maths::CRect<float>& GetRect() const { return m_Rect; }
        void SetRect(const Maths::CRect<float>& _rect) { m_Rect = _rect; }
        const CTypedResourceHandle<CCompositeControllerData>& GetCompositeController() const
        {
            return m_hCompositeController;
        }
        void SetCompositeController(const CTypedResourceHandle<CCompositeControllerData>& _hController)
        {
            m_hCompositeController = _hController;
        }
        bool IsAutoPlay() const { return m_bAutoPlay; }
        void SetAutoPlay(bool _bAutoPlay) { m_bAutoPlay = _bAutoPlay; }

        // Appends a copy.
        void AddScene(const CRtcScene& _scene) { m_Scenes.push_back(_scene); }
        std::uint32_t GetSceneCount() const { return static_cast<std::uint32_t>(m_Scenes.size()); }
        // An index at or past the count ends the program.
        const CRtcScene& GetScene(std::uint32_t _uIndex) const;

    private:
        Maths::CRect<float> m_Rect;
        CTypedResourceHandle<CCompositeControllerData> m_hCompositeController;
        bool m_bAutoPlay = true;
        std::vector<CRtcScene> m_Scenes;
    };
}
