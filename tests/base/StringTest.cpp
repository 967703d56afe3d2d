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
// every replacement up to 3 that does not hold it (the calls the rule ends,
// or most of them: a few grow for ever and are left out), then long texts
// whose replacements cascade back to their start.
TEST(StringTest, ReplaceAllMatchesReplacingFromTheStart)
{
    const std::vector<std::string> vecTexts = AllTexts("ab", 7);
    const std::vector<std::string> vecShort = AllTexts("ab", 3);
    std::size_t uCompared = 0;
    for (const std::string& strToFind : vecShort)
    {
        for (const std::string& strToReplaceWith : vecShort)
        {
            if (strToFind.empty() || strToReplaceWith.find(strToFind) != std::string::npos)
                continue;
            for (const std::string& strText : vecTexts)
            {
                std::string strExpected = strText;
                bool bExpected = false;
                if (!ReplaceFromStart(strExpected, strToFind, strToReplaceWith, bExpected, 64))
                    continue;
                CString strActual(strText);
                ASSERT_EQ(strActual.ReplaceAll(strToFind, strToReplaceWith), bExpected)
                    << strText << " " << strToFind << " " << strToReplaceWith;
                ASSERT_EQ(strActual, strExpected) << strText << " " << strToFind << " " << strToReplaceWith;
                ++uCompared;
            }
        }
    }
    EXPECT_GT(uCompared, 30000u);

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
    };
    for (const CLongCase& testCase : longCases)
    {
        std::string strExpected = testCase.m_strText;
        bool bExpected = false;
        ASSERT_TRUE(ReplaceFromStart(strExpected, testCase.m_szToFind, testCase.m_szReplaceWith, bExpected, 10000));
        CString strActual(testCase.m_strText);
        EXPECT_EQ(strActual.ReplaceAll(testCase.m_szToFind, testCase.m_szReplaceWith), bExpected);
        EXPECT_EQ(strActual, strExpected) << testCase.m_szToFind << " " << testCase.m_szReplaceWith;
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
