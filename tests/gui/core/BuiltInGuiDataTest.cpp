// The built-in font draws every printable ASCII character as the 6x13 bitmap
// font of xfonts-base does, pixel for pixel; the table of the source glyphs
// is tests/data/gui/Font6x13Glyphs.txt (tools/font_glyph_table.py makes it
// from the installed font, and a test checks it is that font's).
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

    TEST(BuiltInGuiDataTest, EveryPrintableAsciiGlyphIsTheSourceFontsBitmap)
    {
        const std::map<int, Glyph> source = SourceGlyphs();
        ASSERT_EQ(source.size(), 94u) << "tests/data/gui/Font6x13Glyphs.txt";
        Engine::CPngDecoder decoder;
        ASSERT_TRUE(decoder.Decode(Base::CBuffer(GUI::BuiltInData::g_SystemFontImage,
                                                 GUI::BuiltInData::g_SystemFontImageSize),
                                   "SystemFontTexture"));
        const int iWidth = static_cast<int>(decoder.GetDesc().m_uWidth);
        const int iHeight = static_cast<int>(decoder.GetDesc().m_uHeight);
        const Base::CBuffer& pixels = decoder.GetPixels();
        const std::map<int, CRect> rects = DescribedRects();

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
}
