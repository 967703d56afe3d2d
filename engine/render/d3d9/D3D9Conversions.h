#pragma once

#include "engine/render/Texture.h"
#include "engine/render/VertexDeclaration.h"
#include "engine/render/d3d9/DeviceTypes.h"

#include <cstdint>

namespace Engine
{
    // A8R8G8B8 and R8G8B8 to their Direct3D formats; anything else is
    // reported ("Unknown texture format", not fatal) and gives 0.
    D3D9::D3DFORMAT ConvertTextureFormat(std::uint32_t _uFormat);
    // Default to 0, RenderTarget to D3DUSAGE_RENDERTARGET; anything else is
    // reported ("Unknown texture usage", not fatal) and gives 0.
    D3D9::DWORD ConvertTextureUsage(std::uint32_t _uUsage);
    // The surface's size with A8R8G8B8 for A8R8G8B8 and X8R8G8B8 surfaces,
    // R8G8B8 for R8G8B8 ones and Unknown for any other.
    CTextureDesc ConvertSurfaceFormat(const D3D9::D3DSURFACE_DESC& _desc);
    // One declaration element of stream 0 for the member. A type or usage
    // outside the tables is reported ("Vertex type not handled", "Vertex
    // usage not handled", not fatal) and gives D3DDECLTYPE_UNUSED, or usage
    // 0 with index 0, which the device then refuses.
    D3D9::D3DVERTEXELEMENT9 ConvertVertexMember(const CVertexMember& _member);
    // The flexible vertex format bits of the members' usages.
    D3D9::DWORD ComputeFVF(const VertexMemberList& _members);
    // Reports a failed Direct3D call (not fatal) as the text followed by the
    // code as "0x%08x"; does nothing for a success. Returns whether it
    // succeeded.
    bool CheckDirectXResult(D3D9::HRESULT _hr, const char* _szText);
}
