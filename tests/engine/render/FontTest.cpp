/*
 * Checks how CKVFont lays text out into glyph quads, wraps, aligns, clips and draws it, then the
 * string forms of text alignments and how CTextColorRanges paints colour ranges. The fixture
 * builds one font from three hand-made glyphs on a 100 x 100 material, so every position and
 * texture coordinate below can be traced from pixel sizes. Layout returns quads in text order,
 * with break quads for blanks and line feeds between the glyph quads. Drawing turns the quads of
 * one text into one triangle strip on a viewport, recorded when the renderer renders its targets.
 */
#include "engine/render/KVFont.h"

#include "engine/render/TextColorRanges.h"
#include "engine/render/Viewport.h"

#include "engine/render/RecordingBackEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Engine::CGlyphQuad;
    using Engine::CKVFont;
    using Engine::GlyphQuadList;
    using Engine::TextAlign::Centered;
    using Engine::TextAlign::Justified;
    using Engine::TextAlign::LeftAligned;
    using Engine::TextAlign::RightAligned;
    using FRect = Maths::CRect<float>;

    const Base::CColor s_Black(0.0f, 0.0f, 0.0f, 1.0f);
    const Base::CColor s_Red(1.0f, 0.0f, 0.0f, 1.0f);
    const Base::CColor s_Green(0.0f, 1.0f, 0.0f, 1.0f);

    // A font on a 100 x 100 texture: 'a' is 10 x 20 pixels, 'b' 20 x 24, so
    // that the font's size is 24 (line height 24 and blank width 10 at its
    // own size); '~' has an empty glyph.
    class CFontTest : public ::Test::CRenderFixture
    {
    protected:
        CFontTest()
        {
            m_hFont = Manager().GetOrCreateResource<CKVFont>("Test.ahsfont");
            // A glyph's pixel bounds divided by 100 give its texture coordinates, e.g. 'a' ends at
            // U 0.1 and V 0.2.
            m_hFont->SetMaterial(MakeMaterial("Glyphs", 100, 100, FRect(0.0f, 0.0f, 1.0f, 1.0f)));
            m_hFont->AddGlyph(Glyph('a', 0, 0, 10, 20));
            m_hFont->AddGlyph(Glyph('b', 10, 0, 30, 24));
            // Min and max are equal on x, so this glyph has no width.
            m_hFont->AddGlyph(Glyph('~', 40, 40, 40, 50));
        }

        // Bounds are in texture pixels; the glyph's size is max minus min on each axis.
        static Engine::CGlyph Glyph(char _cChar, std::uint32_t _uMinX, std::uint32_t _uMinY, std::uint32_t _uMaxX,
                                    std::uint32_t _uMaxY)
        {
            Engine::CGlyph glyph;
            glyph.m_uChar = static_cast<std::uint8_t>(_cChar);
            glyph.m_uMinX = _uMinX;
            glyph.m_uMinY = _uMinY;
            glyph.m_uMaxX = _uMaxX;
            glyph.m_uMaxY = _uMaxY;
            return glyph;
        }

        GlyphQuadList Layout(const FRect& _rect, const std::string& _strText, std::uint32_t _uAlign = LeftAligned,
                             float _fSize = 0.0f)
        {
            GlyphQuadList quads;
            // A size of 0 lays the text out at the font's own size of 24.
            m_hFont->LayoutText(_rect, _strText, _uAlign, _fSize, quads);
            return quads;
        }

        // The text of the quads: their characters, break quads included.
        static std::string Chars(const GlyphQuadList& _quads)
        {
            std::string strChars;
            for (const CGlyphQuad& quad : _quads)
                strChars += quad.m_uChar == '\n' ? '|' : static_cast<char>(quad.m_uChar);
            return strChars;
        }

        Engine::CTypedResourceHandle<CKVFont> m_hFont;
    };

    void ExpectQuad(const CGlyphQuad& _quad, float _fLeft, float _fTop, float _fRight, float _fBottom)
    {
        EXPECT_FLOAT_EQ(_quad.m_fLeft, _fLeft);
        EXPECT_FLOAT_EQ(_quad.m_fTop, _fTop);
        EXPECT_FLOAT_EQ(_quad.m_fRight, _fRight);
        EXPECT_FLOAT_EQ(_quad.m_fBottom, _fBottom);
    }

    TEST_F(CFontTest, TheTallestGlyphGivesTheSizeThatScalesTheLayout)
    {
        // 'b' is 24 high, the tallest of the three glyphs.
        EXPECT_EQ(m_hFont->GetSize(), 24.0f);
        m_hFont->SetPixelSnapping(false);
        // At size 12 every glyph is halved, a blank is 4.8 wide and a line 12 high.
        GlyphQuadList quads = Layout(FRect(0.0f, 0.0f, 1000.0f, 1000.0f), "a b\nb", LeftAligned, 12.0f);
        ASSERT_EQ(Chars(quads), "a b|b");
        ExpectQuad(quads[0], 0.0f, 0.0f, 5.0f, 10.0f);
        // The blank is 0.4 x 12 = 4.8 wide and has no height, from 5 to 9.8.
        ExpectQuad(quads[1], 5.0f, 0.0f, 9.8f, 0.0f);
        ExpectQuad(quads[2], 9.8f, 0.0f, 19.8f, 12.0f);
        ExpectQuad(quads[4], 0.0f, 12.0f, 10.0f, 24.0f);
        // Texture coordinates stay at glyph pixels over 100 whatever the size: 10 / 100 and 20 /
        // 100.
        EXPECT_FLOAT_EQ(quads[0].m_fRightU, 0.1f);
        EXPECT_FLOAT_EQ(quads[0].m_fBottomV, 0.2f);
        EXPECT_TRUE(quads[1].IsBreak());
        // Break quads carry the index of the character after them.
        EXPECT_EQ(quads[1].m_uCharIndex, 2u);
        EXPECT_EQ(quads[2].m_uCharIndex, 2u);

        m_hFont->SetPixelSnapping(true);
        quads = Layout(FRect(0.0f, 0.0f, 1000.0f, 1000.0f), "a b", LeftAligned, 12.0f);
        // Snapping moves the 'b' that started at 9.8 onto the whole pixel 10.
        ExpectQuad(quads[2], 10.0f, 0.0f, 20.0f, 12.0f);

        // A rectangle lower than the size lays the text out at its height.
        quads = Layout(FRect(0.0f, 0.0f, 1000.0f, 6.0f), "a");
        ASSERT_EQ(quads.size(), 1u);
        // Height 6 is a quarter of 24, so 'a' shrinks to 2.5 x 5.
        ExpectQuad(quads[0], 0.0f, 0.0f, 2.5f, 5.0f);
    }

    TEST_F(CFontTest, AWordThatDoesNotFitWrapsWhenAnotherLineFits)
    {
        // Room for the first word, not for the blank and the second word.
        GlyphQuadList quads = Layout(FRect(0.0f, 0.0f, 35.0f, 100.0f), "aa aa");
        ASSERT_EQ(Chars(quads), "aa aa");
        // "aa" is 20 wide, and the 9.6 blank plus another 20 would need 49.6 of the 35; the blank
        // runs from the line's end at 20 back to the left edge 0, down to the next line's top at
        // 24.
        ExpectQuad(quads[2], 20.0f, 0.0f, 0.0f, 24.0f);
        ExpectQuad(quads[3], 0.0f, 24.0f, 10.0f, 44.0f);

        // No room for a second line: the blank is placed, the second word
        // stops at its first glyph and the trailing blank goes again.
        quads = Layout(FRect(0.0f, 0.0f, 35.0f, 40.0f), "aa aa");
        // A second line would need 24 + 20 = 44 of the 40.
        EXPECT_EQ(Chars(quads), "aa");

        // Exactly two line heights below: a line feed wraps, a blank does not.
        quads = Layout(FRect(0.0f, 0.0f, 25.0f, 48.0f), "a\na");
        ASSERT_EQ(Chars(quads), "a|a");
        EXPECT_FLOAT_EQ(quads[2].m_fTop, 24.0f);
        // 10 + 9.6 + 10 = 29.6 does not fit the 25 either, yet only the line feed moves text to
        // the second line.
        quads = Layout(FRect(0.0f, 0.0f, 25.0f, 48.0f), "a a");
        EXPECT_EQ(Chars(quads), "a");
    }

    TEST_F(CFontTest, LinesAreAlignedInTheWidthLeftToThem)
    {
        GlyphQuadList quads = Layout(FRect(0.0f, 0.0f, 30.0f, 100.0f), "aa", RightAligned);
        // "aa" takes 20 of the 30, so right alignment starts it at 10 and centring at 5.
        ExpectQuad(quads[0], 10.0f, 0.0f, 20.0f, 20.0f);
        ExpectQuad(quads[1], 20.0f, 0.0f, 30.0f, 20.0f);
        quads = Layout(FRect(0.0f, 0.0f, 30.0f, 100.0f), "aa", Centered);
        ExpectQuad(quads[0], 5.0f, 0.0f, 15.0f, 20.0f);

        // Three one-letter words with 10 pixels left: 5 more per blank.
        quads = Layout(FRect(0.0f, 0.0f, 60.0f, 100.0f), "a a a", Justified);
        ASSERT_EQ(Chars(quads), "a a a");
        // The three glyphs take 30 of the 60, so each of the two blanks is stretched to 15.
        const float expected[5][2] = {{0, 10}, {10, 25}, {25, 35}, {35, 50}, {50, 60}};
        for (std::size_t i = 0; i < 5; ++i)
        {
            EXPECT_FLOAT_EQ(quads[i].m_fLeft, expected[i][0]) << i;
            EXPECT_FLOAT_EQ(quads[i].m_fRight, expected[i][1]) << i;
        }

        // The break quad that ends a line still meets the next line's first glyph.
        quads = Layout(FRect(0.0f, 0.0f, 35.0f, 100.0f), "aa aa", RightAligned);
        ASSERT_EQ(Chars(quads), "aa aa");
        // Each wrapped line is 20 wide, so both start at 35 - 20 = 15.
        ExpectQuad(quads[0], 15.0f, 0.0f, 25.0f, 20.0f);
        ExpectQuad(quads[2], 35.0f, 0.0f, 15.0f, 24.0f);
        ExpectQuad(quads[3], 15.0f, 24.0f, 25.0f, 44.0f);
    }

    TEST_F(CFontTest, CharactersWithoutGlyphAreSkippedButKeepTheirPlaceInTheText)
    {
        // A blank counts as drawable though the font has no glyph for it, while '~' with its empty
        // glyph does not.
        EXPECT_TRUE(m_hFont->HasGlyph(' '));
        EXPECT_FALSE(m_hFont->HasGlyph('~'));
        EXPECT_FALSE(m_hFont->HasGlyph('z'));
        // 'a', the blank and 'b'; '~' and 'z' are not counted.
        EXPECT_EQ(m_hFont->CountDrawable("a~ zb"), 3u);
        EXPECT_TRUE(Layout(FRect(0.0f, 0.0f, 100.0f, 100.0f), "~z").empty());

        const GlyphQuadList quads = Layout(FRect(0.0f, 0.0f, 100.0f, 100.0f), "a~b a");
        ASSERT_EQ(Chars(quads), "ab a");
        EXPECT_EQ(quads[0].m_uCharIndex, 0u);
        // 'b' keeps index 2 from the text and sits at 10, right after 'a', as if '~' were not
        // there.
        EXPECT_EQ(quads[1].m_uCharIndex, 2u);
        ExpectQuad(quads[1], 10.0f, 0.0f, 30.0f, 24.0f);
        EXPECT_EQ(quads[3].m_uCharIndex, 4u);

        std::vector<Engine::CGlyph> glyphs;
        float fWidth = 0.0f;
        // 3 for the word "a~b" that ends at the blank, with two glyphs kept, 10 + 20 = 30 wide.
        EXPECT_EQ(m_hFont->MeasureWord("a~b a", 0, glyphs, fWidth), 3u);
        EXPECT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(fWidth, 30.0f);

        // Glyph widths are not scaled; a blank without glyph counts 0.4 x the size.
        EXPECT_FLOAT_EQ(m_hFont->GetTextWidth("a b~", 0.0f), 30.0f + 9.6f);
        EXPECT_FLOAT_EQ(m_hFont->GetTextWidth("a b", 12.0f), 30.0f + 4.8f);
    }

    TEST_F(CFontTest, ClippingKeepsBreakQuadsAndCutsGlyphsWithTheirUVs)
    {
        GlyphQuadList quads(4);
        // Three 10 x 20 glyph quads side by side, then a blank quad lying right of the clip.
        quads[0] = {0.0f, 0.0f, 10.0f, 20.0f, 0.0f, 0.0f, 0.1f, 0.2f, 'a', 0};
        quads[1] = {10.0f, 0.0f, 20.0f, 20.0f, 0.1f, 0.0f, 0.2f, 0.2f, 'a', 1};
        quads[2] = {20.0f, 0.0f, 30.0f, 20.0f, 0.0f, 0.0f, 0.1f, 0.2f, 'a', 2};
        quads[3] = {40.0f, 0.0f, 50.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, ' ', 3};
        // The clip spans x 0 to 15 and y from 5 down.
        CKVFont::ClipQuads(FRect(0.0f, 5.0f, 15.0f, 100.0f), quads);
        ASSERT_EQ(quads.size(), 3u);
        ExpectQuad(quads[0], 0.0f, 5.0f, 10.0f, 20.0f);
        // Cutting 5 of the 20 pixels off the top moves V by a quarter of 0.2, to 0.05.
        EXPECT_FLOAT_EQ(quads[0].m_fTopV, 0.05f);
        ExpectQuad(quads[1], 10.0f, 5.0f, 15.0f, 20.0f);
        EXPECT_FLOAT_EQ(quads[1].m_fLeftU, 0.1f);
        // Cut at 15, halfway through 10 to 20, so U stops halfway between 0.1 and 0.2.
        EXPECT_FLOAT_EQ(quads[1].m_fRightU, 0.15f);
        // The third glyph lies wholly right of 15 and goes; the blank quad outside the clip is
        // kept unchanged.
        EXPECT_EQ(quads[2].m_uChar, ' ');
        ExpectQuad(quads[2], 40.0f, 0.0f, 50.0f, 30.0f);
    }

    TEST_F(CFontTest, ATextIsOneStripWithEachCharacterInItsColour)
    {
        Engine::CViewport* pTarget = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
        pTarget->SetName("Text");
        Engine::CTextColorRanges colors;
        colors.SetDefaultColor(s_Black);
        // Range (1, 1) colours only the 'b' at index 1.
        colors.AddRange(Engine::CTextRange(1, 1), s_Red);

        m_hFont->DrawText(FRect(0.0f, 0.0f, 1000.0f, 100.0f), "", LeftAligned, 0.0f, colors, pTarget);
        // Empty text adds nothing to the viewport's render list.
        EXPECT_TRUE(pTarget->GetRenderList().empty());
        m_hFont->DrawText(FRect(0.0f, 0.0f, 1000.0f, 100.0f), "ab", LeftAligned, 0.0f, colors, pTarget);
        // Clipped to x below 10, only 'a' survives, which gives the second draw.
        m_hFont->DrawTextClipped(FRect(0.0f, 0.0f, 1000.0f, 100.0f), FRect(0.0f, 0.0f, 10.0f, 100.0f), "ab",
                                 LeftAligned, 0.0f, colors, pTarget);
        Renderer().RenderTargets();

        const std::vector<::Test::CRecordedDraw>& draws = Renderer().m_Draws;
        ASSERT_EQ(draws.size(), 2u);
        const ::Test::CRecordedDraw& draw = draws[0];
        EXPECT_EQ(draw.m_uRenderMode, Engine::RenderMode::TriangleStrip);
        EXPECT_EQ(draw.m_strMaterial, "Glyphs");
        // Four vertices per glyph in one strip, 'a' then 'b'.
        EXPECT_EQ(draw.m_Indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        // Left top, left bottom, right top, right bottom.
        const float corners[4][4] = {{10, 0, 0.1f, 0}, {10, 24, 0.1f, 0.24f}, {30, 0, 0.3f, 0}, {30, 24, 0.3f, 0.24f}};
        for (std::uint32_t c = 0; c < 4; ++c)
        {
            // Vertices 4 to 7 are 'b' at 10 to 30 by 0 to 24; offset 0 reads the position and
            // offset 16 the texture coordinates, 0.1 to 0.3 by 0 to 0.24.
            EXPECT_FLOAT_EQ(draw.FloatsAt(4 + c, 0)[0], corners[c][0]) << c;
            EXPECT_FLOAT_EQ(draw.FloatsAt(4 + c, 0)[1], corners[c][1]) << c;
            EXPECT_FLOAT_EQ(draw.FloatsAt(4 + c, 16)[0], corners[c][2]) << c;
            EXPECT_FLOAT_EQ(draw.FloatsAt(4 + c, 16)[1], corners[c][3]) << c;
            // The first four vertices carry the default black, the last four the red of range (1,
            // 1).
            EXPECT_EQ(draw.ColourAt(c, 12), 0xFF000000u) << c;
            EXPECT_EQ(draw.ColourAt(4 + c, 12), 0xFFFF0000u) << c;
        }
        // Clipped to the first glyph.
        EXPECT_EQ(draws[1].m_Indices.size(), 4u);
    }

    TEST(CTextAlignmentTest, AlignmentsHaveTheirTextForms)
    {
        const struct
        {
            std::uint32_t uValue;
            const char* szText;
        } cases[] = {{0, "LeftAligned"}, {1, "RightAligned"}, {2, "Centered"}, {3, "Justified"}};
        for (const auto& test : cases)
        {
            EXPECT_EQ(Engine::CTextAlignment::ToString(test.uValue), test.szText);
            EXPECT_EQ(Engine::CTextAlignment::FromString(test.szText), test.uValue);
        }
        // An unknown value gives "LeftAligned", and names match with case, so "justified" also
        // gives LeftAligned.
        EXPECT_EQ(Engine::CTextAlignment::ToString(9), "LeftAligned");
        EXPECT_EQ(Engine::CTextAlignment::FromString("justified"), LeftAligned);
    }

    TEST(CTextColorRangesTest, RangesAddedFromLeftToRightAllKeepTheirColour)
    {
        Engine::CTextColorRanges colors;
        EXPECT_EQ(colors.GetDefaultColor(), Base::CColor(0.0f, 0.0f, 0.0f, 0.0f));
        colors.SetDefaultColor(s_Black);
        colors.AddRange(Engine::CTextRange(0, 2), s_Red);
        // Both ends of a range are included: (0, 2) covers 0, 1 and 2, and (5, 6) covers 5 and 6.
        colors.AddRange(Engine::CTextRange(5, 6), s_Green);
        const struct
        {
            std::uint32_t uIndex;
            Base::CColor color;
        } cases[] = {{0, s_Red}, {2, s_Red}, {3, s_Black}, {5, s_Green}, {6, s_Green}, {7, s_Black}, {100, s_Black}};
        for (const auto& test : cases)
            EXPECT_EQ(colors.GetColorAt(test.uIndex), test.color) << test.uIndex;
    }

    TEST(CTextColorRangesTest, ANewRangePaintsOnlyTheCharactersItCovers)
    {
        Engine::CTextColorRanges colors;
        colors.SetDefaultColor(s_Black);
        colors.AddRange(Engine::CTextRange(0, 9), s_Red);
        // Green over 3 to 4 splits the red range into red 0 to 2, green 3 to 4 and red 5 to 9.
        colors.AddRange(Engine::CTextRange(3, 4), s_Green);
        // Green over 8 to 12 takes 8 and 9 from red and reaches on to 12.
        colors.AddRange(Engine::CTextRange(8, 12), s_Green);
        // A range whose first index lies after its last covers nothing, so 7 stays red.
        colors.AddRange(Engine::CTextRange(7, 5), s_Black);
        const Base::CColor expected[] = {s_Red,   s_Red, s_Red,   s_Green, s_Green, s_Red, s_Red,
                                         s_Red,   s_Green, s_Green, s_Green, s_Green, s_Green, s_Black};
        for (std::uint32_t i = 0; i < 14; ++i)
            EXPECT_EQ(colors.GetColorAt(i), expected[i]) << i;
        // Ascending, without overlaps.
        const Engine::CTextColorRanges::RangeList& ranges = colors.GetRanges();
        for (std::size_t i = 1; i < ranges.size(); ++i)
            EXPECT_GT(ranges[i].m_Range.m_uFirst, ranges[i - 1].m_Range.m_uLast);
    }

    // Ranges painted in any order give each character the colour of the
    // last range that covered it, and stay ascending without overlaps.
    TEST(CTextColorRangesTest, RangesInAnyOrderPaintAsCharactersWould)
    {
        const Base::CColor colours[] = {s_Red, s_Green, s_Black};
        constexpr std::uint32_t uLength = 64;
        Engine::CTextColorRanges colors;
        const Base::CColor none(0.5f, 0.5f, 0.5f, 0.5f);
        colors.SetDefaultColor(none);
        // A plain array painted the same way is the reference; it reaches 8 past the 64 start
        // positions so characters beyond many ranges' ends are compared too.
        std::vector<Base::CColor> painted(uLength + 8, none);
        std::uint32_t uState = 12345;
        const auto next = [&uState](std::uint32_t _uBelow) {
            // A fixed linear congruential step from seed 12345, so every run paints the same 3000
            // ranges.
            uState = uState * 1103515245u + 12345u;
            return (uState >> 16) % _uBelow;
        };
        for (int iStep = 0; iStep < 3000; ++iStep)
        {
            const std::uint32_t uFirst = next(uLength);
            // Short ranges mostly, a long one now and then; some empty.
            const std::uint32_t uLast = uFirst + next(iStep % 50 == 0 ? uLength : 6) - 1;
            const Base::CColor& colour = colours[next(3)];
            colors.AddRange(Engine::CTextRange(uFirst, uLast), colour);
            for (std::uint32_t i = uFirst; i <= uLast && i < painted.size(); ++i)
                painted[i] = colour;
            for (std::uint32_t i = 0; i < painted.size(); ++i)
                ASSERT_EQ(colors.GetColorAt(i), painted[i]) << "step " << iStep << ", character " << i;
            const Engine::CTextColorRanges::RangeList& ranges = colors.GetRanges();
            for (std::size_t i = 1; i < ranges.size(); ++i)
                ASSERT_GT(ranges[i].m_Range.m_uFirst, ranges[i - 1].m_Range.m_uLast) << "step " << iStep;
        }
    }
}
