#include "base/String.h"

#include <cctype>
#include <stdexcept>

namespace Base
{
    namespace
    {
        std::uint32_t ToIndex(std::size_t _pos)
        {
            return _pos == std::string::npos ? CString::npos : static_cast<std::uint32_t>(_pos);
        }
        std::size_t FromIndex(std::uint32_t _index)
        {
            return _index == CString::npos ? std::string::npos : static_cast<std::size_t>(_index);
        }
    }

    const CString& CString::Empty()
    {
        static const CString s_strEmpty;
        return s_strEmpty;
    }

    char& CString::opIndex(std::uint32_t _index)
    {
        if (_index > size())
            throw std::out_of_range("CString index out of range");
        return (*this)[_index];
    }

    const char& CString::opIndex(std::uint32_t _index) const
    {
        if (_index > size())
            throw std::out_of_range("CString index out of range");
        return (*this)[_index];
    }

    CString CString::GetSubString(std::uint32_t _startIndex, std::uint32_t _length) const
    {
        if (_startIndex > size())
            return CString();
        return CString(substr(_startIndex, FromIndex(_length)));
    }

    std::uint32_t CString::GetFirstIndexOf(const CString& _strToFind, std::uint32_t _startIndex) const
    {
        if (_startIndex == npos)
            return npos;
        return ToIndex(find(_strToFind, _startIndex));
    }

    std::uint32_t CString::GetLastIndexOf(const CString& _strToFind, std::uint32_t _startIndex) const
    {
        if (empty() || _startIndex >= size())
            return npos;
        std::uint32_t last = npos;
        std::uint32_t pos = GetFirstIndexOf(_strToFind, _startIndex);
        while (pos != npos)
        {
            last = pos;
            pos = GetFirstIndexOf(_strToFind, last + 1);
        }
        return last;
    }

    bool CString::ContainsAny(const CString& _strCharacters, std::uint32_t _startIndex) const
    {
        if (_startIndex == npos)
            return false;
        return find_first_of(_strCharacters, _startIndex) != std::string::npos;
    }

    CString& CString::Erase(std::uint32_t _position, std::uint32_t _count)
    {
        if (_position <= size())
            erase(_position, FromIndex(_count));
        return *this;
    }

    bool CString::ReplaceAll(const CString& _strToFind, const CString& _strToReplaceWith)
    {
        if (empty() || _strToFind.empty())
            return false;
        // Restarting from the start also replaces occurrences that a
        // replacement forms with its neighbours; that can only end when the
        // replacement does not itself hold the search text.
        const bool bRestartFromStart = _strToReplaceWith.find(_strToFind) == std::string::npos;
        std::size_t pos = find(_strToFind);
        const bool bFound = pos != std::string::npos;
        while (pos != std::string::npos)
        {
            replace(pos, _strToFind.size(), _strToReplaceWith);
            pos = bRestartFromStart ? find(_strToFind) : find(_strToFind, pos + _strToReplaceWith.size());
        }
        return bFound;
    }

    CString CString::ToUpper() const
    {
        CString result(*this);
        for (char& c : result)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return result;
    }

    CString CString::ToLower() const
    {
        CString result(*this);
        for (char& c : result)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return result;
    }

    namespace
    {
        template <class TContainer>
        void SplitInto(const CString& _str, TContainer& _out, const CString& _strSeparator)
        {
            if (_str.empty())
                return;
            if (_strSeparator.empty())
            {
                _out.push_back(_str);
                return;
            }
            std::size_t start = 0;
            std::size_t pos = _str.find(_strSeparator, start);
            while (pos != std::string::npos)
            {
                _out.push_back(CString(_str.substr(start, pos - start)));
                start = pos + _strSeparator.size();
                pos = _str.find(_strSeparator, start);
            }
            if (start < _str.size())
                _out.push_back(CString(_str.substr(start)));
        }
    }

    void CString::Split(std::list<CString>& _lstOut, const CString& _strSeparator) const
    {
        SplitInto(*this, _lstOut, _strSeparator);
    }

    void CString::Split(std::vector<CString>& _vecOut, const CString& _strSeparator) const
    {
        SplitInto(*this, _vecOut, _strSeparator);
    }

    std::uint32_t StrLen(const char* _szText)
    {
        if (!_szText)
            return 0;
        return static_cast<std::uint32_t>(std::char_traits<char>::length(_szText));
    }
}
