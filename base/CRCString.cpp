/*
 * Gives text a name identity through its CRC-32: each constructor hashes the bytes with the CCRC32
 * base, and equality and ordering compare only the stored m_Value, so two texts whose CRCs collide
 * count as the same name.
 */
#include "base/CRCString.h"

namespace Base
{
    CCRCString::CCRCString() : CCRC32() {}

    CCRCString::CCRCString(const CString& _strText) : CCRC32(_strText.data(), _strText.GetLength()) {}

    CCRCString::CCRCString(const char* _szText) : CCRC32(_szText, StrLen(_szText)) {}

    CCRCString::CCRCString(const char* _pText, std::uint32_t _uLength) : CCRC32(_pText, _uLength) {}

    CCRCString::CCRCString(const CCRCString& _other) : CCRC32(_other) {}

    bool CCRCString::operator==(const CCRCString& _other) const
    {
        return m_Value == _other.m_Value;
    }

    bool CCRCString::operator!=(const CCRCString& _other) const
    {
        return m_Value != _other.m_Value;
    }

    bool CCRCString::operator<(const CCRCString& _other) const
    {
        return m_Value < _other.m_Value;
    }

    void CCRCString::Append(const CString& _strText)
    {
        Compute(_strText.data(), _strText.GetLength(), m_Value);
    }

    const CCRCString& CCRCString::Null()
    {
        // Built on the first call and shared by reference afterwards.
        static const CCRCString s_null;
        return s_null;
    }
}
