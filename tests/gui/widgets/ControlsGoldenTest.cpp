// Controls through the Direct3D 9 renderer on the software device: a check
// box before and after a click (its image part takes the checked variant of
// its style class) and a gauge at a quarter with its percent caption.
#include "gui/GuiManagerFixture.h"

#include "base/StreamWriter.h"
#include "engine/platform/Mouse.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/ResourceFileHeader.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    const std::uint32_t s_uWidth = 128;
    const std::uint32_t s_uHeight = 96;

    class ControlsGoldenTest : public ::Test::CD3D9RendererFixture
    {
    protected:
        // The committed AHS text of tests/data/gui, given its file header in
        // the temporary folder.
        Base::CFileName FixtureFile(const std::string& _strSource, const std::string& _strName,
                                    const std::string& _strType)
        {
            const std::string strText =
                ::Test::ReadWholeFile(::Test::SourceRoot() + "/tests/data/gui/" + _strSource);
            EXPECT_FALSE(strText.empty()) << _strSource;
            Engine::CResourceFileHeader header(false);
            header.SetBinary(false);
            header.SetTag("ahs");
            header.SetName(_strType);
            header.SetDataVersion(1);
            header.SetDataLength(static_cast<std::uint32_t>(strText.size()));
            header.SetDataCRC(Base::CCRC32(strText.data(), static_cast<std::uint32_t>(strText.size())));
            Base::CBuffer buffer;
            {
                Base::CStreamWriter writer(&buffer);
                header.Write(writer);
                writer.Flush();
            }
            ::Test::WriteWholeFile(
                m_Dir.File(_strName),
                std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()) + strText);
            return Base::CFileName(m_Dir.File(_strName));
        }

        void DrawFrame(GUI::CGuiManager& _gui)
        {
            Renderer().BeginFrame();
            Engine::CRenderTarget* pTarget = Renderer().GetDefaultViewport();
            _gui.Render(pTarget);
            Renderer().RenderTargets();
        }

        // Compares the back buffer exactly with the image of tests/data/gui;
        // with HM_UPDATE_GOLDEN set the image is written instead.
        void ExpectMatchesGolden(const std::string& _strImage)
        {
            const std::string strGolden = ::Test::SourceRoot() + "/tests/data/gui/" + _strImage;
            D3D9::IDirect3DSurface9* pBackBuffer = nullptr;
            ASSERT_EQ(Renderer().GetDevice()->GetBackBuffer(0, 0, D3D9::D3DBACKBUFFER_TYPE_MONO, &pBackBuffer),
                      D3D9::S_OK);
            if (std::getenv("HM_UPDATE_GOLDEN"))
            {
                EXPECT_EQ(D3D9::D3DXSaveSurfaceToFileA(strGolden.c_str(), D3D9::D3DXIFF_PNG, pBackBuffer, nullptr,
                                                       nullptr),
                          D3D9::S_OK);
                pBackBuffer->Release();
                return;
            }
            const std::vector<std::uint32_t> actual = ::Test::ReadSurface(pBackBuffer);
            pBackBuffer->Release();
            const std::string strFile = ::Test::ReadWholeFile(strGolden);
            ASSERT_FALSE(strFile.empty()) << "missing golden image " << strGolden;
            Engine::CPngDecoder decoder;
            ASSERT_TRUE(
                decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), "golden"));
            ASSERT_EQ(decoder.GetDesc().m_uWidth, s_uWidth);
            ASSERT_EQ(decoder.GetDesc().m_uHeight, s_uHeight);
            const Base::CBuffer& pixels = decoder.GetPixels();
            ASSERT_EQ(pixels.GetSize(), actual.size() * 4);
            std::size_t uMismatches = 0;
            for (std::size_t i = 0; i < actual.size(); ++i)
            {
                const std::uint32_t uExpected = (static_cast<std::uint32_t>(pixels[i * 4 + 3]) << 24) |
                                                (static_cast<std::uint32_t>(pixels[i * 4]) << 16) |
                                                (static_cast<std::uint32_t>(pixels[i * 4 + 1]) << 8) |
                                                pixels[i * 4 + 2];
                if (uExpected != actual[i] && ++uMismatches <= 5)
                    ADD_FAILURE() << _strImage << ": pixel (" << i % s_uWidth << ", " << i / s_uWidth << ") is 0x"
                                  << std::hex << actual[i] << ", expected 0x" << uExpected << std::dec;
            }
            EXPECT_EQ(uMismatches, 0u) << _strImage;
        }

        ::Test::CTempDir m_Dir;
    };

    TEST_F(ControlsGoldenTest, ACheckBoxBeforeAndAfterAClickAndAGaugeAtAQuarter)
    {
        Make(s_uWidth, s_uHeight);
        Renderer().GetDefaultViewport()->SetClearColor(Base::CColor(0.2f, 0.4f, 0.6f, 1.0f));
        GUI::CGuiManager gui;
        gui.SetDefaultRenderTarget(Renderer().GetDefaultViewport());
        ASSERT_TRUE(gui.Init());
        gui.Activate();

        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> hCci(
            m_pManager->LoadResource(FixtureFile("Controls.kvcci.ahs", "Controls.ahskvcci", "kvcci")));
        ASSERT_TRUE(hCci.IsValidHandle());
        m_pManager->RenameResource(hCci, "ControlsCCI");
        gui.ChangeStyleFromFile(FixtureFile("Controls.kviss.ahs", "Controls.ahskviss", "kviss"));
        ASSERT_TRUE(gui.IsStyleAvailable());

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
