#include "base/CRC32.h"

#include "base/Buffer.h"

#include <zlib.h>

namespace Base
{
    namespace
    {
        std::uint32_t Reflect(std::uint32_t _value, unsigned _bitCount)
        {
            std::uint32_t result = 0;
            for (unsigned i = 0; i < _bitCount; ++i)
            {
                result = (result << 1) | (_value & 1u);
                _value >>= 1;
            }
            return result;
        }

        // Built from the polynomial rather than taken from zlib, so the table
        // stands as the definition that zlib's result is checked against.
        struct CCRCTable
        {
            std::uint32_t m_Entries[256];

            CCRCTable()
            {
                const std::uint32_t polynomial = 0x04C11DB7u;
                for (std::uint32_t i = 0; i < 256; ++i)
                {
                    std::uint32_t reg = Reflect(i, 8) << 24;
                    for (int bit = 0; bit < 8; ++bit)
                        reg = (reg & 0x80000000u) ? (reg << 1) ^ polynomial : reg << 1;
                    m_Entries[i] = Reflect(reg, 32);
                }
            }
        };

        const CCRCTable& GetCRCTable()
        {
            static const CCRCTable s_table;
            return s_table;
        }
    }

    CCRC32::CCRC32() : m_Value(0)
    {
        BuildTable();
    }

    CCRC32::CCRC32(const void* _pData, std::uint32_t _length) : m_Value(0)
    {
        BuildTable();
        Compute(_pData, _length, 0xFFFFFFFFu);
    }

    CCRC32::CCRC32(std::uint32_t _value) : m_Value(_value)
    {
        BuildTable();
    }

    CCRC32::CCRC32(const CBuffer& _buffer) : m_Value(0)
    {
        BuildTable();
        Compute(_buffer, 0xFFFFFFFFu);
    }

    CCRC32::CCRC32(const CCRC32& _other) : m_Value(_other.m_Value) {}

    CCRC32::~CCRC32() = default;

    bool CCRC32::operator==(const CCRC32& _other) const
    {
        return m_Value == _other.m_Value;
    }

    bool CCRC32::operator!=(const CCRC32& _other) const
    {
        return m_Value != _other.m_Value;
    }

    void CCRC32::Compute(const void* _pData, std::uint32_t _length, std::uint32_t _initial)
    {
        // zlib answers a null pointer with 0 whatever the register holds, so
        // no bytes are handled here: the result is the complement of _initial.
        if (!_pData || _length == 0)
        {
            m_Value = ~_initial;
            return;
        }
        // zlib complements the register on entry and on exit; handing it the
        // complement of _initial makes the register start at _initial itself.
        const uLong crc = ::crc32(static_cast<uLong>(~_initial), static_cast<const Bytef*>(_pData),
                                  static_cast<uInt>(_length));
        m_Value = static_cast<std::uint32_t>(crc);
    }

    void CCRC32::Compute(const CBuffer& _buffer, std::uint32_t _initial)
    {
        Compute(_buffer.GetData(), _buffer.GetSize(), _initial);
    }

    void CCRC32::Compute(const CString& _strText)
    {
        Compute(_strText.data(), _strText.GetLength(), 0xFFFFFFFFu);
    }

    const CCRC32& CCRC32::GetInstance()
    {
        static const CCRC32 s_instance;
        return s_instance;
    }

    void CCRC32::BuildTable()
    {
        GetCRCTable();
    }

    const std::uint32_t* CCRC32::GetTable()
    {
        return GetCRCTable().m_Entries;
    }
}
