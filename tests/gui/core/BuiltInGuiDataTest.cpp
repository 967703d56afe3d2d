// The built-in font draws every printable ASCII character as the 6x13 bitmap
// font of xfonts-base does, pixel for pixel; the table of the source glyphs
// is tests/data/gui/Font6x13Glyphs.txt (tools/font_glyph_table.py makes it
// from the installed font, and a test checks it is that font's), and no
// glyph's rectangle has ink beside it that a filter could reach.
#include "gui/core/BuiltInGuiData.h"

#include "base/Buffer.h"
#include "engine/resources/PngLoader.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Glyph = std::vector<std::string>;

    struct CRect
    {
        int m_iMinX = 0;
        int m_iMinY = 0;
        int m_iMaxX = 0;
        int m_iMaxY = 0;
    };

    // The glyph rectangles of the built-in font's description.
    std::map<int, CRect> DescribedRects()
    {
        const std::string strText(reinterpret_cast<const char*>(GUI::BuiltInData::g_SystemFontDescription),
                                  GUI::BuiltInData::g_SystemFontDescriptionSize);
        static const std::regex s_Char("Char ([0-9]+)\\s*\\{\\s*RectMin ([0-9]+) ([0-9]+)\\s*RectMax ([0-9]+) ([0-9]+)");
        std::map<int, CRect> rects;
        for (std::sregex_iterator it(strText.begin(), strText.end(), s_Char), end; it != end; ++it)
            rects[std::stoi((*it)[1])] =
                CRect{std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])};
        return rects;
    }

    // The source glyphs by code, 13 rows of 6 pixels each.
    std::map<int, Glyph> SourceGlyphs()
    {
        std::istringstream table(::Test::ReadWholeFile(::Test::SourceRoot() + "/tests/data/gui/Font6x13Glyphs.txt"));
        std::map<int, Glyph> glyphs;
        std::string strLine;
        int iCode = -1;
        while (std::getline(table, strLine))
        {
            if (strLine.compare(0, 5, "Char ") == 0)
                iCode = std::stoi(strLine.substr(5));
            else if (iCode >= 0)
                glyphs[iCode].push_back(strLine);
        }
        return glyphs;
    }

    // The built-in font image, decoded, and the glyph rectangles of the
    // font's description.
    struct CFontImage
    {
        Engine::CPngDecoder m_Decoder;
        int m_iWidth = 0;
        int m_iHeight = 0;
        std::map<int, CRect> m_Rects;

        ::testing::AssertionResult Load()
        {
            if (!m_Decoder.Decode(
                    Base::CBuffer(GUI::BuiltInData::g_SystemFontImage, GUI::BuiltInData::g_SystemFontImageSize),
                    "SystemFontTexture"))
                return ::testing::AssertionFailure() << "the built-in font image cannot be decoded";
            m_iWidth = static_cast<int>(m_Decoder.GetDesc().m_uWidth);
            m_iHeight = static_cast<int>(m_Decoder.GetDesc().m_uHeight);
            m_Rects = DescribedRects();
            return ::testing::AssertionSuccess();
        }
        const Base::CBuffer& GetPixels() const { return m_Decoder.GetPixels(); }
    };

    TEST(BuiltInGuiDataTest, EveryPrintableAsciiGlyphIsTheSourceFontsBitmap)
    {
        const std::map<int, Glyph> source = SourceGlyphs();
        ASSERT_EQ(source.size(), 94u) << "tests/data/gui/Font6x13Glyphs.txt";
        CFontImage image;
        ASSERT_TRUE(image.Load());
        const int iWidth = image.m_iWidth;
        const int iHeight = image.m_iHeight;
        const Base::CBuffer& pixels = image.GetPixels();
        const std::map<int, CRect>& rects = image.m_Rects;

        // The characters without a visible glyph: absent, or a single point.
        const std::vector<int> absent = {92, 124};
        const std::vector<int> blank = {35, 36, 37, 38, 91, 93, 94};
        int iCompared = 0;
        for (int iCode = 33; iCode <= 126; ++iCode)
        {
            SCOPED_TRACE("character " + std::to_string(iCode) + " '" + std::string(1, static_cast<char>(iCode)) + "'");
            const auto it = rects.find(iCode);
            if (std::find(absent.begin(), absent.end(), iCode) != absent.end())
            {
                EXPECT_EQ(it, rects.end());
                continue;
            }
            ASSERT_NE(it, rects.end());
            const CRect& rect = it->second;
            if (std::find(blank.begin(), blank.end(), iCode) != blank.end())
            {
                EXPECT_TRUE(rect.m_iMinX == rect.m_iMaxX && rect.m_iMinY == rect.m_iMaxY);
                continue;
            }
            ASSERT_EQ(rect.m_iMaxX - rect.m_iMinX, 6);
            ASSERT_EQ(rect.m_iMaxY - rect.m_iMinY, 13);
            ASSERT_LE(rect.m_iMaxX, iWidth);
            ASSERT_LE(rect.m_iMaxY, iHeight);
            Glyph drawn;
            for (int y = rect.m_iMinY; y < rect.m_iMaxY; ++y)
            {
                std::string strRow;
                for (int x = rect.m_iMinX; x < rect.m_iMaxX; ++x)
                    strRow += pixels[static_cast<std::uint32_t>((y * iWidth + x) * 4 + 3)] != 0 ? '#' : '.';
                drawn.push_back(strRow);
            }
            EXPECT_EQ(drawn, source.at(iCode));
            ++iCompared;
        }
        EXPECT_EQ(iCompared, 94 - 9);
    }

    // A glyph drawn at another scale than its pixels is filtered from its
    // rectangle and the texels right around it: those must be the clear
    // ground (white, transparent), never a neighbour's ink. Beyond the
    // image's edge the sampler repeats the glyph's own edge.
    TEST(BuiltInGuiDataTest, EveryGlyphIsRingedByClearTexels)
    {
        CFontImage image;
        ASSERT_TRUE(image.Load());
        ASSERT_EQ(image.m_Rects.size(), 160u);
        const Base::CBuffer& pixels = image.GetPixels();
        int iRinged = 0;
        for (const auto& [iCode, rect] : image.m_Rects)
        {
            if (rect.m_iMaxX <= rect.m_iMinX || rect.m_iMaxY <= rect.m_iMinY)
                continue;
            SCOPED_TRACE("character " + std::to_string(iCode));
            int iInked = 0;
            for (int y = std::max(rect.m_iMinY - 1, 0); y <= std::min(rect.m_iMaxY, image.m_iHeight - 1); ++y)
                for (int x = std::max(rect.m_iMinX - 1, 0); x <= std::min(rect.m_iMaxX, image.m_iWidth - 1); ++x)
                {
                    const bool bInside =
                        x >= rect.m_iMinX && x < rect.m_iMaxX && y >= rect.m_iMinY && y < rect.m_iMaxY;
                    const std::uint32_t uAt = static_cast<std::uint32_t>((y * image.m_iWidth + x) * 4);
                    const bool bClear = pixels[uAt] == 255 && pixels[uAt + 1] == 255 && pixels[uAt + 2] == 255 &&
                                        pixels[uAt + 3] == 0;
                    if (!bInside && !bClear && ++iInked <= 3)
                        ADD_FAILURE() << "texel " << x << ", " << y << " beside the glyph is not clear";
                }
            ++iRinged;
        }
        EXPECT_EQ(iRinged, 160 - 7);
    }
}
