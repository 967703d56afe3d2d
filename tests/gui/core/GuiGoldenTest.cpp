// The GUI's picture through the Direct3D 9 renderer on the software device:
// the black cover of a started GUI, then a module's form with an image and
// a text in the system font once the cover has faded out.
#include "gui/GoldenFixture.h"

#include "gui/core/ComponentCreationInstructionSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    const std::uint32_t s_uWidth = 256;
    const std::uint32_t s_uHeight = 192;

    using CGuiGoldenTest = ::Test::CGuiGoldenFixture;

    TEST_F(CGuiGoldenTest, TheCoverFadesOutOnAFormWithAnImageAndSystemText)
    {
        Make(s_uWidth, s_uHeight);
        Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
        {
            GUI::CGuiManager gui;
            Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hCci;
            ASSERT_NO_FATAL_FAILURE(StartGui(gui, "Golden", hCci));

            GUI::CGuiModule* pModule = gui.CreateModule("Golden");
            GUI::CWindow* pWindow = gui.GetComponentFactory()->CreateComponent(Base::CCRCString("GoldenForm"),
                                                                              Base::CCRCString("Main"));
            GUI::CForm* pForm = Base::DynamicCast<GUI::CForm>(pWindow);
            ASSERT_NE(pForm, nullptr);
            pModule->AddForm(pForm);
            pForm->Show();

            // Covered: every pixel black.
            DrawFrame(gui);
            std::size_t uLit = 0;
            for (std::uint32_t uPixel : BackBuffer())
                uLit += (uPixel & 0x00FFFFFFu) != 0 ? 1u : 0u;
            EXPECT_EQ(uLit, 0u);

            gui.FadeOut(0.5f, nullptr);
            gui.Update(0.25f);
            gui.Update(0.25f);
            EXPECT_FALSE(gui.GetFadeForm()->IsVisible());
            DrawFrame(gui);
            ExpectMatchesGolden("GuiGolden.png");

            pModule->Clear(true);
            hCci.Release();
            gui.Shutdown();
        }
    }
}
