/*
 * Checks C3DVector: arithmetic and its script-named forms, the cross product, norms, the null
 * test, normalisation and the text form. Division multiplies by a rounded reciprocal. A null
 * vector is reported to the log and left unchanged, which the test reads from a temporary log
 * file. FromString splits on single blanks and reads up to three pieces. An empty, missing or
 * non-numeric piece gives 0.
 */
#include "maths/Vector3D.h"

#include "base/FileName.h"
#include "base/Logger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Maths::C3DVector;

    TEST(C3DVectorTest, Arithmetic)
    {
        const C3DVector a(1.0f, 2.0f, 3.0f);
        const C3DVector b(-1.0f, 0.5f, 2.0f);
        EXPECT_EQ(a + b, C3DVector(0.0f, 2.5f, 5.0f));
        EXPECT_EQ(a - b, C3DVector(2.0f, 1.5f, 1.0f));
        EXPECT_EQ(-a, C3DVector(-1.0f, -2.0f, -3.0f));
        EXPECT_EQ(a * 2.0f, C3DVector(2.0f, 4.0f, 6.0f));
        // Dot product: 1 × (-1) + 2 × 0.5 + 3 × 2 = 6.
        EXPECT_FLOAT_EQ(a * b, -1.0f + 1.0f + 6.0f);
        const float fInverse = 1.0f / 3.0f;
        const C3DVector q = a / 3.0f;
        // Bit-exact against the product with the rounded 1/3, not against 3/3.
        EXPECT_EQ(q.z, 3.0f * fInverse);

        C3DVector v = a;
        // a + b = (0,2.5,5), times 2 gives (0,5,10), and minus b gives (1,4.5,8). Dividing by 0.5
        // doubles this to (2,9,16).
        v.opAddAssign(b).opMulAssign(2.0f).opSubAssign(b).opDivAssign(0.5f);
        EXPECT_EQ(v, C3DVector(2.0f, 9.0f, 16.0f));
        EXPECT_EQ(a.opNeg(), -a);
        EXPECT_FLOAT_EQ(a.opMul(b), a * b);
    }

    TEST(C3DVectorTest, CrossProductIsLeftToRightOrder)
    {
        EXPECT_EQ(C3DVector::XAxis().Cross(C3DVector::YAxis()), C3DVector::ZAxis());
        EXPECT_EQ(C3DVector::YAxis().Cross(C3DVector::XAxis()), -C3DVector::ZAxis());
        // (2 × 6 - 3 × 5, 3 × 4 - 1 × 6, 1 × 5 - 2 × 4) = (-3, 6, -3).
        EXPECT_EQ(C3DVector(1, 2, 3).Cross(C3DVector(4, 5, 6)), C3DVector(-3, 6, -3));
    }

    TEST(C3DVectorTest, NormsAndNull)
    {
        // The square root of 4 + 9 + 36 = 49 is 7.
        EXPECT_FLOAT_EQ(C3DVector(2, 3, 6).GetNorm(), 7.0f);
        EXPECT_TRUE(C3DVector::Null().IsNull());
        // The squared length is taken in float: it underflows to 0 here.
        EXPECT_TRUE(C3DVector(0, 0, 1e-23f).IsNull());
        // 1e-3 squared is 1e-6, which does not underflow, so the vector is not null.
        EXPECT_FALSE(C3DVector(0, 1e-3f, 0).IsNull());

        C3DVector v(0, 3, 4);
        v.Normalize();
        // (0,3,4) has length 5, which gives (0, 0.6, 0.8).
        EXPECT_EQ(v, C3DVector(0, 0.6f, 0.8f));
    }

    TEST(C3DVectorTest, NormalizingNullVectorReportsAndLeavesIt)
    {
        ::Test::CTempDir tempDir;
        Base::CLogger::GetInstance();
        Base::CLogger::GetLogFileName() = Base::CFileName(tempDir.File("event.log").c_str());

        C3DVector v(0, 0, 0);
        v.Normalize();
        EXPECT_TRUE(v.IsNull());
        EXPECT_NE(::Test::ReadWholeFile(tempDir.File("event.log")).find("Normalizing a null vector"), std::string::npos);

        // A NaN component comes out unchanged: x stays NaN and y stays 0, so the vector is not
        // scaled.
        C3DVector vNaN(std::nanf(""), 0, 0);
        vNaN.Normalize();
        EXPECT_TRUE(std::isnan(vNaN.x));
        EXPECT_EQ(vNaN.y, 0.0f);
        Base::CLogger::GetLogFileName() = Base::CFileName();
    }

    TEST(C3DVectorTest, TextForm)
    {
        // Components print with one blank between them; 1.5, -2 and 0.1 show that no trailing
        // zeros are written.
        EXPECT_EQ(C3DVector::ToString(C3DVector(1.5f, -2.0f, 0.1f)), "1.5 -2 0.1");

        struct SCase
        {
            const char* m_szText;
            C3DVector m_vExpected;
        };
        // In "1  2 3" the doubled blank gives an empty second piece read as 0, so 2 lands in z. In
        // "x 2 y", both non-numbers read as 0.
        const SCase aCases[] = {
            {"1 2 3", C3DVector(1, 2, 3)},
            {"1 2 3 4", C3DVector(1, 2, 3)},
            {"1  2 3", C3DVector(1, 0, 2)},
            {"1 2", C3DVector(1, 2, 0)},
            {"", C3DVector(0, 0, 0)},
            {"x 2 y", C3DVector(0, 2, 0)},
        };
        for (const SCase& oCase : aCases)
            EXPECT_EQ(C3DVector::FromString(oCase.m_szText), oCase.m_vExpected) << oCase.m_szText;

        const C3DVector v(0.25f, 100.0f, -7.5f);
        // Reading back the written text must give the vector again.
        EXPECT_EQ(C3DVector::FromString(C3DVector::ToString(v)), v);
    }
}
