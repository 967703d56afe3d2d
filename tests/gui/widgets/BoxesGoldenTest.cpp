// Boxes through the Direct3D 9 renderer on the software device: a text box
// editing with its caret after the typed text, and a Yes/No message box
// whose Ok button stays hidden.
#include "gui/GoldenFixture.h"

#include "engine/platform/Keyboard.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"

#include <gtest/gtest.h>

namespace
{
    // Brings a GUI up against the golden renderer with the boxes' creation instructions and style,
    // and tears it down again. Start must run before a test builds widgets, and Stop must run
    // before the manager goes out of scope.
    class BoxesGoldenTest : public ::Test::CGuiGoldenFixture
    {
    protected:
        // A started GUI of the boxes' style over a blue clear colour.
        void Start(GUI::CGuiManager& _gui)
        {
            Make(::Test::s_uGoldenWidth, ::Test::s_uGoldenHeight);
            Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
            _gui.SetDefaultRenderTarget(Renderer().GetDefaultViewport());
            ASSERT_TRUE(_gui.Init());
            _gui.Activate();
            // The instructions come from a fixture file and are renamed to BoxesCCI; m_hCci keeps
            // them loaded until Stop releases them.
            m_hCci = Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>(
                m_pManager->LoadResource(FixtureFile("Boxes.kvcci.ahs", "Boxes.ahskvcci", "kvcci")));
            ASSERT_TRUE(m_hCci.IsValidHandle());
            m_pManager->RenameResource(m_hCci, "BoxesCCI");
            _gui.ChangeStyleFromFile(FixtureFile("Boxes.kviss.ahs", "Boxes.ahskviss", "kviss"));
            ASSERT_TRUE(_gui.IsStyleAvailable());
            _gui.FadeOut(0.0f, nullptr);
        }
        void Stop(GUI::CGuiManager& _gui)
        {
            // Every module is cleared, the system module too, and the handle is released before
            // Shutdown.
            for (GUI::CGuiModule* pModule : _gui.GetModules())
                pModule->Clear(true);
            _gui.GetSystemModule()->Clear(true);
            m_hCci.Release();
            _gui.Shutdown();
        }

        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> m_hCci;
    };

    TEST_F(BoxesGoldenTest, AnEditingTextBoxShowsItsCaretAfterTheText)
    {
        GUI::CGuiManager gui;
        Start(gui);
        GUI::CGuiModule* pModule = gui.CreateModule("Boxes");
        pModule->ActivateInputHandle();
        auto* pForm = new GUI::CForm(Base::CCRCString("Main"));
        pModule->AddForm(pForm);
        pForm->Show();
        // GoldenEntry is a type from the loaded instructions; the cast yields null when the
        // component is not a text box, which the next assertion catches.
        auto* pBox = Base::DynamicCast<GUI::CTextBox>(
            gui.GetComponentFactory()->CreateComponent(Base::CCRCString("GoldenEntry"), Base::CCRCString("Name")));
        ASSERT_NE(pBox, nullptr);
        pForm->AddChildOnEnd(pBox);
        pBox->BeginEdit();
        Engine::CKeyboard keyboard;
        // Each character goes through the manager as a byte, as typed input would.
        for (char c : std::string("Hay"))
            gui.OnCharacter(&keyboard, static_cast<std::uint8_t>(c));
        EXPECT_EQ(std::string(pBox->GetEditText()), "Hay");
        EXPECT_GT(pBox->GetCaretOffset(), 0.0f);

        DrawFrame(gui);
        ExpectMatchesGolden("TextBoxEditing.png");
        Stop(gui);
    }

    TEST_F(BoxesGoldenTest, AYesNoMessageBox)
    {
        GUI::CGuiManager gui;
        Start(gui);
        // Only the Yes and No captions are given, so the Ok button is expected to stay hidden.
        GUI::CMessageBox* pBox = GUI::ShowMessageBox("GoldenQuestion", "", "Sell hay?", "", "Yes", "No", "", nullptr);
        ASSERT_NE(pBox, nullptr);
        EXPECT_FALSE(pBox->GetOkButton()->IsVisible());

        DrawFrame(gui);
        ExpectMatchesGolden("MessageBoxYesNo.png");
        Stop(gui);
    }
}
