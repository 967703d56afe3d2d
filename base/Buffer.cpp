/*
 * Implements CBuffer's byte storage on a vector: construction, copying out, growth, appending and
 * replacing the contents. Append and Assign do nothing for a null pointer or a length of 0. Both
 * handle a source that lies inside the buffer's own bytes by copying it before the storage
 * changes.
 */
#include "base/Buffer.h"

#include <cstring>

namespace Base
{
    namespace
    {
        // Whether the bytes lie inside the vector's own storage, where a
        // growing insert or an assign would read them after they moved.
        bool IsInside(const std::vector<std::uint8_t>& _vBytes, const std::uint8_t* _pBytes)
        {
            return !_vBytes.empty() && _pBytes >= _vBytes.data() && _pBytes < _vBytes.data() + _vBytes.size();
        }
    }

    CBuffer::CBuffer(std::uint32_t _uSize) : m_vBytes(_uSize, 0)
    {
    }

    CBuffer::CBuffer(const void* _pData, std::uint32_t _uLength)
    {
        Append(_pData, _uLength);
    }

    // Throws std::out_of_range for an offset at or past the end.
    void CBuffer::CopyTo(void* _pDestination, std::uint32_t _uOffset, std::uint32_t _uLength) const
    {
        if (_uLength == 0)
            return;
        const std::uint8_t* pSource = &m_vBytes.at(_uOffset);
        // This cannot underflow, because at() has already thrown unless the offset is below the
        // size. For example, a size of 10, an offset of 8 and a length of 5 copy 2 bytes.
        const std::uint32_t uHeld = GetSize() - _uOffset;
        std::memcpy(_pDestination, pSource, _uLength < uHeld ? _uLength : uHeld);
    }

    void CBuffer::Reserve(std::uint32_t _uCapacity)
    {
        m_vBytes.reserve(_uCapacity);
    }

    void CBuffer::Resize(std::uint32_t _uSize)
    {
        m_vBytes.resize(_uSize, 0);
    }

    void CBuffer::Append(const void* _pData, std::uint32_t _uLength)
    {
        if (!_pData || _uLength == 0)
            return;
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(_pData);
        if (IsInside(m_vBytes, pBytes))
        {
            const std::vector<std::uint8_t> vCopy(pBytes, pBytes + _uLength);
            m_vBytes.insert(m_vBytes.end(), vCopy.begin(), vCopy.end());
        }
        else
            m_vBytes.insert(m_vBytes.end(), pBytes, pBytes + _uLength);
    }

    CBuffer& CBuffer::operator+=(const CBuffer& _other)
    {
        // Appending a buffer to itself takes the path in Append that copies the bytes first.
        Append(_other.GetData(), _other.GetSize());
        return *this;
    }

    CBuffer& CBuffer::operator+=(std::uint8_t _uByte)
    {
        m_vBytes.push_back(_uByte);
        return *this;
    }

    void CBuffer::Assign(const void* _pData, std::uint32_t _uLength)
    {
        if (!_pData || _uLength == 0)
            return;
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(_pData);
        // The new vector is built before the swap, so a source inside the current bytes is read
        // before they are released.
        std::vector<std::uint8_t> vNew(pBytes, pBytes + _uLength);
        m_vBytes.swap(vNew);
    }
}
