#include "engine/render/MemoryGeometryBuffer.h"

namespace Engine
{
    namespace
    {
        // Null when the range leaves the bytes.
        void* LockRange(std::vector<std::uint8_t>& _vBytes, std::uint32_t _uOffset, std::uint32_t _uCount)
        {
            const std::uint64_t uEnd = static_cast<std::uint64_t>(_uOffset) + _uCount;
            if (_uOffset > _vBytes.size() || uEnd > _vBytes.size() || _vBytes.empty())
                return nullptr;
            return _vBytes.data() + _uOffset;
        }
    }

    // Null for a range beyond the buffer.
    void* CMemoryVertexBuffer::Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags)
    {
        (void)_uFlags;
        return LockRange(m_vBytes, _uOffset, _uCount);
    }

    // Null for a range beyond the buffer.
    void* CMemoryIndexBuffer::Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags)
    {
        (void)_uFlags;
        return LockRange(m_vBytes, _uOffset, _uCount);
    }
}
