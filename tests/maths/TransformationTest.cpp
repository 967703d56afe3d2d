/*
 * Checks that CTransformation keeps rotation angles, scale factors and a position apart and
 * composes them into one cached matrix. Set calls replace a part. Rotate and Translate calls add
 * to it, Scale calls multiply it, and NegateScale calls flip its sign. The expected matrices are
 * built on CMatrix in this order: rotations about X, Y and Z, then scales, then translation. The
 * last test shows that GetMatrix hands out the same cached object until something changes, after
 * which the cache is rebuilt.
 */
#include "maths/Transformation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Maths::C3DVector;
    using Maths::CMatrix;
    using Maths::CTransformation;

    // Compares the printed forms, so equality here means the same text, not the same raw floats.
    void ExpectSame(const CMatrix& _mA, const CMatrix& _mB)
    {
        EXPECT_EQ(CMatrix::ToString(_mA), CMatrix::ToString(_mB));
    }

    TEST(CTransformationTest, NewTransformationIsIdentity)
    {
        const CTransformation transformation;
        ExpectSame(transformation.GetMatrix(), CMatrix::Identity());
        EXPECT_EQ(transformation.GetPosition(), C3DVector::Null());
        EXPECT_EQ(transformation.GetScale(), C3DVector(1, 1, 1));
    }

    TEST(CTransformationTest, PositionBecomesTranslation)
    {
        CTransformation transformation;
        transformation.SetPosition(C3DVector(10, 20, 0));
        CMatrix expected;
        // The same expected matrix gets a new translation for the second check.
        ExpectSame(transformation.GetMatrix(), expected.SetTranslation(C3DVector(10, 20, 0)));
        transformation.Translate(C3DVector(1, 1, 1));
        // Translate adds to the position: (10,20,0) + (1,1,1) = (11,21,1).
        EXPECT_EQ(transformation.GetPosition(), C3DVector(11, 21, 1));
        ExpectSame(transformation.GetMatrix(), expected.SetTranslation(C3DVector(11, 21, 1)));
    }

    TEST(CTransformationTest, ComposesRotationsThenScaleThenPosition)
    {
        CTransformation transformation;
        transformation.SetRotationX(0.1f);
        transformation.RotateX(0.2f);
        transformation.SetRotationY(-0.4f);
        transformation.SetRotationZ(1.0f);
        transformation.RotateZ(0.5f);
        transformation.SetScaleX(2.0f);
        transformation.ScaleX(1.5f);
        transformation.SetScaleY(4.0f);
        transformation.NegateScaleY();
        transformation.SetScaleZ(0.5f);
        transformation.ScaleZ(2.0f);
        transformation.NegateScaleZ();
        transformation.SetPosition(C3DVector(5, 6, 7));

        CMatrix expected;
        // Angles add: 0.1 + 0.2 = 0.3 about X and 1.0 + 0.5 = 1.5 about Z. SetRotationY replaces,
        // leaving -0.4.
        expected.SetIdentity().RotateX(0.3f).RotateY(-0.4f).RotateZ(1.5f);
        // Scales multiply: 2 × 1.5 = 3 for X. For Y, 4 negated is -4. For Z, 0.5 × 2 = 1, negated
        // to -1.
        expected.ScaleX(3.0f).ScaleY(-4.0f).ScaleZ(-1.0f);
        expected.Translate(C3DVector(5, 6, 7));
        ExpectSame(transformation.GetMatrix(), expected);
        EXPECT_EQ(transformation.GetScale(), C3DVector(3, -4, -1));
    }

    TEST(CTransformationTest, ScaleTouchesOnlyTheDiagonalOfTheRotation)
    {
        CTransformation transformation;
        transformation.SetRotationZ(0.7f);
        transformation.SetScaleX(2.0f);
        transformation.SetScaleY(3.0f);
        transformation.SetPosition(C3DVector(3, 4, 0));
        const CMatrix& actual = transformation.GetMatrix();
        // With a Z rotation of 0.7, the scale multiplies only the cosine entries m0 and m5. The
        // sine entries m1 and m4 stay unscaled, and m12 and m13 hold the position's x and y.
        EXPECT_NEAR(actual.m0, 2.0f * std::cos(0.7f), 1e-6f);
        EXPECT_NEAR(actual.m1, std::sin(0.7f), 1e-6f);
        EXPECT_NEAR(actual.m4, -std::sin(0.7f), 1e-6f);
        EXPECT_NEAR(actual.m5, 3.0f * std::cos(0.7f), 1e-6f);
        EXPECT_EQ(actual.m10, 1.0f);
        EXPECT_EQ(actual.m12, 3.0f);
        EXPECT_EQ(actual.m13, 4.0f);
    }

    TEST(CTransformationTest, CachedMatrixIsRebuiltOnlyAfterAChange)
    {
        CTransformation transformation;
        transformation.SetPosition(C3DVector(1, 2, 3));
        const CMatrix& first = transformation.GetMatrix();
        const CMatrix* pCache = &first;
        EXPECT_EQ(first.m12, 1.0f);

        // The cache is what GetMatrix hands out until something changes: a
        // change made to it behind the transformation's back survives.
        const_cast<CMatrix&>(first).m0 = 42.0f;
        EXPECT_EQ(transformation.GetMatrix().m0, 42.0f);
        // The address is unchanged, so GetMatrix returns a reference to the stored cache.
        EXPECT_EQ(&transformation.GetMatrix(), pCache);

        // Rotating by 0 changes no angle but still marks the cache stale, so the rebuild wipes out
        // the 42.
        transformation.RotateZ(0.0f);
        EXPECT_EQ(transformation.GetMatrix().m0, 1.0f);

        // Copies carry the cache and its state.
        transformation.SetScaleX(3.0f);
        const CTransformation copy = transformation;
        // The copy was taken while the cache was stale after SetScaleX, and it still yields the
        // scaled matrix.
        EXPECT_EQ(copy.GetMatrix().m0, 3.0f);
        // UpdateMatrix rebuilds the cache directly; GetMatrix then returns the same scaled result.
        transformation.UpdateMatrix();
        EXPECT_EQ(transformation.GetMatrix().m0, 3.0f);
    }
}
