// A line of text drawn by the Direct3D 9 renderer on the software device,
// full screen on desktops of other sizes than the picture's: the window shows
// the 1:1 picture scaled as a whole (ScalePicture), and no texel from beside a
// glyph's rectangle in the packed font texture reaches it.
#include "engine/render/Camera2D.h"
#include "engine/render/KVFont.h"
#include "engine/render/PresentRect.h"
#include "engine/render/TextColorRanges.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/support/DummySdlWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    using USize = Maths::C2DSize<std::uint32_t>;

    class CScaledPictureTest : public ::Test::CD3D9RendererFixture, public ::testing::WithParamInterface<USize>
    {
    };

    Base::CColor FromARGB(std::uint32_t _uARGB)
    {
        Base::CColor colour;
        colour.FromARGB(_uARGB);
        return colour;
    }

    constexpr std::uint32_t s_uBackground = 0xFF203040u;
    constexpr std::uint32_t s_uLit = 0xFFFFFFFFu;

    // Glyphs packed edge to edge in 8 x 8 cells, as font textures pack them:
    // 'I' a bar in the middle of its cell, 'L' a bar on its cell's left edge
    // (the column right beside 'I') and a foot; the row of cells above them
    // is lit along its bottom edge, right over the glyphs' top rows. A glyph
    // drawn scaled from this texture shows any of those neighbours it reaches.
    std::vector<std::uint32_t> GlyphTexture()
    {
        std::vector<std::uint32_t> texels(32 * 32, 0x00FFFFFFu);
        auto light = [&](int _iX, int _iY) { texels[static_cast<std::size_t>(_iY * 32 + _iX)] = s_uLit; };
        for (int x = 0; x < 32; ++x)
            light(x, 7);
        for (int y = 8; y < 16; ++y)
        {
            light(3, y);
            light(4, y);
            light(8, y);
            light(15, y);
        }
        for (int x = 8; x < 14; ++x)
            light(x, 15);
        return texels;
    }

    // The line at its place in the 1024 x 768 picture, through a camera that
    // maps the picture onto the default viewport as the game's does.
    void DrawLine(Engine::CD3D9Renderer& _renderer, Engine::CKVFont& _font)
    {
        Engine::CViewport* pViewport = _renderer.GetDefaultViewport();
        pViewport->SetClearColor(FromARGB(s_uBackground));
        _renderer.BeginFrame();
        Engine::CCamera2D camera;
        camera.Apply(pViewport);
        Engine::CTextColorRanges colours;
        colours.SetDefaultColor(FromARGB(s_uLit));
        _font.DrawText(Maths::CRect<float>(301.0f, 203.0f, 700.0f, 260.0f), "IL LI IILL LIL", 0, 0.0f, colours,
                       pViewport);
        _renderer.RenderTargets();
    }

    std::uint8_t Channel(std::uint32_t _uPixel, int _iShift)
    {
        return static_cast<std::uint8_t>((_uPixel >> _iShift) & 0xFFu);
    }

    // The screen size, and the 1:1 picture scaled by ScalePicture into the
    // part of the screen that shows it, black bars around it, compared with
    // what the window shows: every channel within one step (the tolerance);
    // a pixel whose centre lies more than one picture pixel from every text
    // pixel of the 1:1 picture shows exactly the background.
    TEST_P(CScaledPictureTest, FullScreenTextIsTheOneToOnePictureScaledAndNothingBesideItsGlyphs)
    {
        const USize screen = GetParam();
        {
            ::Test::CDummySdlWindow window(static_cast<int>(screen.width), static_cast<int>(screen.height));
            ASSERT_NE(window.Get(), nullptr);
            Make(1024, 768, false, D3D9::CSoftwareDeviceOptions(), window.GetID());
            Engine::CTypedResourceHandle<Engine::CKVFont> hFont =
                m_pManager->GetOrCreateResource<Engine::CKVFont>("Scaled.ahsfont");
            hFont->SetMaterial(MakeMaterial("ScaledGlyphs", MakeTexture("ScaledGlyphs", 32, 32, GlyphTexture())));
            Engine::CGlyph glyph;
            glyph.m_uChar = 'I';
            glyph.m_uMinX = 0;
            glyph.m_uMinY = 8;
            glyph.m_uMaxX = 8;
            glyph.m_uMaxY = 16;
            hFont->AddGlyph(glyph);
            glyph.m_uChar = 'L';
            glyph.m_uMinX = 8;
            glyph.m_uMaxX = 16;
            hFont->AddGlyph(glyph);

            // The 1:1 picture, in a window of its own size.
            Renderer().Present();
            DrawLine(Renderer(), *hFont);
            Renderer().Present();
            const std::vector<std::uint32_t> picture = ReadBackBuffer();
            ASSERT_EQ(picture.size(), 1024u * 768u);

            // Full screen on a desktop of the screen's size: the screen, as
            // the window shows it.
            m_Window.m_uDesktopWidth = screen.width;
            m_Window.m_uDesktopHeight = screen.height;
            Renderer().SetFullscreen(true);
            Renderer().Present();
            DrawLine(Renderer(), *hFont);
            Renderer().Present();
            // Waits until the device's drawing thread has shown the frame.
            ReadBackBuffer();

            const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(screen, USize(1024, 768));
            const USize shownSize(static_cast<std::uint32_t>(shown.right - shown.left),
                                  static_cast<std::uint32_t>(shown.bottom - shown.top));
            std::vector<std::uint32_t> expected(std::size_t(shownSize.width) * shownSize.height);
            Engine::ScalePicture(reinterpret_cast<const std::uint8_t*>(picture.data()), USize(1024, 768), 1024 * 4,
                                 reinterpret_cast<std::uint8_t*>(expected.data()), shownSize,
                                 std::size_t(shownSize.width) * 4);

            // Text pixels of the 1:1 picture, and whether a screen pixel's
            // centre lies within one picture pixel of one.
            auto isText = [&](std::int64_t _iX, std::int64_t _iY) {
                return _iX >= 0 && _iY >= 0 && _iX < 1024 && _iY < 768 &&
                       picture[static_cast<std::size_t>(_iY * 1024 + _iX)] != s_uBackground;
            };
            auto nearText = [&](std::uint32_t _uX, std::uint32_t _uY) {
                // The centre in picture pixels, whose centres lie at n + 1/2.
                const double dX = (_uX + 0.5) * 1024.0 / shownSize.width;
                const double dY = (_uY + 0.5) * 768.0 / shownSize.height;
                for (std::int64_t iY = static_cast<std::int64_t>(dY) - 2; iY <= static_cast<std::int64_t>(dY) + 2; ++iY)
                    for (std::int64_t iX = static_cast<std::int64_t>(dX) - 2; iX <= static_cast<std::int64_t>(dX) + 2;
                         ++iX)
                        if (isText(iX, iY) && std::abs(iX + 0.5 - dX) <= 1.0 && std::abs(iY + 0.5 - dY) <= 1.0)
                            return true;
                return false;
            };

            std::size_t uOffTolerance = 0;
            std::size_t uStray = 0;
            std::size_t uTextPixels = 0;
            for (std::uint32_t uY = 0; uY < screen.height; ++uY)
            {
                for (std::uint32_t uX = 0; uX < screen.width; ++uX)
                {
                    const std::uint32_t uActual = window.Pixel(static_cast<int>(uX), static_cast<int>(uY)) | 0xFF000000u;
                    const bool bInside = static_cast<std::int32_t>(uX) >= shown.left &&
                                         static_cast<std::int32_t>(uX) < shown.right &&
                                         static_cast<std::int32_t>(uY) >= shown.top &&
                                         static_cast<std::int32_t>(uY) < shown.bottom;
                    if (!bInside)
                    {
                        if (uActual != 0xFF000000u && ++uOffTolerance <= 5)
                            ADD_FAILURE() << "bar pixel " << uX << ", " << uY << " is 0x" << std::hex << uActual;
                        continue;
                    }
                    const std::uint32_t uPictureX = uX - static_cast<std::uint32_t>(shown.left);
                    const std::uint32_t uPictureY = uY - static_cast<std::uint32_t>(shown.top);
                    const std::uint32_t uExpected =
                        expected[std::size_t(uPictureY) * shownSize.width + uPictureX] | 0xFF000000u;
                    bool bWithin = true;
                    for (int iShift : {0, 8, 16})
                        bWithin = bWithin && std::abs(Channel(uActual, iShift) - Channel(uExpected, iShift)) <= 1;
                    if (!bWithin && ++uOffTolerance <= 5)
                        ADD_FAILURE() << "pixel " << uX << ", " << uY << " is 0x" << std::hex << uActual
                                      << ", the scaled picture has 0x" << uExpected;
                    if (uActual != s_uBackground)
                        ++uTextPixels;
                    if (uActual != s_uBackground && !nearText(uPictureX, uPictureY) && ++uStray <= 5)
                        ADD_FAILURE() << "stray mark at " << uX << ", " << uY << ": 0x" << std::hex << uActual;
                }
            }
            EXPECT_EQ(uOffTolerance, 0u);
            EXPECT_EQ(uStray, 0u);
            EXPECT_GT(uTextPixels, 200u) << "the text is drawn";
        }
    }

    INSTANTIATE_TEST_SUITE_P(Screens, CScaledPictureTest,
                             ::testing::Values(USize(1280, 1024), USize(1920, 1080), USize(800, 600), USize(1366, 768)),
                             [](const ::testing::TestParamInfo<USize>& _info) {
                                 return std::to_string(_info.param.width) + "x" + std::to_string(_info.param.height);
                             });
}
