/*
 * Tests CColor, whose four float channels are given to the constructor in red, green, blue, alpha
 * order. It covers the shared named colours, packing to and from a 32-bit ARGB word, per-channel
 * Modulate, and a space-separated text form that FromString reads leniently.
 */
#include "base/Color.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using Base::CColor;

    TEST(CColorTest, DefaultsAndNamedColours)
    {
        EXPECT_EQ(CColor(), CColor(0, 0, 0, 0));
        EXPECT_EQ(CColor::White(), CColor(1, 1, 1, 1));
        EXPECT_EQ(CColor::Black(), CColor(0, 0, 0, 1));
        EXPECT_EQ(CColor::Red(), CColor(1, 0, 0, 1));
        EXPECT_EQ(CColor::Green(), CColor(0, 1, 0, 1));
        EXPECT_EQ(CColor::Blue(), CColor(0, 0, 1, 1));
        // Named colours return references to single shared objects, so repeated calls give the
        // same address.
        EXPECT_EQ(&CColor::White(), &CColor::White());

        CColor color;
        // Set returns the colour itself, which allows chained calls.
        EXPECT_EQ(&color.Set(0.1f, 0.2f, 0.3f, 0.4f), &color);
        EXPECT_EQ(color, CColor(0.1f, 0.2f, 0.3f, 0.4f));
    }

    TEST(CColorTest, PackingSpillsInsteadOfClamping)
    {
        struct SCase
        {
            CColor m_color;
            std::uint32_t m_uARGB;
        };
        // Each channel is scaled by 255, truncated and shifted into its byte without clamping or
        // masking, and the four parts are added: 0.2 gives 51 = 0x33. With blue at -1, 0xFFFFFF01
        // added to the alpha 0xFF000000 wraps to 0xFEFFFF01.
        const SCase aCases[] = {
            {CColor(1, 1, 1, 1), 0xFFFFFFFFu},
            {CColor(1, 0, 0, 0.5f), 0x7FFF0000u},  // 0.5 x 255 truncates to 127
            {CColor(0, 0, 0, 0), 0x00000000u},
            {CColor(0.2f, 0.4f, 0.6f, 0.8f), 0xCC336699u},
            {CColor(0, 0, 2, 0), 0x000001FEu},   // blue 510 spills into green
            {CColor(0, 0, -1, 1), 0xFEFFFF01u},  // blue -255 borrows from the bytes above
        };
        for (const SCase& oCase : aCases)
            EXPECT_EQ(oCase.m_color.ToARGB(), oCase.m_uARGB) << CColor::ToString(oCase.m_color);
    }

    TEST(CColorTest, Unpacking)
    {
        CColor color;
        EXPECT_EQ(color.FromARGB(0xFF00FF00u), CColor(0, 1, 0, 1));
        // Each byte is divided by 255, so repacking returns exactly the same word.
        color.FromARGB(0x80402010u);
        EXPECT_FLOAT_EQ(color.a, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(color.r, 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(color.g, 32.0f / 255.0f);
        EXPECT_FLOAT_EQ(color.b, 16.0f / 255.0f);
        EXPECT_EQ(color.ToARGB(), 0x80402010u);
    }

    TEST(CColorTest, Modulate)
    {
        const CColor color(0.5f, 1.0f, 0.25f, 2.0f);
        CColor out;
        // Modulate leaves the colour unchanged, writes the per-channel product into out and
        // returns out.
        CColor& result = color.Modulate(out, CColor(0.5f, 0.0f, 4.0f, 0.75f));
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(out, CColor(0.25f, 0.0f, 1.0f, 1.5f));
    }

    TEST(CColorTest, TextBothWays)
    {
        EXPECT_EQ(CColor::ToString(CColor::White()), "1 1 1 1");
        EXPECT_EQ(CColor::ToString(CColor(0.5f, 0.25f, 0, 1)), "0.5 0.25 0 1");

        struct SCase
        {
            const char* m_szText;
            CColor m_expected;
        };
        // FromString splits at each single blank and reads the first four pieces as floats in r,
        // g, b, a order. A piece that is not a number, such as "red", reads 0, and so do missing
        // channels.
        const SCase aCases[] = {
            {"0.5 0.25 0 1", CColor(0.5f, 0.25f, 0, 1)},
            {"1  0 0 1", CColor(1, 0, 0, 0)},             // empty piece reads 0 and shifts the rest
            {"0.5 0.5 0.5 1 7", CColor(0.5f, 0.5f, 0.5f, 1)},
            {"1 2", CColor(1, 2, 0, 0)},                  // missing channels read 0
            {"", CColor(0, 0, 0, 0)},
            {"red 1 1 1", CColor(0, 1, 1, 1)},
            {"1.5 -0.5 1e-1 3", CColor(1.5f, -0.5f, 0.1f, 3)},
        };
        for (const SCase& oCase : aCases)
            EXPECT_EQ(CColor::FromString(oCase.m_szText), oCase.m_expected) << '"' << oCase.m_szText << '"';

        const CColor color(0.125f, 0.75f, 0.3f, 1.0f);
        EXPECT_EQ(CColor::FromString(CColor::ToString(color)), color);
    }
}
