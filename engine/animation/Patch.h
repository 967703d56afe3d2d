#pragma once

#include "base/Color.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

namespace Engine
{
    class CRenderTarget;

    // One textured rectangle of its data's size at the target's origin, the
    // owner placing it through the target's transformation. The material
    // comes from the data once the data is ready and may be replaced at run
    // time. Nothing is drawn while the data, or the material, is loading.
    class CPatch : public IRenderable, public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CPatch, IRenderable, Base::IUncopyable)
    public:
        explicit CPatch(const CTypedResourceHandle<CPatchData>& _hData);
        ~CPatch() override;

        CTypedResourceHandle<CMaterial> GetMaterial() const { return m_hMaterial; }
        // Takes effect at the next draw. Before the data is ready, the data's
        // own material replaces it when the data becomes ready.
        void ChangeMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial) { m_hMaterial = _hMaterial; }
        // The colour the quad is drawn with, white at first.
        void SetColor(const Base::CColor& _color) { m_Color = _color; }
        const Base::CColor& GetColor() const { return m_Color; }
        // From the position to the position plus the data's size; an empty
        // rectangle at the position without data.
        Maths::CRect<float> GetBounds() const;
        // One quad over the bounds with the material (untextured without
        // one) and the colour.
        void Render(CRenderTarget*& _pTarget) override;

    private:
        void OnDataReady();

        Base::CEventMemberSubscriber<CPatch, void()> m_ReadySubscriber;
        CTypedResourceHandle<CPatchData> m_hData;
        CTypedResourceHandle<CMaterial> m_hMaterial;
        Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
        Base::CColor m_Color = Base::CColor::White();
    };
}
