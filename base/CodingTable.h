#pragma once

#include "base/Assert.h"

#include <cstdint>
#include <vector>

namespace Base
{
    // Turns bytes into text over an alphabet of 2^n characters, n bits of data
    // per character (most significant bit first), and back. The caller
    // chooses the alphabet.
    class CCodingTable
    {
    public:
        CCodingTable() = default;

        // Keeps a copy of the first 2^n characters of the alphabet, where 2^n
        // is the largest power of two not above its length. Returns 2^n; on
        // failure (null alphabet: nothing changes; fewer than two or more
        // than 255 characters: no table is set afterwards) reports and
        // returns 0.
        std::uint32_t SetCodingTable(const char* _szAlphabet);

        // Position of the first occurrence of the character in the table;
        // reports "Character not found" and returns 0 when it is not there.
        std::uint8_t GetCharacterIndex(char _c) const;

        // Room, in characters including the terminating zero, for the text of
        // _count elements of _elementSize bytes. Reports and returns 0 when no
        // table is set.
        std::uint32_t GetEncodedSize(std::uint32_t _count, std::uint32_t _elementSize) const;

        // Whole elements of _destBufferElementSizeInByte bytes that the text
        // decodes to. Reports and returns 0 when no table is set or the
        // element size is 0.
        std::uint32_t GetDecodedSize(const char* _szText, std::uint32_t _destBufferElementSizeInByte) const;

        // Writes the text for _count elements of the current element size,
        // then a zero; _pDest needs GetEncodedSize characters. Reports and
        // writes nothing when no table is set.
        void Encode(char* _pDest, const void* _pSource, std::uint32_t _count);

        // The same for elements of type T.
        template <class T>
        void Encode(char* _pDest, const T* _pBuffer, std::uint32_t _count);

        // Writes the bytes the text stands for, then a zero byte (an empty
        // text writes two zero bytes). _destCapacity is the size of _pDest in
        // bytes, those zeros included. Reports and returns false, writing
        // nothing, when a pointer is null, no table is set or the result would
        // not fit; characters outside the table are reported and read as 0.
        bool Decode(void* _pDest, std::uint32_t _destCapacity, const char* _szText) const;

    private:
        // The table copy followed by a zero; empty when none was set.
        std::vector<char> m_Table;
        std::uint8_t m_TableLength = 0;
        std::uint8_t m_BitsEncodingSize = 0;
        std::uint8_t m_ElementSize = 0;
    };

    template <class T>
    void CCodingTable::Encode(char* _pDest, const T* _pBuffer, std::uint32_t _count)
    {
        if (!Verify(m_BitsEncodingSize != 0, "0", "CodingTable Not set"))
            return;
        if (!Verify(_pDest && _pBuffer, "_pDest && _pBuffer", "WrongParameters"))
            return;
        if (_count == 0)
            return;
        static_assert(sizeof(T) <= 0xFF, "element too large for the coding table");
        m_ElementSize = static_cast<std::uint8_t>(sizeof(T));
        Encode(_pDest, static_cast<const void*>(_pBuffer), _count);
    }
}
