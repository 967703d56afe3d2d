// Controls through the Direct3D 9 renderer on the software device: a check
// box before and after a click (its image part takes the checked variant of
// its style class) and a gauge at a quarter with its percent caption.
#include "gui/GoldenFixture.h"

#include "engine/platform/Mouse.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using ControlsGoldenTest = ::Test::CGuiGoldenFixture;
    const std::uint32_t s_uWidth = ::Test::s_uGoldenWidth;
    const std::uint32_t s_uHeight = ::Test::s_uGoldenHeight;

    TEST_F(ControlsGoldenTest, ACheckBoxBeforeAndAfterAClickAndAGaugeAtAQuarter)
    {
        Make(s_uWidth, s_uHeight);
        Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
        GUI::CGuiManager gui;
        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hCci;
        ASSERT_NO_FATAL_FAILURE(StartGui(gui, "Controls", hCci));

        GUI::CGuiModule* pModule = gui.CreateModule("Controls");
        pModule->ActivateInputHandle();
        GUI::CForm* pForm = Base::DynamicCast<GUI::CForm>(
            gui.GetComponentFactory()->CreateComponent(Base::CCRCString("ControlsForm"), Base::CCRCString("Main")));
        ASSERT_NE(pForm, nullptr);
        pModule->AddForm(pForm);
        pForm->Show();
        GUI::CCheckBox* pBox = Base::DynamicCast<GUI::CCheckBox>(pForm->GetChild("Music"));
        GUI::CGauge* pGauge = Base::DynamicCast<GUI::CGauge>(pForm->GetChild("Health"));
        ASSERT_NE(pBox, nullptr);
        ASSERT_NE(pGauge, nullptr);
        // The template's value came before the bar had its size: the game
        // sets it again once the gauge is built.
        pGauge->SetValue(0.25f);
        EXPECT_EQ(pGauge->GetImageComponent()->GetWidth(), 24.0f);
        EXPECT_EQ(std::string(pGauge->GetTextComponent()->GetText()), "25 %");

        gui.FadeOut(0.0f, nullptr);
        DrawFrame(gui);
        ExpectMatchesGolden("ControlsBefore.png");

        Engine::CMouse mouse;
        mouse.SetPosition(Maths::C2DVector<float>(30.0f, 30.0f));
        gui.OnMouseMoved(&mouse, Maths::C2DVector<float>(0.0f, 0.0f));
        gui.OnMouseButtonPressed(&mouse, Engine::MouseButton::LeftButton);
        gui.OnMouseButtonReleased(&mouse, Engine::MouseButton::LeftButton);
        EXPECT_TRUE(pBox->IsChecked());
        // Away again, so that only the checked look remains.
        mouse.SetPosition(Maths::C2DVector<float>(100.0f, 20.0f));
        gui.OnMouseMoved(&mouse, Maths::C2DVector<float>(70.0f, -10.0f));
        DrawFrame(gui);
        ExpectMatchesGolden("ControlsAfter.png");

        pModule->Clear(true);
        hCci.Release();
        gui.Shutdown();
    }
}
