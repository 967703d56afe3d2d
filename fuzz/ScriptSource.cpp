// Fuzz target: script sources ("kvass" files) compiled by the game's script
// compiler with the game's script interface registered, "#include"
// directives expanded (see FuzzScripts.h).
//
// Long names, deep nesting and long runs of one shape are what the script
// library fails on or spends seconds over, and random mutation seldom makes
// them: half of the mutations here repeat a name's letter, an opening of
// some kind of nesting (with its closing further on) or a piece of the input
// many times; the other half are libFuzzer's own, with the dictionary
// ScriptSource.dict.
#include "fuzz/FuzzScripts.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" [[gnu::weak]] std::size_t LLVMFuzzerMutate(std::uint8_t* _pData, std::size_t _uSize, std::size_t _uMaxSize);

namespace
{
    class CRandom
    {
    public:
        explicit CRandom(unsigned int _uSeed) : m_uState(_uSeed * 2654435761u + 1u) {}
        std::size_t Below(std::size_t _uLimit)
        {
            m_uState ^= m_uState << 13;
            m_uState ^= m_uState >> 7;
            m_uState ^= m_uState << 17;
            return _uLimit > 0 ? static_cast<std::size_t>(m_uState % _uLimit) : 0;
        }
        // Mostly short, sometimes into the thousands.
        std::size_t Count() { return Below(4) == 0 ? 1 + Below(4000) : 1 + Below(300); }

    private:
        std::uint64_t m_uState;
    };

    std::string Repeat(const std::string& _strText, std::size_t _uCount)
    {
        std::string strResult;
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += _strText;
        return strResult;
    }

    // Openings of nesting and chains, with what closes each.
    struct CNesting
    {
        const char* m_szOpen;
        const char* m_szClose;
    };
    const CNesting Nestings[] = {
        {"(", ")"},
        {"[", "]"},
        {"{", "}"},
        {"g(", ")"},
        {"a[", "]"},
        {"cast<int>(", ")"},
        {"array<", ">"},
        {"function() { ", " }"},
        {"namespace a { ", " }"},
        {"true ? 1 : ", ""},
        {"true ? ", " : 1"},
        {"a = ", ""},
        {"if (x) ", ""},
        {"else if (x) {} ", ""},
        {"while (x) ", ""},
        {"[0]", ""},
        {".a", ""},
        {"a::", ""},
        {"- ", ""},
        {" + 1", ""},
        {"T@ p, ", ""},
        {"int a = f(), ", ""},
        {"CString s; ", ""},
        {"if (x) return; ", ""},
        {"function() {} is ", ""},
    };

    std::string Mutate(const std::string& _strInput, CRandom& _random)
    {
        std::string strText = _strInput;
        const std::size_t uAt = _random.Below(strText.size() + 1);
        switch (_random.Below(3))
        {
        case 0:
        {
            // A longer name: the letter at a name's position, repeated.
            std::size_t uLetter = uAt;
            while (uLetter < strText.size() && !std::isalpha(static_cast<unsigned char>(strText[uLetter])))
                ++uLetter;
            const char cLetter = uLetter < strText.size() ? strText[uLetter] : 'n';
            strText.insert(std::min(uLetter, strText.size()), std::string(_random.Count(), cLetter));
            break;
        }
        case 1:
        {
            const CNesting& nesting = Nestings[_random.Below(sizeof(Nestings) / sizeof(Nestings[0]))];
            const std::size_t uCount = _random.Count();
            const std::size_t uClose = uAt + _random.Below(strText.size() - uAt + 1);
            strText.insert(uClose, Repeat(nesting.m_szClose, uCount));
            strText.insert(uAt, Repeat(nesting.m_szOpen, uCount));
            break;
        }
        default:
        {
            // A piece of the input, repeated.
            const std::size_t uLength = 1 + _random.Below(std::min<std::size_t>(64, strText.size() - uAt + 1));
            const std::string strPiece = strText.substr(uAt, uLength);
            strText.insert(uAt, Repeat(strPiece, _random.Count()));
            break;
        }
        }
        return strText;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::PrepareScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::CompileScript("kvass", _pData, _uSize, Fuzz::MaxSourceSize);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* _pData, std::size_t _uSize, std::size_t _uMaxSize,
                                               unsigned int _uSeed)
{
    CRandom random(_uSeed);
    if (random.Below(2) == 0 && LLVMFuzzerMutate)
        return LLVMFuzzerMutate(_pData, _uSize, _uMaxSize);
    std::string strText = Mutate(std::string(reinterpret_cast<const char*>(_pData), _uSize), random);
    if (strText.size() > _uMaxSize)
        strText.resize(_uMaxSize);
    std::memcpy(_pData, strText.data(), strText.size());
    return strText.size();
}
