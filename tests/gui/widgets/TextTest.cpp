/*
 * Checks that CText takes colour markup out of its shown text and keeps the coloured runs as
 * inclusive character ranges: "%r g b a%" opens a colour, "%Default%" closes it and "%%" stands
 * for one percent sign. Fixed cases pin the edge rules, and every text of up to six pieces is
 * compared against CutMarkers, which cuts each marker out where it stands. Further tests show that
 * runs are kept across SetText and that runs past the text's end are refused. Using the
 * CTextDrawTest fixture's glyph material, font and style, a styled text draws its glyph quads in
 * its run colours.
 */
#include "gui/widgets/Text.h"

#include "gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // A fresh CText reports s_Black as its colour, and s_Gold is what the marker "1 0.8 0 1" must
    // give.
    const Base::CColor s_Black(0.0f, 0.0f, 0.0f, 1.0f);
    const Base::CColor s_Gold(1.0f, 0.8f, 0.0f, 1.0f);
    const Base::CColor s_Red(1.0f, 0.0f, 0.0f, 1.0f);

    // The colour of every character of the text.
    std::vector<Base::CColor> ColoursOf(const GUI::CText& _text)
    {
        std::vector<Base::CColor> colours;
        // Runs over the shown length only, so the marker characters taken out of the text are
        // never asked about.
        for (std::uint32_t i = 0; i < _text.GetText().GetLength(); ++i)
            colours.push_back(_text.GetColorRanges().GetColorAt(i));
        return colours;
    }

    // "Gold: " is six characters, so the digits 250 land at indices 6 to 8 and only they take the
    // gold; the text before and after the run keeps the default black.
    TEST(TextTest, ColourMarkersAreTakenOutAndColourTheirRun)
    {
        GUI::CText text(Base::CCRCString("Text"));
        EXPECT_EQ(text.GetColor(), s_Black);
        text.SetText("Gold: %1 0.8 0 1%250%Default% coins");
        EXPECT_EQ(text.GetText(), "Gold: 250 coins");
        const std::vector<Base::CColor> colours = ColoursOf(text);
        for (std::uint32_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ(colours[i], (i >= 6 && i <= 8) ? s_Gold : s_Black) << "character " << i;
    }

    TEST(TextTest, MarkupEdgeCases)
    {
        // Each case gives the marked input, the text it must show and how many colour ranges it
        // must leave.
        const struct
        {
            const char* szMarked;
            const char* szShown;
            std::uint32_t uRanges;
        } cases[] = {
            {"100%%", "100%", 0},
            {"%%%%", "%%", 0},
            // A colour never closed colours nothing.
            {"Hot %1 0 0 1%stuff", "Hot stuff", 0},
            // "Default" before any colour has no run to close.
            {"ab%Default%cd", "abcd", 0},
            // Closing at once leaves an empty run, which is not added.
            {"x%1 0 0 1%%Default%y", "xy", 0},
            // An unclosed token runs to the end of the text...
            {"ab%1 0 0 1", "ab", 0},
            // ...except at the very start, where it stays as text.
            {"%rest", "rest", 0},
            {"%1 0 0 1%A%Default%%0 1 0 1%B%Default%", "AB", 2},
        };
        for (const auto& test : cases)
        {
            GUI::CText text(Base::CCRCString("Text"));
            text.SetText(test.szMarked);
            EXPECT_EQ(text.GetText(), test.szShown) << test.szMarked;
            EXPECT_EQ(text.GetColorRanges().GetRanges().size(), test.uRanges) << test.szMarked;
        }
    }

    // The rule the markers follow, as the text once was read: each marker
    // cut out of the text where it stands.
    std::string CutMarkers(std::string _strText, Engine::CTextColorRanges& _colors)
    {
        // Index in the returned text of the last character kept so far, starting at -1 so the
        // first kept character is 0; a run ends here when "Default" is met.
        std::int64_t iLastKept = -1;
        bool bHasStart = false;
        std::uint32_t uStart = 0;
        Base::CColor color(0.0f, 0.0f, 0.0f, 0.0f);
        std::size_t i = 0;
        while (i < _strText.size())
        {
            if (_strText[i] != '%')
            {
                ++iLastKept;
                ++i;
                continue;
            }
            // The opening percent is erased first, so i now points at the token, or at a second
            // percent when the marker was "%%".
            _strText.erase(i, 1);
            const std::size_t uClose = _strText.find('%', i);
            // For "%%" the second percent is kept as a literal character and stepped over, so it
            // never opens a token.
            if (uClose == i)
            {
                ++iLastKept;
                ++i;
                continue;
            }
            const bool bClosed = uClose != std::string::npos;
            // An unclosed token takes the rest of the string.
            const std::string strToken = _strText.substr(i, bClosed ? uClose - i : std::string::npos);
            if (strToken == "Default")
            {
                // For an empty run, as in "x%1 0 0 1%%Default%y", uStart is 1 and iLastKept 0, so
                // the difference wraps in uint32 to its maximum and fails the size check; no range
                // is added.
                const std::uint32_t uSpan = static_cast<std::uint32_t>(iLastKept - uStart);
                if (bHasStart && uSpan < _strText.size())
                    _colors.AddRange(Engine::CTextRange(uStart, static_cast<std::uint32_t>(iLastKept)), color);
            }
            else
            {
                // Any other token sets the colour and starts a run at the next kept character; a
                // later token before "Default" restarts it.
                color = Base::CColor::FromString(strToken);
                uStart = static_cast<std::uint32_t>(i);
                bHasStart = true;
            }
            // A closed token is erased with its closing percent. An unclosed one is erased to the
            // end, unless it starts the string; in that case it stays as text, so "%rest" gives
            // "rest".
            if (bClosed)
                _strText.erase(i, uClose - i + 1);
            else if (i != 0)
                _strText.erase(i);
        }
        return _strText;
    }

    // Every text of up to six pieces (a marker, a letter, the two tokens,
    // "%%") is read as that rule reads it: the text kept and its runs.
    TEST(TextTest, MarkersAreReadAsWhenTheyWereCutOut)
    {
        // The lone percent combines with its neighbours into markers and tokens, so markers split
        // across pieces are tried too.
        const std::string pieces[] = {"%", "a", "Default", "1 0 0 1", "%%"};
        // Each text with the number of its pieces.
        std::vector<std::pair<std::string, std::size_t>> vecTexts{{std::string(), 0}};
        // Indexing, not iterating, because the vector grows while it is read; each text of fewer
        // than six pieces spawns one longer text per piece, breadth first.
        for (std::size_t i = 0; i < vecTexts.size(); ++i)
        {
            if (vecTexts[i].second == 6)
                continue;
            for (const std::string& strPiece : pieces)
                vecTexts.emplace_back(vecTexts[i].first + strPiece, vecTexts[i].second + 1);
        }
        for (const auto& text : vecTexts)
        {
            Engine::CTextColorRanges expected;
            const std::string strKept = CutMarkers(text.first, expected);
            GUI::CText actual(Base::CCRCString("Text"));
            actual.SetText(text.first);
            // ASSERT stops at the first text whose kept characters differ, so the range checks
            // below only run on matching text.
            ASSERT_EQ(actual.GetText(), strKept) << text.first;
            const Engine::CTextColorRanges::RangeList& actualRanges = actual.GetColorRanges().GetRanges();
            ASSERT_EQ(actualRanges.size(), expected.GetRanges().size()) << text.first;
            for (std::size_t i = 0; i < actualRanges.size(); ++i)
            {
                EXPECT_EQ(actualRanges[i].m_Range.m_uFirst, expected.GetRanges()[i].m_Range.m_uFirst) << text.first;
                EXPECT_EQ(actualRanges[i].m_Range.m_uLast, expected.GetRanges()[i].m_Range.m_uLast) << text.first;
                EXPECT_EQ(actualRanges[i].m_Color, expected.GetRanges()[i].m_Color) << text.first;
            }
        }
        // Five choices for each of up to six pieces give 1 + 5 + 25 + 125 + 625 + 3125 + 15625 =
        // 19531 texts.
        EXPECT_EQ(vecTexts.size(), 19531u);
    }

    // The red run of "Hello" covers indices 0 to 4 and stays after the text is replaced, so every
    // character of "World" is red.
    TEST(TextTest, RunsOutliveTheirText)
    {
        GUI::CText text(Base::CCRCString("Text"));
        text.SetText("%1 0 0 1%Hello%Default%");
        text.SetText("World");
        EXPECT_EQ(text.GetText(), "World");
        for (const Base::CColor& colour : ColoursOf(text))
            EXPECT_EQ(colour, s_Red);

        // A run wider than the text is refused.
        GUI::CText other(Base::CCRCString("Other"));
        other.SetText("abc");
        // Ranges are inclusive: on "abc" the last index is 2, so a range ending at 3 is dropped
        // while 1 to 2 is kept.
        other.SetColorRange(Engine::CTextRange(0, 3), s_Red);
        EXPECT_TRUE(other.GetColorRanges().GetRanges().empty());
        other.SetColorRange(Engine::CTextRange(1, 2), s_Red);
        EXPECT_EQ(other.GetColorRanges().GetColorAt(2), s_Red);
    }

    // Builds a 128 by 128 glyph material named Glyphs and a font Body on it. Its style gives the
    // Label class font, blue colour, size 16 and justified alignment, and the Bare class only a
    // green colour.
    class CTextDrawTest : public ::Test::CGuiFixture
    {
    protected:
        CTextDrawTest()
        {
            m_hGlyphs = MakeMaterial("Glyphs", 128, 128, FRect(0.0f, 0.0f, 1.0f, 1.0f));
            // The font handle is released at once; the style loads Body again from the same file.
            LoadFont("Body.ahsfont", "Glyphs").Release();
            m_hStyle = LoadStyle(
                "Texts.ahskviss",
                "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n\t\tLoadFont Body " +
                    m_Dir.File("Body.ahsfont") +
                    "\r\n\t}\r\n\tClasses\r\n\t{\r\n"
                    "\t\tLabel\r\n\t\t{\r\n\t\t\tFont Body\r\n\t\t\tForeColor 0 0 1 1\r\n\t\t\tFontSize 16"
                    "\r\n\t\t\tTextAlign Justified\r\n\t\t}\r\n"
                    "\t\tBare\r\n\t\t{\r\n\t\t\tForeColor 0 1 0 1\r\n\t\t}\r\n"
                    "\t}\r\n}\r\n");
        }

        MaterialHandle m_hGlyphs;
        StyleHandle m_hStyle;
    };

    TEST_F(CTextDrawTest, TheStyleGivesFontColourSizeAndAlignmentAndTheTextDrawsInItsColours)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetSize(FSize(800.0f, 600.0f));
        parent.SetStyle(m_hStyle);
        // The class name is set after the text joins the styled parent, and the checks below show
        // the Label values applied.
        auto* pText = new GUI::CText(Base::CCRCString("Text"));
        parent.AddChildOnEnd(pText);
        pText->SetStyleClassName("Label");
        ASSERT_TRUE(pText->GetFont().IsValidHandle());
        EXPECT_EQ(pText->GetFont()->GetName(), "Body");
        EXPECT_EQ(pText->GetColor(), Base::CColor(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(pText->GetFontSize(), 16.0f);
        EXPECT_EQ(pText->GetTextAlign(), Engine::TextAlign::Justified);
        // The instance setter overrides the class's justified alignment.
        pText->SetTextAlign(Engine::TextAlign::LeftAligned);

        pText->SetText("Gold: %1 0.8 0 1%250%Default% coins");
        Render(parent);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_strMaterial, "Glyphs");
        // Count the glyph quads (break quads between words have no UVs) by
        // colour: the three digits are gold, the ten other glyphs blue.
        std::uint32_t uGold = 0;
        std::uint32_t uBlue = 0;
        // Steps one quad of four vertices at a time; a quad counts as a break when all four UVs
        // are zero.
        for (std::uint32_t q = 0; q + 3 < draws[0].m_uVertexCount; q += 4)
        {
            bool bBreak = true;
            for (std::uint32_t v = q; v < q + 4; ++v)
                bBreak &= ::Test::UVOf(draws[0], v) == FVector(0.0f, 0.0f);
            if (bBreak)
                continue;
            // 0xFF0000FF is opaque blue in ARGB, the Label colour; "Gold: 250 coins" has 13
            // glyphs, three of them digits.
            uGold += draws[0].ColourAt(q, 12) == s_Gold.ToARGB();
            uBlue += draws[0].ColourAt(q, 12) == 0xFF0000FFu;
        }
        EXPECT_EQ(uGold, 3u);
        EXPECT_EQ(uBlue, 10u);

        // A class without font leaves the text without one: nothing drawn.
        pText->SetStyleClassName("Bare");
        EXPECT_FALSE(pText->GetFont().IsValidHandle());
        // The render list is cleared so Draw reports only the second pass.
        m_pTarget->ClearRenderList();
        Render(parent);
        EXPECT_TRUE(Draw().empty());
    }
}
