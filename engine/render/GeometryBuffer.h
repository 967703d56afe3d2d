#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Engine
{
    // A buffer of the graphics device that geometry is copied into. The
    // back-ends make the concrete buffers.
    class CGeometryBuffer : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CGeometryBuffer, Base::IUncopyable)
    public:
        explicit CGeometryBuffer(std::uint32_t _uSize) : m_uSize(_uSize) {}
        ~CGeometryBuffer() override = default;

        // Writable memory for _uCount bytes from _uOffset; null when the
        // device refuses the lock. Every Lock is followed by one Unlock.
        virtual void* Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags) = 0;
        virtual void Unlock() = 0;

        // The size in bytes, fixed at construction.
        std::uint32_t GetSize() const { return m_uSize; }

        // Copies the bytes in from _uOffset. Returns false, copying nothing,
        // when they do not fit or the lock fails.
        bool Upload(const Base::CBuffer& _bytes, std::uint32_t _uOffset);
        // Copies the whole buffer out. Returns false, leaving the output
        // empty, when the lock fails.
        bool Download(Base::CBuffer& _bytes);

    private:
        std::uint32_t m_uSize;
    };

    class CVertexBuffer : public CGeometryBuffer
    {
        BASE_DECLARE_TYPE(CVertexBuffer, CGeometryBuffer)
    public:
        explicit CVertexBuffer(std::uint32_t _uSize) : CGeometryBuffer(_uSize) {}
        ~CVertexBuffer() override = default;
    };

    // Holds 16-bit indices.
    class CIndexBuffer : public CGeometryBuffer
    {
        BASE_DECLARE_TYPE(CIndexBuffer, CGeometryBuffer)
    public:
        explicit CIndexBuffer(std::uint32_t _uSize) : CGeometryBuffer(_uSize) {}
        ~CIndexBuffer() override = default;
    };
}
