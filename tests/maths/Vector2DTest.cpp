/*
 * Checks C2DVector and C2DSize over float and uint32_t: operators, their script-named forms,
 * constants, norms and normalisation. Float equality allows each component to differ by less than
 * one millionth. Division multiplies by a rounded reciprocal, so some checks compare bit for bit
 * with that product. Unsigned subtraction wraps and unsigned division truncates. The null-vector
 * test points the logger's file into a temporary directory and reads it back for the reported
 * messages, then resets the file name.
 */
#include "maths/Vector2D.h"

#include "base/FileName.h"
#include "base/Logger.h"
#include "maths/Size2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using CFloat2 = Maths::C2DVector<float>;
    using CUInt2 = Maths::C2DVector<std::uint32_t>;
    using CUSize = Maths::C2DSize<std::uint32_t>;

    TEST(C2DVectorTest, FloatArithmetic)
    {
        const CFloat2 a(1.5f, -2.0f);
        const CFloat2 b(0.5f, 4.0f);
        EXPECT_EQ(a + b, CFloat2(2.0f, 2.0f));
        EXPECT_EQ(a - b, CFloat2(1.0f, -6.0f));
        EXPECT_EQ(-a, CFloat2(-1.5f, 2.0f));
        EXPECT_EQ(a * 2.0f, CFloat2(3.0f, -4.0f));
        // Between two vectors, * is the dot product: 1.5 × 0.5 + (-2) × 4 = 0.75 - 8 = -7.25.
        EXPECT_FLOAT_EQ(a * b, 1.5f * 0.5f - 8.0f);

        CFloat2 v = a;
        v += b;
        EXPECT_EQ(v, CFloat2(2.0f, 2.0f));
        v -= b;
        EXPECT_EQ(v, a);
        v *= 3.0f;
        EXPECT_EQ(v, CFloat2(4.5f, -6.0f));
        v /= 3.0f;
        // EXPECT_EQ goes through operator==, whose tolerance absorbs any rounding from multiplying
        // by the reciprocal of 3.
        EXPECT_EQ(v, a);
    }

    TEST(C2DVectorTest, DivisionMultipliesByTheFloatReciprocal)
    {
        const CFloat2 v(1.0f, 7.0f);
        const float fInverse = 1.0f / 3.0f;
        const CFloat2 q = v / 3.0f;
        // Bit-exact: the product with the rounded reciprocal, not a true quotient.
        EXPECT_EQ(q.x, 1.0f * fInverse);
        EXPECT_EQ(q.y, 7.0f * fInverse);
    }

    TEST(C2DVectorTest, EqualityToleratesLessThanOneMillionth)
    {
        // 1e-7 lies under the tolerance and compares equal; 1e-6 does not, so the limit lies
        // between them.
        EXPECT_TRUE(CFloat2(1e-7f, 0.0f) == CFloat2(0.0f, 0.0f));
        EXPECT_FALSE(CFloat2(1e-6f, 0.0f) == CFloat2(0.0f, 0.0f));
        EXPECT_FALSE(CFloat2(0.0f, 2e-6f) == CFloat2(0.0f, 0.0f));
        EXPECT_TRUE(CFloat2(0.0f, 2e-6f) != CFloat2(0.0f, 0.0f));
        // The script-named form of ==, with each component off by less than the tolerance.
        EXPECT_TRUE(CFloat2(5.0000005f, 5.0f).opEquals(CFloat2(5.0f, 5.0000005f)));
    }

    TEST(C2DVectorTest, UnsignedDifferenceWrapsAndDivisionTruncates)
    {
        // In uint32_t, 2 - 3 wraps to 4294967295, while 3 - 1 is 2.
        const CUInt2 d = CUInt2(2, 3) - CUInt2(3, 1);
        EXPECT_EQ(d.x, 4294967295u);
        EXPECT_EQ(d.y, 2u);

        // Centring a window: (screen - window) / 2.
        const CUSize centre = (CUSize(1920, 1080) - CUSize(801, 600)) / 2u;
        EXPECT_EQ(centre.width, 559u);
        EXPECT_EQ(centre.height, 240u);
        const CUSize wrapped = CUSize(2, 3) - CUSize(3, 1);
        EXPECT_EQ(wrapped.width, 4294967295u);
        EXPECT_EQ(wrapped.height, 2u);
    }

    TEST(C2DVectorTest, Norms)
    {
        const CFloat2 v(3.0f, 4.0f);
        // GetNorm2 is x² + y² = 9 + 16 = 25, and GetNorm is its square root.
        EXPECT_FLOAT_EQ(v.GetNorm2(), 25.0f);
        EXPECT_FLOAT_EQ(v.GetNorm(), 5.0f);
    }

    TEST(C2DVectorTest, Constants)
    {
        EXPECT_EQ(CFloat2::Null(), CFloat2(0, 0));
        EXPECT_EQ(CFloat2::XAxis(), CFloat2(1, 0));
        EXPECT_EQ(CFloat2::YAxis(), CFloat2(0, 1));
        // Directions are screen ones: y grows downwards, so Down is +y and Up is -y.
        EXPECT_EQ(CFloat2::Right(), CFloat2(1, 0));
        EXPECT_EQ(CFloat2::Left(), CFloat2(-1, 0));
        EXPECT_EQ(CFloat2::Down(), CFloat2(0, 1));
        EXPECT_EQ(CFloat2::Up(), CFloat2(0, -1));
        // Both calls give the same address, so each constant is a reference to one stored object.
        EXPECT_EQ(&CFloat2::Up(), &CFloat2::Up());
        EXPECT_EQ(Maths::C2DSize<float>::Zero(), Maths::C2DSize<float>(0, 0));
    }

    TEST(C2DVectorTest, ScriptNamedOperationsMatchOperators)
    {
        const CFloat2 a(1.0f, 2.0f);
        const CFloat2 b(3.0f, -1.0f);
        EXPECT_EQ(a.opAdd(b), a + b);
        EXPECT_EQ(a.opSub(b), a - b);
        EXPECT_EQ(a.opMul(2.0f), a * 2.0f);
        EXPECT_FLOAT_EQ(a.opMul(b), a * b);
        EXPECT_EQ(a.opDiv(4.0f), a / 4.0f);
        EXPECT_EQ(a.opNeg(), -a);
        CFloat2 v;
        // The assignments return the vector, so they chain: (1,2) + (3,-1) = (4,1), and times 2
        // gives (8,2). Then subtracting b gives (5,3), and dividing by 5 gives (1,0.6).
        v.opAssign(a).opAddAssign(b).opMulAssign(2.0f);
        EXPECT_EQ(v, CFloat2(8.0f, 2.0f));
        v.opSubAssign(b).opDivAssign(5.0f);
        EXPECT_EQ(v, CFloat2(1.0f, 0.6f));
    }

    TEST(C2DVectorTest, NormalizeGivesUnitLength)
    {
        CFloat2 v(3.0f, 4.0f);
        CFloat2& result = v.Normalize();
        // Normalize works in place and returns the vector itself.
        EXPECT_EQ(&result, &v);
        EXPECT_EQ(v, CFloat2(0.6f, 0.8f));
    }

    TEST(C2DVectorTest, NormalizingNullVectorReportsAndLeavesIt)
    {
        ::Test::CTempDir tempDir;
        // The logger instance is obtained first, then its file name is pointed into the temporary
        // directory so the test can read what was logged.
        Base::CLogger::GetInstance();
        Base::CLogger::GetLogFileName() = Base::CFileName(tempDir.File("event.log").c_str());

        CFloat2 v(0.0f, 0.0f);
        v.Normalize();
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        const std::string strLog = ::Test::ReadWholeFile(tempDir.File("event.log"));
        // A null vector is left unchanged. The log must hold both the failed check on norm2 and
        // the message.
        EXPECT_NE(strLog.find("norm2 > 0.0f failed"), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("Normalizing a null vector"), std::string::npos) << strLog;
        // Resets the name to an empty file name before tempDir goes out of scope.
        Base::CLogger::GetLogFileName() = Base::CFileName();
    }
}
