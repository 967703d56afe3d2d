#include "base/CRC32.h"

#include "base/Buffer.h"

#include <zlib.h>

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define HM_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace Base
{
    namespace
    {
        // The reflected CRC-32 tables for eight bytes at a time: entry [0]
        // is the byte-wise table, entry [k] the register after a byte and k
        // zero bytes. Built from the polynomial at compile time rather than
        // taken from zlib, so the byte-wise table stands as the definition
        // that zlib's result is checked against, and no lookup pays for a
        // first-use guard.
        struct CCRCTables
        {
            std::uint32_t m_Entries[8][256];
        };

        constexpr std::uint32_t Reflect(std::uint32_t _value, unsigned _bitCount)
        {
            std::uint32_t result = 0;
            for (unsigned i = 0; i < _bitCount; ++i)
            {
                result = (result << 1) | (_value & 1u);
                _value >>= 1;
            }
            return result;
        }

        constexpr CCRCTables MakeCRCTables()
        {
            CCRCTables tables{};
            const std::uint32_t polynomial = 0x04C11DB7u;
            for (std::uint32_t i = 0; i < 256; ++i)
            {
                std::uint32_t reg = Reflect(i, 8) << 24;
                for (int bit = 0; bit < 8; ++bit)
                    reg = (reg & 0x80000000u) ? (reg << 1) ^ polynomial : reg << 1;
                tables.m_Entries[0][i] = Reflect(reg, 32);
            }
            for (std::uint32_t i = 0; i < 256; ++i)
                for (int k = 1; k < 8; ++k)
                {
                    const std::uint32_t previous = tables.m_Entries[k - 1][i];
                    tables.m_Entries[k][i] = (previous >> 8) ^ tables.m_Entries[0][previous & 0xFFu];
                }
            return tables;
        }

        constexpr CCRCTables s_CRCTables = MakeCRCTables();

        // The register (not complemented) carried over the bytes, eight at a
        // time through the sliced tables, then four, and the rest one at a
        // time.
        std::uint32_t SliceRegister(std::uint32_t _uRegister, const std::uint8_t* _pBytes, std::uint32_t _uLength)
        {
            const auto& t = s_CRCTables.m_Entries;
            for (; _uLength >= 8; _uLength -= 8, _pBytes += 8)
            {
                std::uint32_t uLow = 0;
                std::uint32_t uHigh = 0;
                std::memcpy(&uLow, _pBytes, 4);
                std::memcpy(&uHigh, _pBytes + 4, 4);
                uLow ^= _uRegister;
                _uRegister = t[7][uLow & 0xFFu] ^ t[6][(uLow >> 8) & 0xFFu] ^ t[5][(uLow >> 16) & 0xFFu] ^
                             t[4][uLow >> 24] ^ t[3][uHigh & 0xFFu] ^ t[2][(uHigh >> 8) & 0xFFu] ^
                             t[1][(uHigh >> 16) & 0xFFu] ^ t[0][uHigh >> 24];
            }
            if (_uLength >= 4)
            {
                std::uint32_t uWord = 0;
                std::memcpy(&uWord, _pBytes, 4);
                uWord ^= _uRegister;
                _uRegister = t[3][uWord & 0xFFu] ^ t[2][(uWord >> 8) & 0xFFu] ^ t[1][(uWord >> 16) & 0xFFu] ^
                             t[0][uWord >> 24];
                _pBytes += 4;
                _uLength -= 4;
            }
            for (; _uLength > 0; --_uLength, ++_pBytes)
                _uRegister = t[0][(_uRegister ^ *_pBytes) & 0xFFu] ^ (_uRegister >> 8);
            return _uRegister;
        }

        // Runs below this many bytes are worked out with the sliced tables:
        // a call into zlib costs more than their few bytes.
        constexpr std::uint32_t s_uTableMaximum = 64;

#if defined(HM_CRC_FOLDING)
        // Folding pays from a few blocks on.
        constexpr std::uint32_t s_uFoldingMinimum = 64;

        bool HasCarrylessMultiply()
        {
            static const bool s_bHas =
                __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("sse4.1") != 0;
            return s_bHas;
        }

        // One lane folded ahead by the distance whose constants _k holds, and
        // the bytes there added.
        __attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i FoldLane(__m128i _lane, __m128i _k,
                                                                                          __m128i _next)
        {
            return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(_lane, _k, 0x11), _next),
                                 _mm_clmulepi64_si128(_lane, _k, 0x00));
        }

        __attribute__((target("pclmul,sse4.1"), always_inline)) inline __m128i LoadLane(const std::uint8_t* _pBytes)
        {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(_pBytes));
        }

        // The CRC register (not complemented) carried from _uRegister over
        // _uLength bytes, a multiple of 16 and at least 64: four 128-bit
        // lanes are folded 64 bytes ahead with carry-less multiplies, then
        // into one, which is reduced to 32 bits (Barrett). The constants are
        // powers of x modulo the polynomial, bit-reflected, as the folding
        // method for the reflected CRC-32 gives them.
        __attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldRegister(std::uint32_t _uRegister,
                                                                               const std::uint8_t* _pBytes,
                                                                               std::size_t _uLength)
        {
            alignas(16) static const std::uint64_t s_aK1K2[2] = {0x0154442bd4ull, 0x01c6e41596ull};
            alignas(16) static const std::uint64_t s_aK3K4[2] = {0x01751997d0ull, 0x00ccaa009eull};
            alignas(16) static const std::uint64_t s_aK5K0[2] = {0x0163cd6124ull, 0x0000000000ull};
            alignas(16) static const std::uint64_t s_aPoly[2] = {0x01db710641ull, 0x01f7011641ull};
            __m128i x1 = _mm_xor_si128(LoadLane(_pBytes), _mm_cvtsi32_si128(static_cast<int>(_uRegister)));
            __m128i x2 = LoadLane(_pBytes + 16);
            __m128i x3 = LoadLane(_pBytes + 32);
            __m128i x4 = LoadLane(_pBytes + 48);
            _pBytes += 64;
            _uLength -= 64;
            __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(s_aK1K2));
            for (; _uLength >= 64; _uLength -= 64, _pBytes += 64)
            {
                x1 = FoldLane(x1, k, LoadLane(_pBytes));
                x2 = FoldLane(x2, k, LoadLane(_pBytes + 16));
                x3 = FoldLane(x3, k, LoadLane(_pBytes + 32));
                x4 = FoldLane(x4, k, LoadLane(_pBytes + 48));
            }
            k = _mm_load_si128(reinterpret_cast<const __m128i*>(s_aK3K4));
            x1 = FoldLane(x1, k, x2);
            x1 = FoldLane(x1, k, x3);
            x1 = FoldLane(x1, k, x4);
            for (; _uLength >= 16; _uLength -= 16, _pBytes += 16)
                x1 = FoldLane(x1, k, LoadLane(_pBytes));

            // 128 bits to 64.
            const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
            x2 = _mm_clmulepi64_si128(x1, k, 0x10);
            x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
            k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s_aK5K0));
            x2 = _mm_srli_si128(x1, 4);
            x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x00), x2);

            // Barrett reduction to 32 bits.
            k = _mm_load_si128(reinterpret_cast<const __m128i*>(s_aPoly));
            x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x10), mask32);
            x2 = _mm_clmulepi64_si128(x2, k, 0x00);
            x1 = _mm_xor_si128(x1, x2);
            return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
        }
