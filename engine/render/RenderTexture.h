#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>

namespace Engine
{
    // A render target over a region of a shared atlas texture; its material
    // shows the region. Made only by the renderer's CreateRenderTexture,
    // which owns it.
    class CRenderTexture : public CRenderTarget
    {
        BASE_DECLARE_TYPE(CRenderTexture, CRenderTarget)
    public:
        CRenderTexture(std::int32_t _iTargetIndex, const CTypedResourceHandle<CMaterial>& _hMaterial,
                       CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect);
        ~CRenderTexture() override = default;

        // The base's, then the texture is made the renderer's current target
        // (not cleared).
        void ResetStacks() override;
        // The base's, then the region is cleared at once with the clear
        // colour, unless clearing is disabled.
        void ClearRenderList() override;

        CTypedResourceHandle<CMaterial> GetMaterial() const { return m_hMaterial; }
        void SetMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial) { m_hMaterial = _hMaterial; }
        // The position becomes the rectangle's minimum corner, the size its extent.
        void SetRect(const Maths::CRect<std::uint32_t>& _rect);
        bool IsClearDisabled() const { return m_bClearDisabled; }
        void SetClearDisabled(bool _bDisabled) { m_bClearDisabled = _bDisabled; }

    private:
        CTypedResourceHandle<CMaterial> m_hMaterial;
        bool m_bClearDisabled = false;
    };
}
