#pragma once

#include "base/TypeInfo.h"
#include "engine/render/GeometryBuffer.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // Geometry buffers in ordinary memory: the buffers of the renderer that
    // has no device.
    class CMemoryVertexBuffer : public CVertexBuffer
    {
        BASE_DECLARE_TYPE(CMemoryVertexBuffer, CVertexBuffer)
    public:
        explicit CMemoryVertexBuffer(std::uint32_t _uSize) : CVertexBuffer(_uSize), m_vBytes(_uSize) {}
        ~CMemoryVertexBuffer() override = default;

        // The bytes from the offset; null for a range beyond the buffer.
        void* Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags) override;
        void Unlock() override {}

        const std::uint8_t* GetBytes() const { return m_vBytes.data(); }

    private:
        std::vector<std::uint8_t> m_vBytes;
    };

    class CMemoryIndexBuffer : public CIndexBuffer
    {
        BASE_DECLARE_TYPE(CMemoryIndexBuffer, CIndexBuffer)
    public:
        explicit CMemoryIndexBuffer(std::uint32_t _uSize) : CIndexBuffer(_uSize), m_vBytes(_uSize) {}
        ~CMemoryIndexBuffer() override = default;

        // The bytes from the offset; null for a range beyond the buffer.
        void* Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags) override;
        void Unlock() override {}

        const std::uint8_t* GetBytes() const { return m_vBytes.data(); }

    private:
        std::vector<std::uint8_t> m_vBytes;
    };
}