#endif
    }

    CCRC32::CCRC32() : m_Value(0)
    {
    }

    CCRC32::CCRC32(const void* _pData, std::uint32_t _length) : m_Value(0)
    {
        Compute(_pData, _length, 0xFFFFFFFFu);
    }

    CCRC32::CCRC32(std::uint32_t _value) : m_Value(_value)
    {
    }

    CCRC32::CCRC32(const CBuffer& _buffer) : m_Value(0)
    {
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
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(_pData);
        std::uint32_t uRegister = _initial;
        // Short runs (names, mostly) through the tables here.
        if (_length < s_uTableMaximum)
        {
            m_Value = ~SliceRegister(uRegister, pBytes, _length);
            return;
        }
#if defined(HM_CRC_FOLDING)
        // Whole 16-byte blocks of a long run are folded; the tables take the
        // rest from the register they leave.
        if (_length >= s_uFoldingMinimum && HasCarrylessMultiply())
        {
            const std::uint32_t uFolded = _length & ~15u;
            uRegister = FoldRegister(uRegister, pBytes, uFolded);
            m_Value = ~SliceRegister(uRegister, pBytes + uFolded, _length - uFolded);
            return;
        }
#endif
        // zlib complements the register on entry and on exit; handing it the
        // complement of the register makes it start from the register itself.
        const uLong crc =
            ::crc32(static_cast<uLong>(~uRegister), static_cast<const Bytef*>(pBytes), static_cast<uInt>(_length));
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
    }

    const std::uint32_t* CCRC32::GetTable()
    {
        return s_CRCTables.m_Entries[0];
    }
}
