/*
 * Pins down the conversions between numbers and text: printing bools, integers of each width and
 * floats, formatting hex, and parsing text back. Parsing is lenient. Leading spaces and a sign are
 * accepted, trailing text is ignored, and text without digits reads as zero. Narrow results keep
 * the low bits of the parsed value, while the 32-bit parsers clamp text outside their range. The
 * 64-bit tests check that every printed extreme reads back unchanged, and a bool is read only from
 * the word true in any letter case.
 */
#include "base/Convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Base::ConvertToString;

TEST(ConvertTest, NumbersToText)
{
    EXPECT_EQ(ConvertToString(true), "true");
    EXPECT_EQ(ConvertToString(false), "false");
    EXPECT_EQ(ConvertToString(static_cast<std::int8_t>(-128)), "-128");
    EXPECT_EQ(ConvertToString(static_cast<std::uint8_t>(255)), "255");
    EXPECT_EQ(ConvertToString(static_cast<std::int16_t>(-5)), "-5");
    EXPECT_EQ(ConvertToString(static_cast<std::uint16_t>(65535)), "65535");
    EXPECT_EQ(ConvertToString(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(ConvertToString(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_EQ(ConvertToString(static_cast<std::int64_t>(4294967296LL)), "4294967296");
    EXPECT_EQ(ConvertToString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ConvertToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // Floats print with six significant digits and no trailing zeros. Large and small magnitudes
    // switch to exponent form, so 1234567 gives 1.23457e+06 and 0.00001 gives 1e-05.
    EXPECT_EQ(ConvertToString(0.1f), "0.1");
    EXPECT_EQ(ConvertToString(3.0f), "3");
    EXPECT_EQ(ConvertToString(-2.5f), "-2.5");
    EXPECT_EQ(ConvertToString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(ConvertToString(0.00001f), "1e-05");
    // Always the 0x prefix and eight lowercase digits, zero padded: 255 gives 0x000000ff.
    EXPECT_EQ(Base::ConvertToHexString(255), "0x000000ff");
    EXPECT_EQ(Base::ConvertToHexString(0xDEADBEEFu), "0xdeadbeef");
}

TEST(ConvertTest, TextToSignedIntegers)
{
    EXPECT_EQ(Base::ConvertToInt("12abc"), 12);
    EXPECT_EQ(Base::ConvertToInt("abc"), 0);
    EXPECT_EQ(Base::ConvertToInt("  -7"), -7);
    EXPECT_EQ(Base::ConvertToInt("+8"), 8);
    EXPECT_EQ(Base::ConvertToInt(""), 0);
    // A 32-bit atoi saturates what does not fit.
    EXPECT_EQ(Base::ConvertToInt("99999999999"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Base::ConvertToInt("-99999999999"), std::numeric_limits<std::int32_t>::min());
    // Narrow results keep the low bits. 300 is 256 + 44, so 8 bits hold 44, and 40000 is above
    // 32767, so it wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(Base::ConvertToInt8("300"), 44);
    EXPECT_EQ(Base::ConvertToInt16("-5"), -5);
    EXPECT_EQ(Base::ConvertToInt16("40000"), -25536);
}

TEST(ConvertTest, TextToUnsignedIntegers)
{
    // A minus sign is accepted and the result wraps modulo 2^32, so -1 gives 4294967295 and -2
    // gives 4294967294.
    EXPECT_EQ(Base::ConvertToUInt("-1"), 4294967295u);
    EXPECT_EQ(Base::ConvertToUInt("-2"), 4294967294u);
    EXPECT_EQ(Base::ConvertToUInt("42"), 42u);
    EXPECT_EQ(Base::ConvertToUInt("  12x"), 12u);
    EXPECT_EQ(Base::ConvertToUInt("+7"), 7u);
    EXPECT_EQ(Base::ConvertToUInt("abc"), 0u);
    EXPECT_EQ(Base::ConvertToUInt("4294967295"), 4294967295u);
    // Text above the 32-bit range clamps to the maximum instead of wrapping to 0; a negative value
    // too large in magnitude does the same.
    EXPECT_EQ(Base::ConvertToUInt("4294967296"), 4294967295u);
    EXPECT_EQ(Base::ConvertToUInt("-4294967296"), 4294967295u);
    // 256 modulo 256 is 0 and 65537 modulo 65536 is 1.
    EXPECT_EQ(Base::ConvertToUInt8("256"), 0u);
    EXPECT_EQ(Base::ConvertToUInt16("65537"), 1u);
    // A null pointer gives zero.
    EXPECT_EQ(Base::StrToUInt32(nullptr), 0u);
}

TEST(ConvertTest, SixtyFourBitValuesReadBackWhatTheyPrint)
{
    // Values just past the 32-bit range on both sides and the 64-bit extremes would expose any
    // step through 32 bits.
    const std::int64_t aSigned[] = {std::numeric_limits<std::int64_t>::min(), -4294967297LL, -1, 0, 4294967296LL,
                                    std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t value : aSigned)
        EXPECT_EQ(Base::ConvertToInt64(ConvertToString(value)), value);
    const std::uint64_t aUnsigned[] = {0, 4294967295ULL, 4294967296ULL, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t value : aUnsigned)
        EXPECT_EQ(Base::ConvertToUInt64(ConvertToString(value)), value);
}

TEST(ConvertTest, TextToFloat)
{
    EXPECT_FLOAT_EQ(Base::ConvertToFloat("1.5e2"), 150.0f);
    EXPECT_FLOAT_EQ(Base::ConvertToFloat("0.25xyz"), 0.25f);
    EXPECT_FLOAT_EQ(Base::ConvertToFloat("abc"), 0.0f);
    // The six-digit text "0.1" reads back within EXPECT_FLOAT_EQ's tolerance of the original
    // float.
    EXPECT_FLOAT_EQ(Base::ConvertToFloat(ConvertToString(0.1f)), 0.1f);
}

TEST(ConvertTest, TextToBool)
{
    // Surrounding spaces, other spellings such as 1 or yes, and the empty string all give false.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"True", true}, {"TRUE", true}, {"tRuE", true},
        {"1", false},   {"yes", false}, {"true ", false}, {" true", false}, {"", false}, {"false", false},
    };
    for (const auto& [szText, bExpected] : cases)
        EXPECT_EQ(Base::ConvertToBool(szText), bExpected) << "'" << szText << "'";
}
