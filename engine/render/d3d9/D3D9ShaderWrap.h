#pragma once

#include "engine/render/LibShaderWrap.h"
#include "engine/render/d3d9/Device.h"

namespace Engine
{
    // An assembled Direct3D shader as the shader classes hold it:
    // CD3D9ShaderWrap<D3D9::IDirect3DVertexShader9> and
    // CD3D9ShaderWrap<D3D9::IDirect3DPixelShader9>.
    template <class TShader>
    class CD3D9ShaderWrap : public CLibShaderWrap
    {
        BASE_DECLARE_TYPE(CD3D9ShaderWrap, CLibShaderWrap)
    public:
        // Takes over one reference to the shader; releases it when it goes.
        explicit CD3D9ShaderWrap(TShader* _pShader) : m_pShader(_pShader) {}
        ~CD3D9ShaderWrap() override
        {
            if (m_pShader)
                m_pShader->Release();
        }

        TShader* GetShader() const { return m_pShader; }

    private:
        TShader* m_pShader;
    };
}
