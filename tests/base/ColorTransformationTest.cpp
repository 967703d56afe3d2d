/*
 * Tests CColorTransformation, which maps a colour by multiplying each channel by a multiply
 * colour, adding an add colour and clamping the result to [0, 1]. By default the multiply colour
 * is all ones and the add colour all zeros. Its text form is the add colour, a semicolon, then the
 * multiply colour, each in CColor's text form.
 */
#include "base/ColorTransformation.h"

#include "base/Uncopyable.h"

#include <gtest/gtest.h>

namespace
{
    using Base::CColor;
    using Base::CColorTransformation;

    TEST(CColorTransformationTest, IdentityClampsOutOfRangeChannels)
    {
        const CColorTransformation identity;
        CColor out;
        EXPECT_EQ(identity.Apply(out, CColor(0.2f, 0.4f, 0.6f, 0.8f)), CColor(0.2f, 0.4f, 0.6f, 0.8f));
        // Even the identity clamps: 1.5 becomes 1 and -0.2 becomes 0.
        EXPECT_EQ(identity.Apply(out, CColor(1.5f, -0.2f, 1.0f, 0.0f)), CColor(1, 0, 1, 0));
        EXPECT_EQ(&identity.Apply(out, CColor()), &out);
    }

    TEST(CColorTransformationTest, MultipliesThenAddsThenClamps)
    {
        CColorTransformation transformation;
        transformation.SetAdd(CColor(0.5f, 0, 0, 0));
        CColor out;
        EXPECT_EQ(transformation.Apply(out, CColor(0.75f, 0, 0, 1)), CColor(1, 0, 0, 1));

        transformation.SetMultiply(CColor(0.5f, 2.0f, -1.0f, 0.25f));
        transformation.SetAdd(CColor(0.1f, -0.5f, 0.5f, 0.5f));
        // Per channel: 0.8 × 0.5 + 0.1 = 0.5, 0.5 × 2 - 0.5 = 0.5, 0.25 × -1 + 0.5 = 0.25, and 1 ×
        // 0.25 + 0.5 = 0.75.
        EXPECT_EQ(transformation.Apply(out, CColor(0.8f, 0.5f, 0.25f, 1.0f)), CColor(0.5f, 0.5f, 0.25f, 0.75f));
        // Before clamping red is 1.1, green -0.7 and blue -0.5.
        EXPECT_EQ(transformation.Apply(out, CColor(2.0f, -0.1f, 1.0f, 1.0f)), CColor(1.0f, 0.0f, 0.0f, 0.75f));

        // The output may be the input.
        CColor color(0.8f, 0.5f, 0.25f, 1.0f);
        // Passing the same object as output and input still gives the result computed from the
        // original input.
        transformation.Apply(color, color);
        EXPECT_EQ(color, CColor(0.5f, 0.5f, 0.25f, 0.75f));
    }

    TEST(CColorTransformationTest, TextBothWays)
    {
        EXPECT_EQ(CColorTransformation::ToString(CColorTransformation()), "0 0 0 0;1 1 1 1");

        CColorTransformation transformation;
        transformation.SetAdd(CColor(0.5f, 0, 0.25f, 0));
        transformation.SetMultiply(CColor(1, 0.5f, 2, 1));
        const Base::CString strText = CColorTransformation::ToString(transformation);
        EXPECT_EQ(strText, "0.5 0 0.25 0;1 0.5 2 1");
        // Parsing the printed text gives back a transformation that prints the same text.
        EXPECT_EQ(CColorTransformation::ToString(CColorTransformation::FromString(strText)), strText);

        struct SCase
        {
            const char* m_szText;
            const char* m_szExpected;
        };
        // The first piece is the add colour and the second the multiply colour. A missing multiply
        // piece keeps the identity's ones, while an empty add piece reads as zeros.
        const SCase aCases[] = {
            {"0 0 0 0;1 1 1 1", "0 0 0 0;1 1 1 1"},
            {"0.5 0 0 0", "0.5 0 0 0;1 1 1 1"},                 // no multiply piece: identity's
            {"", "0 0 0 0;1 1 1 1"},
            {"0 0 0 0;2 2 2 2;9 9 9 9", "0 0 0 0;2 2 2 2"},     // further pieces ignored
            {";0.5 0.5 0.5 0.5", "0 0 0 0;0.5 0.5 0.5 0.5"},
        };
        for (const SCase& oCase : aCases)
            EXPECT_EQ(CColorTransformation::ToString(CColorTransformation::FromString(oCase.m_szText)), oCase.m_szExpected)
                << '"' << oCase.m_szText << '"';
    }

    TEST(CColorTransformationTest, CopyAndTypeIdentity)
    {
        CColorTransformation transformation;
        transformation.SetMultiply(CColor(0.5f, 0.5f, 0.5f, 0.5f));
        const CColorTransformation copy(transformation);
        EXPECT_EQ(CColorTransformation::ToString(copy), CColorTransformation::ToString(transformation));

        // GetType gives the id that CTypeInfo assigns to CColorTransformation, and IsTypeOf does
        // not match the IUncopyable id.
        EXPECT_EQ(copy.GetType(), Base::CTypeInfo<CColorTransformation>::GetID());
        EXPECT_TRUE(copy.IsTypeOf(Base::CTypeInfo<CColorTransformation>::GetID()));
        EXPECT_FALSE(copy.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
    }
}
