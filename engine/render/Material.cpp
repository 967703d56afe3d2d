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
}
