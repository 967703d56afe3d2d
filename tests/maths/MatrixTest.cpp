/*
 * Tests CMatrix, a 4 by 4 float matrix with elements m0 to m15, against worked values. It covers
 * products and their order, in-place use, rotation direction, inverse and determinant,
 * orthographic and perspective projections, look-at, the single-axis editors, point transforms
 * whose source and destination are the same, and text conversion. FromValues and ExpectNear
 * convert between the sixteen named members and plain arrays, so expected matrices are written as
 * lists in m0 to m15 order.
 */
#include "maths/Matrix.h"

#include "base/FileName.h"
#include "base/Logger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Maths::C3DVector;
    using Maths::CMatrix;
    using CFloat2 = Maths::C2DVector<float>;

    constexpr float kPi = 3.14159265358979f;

    CMatrix FromValues(const float (&_afValues)[16])
    {
        CMatrix m;
        // Members are addressed one by one, so nothing depends on their layout in memory.
        float* apElements[16] = {&m.m0, &m.m1, &m.m2,  &m.m3,  &m.m4,  &m.m5,  &m.m6,  &m.m7,
                                 &m.m8, &m.m9, &m.m10, &m.m11, &m.m12, &m.m13, &m.m14, &m.m15};
        for (int i = 0; i < 16; ++i)
            *apElements[i] = _afValues[i];
        return m;
    }

    void ExpectNear(const CMatrix& _mActual, const CMatrix& _mExpected, float _fTolerance)
    {
        const float afA[16] = {_mActual.m0, _mActual.m1, _mActual.m2,  _mActual.m3,  _mActual.m4,  _mActual.m5,
                               _mActual.m6, _mActual.m7, _mActual.m8,  _mActual.m9,  _mActual.m10, _mActual.m11,
                               _mActual.m12, _mActual.m13, _mActual.m14, _mActual.m15};
        const float afE[16] = {_mExpected.m0,  _mExpected.m1,  _mExpected.m2,  _mExpected.m3,
                               _mExpected.m4,  _mExpected.m5,  _mExpected.m6,  _mExpected.m7,
                               _mExpected.m8,  _mExpected.m9,  _mExpected.m10, _mExpected.m11,
                               _mExpected.m12, _mExpected.m13, _mExpected.m14, _mExpected.m15};
        // A tolerance of 0 demands exact equality; the index in the message names the member that
        // differs.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(afA[i], afE[i], _fTolerance) << "element m" << i;
    }

    TEST(CMatrixTest, IdentityTimesMatrixForcesTheFourthColumn)
    {
        const CMatrix m = FromValues({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        const CMatrix product = CMatrix::Identity() * m;
        // m3, m7 and m11 come out 0 and m15 comes out 1, although m holds 4, 8, 12 and 16 there.
        ExpectNear(product, FromValues({1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1}), 0.0f);
    }

    TEST(CMatrixTest, ProductAppliesLeftOperandFirst)
    {
        // Rotate a quarter turn, then translate: (1, 0) -> (0, 1) -> (10, 1).
        CMatrix mRotation, mTranslation;
        mRotation.SetRotationZ(kPi / 2);
        mTranslation.SetTranslation(C3DVector(10, 0, 0));
        C3DVector vOut;
        (mRotation * mTranslation).TransformPoint(&vOut, C3DVector(1, 0, 0));
        EXPECT_NEAR(vOut.x, 10.0f, 1e-5f);
        EXPECT_NEAR(vOut.y, 1.0f, 1e-5f);

        (mTranslation * mRotation).TransformPoint(&vOut, C3DVector(1, 0, 0));
        // Translating first gives (11, 0), which the quarter turn carries to (0, 11).
        EXPECT_NEAR(vOut.x, 0.0f, 1e-5f);
        EXPECT_NEAR(vOut.y, 11.0f, 1e-5f);
    }

    TEST(CMatrixTest, InPlaceProductMayUseItself)
    {
        CMatrix m;
        m.SetRotationZ(0.3f).Translate(C3DVector(1, 2, 3));
        const CMatrix expected = m * m;
        // m is both operand and target, and the result must still equal the product computed into
        // a fresh matrix.
        m *= m;
        ExpectNear(m, expected, 0.0f);
    }

    TEST(CMatrixTest, RotationsAreLeftHanded)
    {
        CMatrix m;
        CFloat2 v2;
        // A quarter turn about z takes x to y, about x it takes y to z, and about y it takes z to
        // x.
        m.SetRotationZ(kPi / 2).TransformPoint(&v2, CFloat2(1, 0));
        EXPECT_NEAR(v2.x, 0.0f, 1e-6f);
        EXPECT_NEAR(v2.y, 1.0f, 1e-6f);

        C3DVector v;
        m.SetRotationX(kPi / 2).TransformPoint(&v, C3DVector(0, 1, 0));
        EXPECT_NEAR(v.z, 1.0f, 1e-6f);
        m.SetRotationY(kPi / 2).TransformPoint(&v, C3DVector(0, 0, 1));
        EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    }

    TEST(CMatrixTest, InverseTimesMatrixIsIdentity)
    {
        CMatrix m;
        m.SetRotationZ(0.5f).Scale(2.0f);
        m.Translate(C3DVector(3, 4, 5));
        CMatrix mInverse;
        m.GetInverse(mInverse);
        ExpectNear(mInverse * m, CMatrix::Identity(), 1e-5f);

        CMatrix mGeneral;
        mGeneral.SetRotationX(0.7f).RotateY(-1.2f).RotateZ(2.5f);
        mGeneral.ScaleX(3.0f);
        mGeneral.ScaleZ(0.25f);
        mGeneral.Translate(C3DVector(-8, 0.5f, 12));
        // GetInverse also returns the inverse it writes, so it can be used inside the product.
        ExpectNear(mGeneral * mGeneral.GetInverse(mInverse), CMatrix::Identity(), 1e-5f);

        // The inverse may be written over the matrix itself.
        CMatrix mSelf = m;
        mSelf.GetInverse(mSelf);
        ExpectNear(mSelf * m, CMatrix::Identity(), 1e-5f);
    }

    TEST(CMatrixTest, InverseOfTranslation)
    {
        CMatrix m, mInverse;
        m.SetTranslation(C3DVector(3, 4, 5)).GetInverse(mInverse);
        CMatrix expected;
        ExpectNear(mInverse, expected.SetTranslation(C3DVector(-3, -4, -5)), 0.0f);
        // A translation keeps determinant 1; a uniform scale of 2 on three axes gives 2 cubed,
        // which is 8.
        EXPECT_FLOAT_EQ(m.GetDeterminant(), 1.0f);
        EXPECT_FLOAT_EQ(CMatrix().SetIdentity().Scale(2.0f).GetDeterminant(), 8.0f);
    }

    TEST(CMatrixTest, Projections)
    {
        CMatrix m;
        m.SetOrthographic(800, 600, -1, 1);
        EXPECT_FLOAT_EQ(m.m0, 0.0025f);
        // Width 800 gives m0 = 2 / 800 = 0.0025, and height 600 gives m5 the same way.
        EXPECT_FLOAT_EQ(m.m5, 2.0f / 600.0f);
        EXPECT_FLOAT_EQ(m.m10, 0.5f);
        EXPECT_FLOAT_EQ(m.m14, 0.5f);
        EXPECT_EQ(m.m15, 1.0f);

        // m5 is the cotangent of half the field of view, cot(pi/4) = 1, and m0 divides it by the
        // aspect 2, giving 0.5; m10 = far / (far - near) = 101 / 100 and m14 = -near * far / (far
        // - near).
        m.SetPerspective(kPi / 2, 2.0f, 1.0f, 101.0f);
        EXPECT_NEAR(m.m0, 0.5f, 1e-5f);
        EXPECT_NEAR(m.m5, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(m.m10, 101.0f / 100.0f);
        EXPECT_EQ(m.m11, 1.0f);
        EXPECT_FLOAT_EQ(m.m14, -101.0f / 100.0f);
        EXPECT_EQ(m.m15, 0.0f);
        EXPECT_EQ(m.m1, 0.0f);
    }

    TEST(CMatrixTest, LookAtPutsTheTargetAheadOnZ)
    {
        CMatrix m;
        // The eye at z -10 looking at the origin shifts points by +10 on z and leaves x and y
        // alone.
        m.SetLookAt(C3DVector(0, 0, -10), C3DVector(0, 0, 0), C3DVector(0, 1, 0));
        C3DVector v;
        m.TransformPoint(&v, C3DVector(0, 0, 0));
        EXPECT_EQ(v, C3DVector(0, 0, 10));
        m.TransformPoint(&v, C3DVector(1, 2, 0));
        EXPECT_EQ(v, C3DVector(1, 2, 10));

        // Looking down +x: world +x becomes view +z.
        m.SetLookAt(C3DVector(0, 0, 0), C3DVector(5, 0, 0), C3DVector(0, 1, 0));
        m.TransformPoint(&v, C3DVector(3, 0, 0));
        EXPECT_EQ(v, C3DVector(0, 0, 3));
    }

    TEST(CMatrixTest, DiagonalOnlyEditors)
    {
        CMatrix m;
        m.SetRotationZ(0.5f);
        const float fM1 = m.m1;
        m.ScaleX(2.0f).ScaleY(3.0f).ScaleZ(4.0f);
        EXPECT_FLOAT_EQ(m.m0, 2.0f * std::cos(0.5f));
        EXPECT_FLOAT_EQ(m.m5, 3.0f * std::cos(0.5f));
        EXPECT_FLOAT_EQ(m.m10, 4.0f);
        // A single-axis scale multiplies only the diagonal element: m0 becomes 2 cos 0.5, while
        // m1, the rotation's other element in that row, is unchanged.
        EXPECT_EQ(m.m1, fM1);
        m.NegateX().NegateY().NegateZ();
        EXPECT_FLOAT_EQ(m.m10, -4.0f);
        // GetScale reads the signed diagonal, so the rotation's m1 does not enter it.
        EXPECT_EQ(m.GetScale(), C3DVector(-2.0f * std::cos(0.5f), -3.0f * std::cos(0.5f), -4.0f));

        m.TranslateX(1).TranslateY(2).TranslateZ(3);
        m.Translate(CFloat2(1, 1));
        // TranslateX, TranslateY and TranslateZ add 1, 2 and 3, and the two-component Translate
        // adds 1 to x and y, giving (2, 3, 3).
        EXPECT_EQ(m.GetTranslation(), C3DVector(2, 3, 3));
        m.m15 = 7.0f;
        // ClearTranslation also sets m15 back to 1, as the 7 written just before shows.
        m.ClearTranslation();
        EXPECT_EQ(m.GetTranslation(), C3DVector::Null());
        EXPECT_EQ(m.m15, 1.0f);
        m.SetTranslation(CFloat2(4, 5));
        // The two-component SetTranslation sets z to 0.
        EXPECT_EQ(m.GetTranslation(), C3DVector(4, 5, 0));
    }

    TEST(CMatrixTest, TransformPointIntoItselfIsReportedButCorrect)
    {
        ::Test::CTempDir tempDir;
        Base::CLogger::GetInstance();
        // Log output goes to a file in the temporary directory so the checks below can read it
        // back.
        Base::CLogger::GetLogFileName() = Base::CFileName(tempDir.File("event.log").c_str());

        CMatrix m;
        m.SetRotationZ(kPi / 2).Translate(C3DVector(1, 1, 1));
        C3DVector v(1, 0, 0);
        // Source and destination are the same vector: the call still gives (1, 2, 1), the quarter
        // turn's (0, 1, 0) plus (1, 1, 1), but it logs a failed check.
        m.TransformPoint(&v, v);
        EXPECT_EQ(v, C3DVector(1, 2, 1));
        CFloat2 v2(1, 0);
        m.TransformPoint(&v2, v2);
        EXPECT_EQ(v2, CFloat2(1, 2));

        const std::string strLog = ::Test::ReadWholeFile(tempDir.File("event.log"));
        EXPECT_NE(strLog.find("_pDest != &_src failed"), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("Do not pass same source and destination, computation result will be wrong"),
                  std::string::npos);
        Base::CLogger::GetLogFileName() = Base::CFileName();
    }

    TEST(CMatrixTest, TextForm)
    {
        const Base::CString strIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
        // ToString writes the sixteen values separated by single spaces.
        EXPECT_EQ(CMatrix::ToString(CMatrix::Identity()), strIdentity);
        ExpectNear(CMatrix::FromString(strIdentity), CMatrix::Identity(), 0.0f);

        CMatrix m;
        m.SetRotationZ(0.25f).Translate(C3DVector(-3.5f, 0.125f, 1e-7f));
        // The round trip holds within 1e-5, even for the tiny 1e-7 z offset.
        ExpectNear(CMatrix::FromString(CMatrix::ToString(m)), m, 1e-5f);

        // Further pieces are ignored; missing ones read as 0.
        ExpectNear(CMatrix::FromString(strIdentity + " 9 9"), CMatrix::Identity(), 0.0f);
        // A short string fills m0, m1 and m2 and zeroes the rest, m15 included, so the result is
        // not even affine.
        ExpectNear(CMatrix::FromString("1 2 3"), FromValues({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0f);
    }
}
