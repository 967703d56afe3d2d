/*
 * Implements the material resource: the factory, attaching a texture, and the drawability test.
 * GetPixelSize builds on that test, so a material with no ready texture or an empty UV rectangle
 * reports a size of (0, 0).
 */
#include "engine/render/Material.h"

namespace Engine
{
    CMaterial* CMaterial::Create()
    {
        return new CMaterial();
    }

    void CMaterial::SetTexture(const CTypedResourceHandle<CTexture>& _texture)
    {
        m_Texture = _texture;
        SetReady();
    }

    bool CMaterial::IsDrawable() const
    {
        // The handle is tested first, so the texture is dereferenced only when the handle is
        // valid. Equal or reversed UV corners also fail the test.
        return m_Texture.IsValidHandle() && m_Texture->IsReady() && m_vUVMax.x > m_vUVMin.x && m_vUVMax.y > m_vUVMin.y;
    }

    Maths::C2DSize<std::uint32_t> CMaterial::GetPixelSize() const
    {
        if (!IsDrawable())
            return Maths::C2DSize<std::uint32_t>(0, 0);
        // Rounds half away from zero. Example: a 100-pixel-wide texture with UV x from 0 to 0.335
        // covers 33.5 pixels, which gives 34.
        const auto round = [](float _fValue) {
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(_fValue >= 0.0f ? _fValue + 0.5f
                                                                                          : _fValue - 0.5f));
        };
        const CTextureDesc& desc = m_Texture->GetSize();
        const float fWidth = static_cast<float>(desc.m_uWidth) * (m_vUVMax.x - m_vUVMin.x);
        const float fHeight = static_cast<float>(desc.m_uHeight) * (m_vUVMax.y - m_vUVMin.y);
        return Maths::C2DSize<std::uint32_t>(round(fWidth), round(fHeight));
    }
}
