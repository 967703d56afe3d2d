#pragma once

#include "base/Buffer.h"

#include <cstdint>

namespace Engine
{
    class CRenderer;

    // How the indices of a mesh make primitives.
    namespace RenderMode
    {
        enum Type : std::uint32_t
        {
            TriangleList = 1,
            TriangleStrip = 2,
            PointList = 3,
            LineList = 4
        };
    }

    // The members a mesh's vertices carry besides their position.
    namespace MeshLayout
    {
        enum Type : std::uint32_t
        {
            Colour = 1,
            UV = 2,
            Normal = 4
        };
    }

    // A block of vertices and 16-bit indices held by the processor, filled
    // by whatever draws and submitted to render targets. A vertex is its
    // position (three floats), then, when the layout has them, a packed ARGB
    // colour, two UV floats and a normal (three floats), in that order.
    class CMeshGeometry
    {
    public:
        CMeshGeometry() = default;

        // Lays the vertices out, sizes both buffers and takes the vertex
        // declaration of the layout from the renderer (the application's
        // when none is given). Without a renderer the layout is reported
        // (not fatal) and the declaration id stays -1: such a mesh is never
        // drawn.
        void Init(std::uint32_t _uVertexCount, std::uint32_t _uIndexCount, bool _bColour, bool _bUV, bool _bNormal,
                  std::uint32_t _uRenderMode, CRenderer* _pRenderer = nullptr);
        // Sizes both buffers for the counts, keeping the layout.
        void Resize(std::uint32_t _uVertexCount, std::uint32_t _uIndexCount);

        std::uint32_t GetVertexCount() const { return m_uStride ? m_VertexData.GetSize() / m_uStride : 0; }
        std::uint32_t GetIndexCount() const { return m_IndexData.GetSize() / 2; }
        std::uint32_t GetIndexSize() const { return 2; }
        std::uint32_t GetStride() const { return m_uStride; }
        std::uint32_t GetRenderMode() const { return m_uRenderMode; }
        bool HasColour() const { return (m_uLayoutFlags & MeshLayout::Colour) != 0; }
        bool HasUV() const { return (m_uLayoutFlags & MeshLayout::UV) != 0; }
        bool HasNormal() const { return (m_uLayoutFlags & MeshLayout::Normal) != 0; }
        std::int32_t GetVertexDeclarationId() const { return m_iVertexDeclarationId; }
        std::uint8_t GetColourOffset() const { return m_uColourOffset; }
        std::uint8_t GetUVOffset() const { return m_uUVOffset; }
        std::uint8_t GetNormalOffset() const { return m_uNormalOffset; }

        Base::CBuffer& GetVertexData() { return m_VertexData; }
        const Base::CBuffer& GetVertexData() const { return m_VertexData; }
        Base::CBuffer& GetIndexData() { return m_IndexData; }
        const Base::CBuffer& GetIndexData() const { return m_IndexData; }
        std::uint16_t* GetIndices() { return reinterpret_cast<std::uint16_t*>(m_IndexData.GetData()); }

        // The members of vertex _uIndex: x, y, z; the packed colour; u, v.
        // The index must be below the vertex count and the layout must have
        // the member.
        float* GetVertexPosition(std::uint32_t _uIndex) { return reinterpret_cast<float*>(VertexAt(_uIndex, 0)); }
        std::uint32_t* GetVertexColour(std::uint32_t _uIndex)
        {
            return reinterpret_cast<std::uint32_t*>(VertexAt(_uIndex, m_uColourOffset));
        }
        float* GetVertexUV(std::uint32_t _uIndex) { return reinterpret_cast<float*>(VertexAt(_uIndex, m_uUVOffset)); }
        float* GetVertexNormal(std::uint32_t _uIndex)
        {
            return reinterpret_cast<float*>(VertexAt(_uIndex, m_uNormalOffset));
        }

    private:
        std::uint8_t* VertexAt(std::uint32_t _uIndex, std::uint32_t _uOffset)
        {
            return m_VertexData.GetData() + _uIndex * m_uStride + _uOffset;
        }

        Base::CBuffer m_VertexData;
        Base::CBuffer m_IndexData;
        std::int32_t m_iVertexDeclarationId = -1;
        std::uint32_t m_uLayoutFlags = 0;
        std::uint8_t m_uColourOffset = 0;
        std::uint8_t m_uUVOffset = 0;
        std::uint8_t m_uNormalOffset = 0;
        std::uint32_t m_uStride = 0;
        std::uint32_t m_uRenderMode = 0;
    };
}
