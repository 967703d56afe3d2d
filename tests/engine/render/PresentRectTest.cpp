// Where a frame is shown in a window of another size, and which back-buffer
// pixel a window pixel stands for: the one computation both renderers
// present through and the platform layer maps the pointer through.
#include "engine/render/PresentRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    using Size = Maths::C2DSize<std::uint32_t>;
    using Point = Maths::C2DVector<std::int32_t>;

    struct CWindowCase
    {
        const char* m_szWhat;
        Size m_Window;
        // The picture: left, top, right, bottom.
        std::int32_t m_aiShown[4];
        // Window pixels and the back-buffer pixels they stand for.
        Point m_aWindow[5];
        Point m_aBackBuffer[5];
    };

    // A 1024 x 768 back buffer in a window wider than its aspect, taller
    // than it, and of its own size.
    const CWindowCase s_aCases[] = {
        {"wider: bars left and right",
         Size(1600, 900),
         {200, 0, 1400, 900},
         // Picture corners, the centre, a bar (held at the left edge), past
         // the bottom right of the window (held at the far corner).
         {Point(200, 0), Point(1399, 899), Point(800, 450), Point(10, 300), Point(1700, 1000)},
         {Point(0, 0), Point(1023, 767), Point(512, 384), Point(0, 256), Point(1023, 767)}},
        {"taller: bars above and below",
         Size(1280, 1024),
         {0, 32, 1280, 992},
         {Point(0, 32), Point(1279, 991), Point(640, 512), Point(640, 5), Point(-20, 1010)},
         {Point(0, 0), Point(1023, 767), Point(512, 384), Point(512, 0), Point(0, 767)}},
        {"equal: no bars, every pixel its own",
         Size(1024, 768),
         {0, 0, 1024, 768},
         {Point(0, 0), Point(1023, 767), Point(512, 384), Point(37, 701), Point(2000, -3)},
         {Point(0, 0), Point(1023, 767), Point(512, 384), Point(37, 701), Point(1023, 0)}},
    };

    TEST(PresentRectTest, PictureAndPointerAgreeInAWiderATallerAndAnEqualWindow)
    {
        const Size backBuffer(1024, 768);
        for (const CWindowCase& testCase : s_aCases)
        {
            SCOPED_TRACE(testCase.m_szWhat);
            const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(testCase.m_Window, backBuffer);
            EXPECT_EQ(shown.left, testCase.m_aiShown[0]);
            EXPECT_EQ(shown.top, testCase.m_aiShown[1]);
            EXPECT_EQ(shown.right, testCase.m_aiShown[2]);
            EXPECT_EQ(shown.bottom, testCase.m_aiShown[3]);
            for (int i = 0; i < 5; ++i)
            {
                const Point mapped = Engine::WindowToBackBuffer(testCase.m_aWindow[i], testCase.m_Window, backBuffer);
                EXPECT_EQ(mapped.x, testCase.m_aBackBuffer[i].x) << "point " << i;
                EXPECT_EQ(mapped.y, testCase.m_aBackBuffer[i].y) << "point " << i;
            }
        }
    }

    TEST(PresentRectTest, EveryWindowPixelOfThePictureLandsOnTheBackBufferPixelDrawnThere)
    {
        // A scaled-down picture too: window pixel x shows back-buffer pixel
        // floor((x - left + 0.5) * 1024 / shown width), as a nearest blit does.
        for (const Size window : {Size(1280, 1024), Size(800, 450), Size(333, 700)})
        {
            const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(window, Size(1024, 768));
            const std::int32_t iWidth = shown.right - shown.left;
            for (std::int32_t x = shown.left; x < shown.right; ++x)
            {
                const std::int32_t iExpected =
                    static_cast<std::int32_t>((2 * static_cast<std::int64_t>(x - shown.left) + 1) * 1024 / (2 * iWidth));
                ASSERT_EQ(Engine::WindowToBackBuffer(Point(x, shown.top), window, Size(1024, 768)).x, iExpected)
                    << window.width << "x" << window.height << " at " << x;
            }
        }
    }

    TEST(PresentRectTest, AnEmptySizeShowsNothingAndLeavesThePointerAlone)
    {
        for (const auto& [window, backBuffer] : {std::pair<Size, Size>{Size(0, 0), Size(1024, 768)},
                                                 std::pair<Size, Size>{Size(1280, 1024), Size(0, 768)}})
        {
            const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(window, backBuffer);
            EXPECT_EQ(shown.right - shown.left, 0);
            EXPECT_EQ(Engine::WindowToBackBuffer(Point(17, 23), window, backBuffer).x, 17);
            EXPECT_EQ(Engine::WindowToBackBuffer(Point(17, 23), window, backBuffer).y, 23);
        }
    }

    // A row of pixels whose blue byte is given, the others 0x10, 0x20, 0xFF
    // (each byte filtered alike), scaled to the width; the blue bytes read.
    std::vector<int> ScaledRow(const std::vector<int>& _vBlue, std::uint32_t _uWidth, std::uint32_t _uRows = 1)
    {
        std::vector<std::uint32_t> source;
        for (int iBlue : _vBlue)
            source.push_back(0xFF201000u | static_cast<std::uint32_t>(iBlue));
        std::vector<std::uint32_t> scaled(std::size_t(_uWidth) * _uRows, 0u);
        Engine::ScalePicture(reinterpret_cast<const std::uint8_t*>(source.data()),
                             Size(static_cast<std::uint32_t>(source.size()), 1), source.size() * 4,
                             reinterpret_cast<std::uint8_t*>(scaled.data()), Size(_uWidth, _uRows), _uWidth * 4);
        std::vector<int> blue;
        for (std::uint32_t uPixel : scaled)
        {
            EXPECT_EQ(uPixel & 0xFFFFFF00u, 0xFF201000u) << "bytes that are alike stay";
            blue.push_back(static_cast<int>(uPixel & 0xFFu));
        }
        return blue;
    }

    // Each pixel blends the two source pixels around the point its centre
    // maps to, the edges clamped: a source pixel's centre at n + 1/2.
    TEST(PresentRectTest, ScalingBlendsTheSourcePixelsAroundEachCentre)
    {
        struct SCase
        {
            const char* m_szWhat;
            std::vector<int> m_Source;
            std::uint32_t m_uWidth;
            std::vector<int> m_Expected;
        };
        const SCase cases[] = {
            {"the same size, copied", {0, 64, 128, 192, 255}, 5, {0, 64, 128, 192, 255}},
            {"twice as wide: quarters, the edges clamped", {0, 64, 128, 192}, 8, {0, 16, 48, 80, 112, 144, 176, 192}},
            {"half as wide: the middle of each pair", {0, 100, 200, 50}, 2, {50, 125}},
            {"1.25 times: a lit pixel reaches its neighbours only", {0, 0, 0, 255, 0, 0, 0, 0}, 10,
             {0, 0, 0, 75, 230, 25, 0, 0, 0, 0}},
            {"more than four pixels, as the wide loop takes them", {10, 20, 30, 40, 50, 60, 70, 80, 90}, 18,
             {10, 12, 17, 22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72, 77, 82, 87, 90}},
        };
        for (const SCase& test : cases)
            EXPECT_EQ(ScaledRow(test.m_Source, test.m_uWidth), test.m_Expected) << test.m_szWhat;
        // Rows alike: every row of a taller picture is the scaled row.
        const std::vector<int> tall = ScaledRow({0, 64, 128, 192}, 8, 3);
        EXPECT_EQ(std::vector<int>(tall.begin() + 16, tall.end()), (std::vector<int>{0, 16, 48, 80, 112, 144, 176, 192}));
    }
}
