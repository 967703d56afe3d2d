/*
 * Tests that the console's colour setters pack text into the low four bits and background from bit
 * four up of one attribute value, that writing passes text to standard output unformatted, and
 * that attributes turn into ANSI colour sequences.
 */
#include "engine/platform/StdConsole.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CStdConsole;

    TEST(StdConsole, ColoursKeepTheOtherHalfOfTheAttributes)
    {
        CStdConsole console;
        EXPECT_EQ(console.GetAttributes(), 7);
        console.SetBackgroundColor(1);
        EXPECT_EQ(console.GetAttributes(), 0x17);
        console.SetTextColor(12);
        EXPECT_EQ(console.GetAttributes(), 0x1C);
        // Not masked: a text colour above 15 reaches the background bits.
        console.SetTextColor(0x2A);
        // 0x2A joined with the background's 0x10 gives 0x3A.
        EXPECT_EQ(console.GetAttributes(), 0x3A);
        console.SetBackgroundColor(0x1F);
        // 0x1F shifted four is 0x1F0; with the kept low four bits 0xA it gives 0x1FA.
        EXPECT_EQ(console.GetAttributes(), 0x1FA);
        console.ResetColor();
        EXPECT_EQ(console.GetAttributes(), 7);
    }

    TEST(StdConsole, TextGoesToStandardOutputAsItIs)
    {
        CStdConsole console;
        testing::internal::CaptureStdout();
        // Format specifiers are printed literally, not expanded.
        console.Write("100%s done %d");
        console.WriteLine("");
        console.WriteLine("next");
        // Standard output is no terminal here: no colour sequences.
        console.SetTextColor(10);
        console.Write("green");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "100%s done %d\nnext\ngreen");
    }

    TEST(StdConsole, AttributesBecomeAnsiColours)
    {
        const std::pair<std::uint16_t, const char*> cases[] = {
            {7, "\x1b[0m"}, {10, "\x1b[0;92;40m"}, {12, "\x1b[0;91;40m"}, {0x1C, "\x1b[0;91;44m"}, {0x9F, "\x1b[0;97;104m"}};
        for (const auto& test : cases)
            EXPECT_EQ(CStdConsole::FormatAttributes(test.first), test.second) << test.first;
    }
}
