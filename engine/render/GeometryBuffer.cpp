#include "engine/render/GeometryBuffer.h"

#include <cstring>

namespace Engine
{
    // Returns false when the bytes do not fit from the offset or the lock fails.
    bool CGeometryBuffer::Upload(const Base::CBuffer& _bytes, std::uint32_t _uOffset)
    {
        const std::uint64_t uEnd = static_cast<std::uint64_t>(_uOffset) + _bytes.GetSize();
        if (uEnd > m_uSize)
            return false;
        void* pTarget = Lock(_uOffset, _bytes.GetSize(), 0);
        if (!pTarget)
            return false;
        if (!_bytes.IsEmpty())
            std::memcpy(pTarget, _bytes.GetData(), _bytes.GetSize());
        Unlock();
        return true;
    }

    // Returns false, with an empty output, when the lock fails.
    bool CGeometryBuffer::Download(Base::CBuffer& _bytes)
    {
        _bytes.Clear();
        const void* pSource = Lock(0, m_uSize, 0);
        if (!pSource)
            return false;
        _bytes.Assign(pSource, m_uSize);
        Unlock();
        return true;
    }
}
