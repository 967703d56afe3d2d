/*
 * Translates the engine's texture, surface and vertex descriptions into Direct3D 9 values and
 * back, and turns Direct3D result codes into reports. Each converter is a switch over the engine's
 * constants. A case it does not know is reported and gives a neutral value, so every function
 * returns a value and none of them ends the program.
 */
#include "engine/render/d3d9/D3D9Conversions.h"

#include "base/Assert.h"
#include "base/Convert.h"

namespace Engine
{
    D3D9::D3DFORMAT ConvertTextureFormat(std::uint32_t _uFormat)
    {
        switch (_uFormat)
        {
        case TextureFormat::A8R8G8B8:
            return D3D9::D3DFMT_A8R8G8B8;
        case TextureFormat::R8G8B8:
            return D3D9::D3DFMT_R8G8B8;
        default:
            Base::Verify(false, "0", "Unknown texture format");
            return D3D9::D3DFMT_UNKNOWN;
        }
    }

    D3D9::DWORD ConvertTextureUsage(std::uint32_t _uUsage)
    {
        switch (_uUsage)
        {
        case TextureUsage::Default:
            return 0;
        case TextureUsage::RenderTarget:
            return D3D9::D3DUSAGE_RENDERTARGET;
        default:
            Base::Verify(false, "0", "Unknown texture usage");
            return 0;
        }
    }

    CTextureDesc ConvertSurfaceFormat(const D3D9::D3DSURFACE_DESC& _desc)
    {
        std::uint32_t uFormat = TextureFormat::Unknown;
        // Both layouts take 4 bytes a pixel, so the engine's A8R8G8B8 stands for either of them.
        if (_desc.Format == D3D9::D3DFMT_A8R8G8B8 || _desc.Format == D3D9::D3DFMT_X8R8G8B8)
            uFormat = TextureFormat::A8R8G8B8;
        else if (_desc.Format == D3D9::D3DFMT_R8G8B8)
            uFormat = TextureFormat::R8G8B8;
        // The surface's width and height pass through unchanged.
        return CTextureDesc(_desc.Width, _desc.Height, uFormat);
    }

    D3D9::D3DVERTEXELEMENT9 ConvertVertexMember(const CVertexMember& _member)
    {
        // The offset is cut to the 16 bits of the element's field. The type stays
        // D3DDECLTYPE_UNUSED, and the usage and index stay 0, when the switches below find no
        // case.
        D3D9::D3DVERTEXELEMENT9 element = {0, static_cast<std::uint16_t>(_member.m_uOffset), D3D9::D3DDECLTYPE_UNUSED,
                                           D3D9::D3DDECLMETHOD_DEFAULT, 0, 0};
        switch (_member.m_uType)
        {
        case VertexMemberType::Float1:
        // A Dword takes the same 4 bytes as Float1 and is declared the same way.
        case VertexMemberType::Dword:
            element.Type = D3D9::D3DDECLTYPE_FLOAT1;
            break;
        case VertexMemberType::Float2:
            element.Type = D3D9::D3DDECLTYPE_FLOAT2;
            break;
        case VertexMemberType::Float3:
            element.Type = D3D9::D3DDECLTYPE_FLOAT3;
            break;
        case VertexMemberType::Float4:
            element.Type = D3D9::D3DDECLTYPE_FLOAT4;
            break;
        case VertexMemberType::PackedColor:
            element.Type = D3D9::D3DDECLTYPE_D3DCOLOR;
            break;
        default:
            Base::Verify(false, "0", "Vertex type not handled");
            break;
        }
        switch (_member.m_uUsage)
        {
        case VertexUsage::Position:
            element.Usage = D3D9::D3DDECLUSAGE_POSITION;
            break;
        case VertexUsage::Normal:
            element.Usage = D3D9::D3DDECLUSAGE_NORMAL;
            break;
        case VertexUsage::TexCoord:
            element.Usage = D3D9::D3DDECLUSAGE_TEXCOORD;
            break;
        case VertexUsage::Color:
            element.Usage = D3D9::D3DDECLUSAGE_COLOR;
            break;
        case VertexUsage::BlendWeight:
            element.Usage = D3D9::D3DDECLUSAGE_BLENDWEIGHT;
            break;
        // The second set of texture coordinates has the same usage as TexCoord and differs only by
        // usage index 1.
        case VertexUsage::TexCoord1:
            element.Usage = D3D9::D3DDECLUSAGE_TEXCOORD;
            element.UsageIndex = 1;
            break;
        default:
            Base::Verify(false, "0", "Vertex usage not handled");
            break;
        }
        return element;
    }

    D3D9::DWORD ComputeFVF(const VertexMemberList& _members)
    {
        D3D9::DWORD uFVF = 0;
        // Each member ORs in the bit of its usage, so a repeated usage adds nothing. BlendWeight
        // and TexCoord1 add no bit. TexCoord always gives one texture set (D3DFVF_TEX1), whatever
        // the member's type.
        for (const CVertexMember& member : _members)
        {
            switch (member.m_uUsage)
            {
            case VertexUsage::Position:
                uFVF |= D3D9::D3DFVF_XYZ;
                break;
            case VertexUsage::Normal:
                uFVF |= D3D9::D3DFVF_NORMAL;
                break;
            case VertexUsage::Color:
                uFVF |= D3D9::D3DFVF_DIFFUSE;
                break;
            case VertexUsage::TexCoord:
                uFVF |= D3D9::D3DFVF_TEX1;
                break;
            default:
                break;
            }
        }
        return uFVF;
    }

    bool CheckDirectXResult(D3D9::HRESULT _hr, const char* _szText)
    {
        // The text and the hex code are joined with nothing between them, so callers end their
        // text with a space, as CreateVertexDeclaration does.
        return Base::Verify(_hr == D3D9::S_OK, "hr == S_OK",
                            Base::CString(_szText) + Base::ConvertToHexString(static_cast<std::uint32_t>(_hr)));
    }
}
