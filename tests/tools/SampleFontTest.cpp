// The generator's words, drawn in the GUI's built-in 6x13 font.
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
    const Tools::CRgba s_Ink{255, 0, 0, 255};

    // The box of the inked pixels and their number.
    struct CInked
    {
        std::int32_t m_iLeft = 1 << 30;
        std::int32_t m_iTop = 1 << 30;
        std::int32_t m_iRight = -1;
        std::int32_t m_iBottom = -1;
        std::uint32_t m_uCount = 0;
    };

    CInked InkOf(const Tools::CSampleImage& _image)
    {
        CInked inked;
        for (std::uint32_t y = 0; y < _image.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < _image.GetWidth(); ++x)
                if (_image.GetPixel(x, y).r == 255)
                {
                    ++inked.m_uCount;
                    inked.m_iLeft = std::min(inked.m_iLeft, std::int32_t(x));
                    inked.m_iTop = std::min(inked.m_iTop, std::int32_t(y));
                    inked.m_iRight = std::max(inked.m_iRight, std::int32_t(x));
                    inked.m_iBottom = std::max(inked.m_iBottom, std::int32_t(y));
                }
        return inked;
    }

    CInked Drawn(const std::string& _strText, std::int32_t _iScale)
    {
        Tools::CSampleImage image(64, 64);
        image.Fill(Tools::CRgba{0, 0, 0, 255});
        Tools::CSampleFont().Draw(image, 8, 4, _strText, s_Ink, _iScale);
        return InkOf(image);
    }

    // Each glyph stays in its 6 x 13 cell (scaled), from the corner given;
    // different letters differ and a blank draws nothing.
    TEST(SampleFontTest, GlyphsAreDrawnInsideTheirCellsAtTheirScale)
    {
        for (const std::int32_t iScale : {1, 2})
        {
            SCOPED_TRACE(iScale);
            const CInked letter = Drawn("H", iScale);
            ASSERT_GT(letter.m_uCount, 0u);
            EXPECT_GE(letter.m_iLeft, 8);
            EXPECT_GE(letter.m_iTop, 4);
            EXPECT_LT(letter.m_iRight, 8 + 6 * iScale);
            EXPECT_LT(letter.m_iBottom, 4 + 13 * iScale);
            // The vertical strokes of an H reach most of the cell's height.
            EXPECT_GE(letter.m_iBottom - letter.m_iTop + 1, 6 * iScale);

            const CInked two = Drawn("HH", iScale);
            EXPECT_EQ(two.m_uCount, 2 * letter.m_uCount);
            EXPECT_EQ(two.m_iRight, letter.m_iRight + 6 * iScale);
        }
        EXPECT_EQ(Drawn("H", 2).m_uCount, 4 * Drawn("H", 1).m_uCount);
        EXPECT_NE(Drawn("I", 1).m_uCount, Drawn("O", 1).m_uCount);
        EXPECT_EQ(Drawn(" ", 1).m_uCount, 0u);
        EXPECT_EQ(Tools::CSampleFont().GetWidth("HOLLOW", 2), 72);
    }
}
