#pragma once

#include "base/CRCString.h"
#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Window.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CSkin;
}

namespace GUI
{
    // Shows an animated skin with its origin at the window's top-left
    // corner; the window's size neither scales nor clips it, and its
    // children are not drawn. The skin is built once its data is ready; the
    // animation loops while the window is shown and stops while it is
    // hidden. Materials for the parts of a dynamic skin given before the
    // skin exists wait until it is built.
    class CSkinDisplay : public CWindow
    {
        BASE_DECLARE_TYPE(CSkinDisplay, CWindow)
    public:
        explicit CSkinDisplay(const Base::CCRCString& _name);
        ~CSkinDisplay() override;

        void Render(Engine::CRenderTarget*& _pTarget) override;
        // The style does not affect a skin.
        void OnStyleChanged() override {}

        // Drops the current skin; the new one is built at once when its data
        // is ready, else when it becomes so.
        void SetSkinName(const Base::CFileName& _fileName);
        // An invalid name is ignored.
        void SetAnimationName(const Base::CFileName& _fileName);
        // Takes effect when the next skin is built.
        void SetScale(float _fValue) { m_fScale = _fValue; }
        float GetScale() const { return m_fScale; }
        bool IsDynamic() const;
        void SetDynamicMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial,
                                std::uint32_t _uIndex);
        // There must be a skin.
        Base::CFileName GetSkinName() const;
        Base::CFileName GetAnimationName() const;

        Engine::CSkin* GetSkin() const { return m_pSkin; }
        const std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>>& GetPendingMaterials() const
        {
            return m_PendingMaterials;
        }

    protected:
        void OnShow() override;
        void OnHide() override;

    private:
        void OnSkinLoaded();
        // Plays the animation looping, stopped again at once while hidden.
        void StartAnimation();

        Base::CEventMemberSubscriber<CSkinDisplay, void()> m_SkinReadySubscriber;
        std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>> m_PendingMaterials;
        Engine::CSkin* m_pSkin = nullptr;
        Engine::CTypedResourceHandle<Engine::CSkinData> m_hSkinData;
        Engine::CTypedResourceHandle<Engine::CAnimation> m_hAnimation;
        float m_fScale = 1.0f;
    };
}
