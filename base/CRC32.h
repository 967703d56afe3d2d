#pragma once

#include "base/String.h"

#include <cstdint>

namespace Base
{
    class CBuffer;

    // The standard CRC-32 (reflected, polynomial 0x04C11DB7, the one zlib
    // computes) of a run of bytes. Every name of the system is identified by
    // it, and whole buffers use it as their data checksum.
    class CCRC32
    {
    public:
        CCRC32();
        // The CRC of the bytes; a null pointer counts as no bytes.
        CCRC32(const void* _pData, std::uint32_t _length);
        explicit CCRC32(std::uint32_t _value);
        explicit CCRC32(const CBuffer& _buffer);
        CCRC32(const CCRC32& _other);
        CCRC32& operator=(const CCRC32& _other) = default;
        virtual ~CCRC32();

        virtual bool operator==(const CCRC32& _other) const;
        virtual bool operator!=(const CCRC32& _other) const;

        // Runs the update from _initial itself (the register is not
        // complemented first) and stores the complement of the result, so an
        // initial value of 0xFFFFFFFF gives the standard CRC.
        void Compute(const void* _pData, std::uint32_t _length, std::uint32_t _initial);
        void Compute(const CBuffer& _buffer, std::uint32_t _initial);
        void Compute(const CString& _strText);

        std::uint32_t GetValue() const { return m_Value; }
        bool IsNull() const { return m_Value == 0; }

        // A shared CRC of value 0.
        static const CCRC32& GetInstance();

        // The 256-entry table of the reflected CRC-32. It is built when the
        // program is compiled: building it does nothing.
        static void BuildTable();
        static const std::uint32_t* GetTable();

    protected:
        std::uint32_t m_Value;
    };
}
