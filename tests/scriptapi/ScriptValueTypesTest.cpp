/*
 * Checks the script-side value types and helper functions: each fixture test builds and runs a
 * small script with Run, then reads its globals back with Global<T> and compares them with
 * expected C++ values. One plain test calls the Scripting maths functions directly to check
 * clamping at the int32 limits and at NaN, plus Rand with empty or extreme ranges. Other tests
 * cover string search, operators and out-of-range access, vectors, colours, file names and Trace.
 * Checks on logged text go through the fixture's m_Log.
 */
#include "scriptapi/ScriptValueTypes.h"

#include "base/Color.h"
#include "maths/Vector2D.h"
#include "scriptapi/ScriptApiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
    // Adds nothing to CScriptApiFixture; it exists so TEST_F can use the fixture's Run, Global and
    // m_Log.
    class ScriptValueTypesTest : public ::Test::CScriptApiFixture
    {
    };

    TEST_F(ScriptValueTypesTest, MathsAndConversionsGiveTheirResultsInScripts)
    {
        // Run sets this pointer; the ASSERT below stops the test before Global reads from a
        // program that did not build.
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, "int c1, c2, c3, rand3; float t1; bool p0, pm4, p1, p64, p6;\n"
                                  "CString state, bad, fl, ui; uint notNumber, number;\n"
                                  "void main() {\n"
                                  "  c1 = Ceil(-1.5f); c2 = Ceil(1.5f); c3 = Ceil(2.0f); t1 = Trunc(-1.7f);\n"
                                  "  p0 = IsPowerOf2(0); pm4 = IsPowerOf2(-4); p1 = IsPowerOf2(1);\n"
                                  "  p64 = IsPowerOf2(64); p6 = IsPowerOf2(6);\n"
                                  "  rand3 = Rand(3, 3);\n"
                                  "  state = ConvertToString(InitGame); bad = ConvertToString(GameState(21));\n"
                                  "  fl = ConvertToString(0.5f); ui = ConvertToString(uint(4000000000));\n"
                                  "  notNumber = ConvertToUInt(\"abc\"); number = ConvertToUInt(\"12\");\n"
                                  "}\n"));
        // Ceil rounds toward positive infinity, so -1.5 gives -1 rather than -2, and an integral
        // 2.0 stays 2.
        EXPECT_EQ(Global<int>(pProgram, "c1"), -1);
        EXPECT_EQ(Global<int>(pProgram, "c2"), 2);
        EXPECT_EQ(Global<int>(pProgram, "c3"), 2);
        // Trunc drops the fraction toward zero: -1.7 gives -1.0, where a floor would give -2.0.
        EXPECT_EQ(Global<float>(pProgram, "t1"), -1.0f);
        // Zero and negative numbers are not powers of two; 1 counts as 2^0.
        EXPECT_FALSE(Global<bool>(pProgram, "p0"));
        EXPECT_FALSE(Global<bool>(pProgram, "pm4"));
        EXPECT_TRUE(Global<bool>(pProgram, "p1"));
        EXPECT_TRUE(Global<bool>(pProgram, "p64"));
        EXPECT_FALSE(Global<bool>(pProgram, "p6"));
        // A range with one value makes the random result certain.
        EXPECT_EQ(Global<int>(pProgram, "rand3"), 3);
        // A known GameState value converts to the qualified text the test expects, while a value
        // with no name (21) gives an empty string.
        EXPECT_EQ(Global<Base::CString>(pProgram, "state"), "Game::State::InitApplication");
        EXPECT_EQ(Global<Base::CString>(pProgram, "bad"), "");
        EXPECT_EQ(Global<Base::CString>(pProgram, "fl"), "0.5");
        EXPECT_EQ(Global<Base::CString>(pProgram, "ui"), "4000000000");
        // Text that is not a number converts to 0, so the result alone does not tell "abc" from
        // "0".
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "notNumber"), 0u);
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "number"), 12u);
    }

    // Values a 32-bit integer cannot hold are clamped, not left to the
    // conversion; an empty range of Rand gives its minimum.
    TEST(ScriptMaths, OutOfRangeValuesAreClampedAndNotANumberGivesZero)
    {
        const float fNaN = std::numeric_limits<float>::quiet_NaN();
        const float fHuge = 1e20f;
        const std::int32_t iMax = std::numeric_limits<std::int32_t>::max();
        const std::int32_t iMin = std::numeric_limits<std::int32_t>::min();
        // 1e20 is beyond what int32 can hold, so Ceil and Floor return the int32 limit on that
        // side rather than converting out of range.
        EXPECT_EQ(Scripting::ScriptCeil(fHuge), iMax);
        EXPECT_EQ(Scripting::ScriptCeil(-fHuge), iMin);
        EXPECT_EQ(Scripting::ScriptCeil(fNaN), 0);
        EXPECT_EQ(Scripting::ScriptFloor(-fHuge), iMin);
        // Trunc returns a float but is held to the same int32 limits; infinity is clamped like any
        // huge value.
        EXPECT_EQ(Scripting::ScriptTrunc(fHuge), static_cast<float>(iMax));
        EXPECT_EQ(Scripting::ScriptTrunc(-fHuge), static_cast<float>(iMin));
        EXPECT_EQ(Scripting::ScriptTrunc(fNaN), 0.0f);
        EXPECT_EQ(Scripting::ScriptTrunc(std::numeric_limits<float>::infinity()), static_cast<float>(iMax));
        EXPECT_EQ(Scripting::ScriptRound(fNaN), 0.0f);
        // A half rounds away from zero: -2.5 gives -3, not -2.
        EXPECT_EQ(Scripting::ScriptRound(-2.5f), -3.0f);
        // -2147483648.0f is exactly INT32_MIN, so it is the limit itself rather than a clamped
        // value.
        EXPECT_EQ(Scripting::ScriptCeil(-2147483648.0f), iMin);
        // Rand is random, so the range checks repeat to give a bad draw a chance to show up.
        for (int i = 0; i < 20; ++i)
        {
            // When the minimum is above the maximum the range is empty, and the minimum comes
            // back: 5 and 10.
            EXPECT_EQ(Scripting::ScriptRand(5, 4), 5);
            EXPECT_EQ(Scripting::ScriptRand(10, -10), 10);
            // The full int32 range has a width of 2^32, which does not fit in int32; only the
            // lower bound is checked because no int32 exceeds iMax.
            const std::int32_t iWide = Scripting::ScriptRand(iMin, iMax);
            EXPECT_GE(iWide, iMin);
            // A range of two values must give one of the two, never a value just outside it.
            const std::int32_t iPair = Scripting::ScriptRand(-1, 0);
            EXPECT_TRUE(iPair == -1 || iPair == 0) << iPair;
        }
    }

    TEST_F(ScriptValueTypesTest, StringSearchesLiteralsAndOperators)
    {
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, "uint absent, pastLast, last, first; bool anyEmpty, anyFound; uint nulLength;\n"
                                  "CString joined, upper, replaced; int cmp; int8 end; bool same;\n"
                                  "void main() {\n"
                                  "  CString s = \"abcabc\";\n"
                                  "  absent = s.GetFirstIndexOf(\"x\", 0); first = s.GetFirstIndexOf(\"bc\", 2);\n"
                                  "  pastLast = s.GetLastIndexOf(\"a\", 6); last = s.GetLastIndexOf(\"a\", 0);\n"
                                  "  anyEmpty = s.ContainsAny(\"\", 0); anyFound = s.ContainsAny(\"zc\", 5);\n"
                                  "  nulLength = CString(\"ab\\0cd\").GetLength();\n"
                                  "  joined = s + \"!\"; joined += \"?\"; upper = s.ToUpper();\n"
                                  "  replaced = s; replaced.ReplaceAll(\"b\", \"bb\");\n"
                                  "  cmp = CString(\"ab\").opCmp(\"b\"); end = s[6]; same = s == \"abcabc\";\n"
                                  "}\n"));
        // Not found is reported as the largest uint, 4294967295 (2^32 - 1).
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "absent"), 4294967295u);
        // Starting at index 2 skips the "bc" at index 1 and finds the one at 4.
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "first"), 4u);
        // Going by these results, the second argument is where the search begins: at 6, the
        // length, no text is left, while from 0 the last "a" is at 3.
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "pastLast"), 4294967295u);
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "last"), 3u);
        // An empty set of characters matches nothing; from index 5 only "c" is left, and it is in
        // "zc".
        EXPECT_FALSE(Global<bool>(pProgram, "anyEmpty"));
        EXPECT_TRUE(Global<bool>(pProgram, "anyFound"));
        // The literal ends at the embedded zero byte, so only "ab" is stored.
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "nulLength"), 2u);
        EXPECT_EQ(Global<Base::CString>(pProgram, "joined"), "abcabc!?");
        EXPECT_EQ(Global<Base::CString>(pProgram, "upper"), "ABCABC");
        EXPECT_EQ(Global<Base::CString>(pProgram, "replaced"), "abbcabbc");
        // opCmp is negative when the left string sorts first; "ab" comes before "b".
        EXPECT_LT(Global<int>(pProgram, "cmp"), 0);
        // Indexing at the length (6) reads the terminating zero without an error, unlike the
        // indexes past it in the next test.
        EXPECT_EQ(Global<std::int8_t>(pProgram, "end"), 0);
        EXPECT_TRUE(Global<bool>(pProgram, "same"));
    }

    // Reading outside a string stops the script with an exception instead
    // of touching memory that is not the string's.
    TEST_F(ScriptValueTypesTest, OutOfRangeStringAccessRaisesAScriptException)
    {
        // Reading past the terminator, a negative index, writing past the end, and a substring
        // starting past the end.
        const char* const scripts[] = {
            "void main() { CString s = \"abc\"; int8 c = s[4]; }",
            "void main() { CString s = \"abc\"; int8 c = s[-1]; }",
            "void main() { CString s = \"abc\"; s[5] = 65; }",
            "void main() { CString s = \"abc\"; CString t = s.GetSubString(4, 1); }",
        };
        int iScript = 0;
        for (const char* szScript : scripts)
        {
            Scripting::CAngelScriptProgram* pProgram = nullptr;
            // Each script gets its own name, range0 to range3, so the runs do not share a program
            // name.
            EXPECT_FALSE(Run(pProgram, szScript, "range" + std::to_string(iScript++))) << szScript;
            EXPECT_TRUE(m_Log.HasContaining("out of range")) << szScript;
        }
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        // A substring starting at the length (3) is empty, and a count past the end is cut short,
        // so the result is "" + "bc".
        ASSERT_TRUE(Run(pProgram, "CString tail; void main() { CString s = \"abc\"; tail = s.GetSubString(3, 9)"
                                  " + s.GetSubString(1, 9); }"));
        EXPECT_EQ(Global<Base::CString>(pProgram, "tail"), "bc");
    }

    TEST_F(ScriptValueTypesTest, VectorsColoursAndFileNames)
    {
        // The script writes colorWhite.r, so the C++ White colour is saved here and put back at
        // the end.
        const Base::CColor white = Base::CColor::White();
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, "CFloat2 sum; bool close, far; CFloat3 v3; float norm, halfZ; CString name, full;\n"
                                  "CSize2f size;\n"
                                  "void main() {\n"
                                  "  sum = float2_Right + float2_Up;\n"
                                  "  CFloat2 a; a.x = 1.0f; a.y = 2.0f; CFloat2 b = a; b.x += 0.0000005f;\n"
                                  "  b.y -= 0.0000005f; close = a == b; b.y += 0.1f; far = a == b;\n"
                                  "  v3.x = 3.0f; v3.z = 4.0f; norm = v3.GetNorm();\n"
                                  "  CFloat3 half(v3 / 2.0f); halfZ = half.z; // no assignment: copies only\n"
                                  "  size.width = 2.0f; size.height = 3.0f;\n"
                                  "  colorWhite.r = 0.25f;\n"
                                  "  CFileName f; f.Set(\"Data/Levels/Level1.ahslevel\");\n"
                                  "  name = f.GetFileNameNoExt(); full = f.GetFullFileName();\n"
                                  "}\n"));
        // float2_Right + float2_Up gives (1, -1), so float2_Up has y = -1.
        const Maths::C2DVector<float>& sum = Global<Maths::C2DVector<float>>(pProgram, "sum");
        EXPECT_EQ(sum.x, 1.0f);
        EXPECT_EQ(sum.y, -1.0f);
        // Offsets of 0.0000005 still compare equal, so == allows a small tolerance; adding 0.1
        // goes past it.
        EXPECT_TRUE(Global<bool>(pProgram, "close"));
        EXPECT_FALSE(Global<bool>(pProgram, "far"));
        // (3, 0, 4) has norm sqrt(9 + 16) = 5.
        EXPECT_EQ(Global<float>(pProgram, "norm"), 5.0f);
        EXPECT_EQ(Global<float>(pProgram, "halfZ"), 2.0f);
        EXPECT_EQ(Global<Maths::C2DSize<float>>(pProgram, "size").height, 3.0f);
        // The script's colorWhite is the same object as Base::CColor::White(), so the script's
        // write shows up in C++.
        EXPECT_EQ(Base::CColor::White().r, 0.25f);
        EXPECT_EQ(Global<Base::CString>(pProgram, "name"), "Level1");
        // The path was set with forward slashes and comes back with backslashes.
        EXPECT_EQ(Global<Base::CString>(pProgram, "full"), "Data\\Levels\\Level1.ahslevel");
        // White() returns a const reference, so const_cast is used to restore the saved value for
        // later tests.
        const_cast<Base::CColor&>(Base::CColor::White()) = white;
    }

    TEST_F(ScriptValueTypesTest, TraceLogsTheTextAtLevelInformation)
    {
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, "void main() { Trace(\"hi\"); }"));
        // Trace writes its text to the log at level Information, so the line carries the
        // "[Information] " prefix.
        EXPECT_TRUE(m_Log.Has("[Information] hi"));
    }
}
