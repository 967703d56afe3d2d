/*
 * Turns numbers and booleans into text through snprintf into a fixed 64-byte buffer, and text into
 * numbers through the C library or a hand-written 32-bit unsigned parser. Each narrower type is
 * converted through its 32-bit form and then cast, which keeps only its low bits.
 */
#include "base/Convert.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Base
{
    namespace
    {
        template <class... TArgs>
        CString Format(const char* _szFormat, TArgs... _args)
        {
            // 64 bytes holds any integer these formats print and any "%g" float; longer output
            // would be cut off by snprintf, not overflow.
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), _szFormat, _args...);
            return CString(buffer);
        }
    }

    CString ConvertToString(bool _bValue) { return CString(_bValue ? "true" : "false"); }
    CString ConvertToString(std::int8_t _value) { return Format("%i", static_cast<int>(_value)); }
    CString ConvertToString(std::int16_t _value) { return Format("%i", static_cast<int>(_value)); }
    CString ConvertToString(std::int32_t _value) { return Format("%i", static_cast<int>(_value)); }
    // Widening to long long lets one format serve whether long is 32 or 64 bits.
    CString ConvertToString(long _value) { return Format("%lld", static_cast<long long>(_value)); }
    CString ConvertToString(long long _value) { return Format("%lld", _value); }
    CString ConvertToString(std::uint8_t _value) { return Format("%u", static_cast<unsigned>(_value)); }
    CString ConvertToString(std::uint16_t _value) { return Format("%u", static_cast<unsigned>(_value)); }
    CString ConvertToString(std::uint32_t _value) { return Format("%u", static_cast<unsigned>(_value)); }
    CString ConvertToString(unsigned long _value) { return Format("%llu", static_cast<unsigned long long>(_value)); }
    CString ConvertToString(unsigned long long _value) { return Format("%llu", _value); }
    CString ConvertToString(float _fValue) { return Format("%g", static_cast<double>(_fValue)); }
    CString ConvertToHexString(std::uint32_t _value) { return Format("0x%08x", static_cast<unsigned>(_value)); }

    std::int32_t ConvertToInt(const CString& _strText)
    {
        // A 32-bit atoi: saturates instead of wrapping what does not fit.
        const long value = std::strtol(_strText.c_str(), nullptr, 10);
        if (value > INT32_MAX)
            return INT32_MAX;
        if (value < INT32_MIN)
            return INT32_MIN;
        return static_cast<std::int32_t>(value);
    }
    // The cast keeps the low 8 bits of the clamped value, so "300" gives 44.
    std::int8_t ConvertToInt8(const CString& _strText) { return static_cast<std::int8_t>(ConvertToInt(_strText)); }
    std::int16_t ConvertToInt16(const CString& _strText) { return static_cast<std::int16_t>(ConvertToInt(_strText)); }
    // strtoll clamps out-of-range text to the 64-bit limits rather than wrapping.
    std::int64_t ConvertToInt64(const CString& _strText) { return std::strtoll(_strText.c_str(), nullptr, 10); }

    std::uint32_t StrToUInt32(const char* _szText)
    {
        if (!_szText)
            return 0;
        const char* p = _szText;
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        bool bNegative = false;
        if (*p == '+' || *p == '-')
        {
            bNegative = *p == '-';
            ++p;
        }
        // 64 bits of room: after a clamp to 0xFFFFFFFF the next step, at most 0xFFFFFFFF * 10 + 9,
        // still fits, so the loop can keep reading digits.
        std::uint64_t magnitude = 0;
        bool bOverflow = false;
        while (*p >= '0' && *p <= '9')
        {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
            if (magnitude > 0xFFFFFFFFull)
            {
                bOverflow = true;
                magnitude = 0xFFFFFFFFull;
            }
            ++p;
        }
        // An overflow ignores the sign: "-5000000000" also gives 4294967295.
        if (bOverflow)
            return 0xFFFFFFFFu;
        const std::uint32_t value = static_cast<std::uint32_t>(magnitude);
        // A small negative wraps modulo 2^32: "-2" gives 0 - 2 = 4294967294.
        return bNegative ? static_cast<std::uint32_t>(0u - value) : value;
    }

    std::uint32_t ConvertToUInt(const CString& _strText) { return StrToUInt32(_strText.c_str()); }
    // "-1" parses to 4294967295 and the cast leaves 255.
    std::uint8_t ConvertToUInt8(const CString& _strText) { return static_cast<std::uint8_t>(ConvertToUInt(_strText)); }
    std::uint16_t ConvertToUInt16(const CString& _strText) { return static_cast<std::uint16_t>(ConvertToUInt(_strText)); }
    std::uint64_t ConvertToUInt64(const CString& _strText) { return std::strtoull(_strText.c_str(), nullptr, 10); }

    // atof yields 0.0 for text that is not a number, and the double is then narrowed to float.
    float ConvertToFloat(const CString& _strText) { return static_cast<float>(std::atof(_strText.c_str())); }

    bool ConvertToBool(const CString& _strText) { return _strText.ToUpper() == "TRUE"; }
}
