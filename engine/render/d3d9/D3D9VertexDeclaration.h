#pragma once

#include "engine/render/VertexDeclaration.h"
#include "engine/render/d3d9/Device.h"

namespace Engine
{
    // A vertex layout with its Direct3D declaration, used with vertex
    // shaders, and its flexible vertex format code, used without.
    class CD3D9VertexDeclaration : public CVertexDeclaration
    {
        BASE_DECLARE_TYPE(CD3D9VertexDeclaration, CVertexDeclaration)
    public:
        // Takes over one reference to the declaration (which may be null);
        // releases it when it goes.
        CD3D9VertexDeclaration(const VertexMemberList& _members, D3D9::IDirect3DVertexDeclaration9* _pDeclaration,
                               D3D9::DWORD _uFVF)
            : CVertexDeclaration(_members), m_pDeclaration(_pDeclaration), m_uFVF(_uFVF)
        {
        }
        ~CD3D9VertexDeclaration() override
        {
            if (m_pDeclaration)
                m_pDeclaration->Release();
        }

        D3D9::IDirect3DVertexDeclaration9* GetD3DDeclaration() const { return m_pDeclaration; }
        D3D9::DWORD GetFVF() const { return m_uFVF; }

    private:
        D3D9::IDirect3DVertexDeclaration9* m_pDeclaration;
        D3D9::DWORD m_uFVF;
    };
}
