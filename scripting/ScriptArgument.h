/*
 * Describes one native value handed to a script function: a bit set of kind flags, a size, an
 * address and, for a handle, the object. ExecuteContext's SetArgument reads the flags to choose
 * how the value enters a context.
 */
#pragma once

#include <cstdint>

namespace Scripting
{
    // One native argument of a script function: what kind of value it is,
    // its size, where it lives and, for a handle, the object itself.
    class CScriptArgument
    {
    public:
        // Bits that combine, such as a width with Unsigned or Const. In SetArgument, Pointer and
        // Reference take precedence over the value kinds.
        enum : std::uint32_t
        {
            Float = 0x01,
            Int8 = 0x02,
            Int16 = 0x04,
            Int32 = 0x08,
            Int64 = 0x10,
            Bool = 0x20,
            Class = 0x40,
            BuiltIn = 0x80,
            Const = 0x100,
            Pointer = 0x200,
            Reference = 0x400,
            Unsigned = 0x800,
        };

        CScriptArgument() = default;
        // The class stores both pointers but never frees them. _pObject is read only for Pointer
        // arguments.
        CScriptArgument(std::uint32_t _uFlags, std::uint32_t _uSize, const void* _pAddress, void* _pObject = nullptr)
            : m_uFlags(_uFlags), m_uSize(_uSize), m_pAddress(_pAddress), m_pObject(_pObject)
        {
        }

        bool IsPointer() const { return (m_uFlags & Pointer) != 0; }
        bool IsReference() const { return (m_uFlags & Reference) != 0; }
        bool IsConst() const { return (m_uFlags & Const) != 0; }
        bool IsBuiltIn() const { return (m_uFlags & BuiltIn) != 0; }
        std::uint32_t GetFlags() const { return m_uFlags; }
        std::uint32_t GetSize() const { return m_uSize; }
        const void* GetAddress() const { return m_pAddress; }
        void* GetObject() const { return m_pObject; }

    private:
        std::uint32_t m_uFlags = 0;
        std::uint32_t m_uSize = 0;
        const void* m_pAddress = nullptr;
        void* m_pObject = nullptr;
    };
}
