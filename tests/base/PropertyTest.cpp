/*
 * Tests CTypedPropertyValue, which parses a value from text and prints it back. It is exercised
 * for bool, float, 32-bit unsigned, CString, CFileName and CColor. Most cases seed the value with
 * something other than the expected result, so a parse that left the old value in place would
 * fail.
 */
#include "base/Property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Only an exact "true", in any letter case, gives true. Trailing blanks, suffixes, "yes" and
    // "1" all give false.
    TEST(PropertyTest, BooleansAreTrueOnlyForTrueInAnyCase)
    {
        const struct
        {
            const char* szText;
            bool bValue;
        } cases[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"yes", false},
                     {"1", false},   {"", false},    {"true ", false}, {"truest", false}};
        for (const auto& test : cases)
        {
            // Starting from the opposite value proves that FromString overwrote it.
            Base::CTypedPropertyValue<bool> value(!test.bValue);
            value.FromString(test.szText);
            EXPECT_EQ(value.GetValue(), test.bValue) << '"' << test.szText << '"';
        }
        Base::CTypedPropertyValue<bool> value(true);
        EXPECT_EQ(value.ToString(), "true");
        EXPECT_TRUE(value.IsBoolean());
        EXPECT_FALSE(value.IsNumeric());
        // GetPossibleValues appends to the vector rather than replacing it, so "kept" stays first.
        std::vector<Base::CString> vecValues{"kept"};
        value.GetPossibleValues(vecValues);
        EXPECT_EQ(vecValues, (std::vector<Base::CString>{"kept", "true", "false"}));
    }

    // Parsing reads the leading number and ignores the rest, and text with no number gives 0. For
    // unsigned values, a number too large saturates at 4294967295 and "-2" gives 4294967294. Both
    // "-1" and "-5000000000" give 4294967295.
    TEST(PropertyTest, NumbersReadTheirLeadingDigits)
    {
        const struct
        {
            const char* szText;
            float fValue;
        } floats[] = {{"25.0f", 25.0f}, {"abc", 0.0f}, {"-1.5 2", -1.5f}, {"", 0.0f}, {"1e2", 100.0f}};
        for (const auto& test : floats)
        {
            Base::CTypedPropertyValue<float> value(7.0f);
            value.FromString(test.szText);
            EXPECT_FLOAT_EQ(value.GetValue(), test.fValue) << '"' << test.szText << '"';
        }
        const struct
        {
            const char* szText;
            std::uint32_t uValue;
        } numbers[] = {{"42px", 42u},           {"px", 0u},          {"4294967295", 4294967295u},
                       {"4294967296", 4294967295u}, {"-1", 4294967295u}, {"-2", 4294967294u},
                       {"-5000000000", 4294967295u}};
        // One value is reused across all cases, so each parse must overwrite the previous result.
        Base::CTypedPropertyValue<std::uint32_t> number;
        for (const auto& test : numbers)
        {
            number.FromString(test.szText);
            EXPECT_EQ(number.GetValue(), test.uValue) << '"' << test.szText << '"';
        }
        number.FromString("42");
        EXPECT_EQ(number.ToString(), "42");
        EXPECT_TRUE(number.IsNumeric());
        // Floats print without trailing zeros.
        EXPECT_EQ(Base::CTypedPropertyValue<float>(0.25f).ToString(), "0.25");

        std::vector<Base::CString> vecValues;
        // Numeric values offer no list of possible values, so the vector stays empty.
        number.GetPossibleValues(vecValues);
        EXPECT_TRUE(vecValues.empty());
    }

    TEST(PropertyTest, TextsNamesAndColoursRoundTrip)
    {
        Base::CTypedPropertyValue<Base::CString> text;
        EXPECT_EQ(text.GetValue(), "");
        // Text keeps inner and trailing blanks exactly as given.
        text.FromString("two  blanks ");
        EXPECT_EQ(text.GetValue(), "two  blanks ");
        EXPECT_EQ(text.ToString(), "two  blanks ");

        Base::CTypedPropertyValue<Base::CFileName> file;
        file.FromString("Data/Materials/GUI/Cursor.ahsmaterial");
        EXPECT_EQ(file.GetValue().GetExtension(), "ahsmaterial");
        Base::CTypedPropertyValue<Base::CFileName> again;
        // Printing a file name and parsing the text back gives the same text.
        again.FromString(file.ToString());
        EXPECT_EQ(again.ToString(), file.ToString());

        // A colour prints as four channels separated by spaces, all zero by default.
        Base::CTypedPropertyValue<Base::CColor> color;
        EXPECT_EQ(color.ToString(), "0 0 0 0");
        color.FromString("1 0.5 0 1");
        EXPECT_EQ(color.ToString(), "1 0.5 0 1");
        // Missing channels read as 0, never past the last piece.
        color.FromString("1 0.5");
        EXPECT_EQ(color.ToString(), "1 0.5 0 0");
        EXPECT_FALSE(color.IsNumeric());
        EXPECT_FALSE(color.IsBoolean());
    }

    // A float value and a text value report the same GetType, that of CProperty, so the type id
    // does not tell value types apart.
    TEST(PropertyTest, EveryPropertyAnswersTheOneIdentity)
    {
        Base::CTypedPropertyValue<float> number;
        Base::CTypedPropertyValue<Base::CString> text;
        Base::CProperty* pNumber = &number;
        Base::CProperty* pText = &text;
        EXPECT_EQ(pNumber->GetType(), pText->GetType());
        EXPECT_TRUE(pText->IsTypeOf(Base::CProperty::GetStaticType()));
        EXPECT_NE(Base::DynamicCast<Base::CProperty>(pText), nullptr);
    }
}
