/*
 * Implements the engine's string-constant callbacks. Each literal is copied into a heap CString
 * recorded in a live set. A release deletes only strings found in that set, and a raw-data query
 * copies out the size, the bytes, or both.
 */
#include "scripting/StringFactory.h"

#include <cstring>

namespace Scripting
{
    CStringFactory::~CStringFactory()
    {
        ReleaseAll();
    }

    const void* CStringFactory::GetStringConstant(const char* _pData, asUINT _uLength)
    {
        const void* pEnd = std::memchr(_pData, 0, _uLength);
        // Example: data "ab\0c" with length 4 finds the NUL at offset 2, so the constant is "ab".
        // Data without a NUL keeps its full length.
        const std::size_t uLength = pEnd ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - _pData) : _uLength;
        const Base::CString* pString = new Base::CString(_pData, uLength);
        m_Live.insert(pString);
        return pString;
    }

    int CStringFactory::ReleaseStringConstant(const void* _pString)
    {
        const auto it = m_Live.find(static_cast<const Base::CString*>(_pString));
        if (it == m_Live.end())
            return asERROR;
        // The pointer is deleted through the iterator before erase, because erase invalidates the
        // iterator.
        delete *it;
        m_Live.erase(it);
        return asSUCCESS;
    }

    int CStringFactory::GetRawStringData(const void* _pString, char* _pData, asUINT* _puLength) const
    {
        const auto* pString = static_cast<const Base::CString*>(_pString);
        if (_puLength)
            *_puLength = static_cast<asUINT>(pString->size());
        if (_pData)
            std::memcpy(_pData, pString->data(), pString->size());
        return asSUCCESS;
    }

    void CStringFactory::ReleaseAll()
    {
        for (const Base::CString* pString : m_Live)
            delete pString;
        m_Live.clear();
    }
}
