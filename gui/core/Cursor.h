#pragma once

#include "base/Uncopyable.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Matrix.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

namespace Engine
{
    class CAnimation;
    class CSkin;
    class CSkinData;
}

namespace GUI
{
    // The mouse pointer the GUI draws itself: an animated skin when one is
    // set, else a material quad at the material's pixel size. The system
    // module moves it and draws it above everything else.
    class CCursor : public Base::IUncopyable, public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CCursor, Base::IUncopyable, Engine::IRenderable)
    public:
        CCursor() = default;
        ~CCursor() override;

        // The material drawn while there is no skin; its size is measured
        // when it is ready.
        void SetMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial);
        // Replaces the skin; an invalid handle leaves none, so the material
        // shows again.
        void SetSkin(const Engine::CTypedResourceHandle<Engine::CSkinData>& _hSkinData);
        // Loops the animation on the skin; nothing without a skin.
        void SetAnimation(const Engine::CTypedResourceHandle<Engine::CAnimation>& _hAnimation);
        void SetPosition(const Maths::C2DVector<float>& _vPosition);

        void Render(Engine::CRenderTarget*& _pTarget) override;

        Engine::CSkin* GetSkin() const { return m_pSkin; }
        const Engine::CTypedResourceHandle<Engine::CMaterial>& GetMaterial() const { return m_hMaterial; }
        const Maths::C2DSize<float>& GetDrawnSize() const { return m_DrawnSize; }
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }

    private:
        void PlaceAtPosition();

        Engine::CSkin* m_pSkin = nullptr;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterial;
        Maths::C2DSize<float> m_DrawnSize{-1.0f, -1.0f};
        Maths::CMatrix m_mTransformation = Maths::CMatrix::Identity();
        Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
    };
}
