// A window of 1280 x 1024 over a 1024 x 768 back buffer, through OpenGL: the
// frame is drawn at its own size off screen and shown scaled as a whole with
// its aspect kept between black bars, and a click
// where a GUI control is seen in the window presses it.
#include "engine/render/opengl/OpenGLFixture.h"

#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/render/PresentRect.h"
#include "gui/widgets/CheckBox.h"

#include "engine/platform/SdlClick.h"
#include "gui/GuiDataScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
    using OpenGLPresentedClickTest = ::Test::COpenGLFixture;

    TEST_F(OpenGLPresentedClickTest, AControlIsPressedWhereItIsSeenAndTheBarsAreBlack)
    {
        ASSERT_NO_FATAL_FAILURE(Make(1024, 768, false, 1280, 1024));
        ASSERT_EQ(Renderer().GetScreenSize().width, 1024u);
        Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
        ::Test::CTempDir dir;
        GUI::CGuiManager gui;
        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hCci;
        ASSERT_NO_FATAL_FAILURE(
            ::Test::StartGuiWithData(gui, *m_pManager, Renderer().GetDefaultViewport(), dir, "Controls", hCci));
        GUI::CForm* pForm = ::Test::ShowForm(gui, "Controls", "ControlsForm");
        ASSERT_NE(pForm, nullptr);
        GUI::CCheckBox* pBox = Base::DynamicCast<GUI::CCheckBox>(pForm->GetChild("Music"));
        ASSERT_NE(pBox, nullptr);
        pForm->SetSize(Maths::C2DSize<float>(1024.0f, 768.0f));
        pBox->SetPosition(Maths::C2DVector<float>(800.0f, 600.0f));
        gui.FadeOut(0.0f, nullptr);

        Renderer().BeginFrame();
        Engine::CRenderTarget* pTarget = Renderer().GetDefaultViewport();
        gui.Render(pTarget);
        Renderer().RenderTargets();
        // The frame at its own size, drawn off screen, then as the window
        // shows it: the same frame scaled as a whole.
        const std::vector<std::uint32_t> picture = ReadBackBuffer(1024, 768);
        Renderer().ShowOffscreenFrame();
        const std::vector<std::uint32_t> frame = ReadBackBuffer(1280, 1024);
        auto pixel = [&frame](int _iX, int _iY) { return frame[static_cast<std::size_t>(_iY * 1280 + _iX)] | 0xFF000000u; };

        // Bars above and below, black; the picture between them.
        for (const int iX : {0, 640, 1279})
        {
            for (const int iY : {0, 31, 992, 1023})
                EXPECT_EQ(pixel(iX, iY), 0xFF000000u) << iX << ", " << iY;
        }
        const std::uint32_t uBackground = pixel(640, 100);
        EXPECT_EQ(uBackground, 0xFF336699u);
        // The box's centre (816, 616) of the back buffer is seen at
        // (1020, 802); its edges 1.25 times as far out.
        EXPECT_NE(pixel(1020, 802), uBackground);
        EXPECT_EQ(pixel(990, 772), uBackground);
        EXPECT_EQ(pixel(1050, 832), uBackground);
        // Within 2 of each channel of the picture scaled by ScalePicture:
        // nothing is drawn scaled on its own.
        std::vector<std::uint32_t> scaled(1280u * 960u);
        Engine::ScalePicture(reinterpret_cast<const std::uint8_t*>(picture.data()),
                             Maths::C2DSize<std::uint32_t>(1024, 768), 1024 * 4,
                             reinterpret_cast<std::uint8_t*>(scaled.data()), Maths::C2DSize<std::uint32_t>(1280, 960),
                             1280 * 4);
        int iWorst = 0;
        for (int iY = 0; iY < 960; ++iY)
            for (int iX = 0; iX < 1280; ++iX)
                for (const int iShift : {0, 8, 16})
                {
                    const int iShown = static_cast<int>((pixel(iX, iY + 32) >> iShift) & 0xFFu);
                    const int iScaled = static_cast<int>((scaled[static_cast<std::size_t>(iY * 1280 + iX)] >> iShift) & 0xFFu);
                    iWorst = std::max(iWorst, std::abs(iShown - iScaled));
                }
        EXPECT_LE(iWorst, 2);

        Engine::CSdlInputManager input(SDL_GetWindowID(m_pWindow));
        ::Test::RouteClicksToGui(input, m_Application, gui);
        EXPECT_FALSE(pBox->IsChecked());
        ASSERT_NO_FATAL_FAILURE(::Test::MoveAndClickThroughSdl(input, SDL_GetWindowID(m_pWindow), 1020, 802));
        EXPECT_TRUE(pBox->IsChecked());
        // Over the bottom bar the pointer stays on the picture's last row.
        ASSERT_NO_FATAL_FAILURE(::Test::MoveAndClickThroughSdl(input, SDL_GetWindowID(m_pWindow), 1020, 1010));
        EXPECT_EQ(input.GetMouse()->GetPosition().y, 767.0f);

        m_Application.SetInterfaceHandler(nullptr);
        ::Test::StopGui(gui, hCci);
    }
}
