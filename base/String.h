#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Base
{
    // The one string type of the system: the storage of a standard narrow
    // string, compared byte by byte, all text treated as ASCII.
    class CString : public std::string
    {
    public:
        // "Not found": the largest 32-bit unsigned value.
        static constexpr std::uint32_t npos = 0xFFFFFFFFu;

        CString() = default;
        CString(const char* _szText) : std::string(_szText ? _szText : "") {}
        CString(const char* _szText, std::size_t _length) : std::string(_szText, _length) {}
        CString(const std::string& _str) : std::string(_str) {}
        CString(std::string&& _str) : std::string(std::move(_str)) {}
        CString(std::size_t _count, char _c) : std::string(_count, _c) {}

        // A shared empty string for operations that must return a reference.
        static const CString& Empty();

        std::uint32_t GetLength() const { return static_cast<std::uint32_t>(size()); }
        bool IsEmpty() const { return empty(); }
        void Clear() { clear(); }

        // Bounds-tested; the index equal to the length yields the terminating zero.
        char& opIndex(std::uint32_t _index);
        const char& opIndex(std::uint32_t _index) const;

        CString GetSubString(std::uint32_t _startIndex, std::uint32_t _length = npos) const;
        std::uint32_t GetFirstIndexOf(const CString& _strToFind, std::uint32_t _startIndex = 0) const;
        std::uint32_t GetLastIndexOf(const CString& _strToFind, std::uint32_t _startIndex = 0) const;
        bool ContainsAny(const CString& _strCharacters, std::uint32_t _startIndex = 0) const;

        bool opEquals(const CString& _other) const { return compare(_other) == 0; }
        int opCmp(const CString& _other) const { return compare(_other); }
        CString opAdd(const CString& _other) const { return *this + _other; }
        CString& opAddAssign(const CString& _other) { append(_other); return *this; }

        CString& Erase(std::uint32_t _position, std::uint32_t _count = npos);

        // Replaces every occurrence, searching again from the start after each
        // replacement. Returns whether the first search found one. An empty
        // search text replaces nothing. A search from the start that would
        // need more replacements than the text had characters, plus 64 (one
        // that never ends, as always when the replacement contains the
        // search text), gives way to one pass from left to right over the
        // text as it was, each search resuming after the replacement it
        // inserted.
        bool ReplaceAll(const CString& _strToFind, const CString& _strToReplaceWith);

        CString ToUpper() const;
        CString ToLower() const;

        // Appends the pieces between separators; empty pieces inside are kept,
        // a trailing empty piece is not. An empty separator gives the whole
        // text as one piece.
        void Split(std::list<CString>& _lstOut, const CString& _strSeparator) const;
        void Split(std::vector<CString>& _vecOut, const CString& _strSeparator) const;

        const char* GetBuffer() const { return c_str(); }
    };

    inline CString operator+(const CString& _a, const CString& _b)
    {
        CString result(_a);
        result.append(_b);
        return result;
    }
    inline CString operator+(const CString& _a, const char* _b)
    {
        CString result(_a);
        result.append(_b ? _b : "");
        return result;
    }
    inline CString operator+(const char* _a, const CString& _b)
    {
        CString result(_a);
        result.append(_b);
        return result;
    }
    inline CString operator+(const CString& _a, char _c)
    {
        CString result(_a);
        result.push_back(_c);
        return result;
    }

    // Length of a C string, 0 for a null pointer.
    std::uint32_t StrLen(const char* _szText);
}
