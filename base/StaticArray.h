#pragma once

#include "base/Assert.h"

#include <cstdint>

namespace Base
{
    // A fixed-capacity array: all Size elements are constructed up front and
    // the first GetSize() of them are in use. Every misuse ends the program.
    template <class T, std::uint32_t Size>
    class CStaticArray
    {
    public:
        // Ends the program with "Index out of bounds" when the array is full.
        void Add(const T& _value)
        {
            VerifyFatal(m_Size < Size, "m_Size < Size", "Index out of bounds");
            m_Elements[m_Size] = _value;
            ++m_Size;
        }

        std::uint32_t GetSize() const { return m_Size; }

        // Checked against the capacity only; ends the program with "Index out
        // of bounds" past it.
        T& operator[](std::uint32_t _index)
        {
            VerifyFatal(_index < Size, "_index < Size", "Index out of bounds");
            return m_Elements[_index];
        }
        const T& operator[](std::uint32_t _index) const
        {
            VerifyFatal(_index < Size, "_index < Size", "Index out of bounds");
            return m_Elements[_index];
        }

        // Checked against the capacity and the elements in use; ends the
        // program with "Reading out of initialized array" past the latter.
        const T& GetAt(std::uint32_t _index) const
        {
            VerifyFatal(_index < Size, "_index < Size", "Index out of bounds");
            VerifyFatal(_index < m_Size, "_index < m_Size", "Reading out of initialized array");
            return m_Elements[_index];
        }

    private:
        T m_Elements[Size] = {};
        std::uint32_t m_Size = 0;
    };
}
