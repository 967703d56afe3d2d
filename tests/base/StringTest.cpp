#include "base/String.h"

#include <gtest/gtest.h>

#include <list>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

using Base::CString;

TEST(StringTest, BasicsAndIndexing)
{
    CString strText("abc");
    EXPECT_EQ(strText.GetLength(), 3u);
    EXPECT_FALSE(strText.IsEmpty());
    EXPECT_EQ(strText.opIndex(1), 'b');
    // The index equal to the length yields the terminating zero.
    EXPECT_EQ(strText.opIndex(3), '\0');
    EXPECT_THROW(strText.opIndex(4), std::out_of_range);
    strText.opIndex(0) = 'x';
    EXPECT_EQ(strText, "xbc");
    strText.Clear();
    EXPECT_TRUE(strText.IsEmpty());

    EXPECT_EQ(CString(nullptr), "");
    EXPECT_TRUE(CString::Empty().IsEmpty());
    EXPECT_EQ(CString::npos, 4294967295u);
    EXPECT_EQ(Base::StrLen(nullptr), 0u);
    EXPECT_EQ(Base::StrLen("four"), 4u);
}

TEST(StringTest, SubStringAndSearch)
{
    const CString strText("a.b.c");
    EXPECT_EQ(strText.GetSubString(2, 3), "b.c");
    EXPECT_EQ(strText.GetSubString(2), "b.c");
    EXPECT_EQ(strText.GetSubString(4, 100), "c");
    EXPECT_EQ(strText.GetSubString(5), "");
    EXPECT_EQ(strText.GetSubString(9), "");

    EXPECT_EQ(strText.GetFirstIndexOf("."), 1u);
    EXPECT_EQ(strText.GetFirstIndexOf(".", 2), 3u);
    EXPECT_EQ(strText.GetFirstIndexOf("x"), CString::npos);
    EXPECT_EQ(strText.GetFirstIndexOf(".", CString::npos), CString::npos);

    struct CCase
    {
        const char* m_szText;
        const char* m_szToFind;
        std::uint32_t m_uStart;
        std::uint32_t m_uExpected;
    };
    const CCase cases[] = {
        {"a.b.c", ".", 0, 3},       {"a.b.c", ".", 2, 3},          {"a.b.c", ".", 4, CString::npos},
        {"", ".", 0, CString::npos}, {"a.b.c", "x", 0, CString::npos}, {"aaa", "aa", 0, 1},
        {"a.b.c", ".", 5, CString::npos},
    };
    for (const CCase& testCase : cases)
    {
        EXPECT_EQ(CString(testCase.m_szText).GetLastIndexOf(testCase.m_szToFind, testCase.m_uStart), testCase.m_uExpected)
            << testCase.m_szText << " " << testCase.m_uStart;
    }

    EXPECT_TRUE(strText.ContainsAny("xc"));
    EXPECT_FALSE(strText.ContainsAny("xy"));
    EXPECT_FALSE(strText.ContainsAny("a", 1));
}

TEST(StringTest, ComparisonAndConcatenation)
{
    const CString strA("abc");
    const CString strB("abd");
    EXPECT_TRUE(strA.opEquals(CString("abc")));
    EXPECT_FALSE(strA.opEquals(strB));
    EXPECT_LT(strA.opCmp(strB), 0);
    EXPECT_GT(strB.opCmp(strA), 0);
    EXPECT_EQ(strA.opCmp(strA), 0);
    EXPECT_TRUE(strA < strB);
    EXPECT_TRUE(CString("ABC") < strA);
    EXPECT_TRUE(strA == "abc");

    EXPECT_EQ(strA.opAdd(strB), "abcabd");
    EXPECT_EQ(strA + "x", "abcx");
    EXPECT_EQ("x" + strA, "xabc");
    EXPECT_EQ(strA + 'x', "abcx");
    CString strC("a");
    strC.opAddAssign("b");
    EXPECT_EQ(strC, "ab");
}

TEST(StringTest, EraseAndCase)
{
    CString strText("abcdef");
    EXPECT_EQ(strText.Erase(1, 2), "adef");
    EXPECT_EQ(strText.Erase(2), "ad");
    EXPECT_EQ(strText.Erase(9, 1), "ad");
    EXPECT_EQ(CString("Data/Levels 1").ToUpper(), "DATA/LEVELS 1");
    EXPECT_EQ(CString("Data/Levels 1").ToLower(), "data/levels 1");
}

