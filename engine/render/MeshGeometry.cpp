/*
 * Builds a mesh's vertex layout from the requested members, sizes its vertex and 16-bit index
 * buffers from that layout, and asks a renderer for the matching vertex declaration. Resize
 * multiplies by the stride that Init computes, so a mesh that was never initialised gets an empty
 * vertex buffer.
 */
#include "engine/render/MeshGeometry.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/VertexDeclaration.h"

namespace Engine
{
    // Reports a missing renderer and leaves the declaration id at -1.
    void CMeshGeometry::Init(std::uint32_t _uVertexCount, std::uint32_t _uIndexCount, bool _bColour, bool _bUV,
                             bool _bNormal, std::uint32_t _uRenderMode, CRenderer* _pRenderer)
    {
        VertexMemberList members;
        std::uint32_t uOffset = 0;
        // Cleared so that a second Init with fewer members keeps no flags from the first. The old
        // offsets remain, but the Has* tests read only the flags.
        m_uLayoutFlags = 0;
        members.emplace_back(uOffset, VertexMemberType::Float3, VertexUsage::Position);
        // Each member present starts where the previous one ends. With colour and UV but no
        // normal, the colour follows the position, the UV follows the colour, and the stride is
        // the three sizes added up.
        uOffset += GetVertexMemberSize(VertexMemberType::Float3);
        if (_bColour)
        {
            members.emplace_back(uOffset, VertexMemberType::PackedColor, VertexUsage::Color);
            m_uColourOffset = static_cast<std::uint8_t>(uOffset);
            m_uLayoutFlags |= MeshLayout::Colour;
            uOffset += GetVertexMemberSize(VertexMemberType::PackedColor);
        }
        if (_bUV)
        {
            members.emplace_back(uOffset, VertexMemberType::Float2, VertexUsage::TexCoord);
            m_uUVOffset = static_cast<std::uint8_t>(uOffset);
            m_uLayoutFlags |= MeshLayout::UV;
            uOffset += GetVertexMemberSize(VertexMemberType::Float2);
        }
        if (_bNormal)
        {
            members.emplace_back(uOffset, VertexMemberType::Float3, VertexUsage::Normal);
            m_uNormalOffset = static_cast<std::uint8_t>(uOffset);
            m_uLayoutFlags |= MeshLayout::Normal;
            uOffset += GetVertexMemberSize(VertexMemberType::Float3);
        }
        m_uStride = uOffset;
        m_uRenderMode = _uRenderMode;
        // Runs only after the stride is set, because Resize multiplies by it.
        Resize(_uVertexCount, _uIndexCount);

        CRenderer* pRenderer = _pRenderer;
        // Falls back to the application's renderer only when none was passed and an application
        // instance exists.
        if (!pRenderer && CApplication::GetInstance())
            pRenderer = CApplication::GetInstance()->GetRenderer();
        if (!pRenderer)
        {
            Base::Verify(false, "pRenderer", "A mesh was laid out before the renderer exists");
            m_iVertexDeclarationId = -1;
            return;
        }
        m_iVertexDeclarationId = pRenderer->GetOrCreateVertexDeclaration(members);
    }

    void CMeshGeometry::Resize(std::uint32_t _uVertexCount, std::uint32_t _uIndexCount)
    {
        // Two bytes per index, so 6 indices take 12 bytes. The vertex bytes are the stride times
        // the vertex count.
        m_IndexData.Resize(2 * _uIndexCount);
        m_VertexData.Resize(m_uStride * _uVertexCount);
    }
}
