#pragma once

#include "base/Managed.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CBuffer;

    // The abstract byte stream with a position that files and sockets
    // implement. Readers and writers keep it referenced while attached, so the
    // owner can ask IsReferenced before deleting it.
    class CStream : public IManaged
    {
        BASE_DECLARE_ROOT_TYPE(CStream)
    public:
        CStream() = default;
        ~CStream() override = default;

        // The size against which readers compare the offset they have reached.
        virtual std::uint32_t GetSize() = 0;
        // Writes every byte of the buffer; returns the count written.
        virtual std::uint32_t Write(const CBuffer& _buffer) = 0;
        // Makes _buffer hold up to _uLength bytes read at the absolute
        // offset; fewer (down to none) when the source has no more.
        virtual void Read(CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) = 0;
        virtual bool HasData() = 0;
        // Sets the position and returns it.
        virtual std::uint32_t Seek(std::uint32_t _uOffset);

        std::uint32_t GetPosition() const { return m_uPosition; }

        // Called by readers and writers when they are built on the stream or
        // copied, and when they are destroyed.
        void Attach() { AddRef(); }
        void Detach() { ReleaseRef(); }

    protected:
        std::uint32_t m_uPosition = 0;
    };
}