TEST(StringTest, ReplaceAll)
{
    struct CCase
    {
        const char* m_szText;
        const char* m_szToFind;
        const char* m_szReplaceWith;
        bool m_bFound;
        const char* m_szExpected;
    };
    const CCase cases[] = {
        {"", "/", "\\", false, ""},
        {"Data/Levels/L1", "/", "\\", true, "Data\\Levels\\L1"},
        {"OnClickHandler, OnKeyHandler", "Handler", "", true, "OnClick, OnKey"},
        {"abc", "x", "y", false, "abc"},
        // A replacement that forms a new occurrence is replaced too.
        {"aab", "ab", "b", true, "b"},
        // An empty search text replaces nothing.
        {"abc", "", "x", false, "abc"},
        // A replacement that holds the search text ends.
        {"a.b.c", ".", "..", true, "a..b..c"},
        {"xx", "x", "xx", true, "xxxx"},
        {"ab", "ab", "abab", true, "abab"},
        // Occurrences formed across the edges of a replacement, with the
        // text before it, after it or both, again and again.
        {"aaaa", "aa", "a", true, "a"},
        {"aaaab", "ab", "b", true, "b"},
        {"xaabby", "ab", "", true, "xy"},
        {"abcbc", "abc", "a", true, "a"},
        {"abcc", "abc", "ab", true, "ab"},
        {"ababa", "aba", "b", true, "bba"},
        {"aab", "ab", "bba", true, "bbbbaa"},
        {"a/b\\c/", "\\", "/", true, "a/b/c/"},
    };
    for (const CCase& testCase : cases)
    {
        CString strText(testCase.m_szText);
        EXPECT_EQ(strText.ReplaceAll(testCase.m_szToFind, testCase.m_szReplaceWith), testCase.m_bFound)
            << testCase.m_szText << " " << testCase.m_szToFind;
        EXPECT_EQ(strText, testCase.m_szExpected) << testCase.m_szText << " " << testCase.m_szToFind;
    }
}

namespace
{
    // The rule itself: the first occurrence from the start replaced, again
    // and again. False when it has not ended after _uMaxSteps replacements.
    bool ReplaceFromStart(std::string& _strText, const std::string& _strToFind, const std::string& _strToReplaceWith,
                          bool& _bFound, std::size_t _uMaxSteps)
    {
        std::size_t pos = _strText.find(_strToFind);
        _bFound = !_strText.empty() && pos != std::string::npos;
        if (_strText.empty())
            return true;
        for (std::size_t uStep = 0; pos != std::string::npos; ++uStep)
        {
            if (uStep == _uMaxSteps)
                return false;
            _strText.erase(pos, _strToFind.size());
            _strText.insert(pos, _strToReplaceWith);
            pos = _strText.find(_strToFind);
        }
        return true;
    }

    // Every occurrence in the text as it is replaced once, left to right.
    std::string ReplaceInOnePass(const std::string& _strText, const std::string& _strToFind,
                                 const std::string& _strToReplaceWith)
    {
        std::string strResult;
        std::size_t uStart = 0;
        for (std::size_t pos = _strText.find(_strToFind); pos != std::string::npos;
             pos = _strText.find(_strToFind, uStart))
        {
            strResult += _strText.substr(uStart, pos - uStart) + _strToReplaceWith;
            uStart = pos + _strToFind.size();
        }
        return strResult + _strText.substr(uStart);
    }

    // How many replacements the search from the start may make before the
    // call gives way to one pass.
    std::size_t ReplacementBound(const std::string& _strText)
    {
        return _strText.size() + 64;
    }

    // Every text of the letters up to the length, the empty one first.
    std::vector<std::string> AllTexts(const std::string& _strLetters, std::size_t _uMaxLength)
    {
        std::vector<std::string> vecTexts(1);
        for (std::size_t i = 0; i < vecTexts.size(); ++i)
        {
            if (vecTexts[i].size() == _uMaxLength)
                continue;
            for (char c : _strLetters)
                vecTexts.push_back(vecTexts[i] + c);
        }
        return vecTexts;
    }
}

