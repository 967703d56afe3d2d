#pragma once

#include "base/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Base
{
    // A growable array of bytes: the window of a stream reader, the pending
    // output of a stream writer, the data of a chunk. Copying copies the bytes.
    class CBuffer
    {
        BASE_DECLARE_ROOT_TYPE(CBuffer)
    public:
        CBuffer() = default;
        // That many bytes, all 0.
        explicit CBuffer(std::uint32_t _uSize);
        // A copy of the bytes; empty for a null pointer or a length of 0.
        CBuffer(const void* _pData, std::uint32_t _uLength);
        CBuffer(const CBuffer& _other) = default;
        CBuffer& operator=(const CBuffer& _other) = default;
        virtual ~CBuffer() = default;

        std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_vBytes.size()); }
        // 0 until something was reserved or stored.
        std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_vBytes.capacity()); }
        bool IsEmpty() const { return m_vBytes.empty(); }

        // Null when the buffer is empty.
        std::uint8_t* GetData() { return m_vBytes.empty() ? nullptr : m_vBytes.data(); }
        const std::uint8_t* GetData() const { return m_vBytes.empty() ? nullptr : m_vBytes.data(); }

        // Throws std::out_of_range when the index is not below the size.
        std::uint8_t& operator[](std::uint32_t _uIndex) { return m_vBytes.at(_uIndex); }
        const std::uint8_t& operator[](std::uint32_t _uIndex) const { return m_vBytes.at(_uIndex); }

        // Copies _uLength bytes from _uOffset on into _pDestination; nothing for
        // a length of 0. Throws std::out_of_range when the offset is not below
        // the size; a length that runs past the end copies only the bytes held.
        void CopyTo(void* _pDestination, std::uint32_t _uOffset, std::uint32_t _uLength) const;

        // Grows the storage to at least _uCapacity bytes; never shrinks.
        void Reserve(std::uint32_t _uCapacity);
        // New bytes are 0.
        void Resize(std::uint32_t _uSize);
        void Clear() { m_vBytes.clear(); }

        // Nothing for a null pointer or a length of 0.
        void Append(const void* _pData, std::uint32_t _uLength);
        CBuffer& operator+=(const CBuffer& _other);
        CBuffer& operator+=(std::uint8_t _uByte);

        // Replaces the contents; a null pointer or a length of 0 leaves them
        // as they were.
        void Assign(const void* _pData, std::uint32_t _uLength);

        bool operator==(const CBuffer& _other) const { return m_vBytes == _other.m_vBytes; }
        bool operator!=(const CBuffer& _other) const { return m_vBytes != _other.m_vBytes; }

    private:
        std::vector<std::uint8_t> m_vBytes;
    };
}
