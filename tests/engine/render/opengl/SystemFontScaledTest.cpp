// The game's texts in the GUI's built-in font, drawn by both renderers on
// pictures of the 1024 x 768 the GUI is laid out for and of other sizes,
// show nothing of the glyphs beside theirs in the font image: each picture
// equals the same texts drawn from a copy of the font image in which every
// glyph stands alone, far from any other.
#include "engine/render/opengl/OpenGLFixture.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/render/Camera2D.h"
#include "engine/render/KVFont.h"
#include "engine/render/TextColorRanges.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/resources/PngLoader.h"
#include "gui/core/BuiltInGuiData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using USize = Maths::C2DSize<std::uint32_t>;

    // The size the GUI is laid out for, which its camera maps onto the
    // picture.
    const USize s_Reference(1024, 768);

    struct CCase
    {
        bool m_bOpenGL;
        USize m_Picture;
    };

    void PrintTo(const CCase& _case, std::ostream* _pStream)
    {
        *_pStream << (_case.m_bOpenGL ? "OpenGL " : "Direct3D 9 ") << _case.m_Picture.width << "x"
                  << _case.m_Picture.height;
    }

    class CSystemFontScaledTest : public ::Test::COpenGLFixture, public ::testing::WithParamInterface<CCase>
    {
    protected:
        // The built-in font as the GUI loads it (its image, its material,
        // its description through the font loader), on the current renderer.
        Engine::CTypedResourceHandle<Engine::CKVFont> LoadSystemFont()
        {
            Base::CBuffer image(GUI::BuiltInData::g_SystemFontImage, GUI::BuiltInData::g_SystemFontImageSize);
            Base::CStreamReader imageReader(&image);
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture(
                m_pManager->LoadFromStream("SystemFontTexture", imageReader, Base::CCRCString("png"), image.GetSize()));
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>("SystemFontMaterial");
            hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            hMaterial->SetTexture(hTexture);
            Base::CBuffer description(GUI::BuiltInData::g_SystemFontDescription,
                                      GUI::BuiltInData::g_SystemFontDescriptionSize);
            Base::CStreamReader descriptionReader(&description);
            return Engine::CTypedResourceHandle<Engine::CKVFont>(m_pManager->LoadFromStream(
                "SystemFont", descriptionReader, Base::CCRCString("ahsfont"), description.GetSize()));
        }

        // The same glyphs, each copied alone into a cell of a larger image
        // with four clear texels around it: no filter reaches from one glyph
        // to another there.
        Engine::CTypedResourceHandle<Engine::CKVFont> IsolatedCopy(const Engine::CKVFont& _font)
        {
            constexpr std::uint32_t uSide = 512;
            constexpr std::uint32_t uMargin = 4;
            Engine::CPngDecoder decoder;
            EXPECT_TRUE(decoder.Decode(
                Base::CBuffer(GUI::BuiltInData::g_SystemFontImage, GUI::BuiltInData::g_SystemFontImageSize),
                "SystemFontTexture"));
            const std::uint32_t uWidth = decoder.GetDesc().m_uWidth;
            const std::uint32_t uHeight = decoder.GetDesc().m_uHeight;
            const std::uint8_t* pSource = decoder.GetPixels().GetData();
            // The clear ground the built-in image has: white, transparent.
            std::vector<std::uint8_t> vTexels(std::size_t(uSide) * uSide * 4, 255);
            for (std::size_t i = 3; i < vTexels.size(); i += 4)
                vTexels[i] = 0;

            Engine::CTypedResourceHandle<Engine::CKVFont> hCopy =
                m_pManager->GetOrCreateResource<Engine::CKVFont>("Isolated.ahsfont");
            std::uint32_t uX = uMargin;
            std::uint32_t uY = uMargin;
            std::uint32_t uRowHeight = 0;
            for (std::uint32_t i = 0; i < _font.GetGlyphCount(); ++i)
            {
                Engine::CGlyph glyph = _font.GetGlyph(i);
                if (glyph.IsDrawable() && glyph.m_uMaxX <= uWidth && glyph.m_uMaxY <= uHeight)
                {
                    const std::uint32_t uGlyphWidth = glyph.m_uMaxX - glyph.m_uMinX;
                    const std::uint32_t uGlyphHeight = glyph.m_uMaxY - glyph.m_uMinY;
                    if (uX + uGlyphWidth + uMargin > uSide)
                    {
                        uX = uMargin;
                        uY += uRowHeight + uMargin;
                        uRowHeight = 0;
                    }
                    EXPECT_LE(uY + uGlyphHeight + uMargin, uSide) << "the isolated glyphs fit their image";
                    if (uY + uGlyphHeight + uMargin > uSide)
                        break;
                    for (std::uint32_t uRow = 0; uRow < uGlyphHeight; ++uRow)
                        std::copy_n(pSource + (std::size_t(glyph.m_uMinY + uRow) * uWidth + glyph.m_uMinX) * 4,
                                    std::size_t(uGlyphWidth) * 4,
                                    vTexels.begin() + static_cast<std::ptrdiff_t>(
                                                          (std::size_t(uY + uRow) * uSide + uX) * 4));
                    glyph.m_uMinX = uX;
                    glyph.m_uMinY = uY;
                    glyph.m_uMaxX = uX + uGlyphWidth;
                    glyph.m_uMaxY = uY + uGlyphHeight;
                    uX += uGlyphWidth + uMargin;
                    uRowHeight = std::max(uRowHeight, uGlyphHeight);
                }
                hCopy->AddGlyph(glyph);
            }
            hCopy->SetMaterial(MakeMaterial("IsolatedMaterial",
                                            MakeTexture("Isolated", uSide, uSide, Engine::TextureFormat::R8G8B8A8,
                                                        vTexels)));
            return hCopy;
        }
    };

    // Every character the font draws, in lines of at most _uPerLine.
    std::vector<std::string> EveryGlyph(const Engine::CKVFont& _font, std::size_t _uPerLine)
    {
        std::vector<std::string> lines(1);
        for (std::uint32_t i = 0; i < _font.GetGlyphCount(); ++i)
        {
            if (!_font.GetGlyph(i).IsDrawable())
                continue;
            if (lines.back().size() == _uPerLine)
                lines.emplace_back();
            lines.back() += static_cast<char>(_font.GetGlyph(i).m_uChar);
        }
        return lines;
    }

    // The texts, white on black, at the GUI's two font sizes (its style's
    // 13 and 26), each line a fraction of a unit further right and down
    // than a whole step, so that glyph edges fall at many places between
    // the picture's pixels. The GUI's camera shows the 1024 x 768 layout on
    // the interface viewport, which the picture's size has resized as the
    // application resizes it.
    std::vector<std::uint32_t> DrawTexts(Engine::CRenderer& _renderer, Engine::CViewport& _viewport,
                                         Engine::CKVFont& _font, const std::function<std::vector<std::uint32_t>()>& _read)
    {
        std::vector<std::pair<std::string, float>> lines;
        for (const float fSize : {26.0f, 13.0f})
        {
            for (const char* szText : {"Play", "Endless farm", "Achievements", "Quit", "Click to go on",
                                       "Welcome to Hollowmere! Marvin runs the farm:",
                                       "click a thing, he walks to it and uses it."})
                lines.emplace_back(szText, fSize);
            for (const std::string& strGlyphs : EveryGlyph(_font, fSize > 20.0f ? 40 : 80))
                lines.emplace_back(strGlyphs, fSize);
        }

        _renderer.BeginFrame();
        Engine::CCamera2D camera;
        camera.SetOriginMode(1);
        camera.SetSizeMode(0);
        camera.Apply(&_viewport);
        Engine::CTextColorRanges colours;
        colours.SetDefaultColor(Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        float fTop = 3.0f;
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const float fLeft = 5.0f + 0.37f * static_cast<float>(i);
            fTop += 0.29f;
            const float fSize = lines[i].second;
            _font.DrawText(Maths::CRect<float>(fLeft, fTop, 1020.0f, fTop + fSize), lines[i].first.c_str(), 0, fSize,
                           colours, &_viewport);
            fTop += fSize + 2.0f;
        }
        EXPECT_LT(fTop, static_cast<float>(s_Reference.height)) << "every line is on the picture";
        _renderer.RenderTargets();
        return _read();
    }

    std::vector<std::uint32_t> ReadDirect3DBackBuffer(Engine::CD3D9Renderer& _renderer)
    {
        D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
        if (_renderer.GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer) != D3D9::S_OK)
            return {};
        std::vector<std::uint32_t> vPixels = ::Test::ReadSurface(pBackBuffer);
        pBackBuffer->Release();
        return vPixels;
    }

    // The same picture of the texts from the real font and from its isolated
    // copy, every channel of every pixel within one step (the two images
    // place a glyph at other texture coordinates, whose rounding may differ
    // by that much); a glyph that shows its neighbours' edges differs by a
    // quarter to a half of the ink there.
    TEST_P(CSystemFontScaledTest, TheGamesTextsShowNothingOfTheGlyphsBesideTheirsInTheFontImage)
    {
        const CCase test = GetParam();
        // A desktop larger than every picture: the renderers keep the
        // back-buffer size asked for.
        m_Window.m_uDesktopWidth = 4096;
        m_Window.m_uDesktopHeight = 4096;
        ::Test::CFakeWindowCalls direct3DWindow;
        // Ended before the fixture ends, whatever stops the test.
        const auto endDirect3D = [this](Engine::CD3D9Renderer* _pRenderer) {
            _pRenderer->Shutdown();
            m_Application.SetRenderer(nullptr);
            delete _pRenderer;
        };
        std::unique_ptr<Engine::CD3D9Renderer, decltype(endDirect3D)> pDirect3D(nullptr, endDirect3D);
        direct3DWindow.m_uDesktopWidth = 4096;
        direct3DWindow.m_uDesktopHeight = 4096;
        Engine::CRenderer* pRenderer = nullptr;
        std::function<std::vector<std::uint32_t>()> read;
        if (test.m_bOpenGL)
        {
            OpenWindow(test.m_Picture.width, test.m_Picture.height);
            ASSERT_NE(m_pWindow, nullptr);
            m_pRenderer.reset(new Engine::CSdlOpenGLRenderer(&m_Window, SDL_GetWindowID(m_pWindow), s_Reference,
                                                             test.m_Picture, false));
            pRenderer = m_pRenderer.get();
            read = [&]() { return ReadBackBuffer(test.m_Picture.width, test.m_Picture.height); };
        }
        else
        {
            pDirect3D.reset(new Engine::CD3D9Renderer(D3D9::Direct3DCreate9(D3D9::D3D_SDK_VERSION), &direct3DWindow,
                                                      0, s_Reference, test.m_Picture, false));
            pRenderer = pDirect3D.get();
            read = [&]() { return ReadDirect3DBackBuffer(*pDirect3D); };
        }
        m_Application.SetRenderer(pRenderer);
        pRenderer->Init();
        pRenderer->Present();
        if (test.m_bOpenGL)
        {
            ASSERT_TRUE(m_GL.Load());
        }
        ASSERT_EQ(pRenderer->GetScreenSize(), test.m_Picture);

        // The interface viewport as the application makes it.
        Engine::CViewport* pViewport =
            pRenderer->CreateViewport(Maths::CRect<std::uint32_t>(0, 0, s_Reference.width, s_Reference.height));
        pViewport->OnWindowResized(pRenderer->GetScreenSize());
        pViewport->SetClearColor(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        {
            Engine::CTypedResourceHandle<Engine::CKVFont> hFont = LoadSystemFont();
            ASSERT_TRUE(hFont.IsValidHandle());
            ASSERT_GT(hFont->GetGlyphCount(), 0u);
            Engine::CTypedResourceHandle<Engine::CKVFont> hIsolated = IsolatedCopy(*hFont);

            const std::vector<std::uint32_t> vDrawn = DrawTexts(*pRenderer, *pViewport, *hFont, read);
            const std::vector<std::uint32_t> vIsolated = DrawTexts(*pRenderer, *pViewport, *hIsolated, read);
            ASSERT_EQ(vDrawn.size(), std::size_t(test.m_Picture.width) * test.m_Picture.height);
            ASSERT_EQ(vIsolated.size(), vDrawn.size());

            std::size_t uInk = 0;
            std::size_t uMarks = 0;
            for (std::size_t i = 0; i < vDrawn.size(); ++i)
            {
                if ((vIsolated[i] & 0xFFFFFFu) != 0)
                    ++uInk;
                int iWorst = 0;
                for (const int iShift : {0, 8, 16})
                    iWorst = std::max(iWorst, std::abs(::Test::Channel(vDrawn[i], iShift) -
                                                       ::Test::Channel(vIsolated[i], iShift)));
                if (iWorst > 1 && ++uMarks <= 8)
                    ADD_FAILURE() << "pixel " << i % test.m_Picture.width << ", " << i / test.m_Picture.width
                                  << " is 0x" << std::hex << vDrawn[i] << ", the glyph alone gives 0x"
                                  << vIsolated[i];
            }
            EXPECT_EQ(uMarks, 0u) << "pixels that differ";
            EXPECT_GT(uInk, 20000u) << "the texts are drawn";
        }
    }

    INSTANTIATE_TEST_SUITE_P(
        Pictures, CSystemFontScaledTest,
        ::testing::Values(CCase{false, USize(800, 600)}, CCase{false, USize(1024, 768)},
                          CCase{false, USize(1280, 700)}, CCase{false, USize(1600, 1200)},
                          CCase{true, USize(800, 600)}, CCase{true, USize(1024, 768)}, CCase{true, USize(1280, 700)},
                          CCase{true, USize(1600, 1200)}),
        [](const ::testing::TestParamInfo<CCase>& _info) {
            return std::string(_info.param.m_bOpenGL ? "OpenGL" : "Direct3D9") + "_" +
                   std::to_string(_info.param.m_Picture.width) + "x" + std::to_string(_info.param.m_Picture.height);
        });
}
