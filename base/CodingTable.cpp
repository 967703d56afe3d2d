#include "base/CodingTable.h"

#include "base/String.h"

#include <cstring>
#include <limits>

namespace Base
{
    // Reports and returns 0 for a null, too short or too long alphabet.
    std::uint32_t CCodingTable::SetCodingTable(const char* _szAlphabet)
    {
        if (!Verify(_szAlphabet != nullptr, "false", "Invalid parameter: Codingtable is NULL"))
            return 0;

        const std::uint32_t length = StrLen(_szAlphabet);
        // 256 characters would need every byte value, the zero included,
        // which a zero-terminated alphabet cannot hold; the table length
        // would not fit its 8 bits either.
        if (!Verify(length < 256, "false", "Coding table is too long"))
        {
            m_Table.clear();
            m_TableLength = 0;
            m_BitsEncodingSize = 0;
            return 0;
        }

        std::uint8_t bits = 0;
        while ((2u << bits) <= length)
            ++bits;
        m_BitsEncodingSize = bits;
        if (!Verify(bits != 0, "false", "Coding table is too short"))
        {
            m_Table.clear();
            m_TableLength = 0;
            return 0;
        }

        m_TableLength = static_cast<std::uint8_t>(1u << bits);
        m_Table.assign(_szAlphabet, _szAlphabet + m_TableLength);
        m_Table.push_back('\0');
        return m_TableLength;
    }

    // Reports and returns 0 for a character that is not in the table.
    std::uint8_t CCodingTable::GetCharacterIndex(char _c) const
    {
        for (std::uint32_t i = 0; i < m_TableLength; ++i)
        {
            if (m_Table[i] == _c)
                return static_cast<std::uint8_t>(i);
        }
        Verify(false, "false", "Character not found");
        return 0;
    }

    // Reports and returns 0 when no table is set.
    std::uint32_t CCodingTable::GetEncodedSize(std::uint32_t _count, std::uint32_t _elementSize) const
    {
        if (!Verify(m_BitsEncodingSize != 0, "m_BitsEncodingSize != 0", "Coding table not Set"))
            return 0;
        const std::uint64_t bits = static_cast<std::uint64_t>(_count) * _elementSize * 8u;
        const std::uint64_t size = (m_BitsEncodingSize + bits) / m_BitsEncodingSize + 1u;
        // Saturating keeps a caller's allocation from wrapping to a small size.
        if (size > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
        return static_cast<std::uint32_t>(size);
    }

    // Reports and returns 0 when no table is set or the element size is 0.
    std::uint32_t CCodingTable::GetDecodedSize(const char* _szText, std::uint32_t _destBufferElementSizeInByte) const
    {
        if (!Verify(m_BitsEncodingSize != 0, "m_BitsEncodingSize != 0", "Coding table not Set"))
            return 0;
        if (!Verify(_destBufferElementSizeInByte != 0, "_destBufferElementSizeInByte != 0",
                    "Size Element of destination buffer can't be null"))
            return 0;
        const std::uint64_t bits = static_cast<std::uint64_t>(StrLen(_szText)) * m_BitsEncodingSize;
        return static_cast<std::uint32_t>(bits / (static_cast<std::uint64_t>(_destBufferElementSizeInByte) * 8u));
    }

    // Reports and writes nothing when no table is set or a pointer is null.
    void CCodingTable::Encode(char* _pDest, const void* _pSource, std::uint32_t _count)
    {
        if (!Verify(m_BitsEncodingSize != 0, "0", "CodingTable Not set"))
            return;
        if (!Verify(_pDest && _pSource, "_pDest && _pSource", "WrongParameters"))
            return;

        const std::uint8_t* pSource = static_cast<const std::uint8_t*>(_pSource);
        const std::uint32_t bitsPerChar = m_BitsEncodingSize;
        const std::uint64_t totalBits = static_cast<std::uint64_t>(_count) * m_ElementSize * 8u;
        const std::uint64_t charCount = (totalBits + bitsPerChar - 1) / bitsPerChar;
        for (std::uint64_t c = 0; c < charCount; ++c)
        {
            std::uint32_t index = 0;
            for (std::uint32_t j = 0; j < bitsPerChar; ++j)
            {
                const std::uint64_t position = c * bitsPerChar + j;
                std::uint32_t bit = 0;
                // Bits past the data are the zero padding of the last group.
                if (position < totalBits)
                    bit = (pSource[position / 8] >> (7 - position % 8)) & 1u;
                index = (index << 1) | bit;
            }
            _pDest[c] = m_Table[index];
        }
        _pDest[charCount] = '\0';
    }

    // Reports and returns false, writing nothing, for a null pointer, a
    // missing table or a destination too small; unknown characters are
    // reported and read as index 0.
    bool CCodingTable::Decode(void* _pDest, std::uint32_t _destCapacity, const char* _szText) const
    {
        if (!Verify(_pDest && _szText, "_pDest && _szText", "WrongParameters"))
            return false;
        std::uint8_t* pDest = static_cast<std::uint8_t*>(_pDest);

        const std::uint32_t length = StrLen(_szText);
        if (length == 0)
        {
            if (!Verify(_destCapacity >= 2, "uRequiredSize <= _destCapacity", "Destination buffer too small"))
                return false;
            pDest[0] = 0;
            pDest[1] = 0;
            return true;
        }

        if (!Verify(m_BitsEncodingSize != 0, "m_BitsEncodingSize != 0", "Coding table not Set"))
            return false;

        const std::uint32_t bitsPerChar = m_BitsEncodingSize;
        // Bits that cannot complete a byte are the encoder's padding.
        const std::uint64_t byteCount = static_cast<std::uint64_t>(length) * bitsPerChar / 8u;
        const std::uint64_t uRequiredSize = byteCount + 1u;
        if (!Verify(uRequiredSize <= _destCapacity, "uRequiredSize <= _destCapacity", "Destination buffer too small"))
            return false;

        std::memset(pDest, 0, static_cast<std::size_t>(byteCount));
        const std::uint64_t usedBits = byteCount * 8u;
        for (std::uint32_t i = 0; i < length; ++i)
        {
            const std::uint32_t index = GetCharacterIndex(_szText[i]);
            for (std::uint32_t j = 0; j < bitsPerChar; ++j)
            {
                const std::uint64_t position = static_cast<std::uint64_t>(i) * bitsPerChar + j;
                if (position >= usedBits)
                    break;
                const std::uint32_t bit = (index >> (bitsPerChar - 1 - j)) & 1u;
                pDest[position / 8] |= static_cast<std::uint8_t>(bit << (7 - position % 8));
            }
        }
        pDest[byteCount] = 0;
        return true;
    }
}
