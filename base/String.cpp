#include "base/String.h"

#include <algorithm>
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

    namespace
    {
        // For each length k of a matched start of the text, the length of
        // the longest proper start of the text that also ends those k
        // characters: where a partial match goes on after a mismatch.
        std::vector<std::size_t> BorderLengths(const std::string& _strText)
        {
            std::vector<std::size_t> vecBorders(_strText.size() + 1, 0);
            std::size_t k = 0;
            for (std::size_t i = 1; i < _strText.size(); ++i)
            {
                while (k > 0 && _strText[i] != _strText[k])
                    k = vecBorders[k];
                if (_strText[i] == _strText[k])
                    ++k;
                vecBorders[i + 1] = k;
            }
            return vecBorders;
        }

        // Every occurrence replaced in turn, the first one of the whole text
        // each time, from the first one, at _uFirst; the text is built into
        // _strResult. False, with _strResult left part-built, as soon as one
        // more than _uMaxReplacements replacements would be needed.
        //
        // After a replacement at p no occurrence starts before p - length +
        // 1: one there would lie in the text before p, which had none. So
        // the result is grown one character at a time while the search
        // state says how much of the searched text ends it; when all of it
        // does, that occurrence is the first one, and it is cut off the end
        // and its replacement read again as the text that follows. Only the
        // characters a replacement can join (the length - 1 before it) are
        // searched again: the cost grows with the text and the
        // replacements, never with a search from the start.
        bool ReplaceEachFirst(const std::string& _strText, std::size_t _uFirst, const std::string& _strToFind,
                              const std::string& _strToReplaceWith, std::size_t _uMaxReplacements,
                              std::string& _strResult)
        {
            const std::size_t uLength = _strToFind.size();
            const std::vector<std::size_t> vecBorders = BorderLengths(_strToFind);
            const auto advance = [&](std::size_t _uMatched, char _c)
            {
                while (_uMatched > 0 && _strToFind[_uMatched] != _c)
                    _uMatched = vecBorders[_uMatched];
                return _strToFind[_uMatched] == _c ? _uMatched + 1 : 0;
            };

            // Replacement characters still to read, the next one last.
            const std::string strReversed(_strToReplaceWith.rbegin(), _strToReplaceWith.rend());
            std::string strPending;
            std::size_t uNext = _uFirst;
            std::size_t uMatched = 0;
            std::size_t uReplacements = 0;
            _strResult.reserve(_strText.size());
            _strResult.append(_strText, 0, _uFirst);
            for (;;)
            {
                char c;
                if (!strPending.empty())
                {
                    c = strPending.back();
                    strPending.pop_back();
                }
                else if (uNext < _strText.size())
                {
                    if (uMatched == 0)
                    {
                        // Nothing is under way: jump to the next character
                        // that can begin an occurrence.
                        std::size_t uStart = _strText.find(_strToFind[0], uNext);
                        if (uStart == std::string::npos)
                            uStart = _strText.size();
                        _strResult.append(_strText, uNext, uStart - uNext);
                        uNext = uStart;
                        if (uNext == _strText.size())
                            break;
                    }
                    c = _strText[uNext++];
                }
                else
                    break;

                _strResult.push_back(c);
                uMatched = advance(uMatched, c);
                if (uMatched < uLength)
                    continue;
                if (uReplacements == _uMaxReplacements)
                    return false;
                ++uReplacements;
                _strResult.resize(_strResult.size() - uLength);
                strPending += strReversed;
                // The state the searched text's last length - 1 characters
                // of the result leave.
                uMatched = 0;
                const std::size_t uBack = std::min(uLength - 1, _strResult.size());
                for (std::size_t i = _strResult.size() - uBack; i < _strResult.size(); ++i)
                    uMatched = advance(uMatched, _strResult[i]);
            }
            return true;
        }

        // Every occurrence of the original text replaced, left to right, a
        // search going on after the replacement it made, from the first
        // one, at _uFirst; the text is built into _strResult.
        void ReplaceEachOnce(const std::string& _strText, std::size_t _uFirst, const std::string& _strToFind,
                             const std::string& _strToReplaceWith, std::string& _strResult)
        {
            std::size_t uStart = 0;
            _strResult.reserve(_strText.size());
            for (std::size_t uFound = _uFirst; uFound != std::string::npos;
                 uFound = _strText.find(_strToFind, uStart))
            {
                _strResult.append(_strText, uStart, uFound - uStart);
                _strResult.append(_strToReplaceWith);
                uStart = uFound + _strToFind.size();
            }
            _strResult.append(_strText, uStart, std::string::npos);
        }
    }

    bool CString::ReplaceAll(const CString& _strToFind, const CString& _strToReplaceWith)
    {
        if (empty() || _strToFind.empty())
            return false;
        const std::size_t uFirst = find(_strToFind);
        if (uFirst == std::string::npos)
            return false;
        // Replacing each first occurrence again and again also replaces the
        // occurrences that a replacement forms with its neighbours. That may
        // never end: always when the replacement holds the searched text,
        // and for some that do not ("ab" by "bbaa" in "aab"), or end only
        // after a number of replacements exponential in the length ("ab" by
        // "bba"). So it is followed for at most as many replacements as the
        // text has characters, plus 64; a replacement that shortens the
        // text, or one that forms no new occurrence, never needs more. Past
        // that, and whenever the replacement holds the searched text, each
        // occurrence of the text as it was is replaced once, left to right.
        // A single character's occurrences are replaced so too: a
        // replacement without it forms none.
        const std::size_t uMaxReplacements = size() + 64;
        std::string strResult;
        if (_strToFind.size() == 1 || _strToReplaceWith.find(_strToFind) != std::string::npos ||
            !ReplaceEachFirst(*this, uFirst, _strToFind, _strToReplaceWith, uMaxReplacements, strResult))
        {
            // Without the capacity the abandoned result grew to.
            strResult = std::string();
            ReplaceEachOnce(*this, uFirst, _strToFind, _strToReplaceWith, strResult);
        }
        swap(strResult);
        return true;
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
