// The generator's pictures: the colour their clear pixels are given.
#include "tools/sampledata/SampleImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    const Tools::CRgba s_Red{200, 30, 20, 255};
    // Half transparent: drawn, so it colours its clear neighbours too.
    const Tools::CRgba s_Blue{20, 40, 220, 128};
    const Tools::CRgba s_Clear{0, 0, 0, 0};

    // One letter a pixel: "R" red, "B" blue, "." clear (black); lower-case
    // "r" and "b", clear with that colour.
    std::vector<std::string> Letters(const Tools::CSampleImage& _image)
    {
        std::vector<std::string> rows;
        for (std::uint32_t y = 0; y < _image.GetHeight(); ++y)
        {
            std::string strRow;
            for (std::uint32_t x = 0; x < _image.GetWidth(); ++x)
            {
                const Tools::CRgba pixel = _image.GetPixel(x, y);
                const bool bClear = pixel.a == 0;
                if (pixel.r == s_Red.r && pixel.g == s_Red.g && pixel.b == s_Red.b &&
                    (bClear || pixel.a == s_Red.a))
                    strRow += bClear ? 'r' : 'R';
                else if (pixel.r == s_Blue.r && pixel.g == s_Blue.g && pixel.b == s_Blue.b &&
                         (bClear || pixel.a == s_Blue.a))
                    strRow += bClear ? 'b' : 'B';
                else if (pixel.r == 0 && pixel.g == 0 && pixel.b == 0 && bClear)
                    strRow += '.';
                else
                    strRow += '?';
            }
            rows.push_back(strRow);
        }
        return rows;
    }

    // Each clear pixel takes the colour of its nearest drawn one, counted in
    // steps to any of the eight neighbours; of two equally near, the one
    // whose colour came first in the spread, which starts from the drawn
    // pixels in reading order. The drawn pixels and every alpha stay.
    TEST(SampleImageTest, ClearPixelsTakeTheColourOfTheNearestDrawnPixel)
    {
        Tools::CSampleImage image(8, 4);
        image.Fill(s_Clear);
        image.FillRect(1, 1, 1, 1, s_Red);
        image.FillRect(2, 1, 1, 1, s_Blue);
        ASSERT_EQ(Letters(image), (std::vector<std::string>{"........", ".RB.....", "........", "........"}));
        image.BleedIntoTransparent();
        // Above and below the pair, red, the first in reading order; the
        // pixel two steps from both at (3, 3), red, reached from (2, 2).
        EXPECT_EQ(Letters(image), (std::vector<std::string>{"rrrbbbbb", "rRBbbbbb", "rrrbbbbb", "rrrrbbbb"}));

        // Nearness before order: the red pixel in the last corner, spread
        // last, colours every pixel nearer to it than to the blue one.
        Tools::CSampleImage corner(8, 4);
        corner.Fill(s_Clear);
        corner.FillRect(0, 0, 1, 1, s_Blue);
        corner.FillRect(7, 3, 1, 1, s_Red);
        corner.BleedIntoTransparent();
        EXPECT_EQ(Letters(corner), (std::vector<std::string>{"Bbbbrrrr", "bbbbrrrr", "bbbbrrrr", "bbbbrrrR"}));
    }

    TEST(SampleImageTest, APictureWithoutADrawnPixelOrWithoutAClearOneStaysAsItIs)
    {
        Tools::CSampleImage clear(4, 4);
        clear.Fill(Tools::CRgba{10, 20, 30, 0});
        clear.BleedIntoTransparent();
        Tools::CSampleImage full(4, 4);
        full.VerticalGradient(s_Red, s_Blue);
        Tools::CSampleImage bled = full;
        bled.BleedIntoTransparent();
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x)
            {
                const Tools::CRgba pixel = clear.GetPixel(x, y);
                EXPECT_EQ((std::vector<int>{pixel.r, pixel.g, pixel.b, pixel.a}), (std::vector<int>{10, 20, 30, 0}));
                const Tools::CRgba before = full.GetPixel(x, y);
                const Tools::CRgba after = bled.GetPixel(x, y);
                EXPECT_EQ((std::vector<int>{before.r, before.g, before.b, before.a}),
                          (std::vector<int>{after.r, after.g, after.b, after.a}));
            }
    }
}
