/*
 * Keeps a render texture's atlas region current on the renderer: a stack reset makes it the target
 * without clearing, and emptying its list clears it unless disabled.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/Renderer.h"

namespace Engine
{
    CRenderTexture::CRenderTexture(std::int32_t _iTargetIndex, const CTypedResourceHandle<CMaterial>& _hMaterial,
                                   CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect)
        : CRenderTarget(_iTargetIndex, _pRenderer, _rect), m_hMaterial(_hMaterial)
    {
    }

    void CRenderTexture::ResetStacks()
    {
        CRenderTarget::ResetStacks();
        GetRenderer()->SetViewport(this, false, GetClearColor());
    }

    void CRenderTexture::ClearRenderList()
    {
        CRenderTarget::ClearRenderList();
        if (!m_bClearDisabled)
            GetRenderer()->SetViewport(this, true, GetClearColor());
    }

    void CRenderTexture::SetRect(const Maths::CRect<std::uint32_t>& _rect)
    {
        // Position and size are set separately, so both come from the one rectangle passed in, its
        // top-left corner and its extent.
        SetPosition(_rect.left, _rect.top);
        SetSize(_rect.GetSize());
    }
}