// Every text of "a" and "b" up to 7 letters, every searched text up to 3 and
// every replacement up to 3: the calls the rule ends within the bound give
// its result, the others (replacements that hold the searched text, and
// those that grow for ever) one pass over the text; then long texts whose
// replacements cascade back to their start within the bound.
TEST(StringTest, ReplaceAllMatchesReplacingFromTheStartWithinItsBound)
{
    const std::vector<std::string> vecTexts = AllTexts("ab", 7);
    const std::vector<std::string> vecShort = AllTexts("ab", 3);
    std::size_t uByTheRule = 0;
    std::size_t uInOnePass = 0;
    for (const std::string& strToFind : vecShort)
    {
        if (strToFind.empty())
            continue;
        for (const std::string& strToReplaceWith : vecShort)
        {
            for (const std::string& strText : vecTexts)
            {
                std::string strExpected = strText;
                bool bExpected = false;
                if (ReplaceFromStart(strExpected, strToFind, strToReplaceWith, bExpected, ReplacementBound(strText)))
                    ++uByTheRule;
                else
                {
                    strExpected = ReplaceInOnePass(strText, strToFind, strToReplaceWith);
                    ++uInOnePass;
                }
                CString strActual(strText);
                ASSERT_EQ(strActual.ReplaceAll(strToFind, strToReplaceWith), bExpected)
                    << strText << " " << strToFind << " " << strToReplaceWith;
                ASSERT_EQ(strActual, strExpected) << strText << " " << strToFind << " " << strToReplaceWith;
            }
        }
    }
    EXPECT_GT(uByTheRule, 40000u);
    EXPECT_GT(uInOnePass, 4000u);

    struct CLongCase
    {
        std::string m_strText;
        const char* m_szToFind;
        const char* m_szReplaceWith;
    };
    const CLongCase longCases[] = {
        {std::string(2000, 'a') + "b", "ab", "b"},
        {std::string(2000, 'a'), "aa", "a"},
        {"x" + std::string(1000, 'a') + std::string(1000, 'b') + "y", "ab", ""},
        {std::string(500, 'a') + "bc" + std::string(500, 'c'), "abc", "ab"},
        {"/" + std::string(1000, 'a') + "//a/", "/", "\\"},
        // Each "ab" moves a "b" one place to the front: 6 x 14 replacements,
        // as many as the bound allows.
        {std::string(6, 'a') + std::string(14, 'b'), "ab", "ba"},
    };
    for (const CLongCase& testCase : longCases)
    {
        std::string strExpected = testCase.m_strText;
        bool bExpected = false;
        ASSERT_TRUE(ReplaceFromStart(strExpected, testCase.m_szToFind, testCase.m_szReplaceWith, bExpected,
                                     ReplacementBound(testCase.m_strText)));
        CString strActual(testCase.m_strText);
        EXPECT_EQ(strActual.ReplaceAll(testCase.m_szToFind, testCase.m_szReplaceWith), bExpected);
        EXPECT_EQ(strActual, strExpected) << testCase.m_szToFind << " " << testCase.m_szReplaceWith;
    }
}

// Calls the search from the start would never end, or end only after far
// too many replacements, return one pass over the text as it was: their
// results are compared whole, so a call that ran on would fail the test by
// never returning or by a result grown past the one expected.
TEST(StringTest, ReplaceAllThatWouldRunOnGivesOnePassOverTheText)
{
    struct CCase
    {
        const char* m_szWhat;
        std::string m_strText;
        const char* m_szToFind;
        const char* m_szReplaceWith;
        std::string m_strExpected;
    };
    std::string strRepeated;
    std::string strRepeatedOnce;
    for (int i = 0; i < 100000; ++i)
    {
        strRepeated += "aab";
        strRepeatedOnce += "abbaa";
    }
    const CCase cases[] = {
        {"a replacement's end and the next text form the searched text again", "aab", "ab", "bbaa", "abbaa"},
        {"the same, 100,000 times over", strRepeated, "ab", "bbaa", strRepeatedOnce},
        {"a replacement that holds the searched text", "[ab]", "ab", "xaby", "[xaby]"},
        {"one replacement past the bound: 7 x 12 for 19 letters", std::string(7, 'a') + std::string(12, 'b'), "ab",
         "ba", std::string(6, 'a') + "ba" + std::string(11, 'b')},
        {"a doubling for each letter before it", std::string(48, 'a') + "b", "ab", "bba",
         std::string(47, 'a') + "bba"},
        {"a swap whose search from the start takes 10^10 replacements",
         std::string(100000, 'a') + std::string(100000, 'b'), "ab", "ba",
         std::string(99999, 'a') + "ba" + std::string(99999, 'b')},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szWhat);
        CString strText(testCase.m_strText);
        EXPECT_TRUE(strText.ReplaceAll(testCase.m_szToFind, testCase.m_szReplaceWith));
        EXPECT_EQ(strText.size(), testCase.m_strExpected.size());
        EXPECT_TRUE(strText == testCase.m_strExpected);
    }
}

TEST(StringTest, Split)
{
    struct CCase
    {
        const char* m_szText;
        const char* m_szSeparator;
        std::vector<CString> m_vecExpected;
    };
    const CCase cases[] = {
        {"", " ", {}},
        {"a b", " ", {"a", "b"}},
        {"a,,b,", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"abc", ",", {"abc"}},
        {"1  2", " ", {"1", "", "2"}},
        {"a::b::", "::", {"a", "b"}},
        // An empty separator gives the whole text.
        {"a b", "", {"a b"}},
    };
    for (const CCase& testCase : cases)
    {
        std::vector<CString> vecPieces{"kept"};
        CString(testCase.m_szText).Split(vecPieces, testCase.m_szSeparator);
        std::vector<CString> vecExpected{"kept"};
        vecExpected.insert(vecExpected.end(), testCase.m_vecExpected.begin(), testCase.m_vecExpected.end());
        EXPECT_EQ(vecPieces, vecExpected) << testCase.m_szText;

        std::list<CString> lstPieces;
        CString(testCase.m_szText).Split(lstPieces, testCase.m_szSeparator);
        EXPECT_EQ(std::vector<CString>(lstPieces.begin(), lstPieces.end()), testCase.m_vecExpected) << testCase.m_szText;
    }
}
