#pragma once

#include "base/String.h"

#include <cstdint>

namespace Base
{
    // Number and boolean to text, as every text data file and script stores
    // values: "%i" and "%u" style decimals, "%g" floats, "true"/"false".
    CString ConvertToString(bool _bValue);
    CString ConvertToString(std::int8_t _value);
    CString ConvertToString(std::int16_t _value);
    CString ConvertToString(std::int32_t _value);
    CString ConvertToString(long _value);
    CString ConvertToString(long long _value);
    CString ConvertToString(std::uint8_t _value);
    CString ConvertToString(std::uint16_t _value);
    CString ConvertToString(std::uint32_t _value);
    CString ConvertToString(unsigned long _value);
    CString ConvertToString(unsigned long long _value);
    CString ConvertToString(float _fValue);
    // "0x" and exactly 8 lower-case hexadecimal digits.
    CString ConvertToHexString(std::uint32_t _value);

    // Text to number. Nothing here fails or logs: text that is not a number
    // yields what the C library yields (usually 0). The 32-bit and narrower
    // forms keep the 32-bit C library rules (atoi; strtoul negating modulo
    // 2^32); the 64-bit forms read every digit.
    std::int32_t ConvertToInt(const CString& _strText);
    std::int8_t ConvertToInt8(const CString& _strText);
    std::int16_t ConvertToInt16(const CString& _strText);
    std::int64_t ConvertToInt64(const CString& _strText);
    std::uint32_t ConvertToUInt(const CString& _strText);
    std::uint8_t ConvertToUInt8(const CString& _strText);
    std::uint16_t ConvertToUInt16(const CString& _strText);
    std::uint64_t ConvertToUInt64(const CString& _strText);
    float ConvertToFloat(const CString& _strText);
    // True exactly when the upper-cased text is "TRUE".
    bool ConvertToBool(const CString& _strText);

    // strtoul of a 32-bit C library: base 10, leading blanks skipped, a sign
    // accepted ("-1" gives 4294967295), 4294967295 on overflow.
    std::uint32_t StrToUInt32(const char* _szText);
}
