// A window of 1280 x 1024 over a 1024 x 768 back buffer, on the software
// device: the frame is shown scaled with its aspect kept between black bars,
// and a click where a GUI control is seen in the window presses it.
#include "gui/GoldenFixture.h"

#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/render/PresentRect.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/CheckBox.h"

#include "engine/platform/SdlClick.h"
#include "engine/support/DummySdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    constexpr int s_iWindowWidth = 1280;
    constexpr int s_iWindowHeight = 1024;

    using PresentedFrameClickTest = ::Test::CGuiGoldenFixture;

    TEST_F(PresentedFrameClickTest, AControlIsPressedWhereItIsSeenAndTheBarsAreBlack)
    {
        ::Test::CDummySdlWindow window(s_iWindowWidth, s_iWindowHeight);
        ASSERT_NE(window.Get(), nullptr);
        Make(1024, 768, false, D3D9::CSoftwareDeviceOptions(), window.GetID());
        // The window mode's device reset, which the first frame carries out.
        Renderer().Present();
        Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
        GUI::CGuiManager gui;
        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hCci;
        ASSERT_NO_FATAL_FAILURE(StartGui(gui, "Controls", hCci));
        GUI::CForm* pForm = ::Test::ShowForm(gui, "Controls", "ControlsForm");
        ASSERT_NE(pForm, nullptr);
        GUI::CCheckBox* pBox = Base::DynamicCast<GUI::CCheckBox>(pForm->GetChild("Music"));
        ASSERT_NE(pBox, nullptr);
        // Far from the corner, where window and back-buffer pixels differ most.
        pForm->SetSize(Maths::C2DSize<float>(1024.0f, 768.0f));
        pBox->SetPosition(Maths::C2DVector<float>(800.0f, 600.0f));
        gui.FadeOut(0.0f, nullptr);

        Engine::CSdlInputManager input(window.GetID());
        ::Test::RouteClicksToGui(input, m_Application, gui);

        // What the window showed before: the bars must not keep it.
        SDL_Surface* pSurface = SDL_GetWindowSurface(window.Get());
        ASSERT_NE(pSurface, nullptr);
        SDL_FillRect(pSurface, nullptr, SDL_MapRGB(pSurface->format, 255, 255, 255));
        DrawFrame(gui);
        Renderer().Present();
        // A read-back waits until the device's drawing thread has drawn the
        // frame and shown it in the window.
        ReadBackBuffer();

        // The picture fills the width; bars above and below.
        const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(
            Maths::C2DSize<std::uint32_t>(s_iWindowWidth, s_iWindowHeight), Maths::C2DSize<std::uint32_t>(1024, 768));
        ASSERT_EQ(shown.top, 32);
        ASSERT_EQ(shown.bottom, 992);
        for (const int iX : {0, 640, 1279})
        {
            for (const int iY : {0, 31, 992, 1023})
                EXPECT_EQ(window.Pixel(iX, iY), 0xFF000000u) << iX << ", " << iY;
        }
        const std::uint32_t uBackground = window.Pixel(640, 100);
        EXPECT_EQ(uBackground, 0xFF336699u);

        // The box is seen 1.25 times as large, 32 pixels lower: its centre
        // (816, 616) is drawn around (1020, 802) in the window. Each window
        // pixel over it blends the back-buffer pixels around the one the
        // pointer mapping gives for it: every channel lies within theirs.
        const std::vector<std::uint32_t> backBuffer = BackBuffer();
        for (int iY = 780; iY < 830; iY += 7)
        {
            for (int iX = 995; iX < 1045; iX += 7)
            {
                const Maths::C2DVector<std::int32_t> mapped = Engine::WindowToBackBuffer(
                    Maths::C2DVector<std::int32_t>(iX, iY),
                    Maths::C2DSize<std::uint32_t>(s_iWindowWidth, s_iWindowHeight),
                    Maths::C2DSize<std::uint32_t>(1024, 768));
                for (const int iShift : {0, 8, 16})
                {
                    std::uint32_t uLow = 255;
                    std::uint32_t uHigh = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            const std::uint32_t uChannel =
                                (backBuffer[static_cast<std::size_t>((mapped.y + dy) * 1024 + mapped.x + dx)] >>
                                 iShift) &
                                0xFFu;
                            uLow = std::min(uLow, uChannel);
                            uHigh = std::max(uHigh, uChannel);
                        }
                    const std::uint32_t uShown = (window.Pixel(iX, iY) >> iShift) & 0xFFu;
                    EXPECT_TRUE(uShown >= uLow && uShown <= uHigh) << iX << ", " << iY;
                }
            }
        }
        ASSERT_NE(window.Pixel(1020, 802), uBackground);

        // A click where the box is seen presses it.
        EXPECT_FALSE(pBox->IsChecked());
        ASSERT_NO_FATAL_FAILURE(::Test::MoveAndClickThroughSdl(input, window.GetID(), 1020, 802));
        EXPECT_TRUE(pBox->IsChecked());
        // Where the back buffer has the box, but the window does not show it,
        // nothing is pressed.
        ASSERT_NO_FATAL_FAILURE(::Test::MoveAndClickThroughSdl(input, window.GetID(), 816, 616));
        EXPECT_TRUE(pBox->IsChecked());
        EXPECT_EQ(input.GetMouse()->GetPosition().x, 653.0f);
        EXPECT_EQ(input.GetMouse()->GetPosition().y, 467.0f);

        m_Application.SetInterfaceHandler(nullptr);
        ::Test::StopGui(gui, hCci);
    }
}
