/*
 * Checks the conversions between GUI value types and their text forms: anchor and window-state
 * flag sets written as names joined by '|', orientations, and the typed property values that hold
 * GUI types. Reading goes piece by piece, is case-sensitive and skips pieces it does not know.
 * Writing gives names in a fixed order. Failed orientation conversions are checked against the
 * log, read through ::Test::CLogFile.
 */
#include "gui/core/AnchorType.h"
#include "gui/core/GuiPropertyValues.h"
#include "gui/core/Orientation.h"
#include "gui/core/WindowState.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    TEST(GuiValuesTest, AnchorTextsReadPieceByPiece)
    {
        const struct
        {
            const char* szText;
            std::uint32_t uAnchors;
        } cases[] = {
            {"", 6},           {"None|Left", 2},    {"Left|None", 0},  {"All", 30},
            {"Left|All", 30},  {"Left | Top", 0},   {"Top|Left", 6},   {"Right|Bottom", 24},
            {"Left|None|Top", 4}, {"left", 0},      {"Left|", 2},      {"Left||Bottom", 18},
        };
        // Empty text gives 6, the same as a default CAnchorType; any other text starts from 0.
        // "Top|Left" is 4 + 2 = 6. "Left||Bottom" skips the empty piece, giving 2 + 16 = 18. "Left
        // | Top" and "left" give 0 because no piece matches a name exactly. "None" clears what
        // came before it, so "Left|None" is 0 and "None|Left" is 2.
        for (const auto& test : cases)
            EXPECT_EQ(GUI::AnchorsFromString(test.szText), test.uAnchors) << '"' << test.szText << '"';

        // Names come out in a fixed order whatever order they were read in, and 0 writes an empty
        // text.
        EXPECT_EQ(GUI::AnchorsToString(30), "Left|Top|Right|Bottom");
        EXPECT_EQ(GUI::AnchorsToString(24), "Right|Bottom");
        EXPECT_EQ(GUI::AnchorsToString(0), "");
        EXPECT_EQ(GUI::CAnchorType().GetValue(), 6u);
    }

    TEST(GuiValuesTest, StateTextsIgnoreUnknownPiecesAndWriteInTableOrder)
    {
        // "Sideways" and the lowercase "over" match nothing and are skipped. Unlike anchors,
        // "None" after "Disabled" clears nothing here.
        EXPECT_EQ(GUI::StateFlagsFromString("Over|Sideways|Down"), 0x14u);
        EXPECT_EQ(GUI::StateFlagsFromString(""), 0u);
        EXPECT_EQ(GUI::StateFlagsFromString("Disabled|None"), 8u);
        EXPECT_EQ(GUI::StateFlagsFromString("over"), 0u);
        EXPECT_EQ(GUI::StateFlagsToString(508), "Over|Disabled|Down|Checked|Locked|Selected|Expanded");
        EXPECT_EQ(GUI::StateFlagsToString(0), "");
        // Writing and then reading back gives the same flags.
        EXPECT_EQ(GUI::StateFlagsFromString(GUI::StateFlagsToString(0x1A4)), 0x1A4u);
    }

    TEST(GuiValuesTest, UnknownOrientationsAreReportedAndFallBack)
    {
        ::Test::CLogFile log;
        EXPECT_EQ(GUI::OrientationFromString("TopToBottom"), GUI::Orientation::TopToBottom);
        EXPECT_EQ(GUI::OrientationFromString("RightToLeft"), GUI::Orientation::RightToLeft);
        // A name with the wrong case is unknown: the text is logged with "Unknown Orientation" and
        // LeftToRight is returned.
        EXPECT_EQ(GUI::OrientationFromString("toptobottom"), GUI::Orientation::LeftToRight);
        EXPECT_TRUE(log.Contains("toptobottom : Unknown Orientation"));

        EXPECT_EQ(GUI::OrientationToString(1), "BottomToTop");
        // Value 4 has no name, so the result is an empty text and a log entry.
        EXPECT_EQ(GUI::OrientationToString(4), "");
        EXPECT_TRUE(log.Contains("UnHandled orientation"));
    }
}

namespace
{
    TEST(GuiValuesTest, PropertyValuesOfGuiTypesUseTheirTextForms)
    {
        EXPECT_EQ(Base::CTypedPropertyValue<GUI::CAnchorType>().GetValue().GetValue(), 6u);
        Base::CTypedPropertyValue<GUI::CAnchorType> anchors;
        anchors.FromString("Bottom|Right");
        // The property value writes through AnchorsToString, so the names come back in table
        // order.
        EXPECT_EQ(anchors.ToString(), "Right|Bottom");

        Base::CTypedPropertyValue<Maths::C2DVector<float>> vector;
        // Only the first two numbers are read; the third is ignored.
        vector.FromString("301 8 99");
        EXPECT_EQ(vector.ToString(), "301 8");
        Base::CTypedPropertyValue<Maths::C2DSize<float>> size;
        // Empty text leaves both parts at 0.
        size.FromString("");
        EXPECT_EQ(size.ToString(), "0 0");

        Base::CTypedPropertyValue<Engine::TextAlign::Type> align;
        align.FromString("Justified");
        EXPECT_EQ(align.GetValue(), Engine::TextAlign::Justified);
        EXPECT_EQ(align.ToString(), "Justified");
        // The text "Left" reads as LeftAligned.
        align.FromString("Left");
        EXPECT_EQ(align.GetValue(), Engine::TextAlign::LeftAligned);

        ::Test::CLogFile log;
        Base::CTypedPropertyValue<GUI::Orientation::Type> orientation;
        orientation.FromString("TopToBottom");
        EXPECT_EQ(orientation.ToString(), "TopToBottom");
        orientation.FromString("topToBottom");
        EXPECT_EQ(orientation.GetValue(), GUI::Orientation::LeftToRight);
        EXPECT_TRUE(log.Contains("topToBottom : Unknown Orientation"));

        // Only the CRC is kept: there is no text to give back.
        Base::CTypedPropertyValue<GUI::CWindowName> name;
        EXPECT_EQ(name.GetValue().GetName(), Base::CCRCString::Null());
        name.FromString("Ok Button");
        EXPECT_EQ(name.GetValue().GetName(), Base::CCRCString("Ok Button"));
        EXPECT_EQ(name.ToString(), "");
        EXPECT_TRUE(log.Contains("No way to do this conversion"));
    }
}
